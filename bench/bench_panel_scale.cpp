// A values panel of 10,000 and 100,000 attributes: growth of its build and teardown, and the heap
// it holds per attribute.
//
// How it measures. A values component of N double attributes (lengths) is built in memory once
// per size; each iteration builds the values frame over it (BuildWidgets) and releases it, both
// timed on the steady clock, the fastest of three iterations kept. Counters: "build_ms" and
// "teardown_ms" per iteration, "bytes_per_attribute", the heap the built frame holds (mallinfo2 and
// the pooled slots of features and parameters: in use after the build minus before it) over N (bar
// 1536), and in the 100,000 run "build_growth" and "teardown_growth", its times against the same at
// 10,000 measured in the same process (bar 11: a tenth more than linear). The allocator is set as
// the application sets it.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "ApplicationBenchmarkMain.h"
#include "QELFeaBCValuesFrame.h"
#include "ZORModel.h"

namespace {

struct Values {
  explicit Values(int iCount) : count(iCount) {
    ZORModelBuilder b;
    b.Type("Big", "ZORSimBCValues");
    auto f = b.Feature("Big", "Big");
    f.Integer("UpgradeVersion", 1);
    for (int i = 0; i < count; ++i) f.Double("A" + std::to_string(i), "LENGTH", 0.001 * i);
    model = b.Build();
    component = ZORISamBasicComponent_var(model->FindFeature("Big"));
  }
  int count;
  std::unique_ptr<ZORModel> model;
  ZORISamBasicComponent_var component;
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The C allocator's heap in use, and the pooled slots of features and parameters.
size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + zorfeature::GetPooledBytes();
}

struct Figures {
  double build = 0, teardown = 0, bytesPerAttribute = 0;
};

// Mean build and teardown seconds of iRounds panels, and the heap one holds per attribute.
Figures Measure(const Values& iValues, int iRounds) {
  Figures f;
  for (int r = 0; r < iRounds; ++r) {
    const size_t before = HeapInUse();
    auto t0 = Clock::now();
    auto* frame = new QELFeaBCValuesFrame(iValues.component, nullptr, "Frame");
    frame->BuildWidgets();
    auto t1 = Clock::now();
    f.bytesPerAttribute = static_cast<double>(HeapInUse() - before) / iValues.count;
    frame->Release();
    auto t2 = Clock::now();
    f.build += Seconds(t0, t1) / iRounds;
    f.teardown += Seconds(t1, t2) / iRounds;
  }
  return f;
}

void BM_ValuesPanelGrowth(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Values values(count), tenth(count / 10);
  Figures big{1e9, 1e9, 0}, small{1e9, 1e9, 0};
  for (auto _ : state) {  // the fastest of the iterations: noise only ever adds time
    const Figures b = Measure(values, 1), s = Measure(tenth, 10);
    big = {std::min(big.build, b.build), std::min(big.teardown, b.teardown), b.bytesPerAttribute};
    small = {std::min(small.build, s.build), std::min(small.teardown, s.teardown), 0};
  }
  state.counters["build_ms"] = 1e3 * big.build;
  state.counters["teardown_ms"] = 1e3 * big.teardown;
  state.counters["bytes_per_attribute"] = big.bytesPerAttribute;
  state.counters["build_growth"] = big.build / small.build;
  state.counters["teardown_growth"] = big.teardown / small.teardown;
}

}  // namespace

BENCHMARK(BM_ValuesPanelGrowth)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
QEL_APPLICATION_BENCHMARK_MAIN()
