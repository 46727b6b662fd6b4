// Filtering a values panel's rows by a search text against building the panel, in the same
// process (counter "ratio", bar 0.2 at 10,000 attributes): typing one letter in the search box
// must cost far less than making the panel again. Also clearing the filter (counter
// "clear_ratio", bar 0.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "ApplicationBenchmarkMain.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaVid.h"
#include "ZORModel.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Attributes of mixed kinds: lengths, pressures, integers, choices, switches and texts.
std::unique_ptr<ZORModel> MakeModel(int iCount) {
  ZORModelBuilder b;
  b.Type("Big", "ZORSimBCValues");
  b.Enumeration("Choice", {{"One", "First"}, {"Two", "Second"}, {"Three", "Third"}});
  auto f = b.Feature("Big", "Big");
  f.Integer("UpgradeVersion", 1);
  for (int i = 0; i < iCount; ++i) {
    const ZORString name = "A" + std::to_string(i);
    switch (i % 6) {
      case 0:
        f.Double(name, "LENGTH", 0.001 * i);
        break;
      case 1:
        f.Double(name, "PRESSURE", 1000.0 * i);
        break;
      case 2:
        f.Integer(name, i);
        break;
      case 3:
        f.Enum(name, "Choice", 1 + i % 3);
        break;
      case 4:
        f.Boolean(name, i % 2 == 0);
        break;
      default:
        f.String(name, "text " + std::to_string(i));
        break;
    }
  }
  return b.Build();
}

void BM_FilterVsBuild(benchmark::State& state) {
  std::unique_ptr<ZORModel> model = MakeModel(static_cast<int>(state.range(0)));
  ZORISamBasicComponent_var component(model->FindFeature("Big"));
  double build = 0, filter = 0, clear = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto* frame = new QELFeaBCValuesFrame(component, nullptr, "Frame");
    frame->BuildWidgets();
    auto t1 = Clock::now();
    const int found = ZORVidFilterRows(frame, "t");
    auto t2 = Clock::now();
    ZORVidFilterRows(frame, "");
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(found);
    state.PauseTiming();
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
    state.ResumeTiming();
    build += Seconds(t0, t1);
    filter += Seconds(t1, t2);
    clear += Seconds(t2, t3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_us"] = 1e6 * build / n;
  state.counters["filter_us"] = 1e6 * filter / n;
  state.counters["ratio"] = filter / build;
  state.counters["clear_ratio"] = clear / build;
}
BENCHMARK(BM_FilterVsBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

QEL_APPLICATION_BENCHMARK_MAIN()
