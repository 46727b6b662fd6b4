// The table frame over tables of 10 columns at 1,000, 10,000 and 100,000 rows, each measure
// against its baseline in the same run:
// - memory of the model per row, counter "bytes_per_row": its rows are made when the view reads
//   them, so a row it never read costs a pointer; and of a row made (one row and ten cell
//   parameters), counter "bytes_per_made_row" (bar 1024 for both);
// - building the model against reading the same cells as texts through ZORISimBCTable, the
//   text the cells show (counter "ratio", bar 1);
// - opening the panel through the provider (model built, view made, first screen read) against
//   the same text reads (counter "ratio", bar 1.2);
// - adding a row at the top and deleting it again through the context menu, against the same
//   on a table of a tenth of the rows (counter "ratio_to_tenth", bar 12: linear), and its time
//   at 100,000 rows (counter "rows_ms", bar 5 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QELEFeaBCDataTableUI.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableModelRow.h"
#include "ZORModel.h"

namespace {

constexpr int kColumns = 10;

struct Table {
  explicit Table(int iRows) {
    ZORModelBuilder b;
    b.Type("Bench", "ZORSimBCDataTable");
    auto t = b.Feature("Bench", "Bench");
    for (int c = 1; c <= kColumns; ++c) {
      std::vector<double> values(static_cast<size_t>(iRows));
      for (int r = 0; r < iRows; ++r) values[static_cast<size_t>(r)] = 0.001 * r + 0.25 * c;
      t.Column(ZORString("C" + std::to_string(c)), "LENGTH", "mm", std::move(values));
    }
    model = b.Build();
    component = model->FindFeature("Bench");
    table = ZORISimBCTable_var(component);
    rows = iRows;
  }
  // Every cell as the text the table gives.
  size_t ReadTexts() const {
    size_t bytes = 0;
    ZORUnicodeString text;
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        table->GetValue(r, c, text);
        bytes += text.str().size();
      }
    return bytes;
  }
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  int rows = 0;
};

// Opens the model build to the benchmark.
class BenchFrame : public QELFeaBCTableFrame {
 public:
  explicit BenchFrame(const Table& iTable)
      : QELFeaBCTableFrame(ZORISamBasicComponent_var(iTable.component), nullptr, "Bench", TRUE,
                           FALSE) {}
  using QELFeaBCTableFrame::BuildTableModel;
  using QELFeaBCTableFrame::CreateTableModelRow;
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void Report(benchmark::State& state, const char* iName, double iTime, const char* iBaseName,
            double iBaseTime, const char* iRatio = "ratio") {
  const double n = static_cast<double>(state.iterations());
  state.counters[iName] = benchmark::Counter(1e3 * iTime / n);
  state.counters[iBaseName] = benchmark::Counter(1e3 * iBaseTime / n);
  state.counters[iRatio] = iTime / iBaseTime;
}

// The C allocator's heap in use, and the pooled slots of features and parameters.
size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + zorfeature::GetPooledBytes();
}

void BM_ModelMemoryPerRow(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  double perRow = 0, perMadeRow = 0;
  for (auto _ : state) {
    auto* frame = new BenchFrame(table);
    const size_t before = HeapInUse();
    frame->BuildTableModel(TRUE);
    perRow = static_cast<double>(HeapInUse() - before) / table.rows;
    constexpr int kMade = 1000;
    std::vector<QELFeaBCTableModelRow*> made;
    const size_t beforeMade = HeapInUse();
    for (int r = 1; r <= kMade; ++r) made.push_back(frame->CreateTableModelRow(r));
    perMadeRow = static_cast<double>(HeapInUse() - beforeMade) / kMade;
    for (QELFeaBCTableModelRow* row : made) row->Release();
    frame->Release();
  }
  state.counters["bytes_per_row"] = perRow;
  state.counters["bytes_per_made_row"] = perMadeRow;
  state.counters["row_object_bytes"] = static_cast<double>(sizeof(QELFeaBCTableModelRow));
  state.counters["cell_parm_bytes"] = static_cast<double>(ZORNveVolatileFactory::GetTextParmSize());
}

void BM_ModelBuildVsTextReads(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  double build = 0, reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* frame = new BenchFrame(table);
    state.ResumeTiming();
    auto t0 = Clock::now();
    frame->BuildTableModel(TRUE);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(table.ReadTexts());
    auto t2 = Clock::now();
    build += Seconds(t0, t1);
    reads += Seconds(t1, t2);
    state.PauseTiming();
    frame->Release();
    state.ResumeTiming();
  }
  Report(state, "model_ms", build, "texts_ms", reads);
}

void BM_OpenPanelVsTextReads(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  QELIFeaUIProvider_var provider(table.component);
  double open = 0, reads = 0;
  for (auto _ : state) {
    auto* root = new ZORCommand(nullptr, "root");
    ZORVidLayGrid* frame = nullptr;
    auto t0 = Clock::now();
    provider->GetFrame(root, "Bench", {}, {}, frame);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(table.ReadTexts());
    auto t2 = Clock::now();
    open += Seconds(t0, t1);
    reads += Seconds(t1, t2);
    state.PauseTiming();
    ZORCommandDeletion(root);
    state.ResumeTiming();
  }
  Report(state, "panel_ms", open, "texts_ms", reads);
}

// A built panel whose first row is added below itself and deleted again through the menu.
struct Panel {
  explicit Panel(int iRows) : table(iRows) {
    QELIFeaUIProvider_var provider(table.component);
    ZORVidLayGrid* built = nullptr;
    provider->GetFrame(root, "Bench", {}, {}, built);
    view = static_cast<QELFeaBCTableFrame*>(built)->GetTableWidget();
  }
  ~Panel() { ZORCommandDeletion(root); }
  void AddAndDeleteTopRow() {
    ZORVidUser::OpenCellMenu(view, 0, "Index");
    ZORVidUser::RunMenuEntry(view->GetConfiguration().GetMenuLabel("AddRow"));
    ZORVidUser::OpenCellMenu(view, 0, "Index");
    ZORVidUser::RunMenuEntry(view->GetConfiguration().GetMenuLabel("DeleteRow"));
  }
  Table table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  ZORFmtVidCtlTableView* view = nullptr;
};

void BM_AddDeleteTopRowVsTenth(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Panel big(rows), tenth(rows / 10);
  double bigTime = 0, tenthTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    big.AddAndDeleteTopRow();
    auto t1 = Clock::now();
    tenth.AddAndDeleteTopRow();
    auto t2 = Clock::now();
    bigTime += Seconds(t0, t1);
    tenthTime += Seconds(t1, t2);
  }
  Report(state, "rows_ms", bigTime, "tenth_ms", tenthTime, "ratio_to_tenth");
  state.counters["stored_rows"] = big.table.table->GetNumberOfValues(1);
}

}  // namespace

BENCHMARK(BM_ModelMemoryPerRow)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelBuildVsTextReads)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPanelVsTextReads)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDeleteTopRowVsTenth)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
