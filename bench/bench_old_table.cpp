// The older table frame over tables of 10 columns at 100, 1,000 and 10,000 rows: building it
// (model of rows, list, first screen read) against building the newer frame (model of rows,
// view, first screen read) over the same rows, in the same run (counter "ratio", bar 3). Both
// make their rows when the view reads them. The older frame rebuilds wholesale after
// every structural change, so its build must stay linear; "ratio_to_tenth" compares the build
// with the same build on a table of a tenth of the rows (at most about 10: linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "ZORModel.h"

namespace {

constexpr int kColumns = 10;

struct Table {
  explicit Table(int iRows) {
    ZORModelBuilder b;
    b.Type("Load").Type("Bench", "ZORSimBCDataTable");
    auto t = b.Feature("Load", "Load").Entity().Component("Values", "Bench", "Bench");
    for (int c = 1; c <= kColumns; ++c) {
      std::vector<double> values(static_cast<size_t>(iRows));
      for (int r = 0; r < iRows; ++r) values[static_cast<size_t>(r)] = 0.001 * r + 0.25 * c;
      t.Column(ZORString("C" + std::to_string(c)), "LENGTH", "mm", std::move(values));
    }
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
  }
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
};

using Clock = std::chrono::steady_clock;

// Seconds to build the older frame over the table (under a root that is destroyed after).
double BuildOlder(const Table& iTable) {
  auto* root = new ZORCommand(nullptr, "root");
  auto* frame = new QELFeaBCDataTableFrame(ZORISamBasicComponent_var(iTable.component), root,
                                           "Bench", TRUE, FALSE);
  const auto t0 = Clock::now();
  frame->BuildWidgets();
  const auto t1 = Clock::now();
  benchmark::DoNotOptimize(frame->GetTableList());
  ZORCommandDeletion(root);
  ZOREventLoop::ProcessPendingEvents();
  return std::chrono::duration<double>(t1 - t0).count();
}

// Seconds to build the newer frame over the table and read its first screen.
double BuildNewer(const Table& iTable) {
  auto* root = new ZORCommand(nullptr, "root");
  auto* frame = new QELFeaBCTableFrame(ZORISamBasicComponent_var(iTable.component), root, "Bench",
                                       TRUE, FALSE);
  const auto t0 = Clock::now();
  frame->BuildWidgets();
  benchmark::DoNotOptimize(frame->GetTableWidget()->GetCellText(0, 2));
  const auto t1 = Clock::now();
  ZORCommandDeletion(root);
  ZOREventLoop::ProcessPendingEvents();
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_OlderFrameVsNewerModel(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  double older = 0, newer = 0;
  for (auto _ : state) {
    older += BuildOlder(table);
    newer += BuildNewer(table);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["older_ms"] = 1e3 * older / n;
  state.counters["newer_ms"] = 1e3 * newer / n;
  state.counters["ratio"] = older / newer;
}

void BM_OlderFrameGrowth(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Table big(rows), tenth(rows / 10);
  double bigTime = 0, tenthTime = 0;
  for (auto _ : state) {
    bigTime += BuildOlder(big);
    tenthTime += BuildOlder(tenth);
  }
  state.counters["ratio_to_tenth"] = bigTime / tenthTime;
}

}  // namespace

BENCHMARK(BM_OlderFrameVsNewerModel)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OlderFrameGrowth)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
