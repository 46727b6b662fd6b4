// The edit history: undo costs against the edit or import it takes back, and its memory.
//
// - one undo of a field edit in a 10,000-attribute values panel (the model's undo and the
//   panel's refresh) against the same in a 100-attribute panel (counter "ratio_to_100", bar 2);
// - undoing a 1,000,000-row import of two columns against the import itself (reading the file
//   and writing the columns; counter "ratio", bar 1), on the model alone and with the table's
//   panel open (the import rebuilding the view, the undo refreshing it);
// - the history of 1,000 field edits typed into a panel (counter "history_bytes", bar 1 MiB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ApplicationBenchmarkMain.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaPanelRefresh.h"
#include "QELFeaVid.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORSimTableImporter.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A values panel of iCount pressures, the literal of the middle one.
struct Panel {
  // Declared first, so it is destroyed last: the destructor body takes down the refresher and the
  // widgets while the model still exists.
  std::unique_ptr<ZORModel> model;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCValuesFrame* frame = nullptr;
  ZORVidWidget* literal = nullptr;
  ZOREditHistory* history = nullptr;
  std::unique_ptr<QELFeaPanelRefresher> refresher;
  int typed = 0;
  // Builds one feature holding P0, P1 and so on, valued 0, 1000, 2000 up to iCount - 1 thousands,
  // then a frame on it below root. The literal is found by name: with iCount 100 it is
  // "P50Editor", with 10,000 "P5000Editor".
  explicit Panel(int iCount) {
    ZORModelBuilder b;
    b.Type("Big", "ZORSimBCValues");
    auto f = b.Feature("Big", "Big");
    f.Integer("UpgradeVersion", 1);
    for (int i = 0; i < iCount; ++i) f.Double("P" + std::to_string(i), "PRESSURE", 1000.0 * i);
    model = b.Build();
    // Borrowed from the model's catalog, so it is usable only as long as model lives and is not
    // deleted here.
    history = model->GetCatalog()->GetEditHistory();
    frame = new QELFeaBCValuesFrame(ZORISamBasicComponent_var(model->FindFeature("Big")), root,
                                    "Frame");
    frame->BuildWidgets();
    refresher = std::make_unique<QELFeaPanelRefresher>(frame);  // when the panel opens
    literal = dynamic_cast<ZORVidWidget*>(
        frame->FindCommand("P" + std::to_string(iCount / 2) + "Editor"));
  }
  // The refresher goes first because it was built on the frame, which is a child of root and goes
  // with it.
  ~Panel() {
    refresher.reset();
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
  }
  // The text alternates between "1" and "2" (typed 0 gives 1 + 0 % 2 = 1, typed 1 gives 2), so in
  // a run of edits each one differs from the value before it and is a real change.
  void Type() { ZORVidUser::Type(literal, ZORUnicodeString(std::to_string(1 + typed++ % 2))); }
  // Times the whole path of one undo: the history reports the changes to a listener, and the
  // refresher then updates the frame from that list. The list is copied because it is used after
  // the callback has returned.
  double Undo() {
    std::vector<ZOREditChange> changes;
    auto t0 = Clock::now();
    const int cookie = history->AddListener(
        [&](ZOREditHistory::Event, const std::vector<ZOREditChange>& c) { changes = c; });
    history->Undo();
    // The listener refers to the local list, so it must be gone before this method returns.
    history->RemoveListener(cookie);
    refresher->Refresh(changes);
    return Seconds(t0, Clock::now());
  }
};

// Both panels are edited and undone in the same loop, so the two sums are gathered under the same
// conditions. The typing is left out of them, as only Undo returns a time. The ratio is taken from
// the totals, not averaged over the iterations.
void BM_UndoFieldEditVs100(benchmark::State& state) {
  Panel large(static_cast<int>(state.range(0)));
  Panel small(100);
  double largeTime = 0, smallTime = 0;
  for (auto _ : state) {
    large.Type();
    small.Type();
    largeTime += large.Undo();
    smallTime += small.Undo();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["undo_us"] = benchmark::Counter(1e6 * largeTime / n);
  state.counters["undo_100_us"] = benchmark::Counter(1e6 * smallTime / n);
  state.counters["ratio_to_100"] = largeTime / smallTime;
}

void BM_UndoImportVsImport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // The process id keeps two runs at the same time from writing to the same file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_undo_" + std::to_string(getpid()) + ".csv"))
          .string();
  {
    // The inner scope closes the stream, so all rows are on disk before the importer opens the
    // file.
    std::ofstream out(path);
    out << "Time (s);Pressure (MPa)\n";
    // Row 0 is "0;0.1" and row 100 is "1;0.1001": time advances by 0.01 s per row.
    for (int r = 0; r < rows; ++r) out << r * 0.01 << ";" << 0.1 + r * 1e-6 << "\n";
  }
  ZORModelBuilder b;
  b.Type("Curve", "ZORSimBCDataTable");
  // The three starting rows are what the undo has to bring back, and what the check in the loop
  // counts.
  b.Feature("Curve", "History")
      .Column("Time", "TIME", "s", {0.0, 1.0, 2.0})
      .Column("Pressure", "PRESSURE", "MPa", {0.0, 1e5, 2e5});
  std::unique_ptr<ZORModel> model = b.Build();
  ZOREditHistory* history = model->GetCatalog()->GetEditHistory();
  ZORISimBCTable_var table(model->FindFeature("History"));
  double importTime = 0, undoTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      // The group spans the deletion and both column writes, so the single Undo below takes them
      // back together. Its scope ends before t1 is read, so closing the group counts as import
      // time.
      ZOREditGroup step(table, ZOREditImportText(path, table.get()));
      ZORSimTableImporter importer(ZORUnicodeString(path), FALSE);
      ZORListValZORSimTableMessage_var messages;
      importer.ReadFile(messages);
      ZORRawColldouble time, pressure;
      importer.GetColumnData("TIME", 1, time, messages);
      importer.GetColumnData("PRESSURE", 2, pressure, messages);
      table->DeleteAllValues();
      table->SetColumnDoubleValues(1, time);
      table->SetColumnDoubleValues(2, pressure);
    }
    auto t1 = Clock::now();
    history->Undo();
    auto t2 = Clock::now();
    importTime += Seconds(t0, t1);
    undoTime += Seconds(t1, t2);
    // Runs after t2, so the check is in neither sum.
    if (table->GetNumberOfValues(1) != 3) state.SkipWithError("the undo did not restore the table");
  }
  // Removed only after the loop, since each iteration reads the file again.
  std::filesystem::remove(path);
  const double n = static_cast<double>(state.iterations());
  state.counters["import_ms"] = benchmark::Counter(1e3 * importTime / n);
  state.counters["undo_ms"] = benchmark::Counter(1e3 * undoTime / n);
  state.counters["ratio"] = undoTime / importTime;
}

// The same with the table's panel open: the import through the frame (which rebuilds its
// view) against the undo and the panel's refresh.
class ImportingFrame : public QELFeaBCTableFrame {
 public:
  ImportingFrame(const ZORISamBasicComponent_var& iTable, ZORCommand* iFather)
      : QELFeaBCTableFrame(iTable, iFather, "History", TRUE, FALSE) {}
  using QELFeaBCTableFrame::ImportFile;
};

// Unlike the benchmark on the model alone, both sides here include the view: the import goes
// through the frame and its dialogs, the undo through the refresher.
void BM_UndoImportInAPanelVsImport(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_undo_panel_" + std::to_string(getpid()) + ".csv"))
                               .string();
  {
    std::ofstream out(path);
    out << "Time (s);Pressure (MPa)\n";
    for (int r = 0; r < rows; ++r) out << r * 0.01 << ";" << 0.1 + r * 1e-6 << "\n";
  }
  ZORModelBuilder b;
  b.Type("Curve", "ZORSimBCDataTable");
  b.Feature("Curve", "History")
      .Column("Time", "TIME", "s", {0.0, 1.0, 2.0})
      .Column("Pressure", "PRESSURE", "MPa", {0.0, 1e5, 2e5});
  std::unique_ptr<ZORModel> model = b.Build();
  ZOREditHistory* history = model->GetCatalog()->GetEditHistory();
  ZORCommand* root = new ZORCommand(nullptr, "root");
  auto* frame = new ImportingFrame(ZORISamBasicComponent_var(model->FindFeature("History")), root);
  frame->BuildWidgets();
  QELFeaPanelRefresher refresher(frame);
  double importTime = 0, undoTime = 0;
  for (auto _ : state) {
    // Both answers must be queued before ImportFile, which asks for them while it runs.
    ZORDlgDriver::QueuePath(ZORUnicodeString(path));  // the file dialog's answer
    ZORDlgDriver::QueueButton(ZORDlgOkButton);        // the importer's information box
    auto t0 = Clock::now();
    frame->ImportFile();
    // Events the import left pending are handled before t1, so their cost falls on the import and
    // not on the undo.
    ZOREventLoop::ProcessPendingEvents();
    auto t1 = Clock::now();
    // Model and view are both checked, otherwise an import that did nothing would pass as a very
    // fast one.
    if (frame->GetBCTable()->GetNumberOfValues(1) != rows ||
        frame->GetTableWidget()->GetModel()->GetRowCount() != rows)
      state.SkipWithError("no import");
    std::vector<ZOREditChange> changes;
    const int cookie = history->AddListener(
        [&](ZOREditHistory::Event, const std::vector<ZOREditChange>& c) { changes = c; });
    history->Undo();
    history->RemoveListener(cookie);
    refresher.Refresh(changes);
    ZOREventLoop::ProcessPendingEvents();  // what the refresh handed to delayed destruction
    auto t2 = Clock::now();
    // The model must be back to exactly 3 rows, while the view may show up to 10; a view still
    // holding the imported rows fails.
    if (frame->GetBCTable()->GetNumberOfValues(1) != 3 ||
        frame->GetTableWidget()->GetModel()->GetRowCount() > 10)
      state.SkipWithError("the undo did not restore the panel");
    importTime += Seconds(t0, t1);
    undoTime += Seconds(t1, t2);
    ZORDlgDriver::Reset();
  }
  std::filesystem::remove(path);
  // Deleted while the model is still alive; the event loop then runs once more for what the
  // deletion left pending.
  ZORCommandDeletion(root);
  ZOREventLoop::ProcessPendingEvents();
  const double n = static_cast<double>(state.iterations());
  state.counters["import_ms"] = benchmark::Counter(1e3 * importTime / n);
  state.counters["undo_ms"] = benchmark::Counter(1e3 * undoTime / n);
  state.counters["ratio"] = undoTime / importTime;
}

// A new panel for each iteration starts from a new model and history. Nothing is undone, so the
// edits pile up; the bar of 1 MiB for 1,000 edits allows about 1,048 bytes each.
void BM_HistoryOf1000FieldEdits(benchmark::State& state) {
  for (auto _ : state) {
    Panel panel(100);
    for (int i = 0; i < 1000; ++i) panel.Type();
    state.counters["steps"] = static_cast<double>(panel.history->GetUndoCount());
    state.counters["history_bytes"] = static_cast<double>(panel.history->GetBytes());
  }
}

}  // namespace

BENCHMARK(BM_UndoFieldEditVs100)->Arg(10000)->Unit(benchmark::kMicrosecond);
// The iterations are fixed at 3, so import_ms and undo_ms are means of three runs over a million
// rows.
BENCHMARK(BM_UndoImportVsImport)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoImportInAPanelVsImport)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// One iteration is enough, as the counters hold a step count and a size, not times.
BENCHMARK(BM_HistoryOf1000FieldEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

QEL_APPLICATION_BENCHMARK_MAIN()
