// Speed bars of paste and copy of blocks, as ratios against baselines run in the same program,
// on a table of 10 length columns (mm) at 1,000 and 100,000 rows:
// - pasting the rows as a tab-separated block with a title line into the emptied table (read,
//   checked, converted, written as one step of the edit history) against importing the same
//   rows from a CSV file into it the way both table frames import (bar 1.5); and the same
//   through an open table panel, the block pasted through the view against the file imported
//   through the menu, each with the panel's model following (bar 1.5);
// - copying every row as a block against exporting the table to a semicolon text file
//   (bar 0.5).
// Each side counts its best of a few runs; the table is emptied before each run, outside the
// timing. The program fails when a ratio passes its bar at any size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QELFeaBCTableFrame.h"
#include "QELIFea.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORVid.h"
#include "detail/QELFeaTableImport.h"
#include "detail/QELFeaTablePaste.h"
#include "detail/QELFeaTableText.h"

namespace fs = std::filesystem;

namespace {

const int kSizes[] = {1000, 100000};
constexpr int kColumns = 10;

fs::path Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qel_bench_paste_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

double ValueOf(int iRow, int iColumn) {
  return 0.001 * iRow + 0.25 * iColumn + iRow % 7 / 3.0;
}

std::string Shortest(double v) {
  char b[32];
  return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

std::string CsvPath(int iRows) {
  return (Folder() / ("rows" + std::to_string(iRows) + ".csv")).string();
}

// The same rows as a CSV file and as a clipboard block (CRLF, as a spreadsheet copies).
std::string WriteSamples(int iRows) {
  std::string csv, block;
  for (int c = 1; c <= kColumns; ++c) {
    const std::string title = "C" + std::to_string(c) + " (mm)";
    csv += title + (c < kColumns ? "," : "\n");
    block += title + (c < kColumns ? "\t" : "\r\n");
  }
  for (int r = 0; r < iRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const std::string v = Shortest(ValueOf(r, c));
      csv += v + (c < kColumns ? "," : "\n");
      block += v + (c < kColumns ? "\t" : "\r\n");
    }
  std::ofstream(CsvPath(iRows), std::ios::binary) << csv;
  return block;
}

struct Table {
  Table() {
    ZORModelBuilder b;
    b.Type("Bench", "ZORSimBCDataTable");
    auto t = b.Feature("Bench", "Bench");
    for (int c = 1; c <= kColumns; ++c)
      t.Column(ZORString("C" + std::to_string(c)), "LENGTH", "mm", {});
    model = b.Build();
    table = ZORISimBCTable_var(model->FindFeature("Bench"));
    for (int c = 1; c <= kColumns; ++c) {
      QELFeaBlockColumn& column = columns.emplace_back();
      column.tableColumn = c;
      column.attrName = ZORString("C" + std::to_string(c));
      column.title = ZORUnicodeString("C" + std::to_string(c) + " (mm)");
      QELFeaImportTarget& target = targets.emplace_back();
      target.tableColumn = c;
      target.attrName = column.attrName;
      target.title = column.title;
    }
  }
  void Empty() {
    table->DeleteAllValues();
    model->GetCatalog()->GetEditHistory()->Clear();
  }
  bool Holds(int iRows) const {
    for (int c = 1; c <= kColumns; ++c) {
      ZORRawColldouble values;
      table->GetColumnDoubleValues(c, values);
      if (values.Size() != iRows) return false;
      for (int r = 0; r < iRows; r += 997)
        if (std::fabs(values[r + 1] - ValueOf(r, c) / 1000.0) > 1e-15) return false;
    }
    return true;
  }
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
  std::vector<QELFeaBlockColumn> columns;
  std::vector<QELFeaImportTarget> targets;
};

std::map<int, std::string> gBlocks;

void BM_Paste(benchmark::State& state, int rows) {
  Table t;
  std::string message;
  for (auto _ : state) {
    state.PauseTiming();
    t.Empty();
    state.ResumeTiming();
    if (FAILED(QELFeaPasteTableBlock(t.table, t.columns, 1, 1, gBlocks[rows], rows, message)))
      state.SkipWithError(message.c_str());
  }
  if (!t.Holds(rows)) state.SkipWithError("the paste gave other values");
}

void BM_Import(benchmark::State& state, int rows) {
  Table t;
  QELFeaImportOptions options;
  options.reportInformation = false;
  QELFeaImportOutcome outcome;
  for (auto _ : state) {
    state.PauseTiming();
    t.Empty();
    state.ResumeTiming();
    ZOREditGroup step(t.table, "Import");
    if (FAILED(QELFeaImportTableFile(t.table, ZORUnicodeString(CsvPath(rows)), t.targets, options,
                                     outcome)))
      state.SkipWithError(outcome.report.str().c_str());
  }
  if (!t.Holds(rows)) state.SkipWithError("the import gave other values");
}

void Fill(Table& ioTable, int iRows) {
  std::string message;
  QELFeaPasteTableBlock(ioTable.table, ioTable.columns, 1, 1, gBlocks[iRows], iRows, message);
}

void BM_Copy(benchmark::State& state, int rows) {
  Table t;
  Fill(t, rows);
  std::vector<int> all(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) all[static_cast<size_t>(r)] = r + 1;
  std::string text;
  for (auto _ : state) QELFeaCopyTableBlock(t.table, t.columns, all, 1, kColumns, text);
  // The copy pastes back to the same doubles.
  Table back;
  std::string message;
  if (FAILED(QELFeaPasteTableBlock(back.table, back.columns, 1, 1, text, rows, message)) ||
      !back.Holds(rows))
    state.SkipWithError("the copy does not paste back");
}

void BM_Export(benchmark::State& state, int rows) {
  Table t;
  Fill(t, rows);
  const std::string path = (Folder() / "export.txt").string();
  std::string error;
  for (auto _ : state)
    if (FAILED(QELFeaWriteTableText(t.table, ZORUnicodeString(path), error)))
      state.SkipWithError(error.c_str());
}

// The same through the table panel, as the user does: a panel opened over the emptied table
// (outside the timing), then the block pasted at its first cell through the view (the model
// completed to the pasted rows), or the file imported through its menu (the model rebuilt).
struct OpenPanel {
  explicit OpenPanel(Table& ioTable) {
    ioTable.Empty();
    QELIFeaUIProvider_var provider(ioTable.model->FindFeature("Bench"));
    ZORVidLayGrid* built = nullptr;
    provider->GetFrame(root, "Bench", {}, {}, built);
    frame = static_cast<QELFeaBCTableFrame*>(built);
  }
  ~OpenPanel() {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORDlgDriver::Reset();
  }
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCTableFrame* frame = nullptr;
};

void BM_PanelPaste(benchmark::State& state, int rows) {
  Table t;
  for (auto _ : state) {
    state.PauseTiming();
    auto panel = std::make_unique<OpenPanel>(t);
    state.ResumeTiming();
    ZORUnicodeString reason;
    if (!panel->frame->GetTableWidget()->GetClipboard().Paste(0, 2, ZORUnicodeString(gBlocks[rows]),
                                                              reason))
      state.SkipWithError(reason.str().c_str());
    state.PauseTiming();
    panel.reset();
    state.ResumeTiming();
  }
  if (!t.Holds(rows)) state.SkipWithError("the paste gave other values");
}

void BM_PanelImport(benchmark::State& state, int rows) {
  Table t;
  for (auto _ : state) {
    state.PauseTiming();
    auto panel = std::make_unique<OpenPanel>(t);
    ZORFmtVidCtlTableView* view = panel->frame->GetTableWidget();
    ZORDlgDriver::QueuePath(ZORUnicodeString(CsvPath(rows)));
    state.ResumeTiming();
    if (!ZORVidUser::OpenCellMenu(view, 0, "Column1") ||
        !ZORVidUser::RunMenuEntry(view->GetConfiguration().GetMenuLabel("ImportFile")))
      state.SkipWithError("no import entry");
    state.PauseTiming();
    panel.reset();
    state.ResumeTiming();
  }
  if (!t.Holds(rows)) state.SkipWithError("the import gave other values");
}

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns)
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;
    ConsoleReporter::ReportRuns(iRuns);
  }
  std::map<std::string, double> seconds;
};

std::string Name(const char* iWhat, int iRows) {
  return iWhat + std::string("/") + std::to_string(iRows);
}

void Register(const char* iWhat, void (*iRun)(benchmark::State&, int), int iRows) {
  benchmark::RegisterBenchmark(Name(iWhat, iRows).c_str(),
                               [iRun, iRows](benchmark::State& s) { iRun(s, iRows); })
      ->Iterations(1)
      ->Repetitions(iRows >= 100000 ? 5 : 20)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

bool Ratio(const char* iWhat, double iMeasured, double iBaseline, int iRows, double iBar) {
  if (iMeasured <= 0 || iBaseline <= 0) {
    std::printf("%-24s %7d rows: not measured\n", iWhat, iRows);
    return false;
  }
  const double ratio = iMeasured / iBaseline;
  const bool ok = ratio <= iBar;
  std::printf("%-24s %7d rows: %8.2f ms / %8.2f ms = %.3f  (bar %.1f %s)\n", iWhat, iRows,
              iMeasured * 1e3, iBaseline * 1e3, ratio, iBar, ok ? "met" : "MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int rows : kSizes) {
    gBlocks[rows] = WriteSamples(rows);
    Register("Paste/block", BM_Paste, rows);
    Register("Import/csv", BM_Import, rows);
    Register("PanelPaste/block", BM_PanelPaste, rows);
    Register("PanelImport/csv", BM_PanelImport, rows);
    Register("Copy/block", BM_Copy, rows);
    Register("Export/text", BM_Export, rows);
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  bool ok = true;
  for (int rows : kSizes) {
    auto t = [&](const char* iWhat) { return collector.seconds[Name(iWhat, rows)]; };
    ok &= Ratio("paste / csv import", t("Paste/block"), t("Import/csv"), rows, 1.5);
    ok &= Ratio("panel paste / import", t("PanelPaste/block"), t("PanelImport/csv"), rows, 1.5);
    ok &= Ratio("copy / export", t("Copy/block"), t("Export/text"), rows, 0.5);
  }
  fs::remove_all(Folder());
  return ok ? 0 : 1;
}
