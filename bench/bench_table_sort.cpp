// Sorting a table of 10 columns by a column from the header menu of its panel, at 1,000 and
// 100,000 rows, ascending and descending in turn (every row moves each time), one undo step
// each. Counters: "sort_ms" per sort (bar: 200 ms at 100,000 rows) and, as the baseline of the
// same run, "copy_ms", reading every column as doubles and writing it back, which a sort
// cannot do without; "ratio" = sort / copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "QELFeaBCTableFrame.h"
#include "ZORModel.h"

namespace {

constexpr int kColumns = 10;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct Panel {
  explicit Panel(int iRows) {
    ZORModelBuilder b;
    b.Type("Bench", "ZORSimBCDataTable");
    auto t = b.Feature("Bench", "Bench");
    for (int c = 1; c <= kColumns; ++c) {
      std::vector<double> values(static_cast<size_t>(iRows));
      // Column 1 is a scrambled permutation, so that a sort moves every row.
      for (int r = 0; r < iRows; ++r)
        values[static_cast<size_t>(r)] =
            c == 1 ? static_cast<double>((static_cast<long long>(r) * 7919) % iRows)
                   : 0.001 * r + 0.25 * c;
      t.Column(ZORString("C" + std::to_string(c)), "LENGTH", "mm", std::move(values));
    }
    model = b.Build();
    component = model->FindFeature("Bench");
    table = ZORISimBCTable_var(component);
    auto* frame =
        new QELFeaBCTableFrame(ZORISamBasicComponent_var(component), root, "Bench", TRUE, FALSE);
    frame->BuildWidgets();
    view = frame->GetTableWidget();
  }
  ~Panel() { ZORCommandDeletion(root); }
  void Sort(bool iAscending) {
    ZORVidUser::OpenHeaderMenu(view, "Column1");
    ZORVidUser::RunMenuEntry(
        view->GetConfiguration().GetMenuLabel(iAscending ? "SortAscending" : "SortDescending"));
  }
  void Copy() {
    ZOREditGroup step(table, "Copy");
    for (int c = 1; c <= kColumns; ++c) {
      ZORRawColldouble values;
      table->GetColumnDoubleValues(c, values);
      table->SetColumnDoubleValues(c, values);
    }
  }
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  ZORFmtVidCtlTableView* view = nullptr;
};

void BM_SortVsCopy(benchmark::State& state) {
  Panel panel(static_cast<int>(state.range(0)));
  double sort = 0, copy = 0;
  bool ascending = true;
  for (auto _ : state) {
    auto t0 = Clock::now();
    panel.Sort(ascending);
    auto t1 = Clock::now();
    panel.Copy();
    auto t2 = Clock::now();
    sort += Seconds(t0, t1);
    copy += Seconds(t1, t2);
    ascending = !ascending;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sort_ms"] = 1e3 * sort / n;
  state.counters["copy_ms"] = 1e3 * copy / n;
  state.counters["ratio"] = sort / copy;
}

}  // namespace

BENCHMARK(BM_SortVsCopy)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
