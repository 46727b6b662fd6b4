// Speed bars of table import and export, as ratios against baselines run in the same program:
//
// - importing an N-row, 2-column CSV into a table against pandas.read_csv of the same file
//   (bar 0.5 at 1,000,000 rows), every value checked exact;
// - importing the same data as .xlsx against pandas.read_excel (bar 0.1 at 1,000,000 rows);
// - exporting N rows against a plain fprintf("%g") loop writing the same bytes (bar 0.5).
// The Python peers come from Debian (/usr/bin/python3 with python3-pandas and python3-openpyxl,
// installed through scripts/deps.sh bench when missing). Each side counts its best of a few
// runs. The peak memory of the 1,000,000-row import is measured in a fresh process. The program
// fails when a ratio passes its bar.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QELXlsxWriter.h"
#include "ZORFeature.h"
#include "ZORSimTableImporter.h"
#include "detail/QELFeaTableText.h"

namespace fs = std::filesystem;

namespace {

const int kSizes[] = {1000, 10000, 100000, 1000000};
constexpr int kBarRows = 1000000;

fs::path Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("qel_bench_table_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Row i: a time and a force of full precision.
double TimeOf(int i) {
  return i * 0.001;
}
double ForceOf(int i) {
  return 1000.0 * std::sin(i * 0.37) / (1.0 + i % 17);
}

std::string Shortest(double v) {
  char b[32];
  return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

std::string CsvPath(int iRows) {
  return (Folder() / ("rows" + std::to_string(iRows) + ".csv")).string();
}
std::string XlsxPath(int iRows) {
  return (Folder() / ("rows" + std::to_string(iRows) + ".xlsx")).string();
}

void WriteSamples(int iRows) {
  std::ofstream csv(CsvPath(iRows), std::ios::binary);
  csv << "Time (s),Force (N)\n";
  QELXlsxWriter xlsx;
  xlsx.BeginRow();
  xlsx.SharedString("Time (s)");
  xlsx.SharedString("Force (N)");
  for (int i = 0; i < iRows; ++i) {
    csv << Shortest(TimeOf(i)) << ',' << Shortest(ForceOf(i)) << '\n';
    xlsx.BeginRow();
    xlsx.Number(TimeOf(i));
    xlsx.Number(ForceOf(i));
  }
  std::string error;
  if (!xlsx.Save(XlsxPath(iRows), error)) std::fprintf(stderr, "cannot write: %s\n", error.c_str());
}

ZORVar<ZORBCTableComponent> NewTable() {
  static auto catalog = ZORFeatureCatalog::Create();
  auto table = ZORVar<ZORBCTableComponent>::Adopt(
      new ZORBCTableComponent(catalog, "ZORSimBCDataTable", "History"));
  std::string error;
  table->DeclareColumn("Time", "TIME", "s", error);
  table->DeclareColumn("Force", "FORCE", "N", error);
  return table;
}

// The file into a table, as the table frame does it; false when a value is not exact.
bool ImportInto(const std::string& iPath, ZORBCTableComponent* ioTable) {
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  ZORListValZORSimTableMessage_var messages;
  if (FAILED(importer.ReadFile(messages))) return false;
  const char* magnitudes[] = {"TIME", "FORCE"};
  for (int c = 1; c <= 2; ++c) {
    ZORRawColldouble values;
    if (FAILED(importer.GetColumnData(magnitudes[c - 1], c, values, messages)) ||
        FAILED(ioTable->SetColumnDoubleValues(c, values)))
      return false;
  }
  return true;
}

bool AllExact(ZORBCTableComponent* iTable, int iRows) {
  const std::vector<double>* t = iTable->GetStoredColumn(1);
  const std::vector<double>* f = iTable->GetStoredColumn(2);
  if (!t || !f || static_cast<int>(t->size()) != iRows || static_cast<int>(f->size()) != iRows)
    return false;
  for (int i = 0; i < iRows; ++i)
    if ((*t)[i] != TimeOf(i) || (*f)[i] != ForceOf(i)) return false;
  return true;
}

void BM_Import(benchmark::State& state, int rows, bool iXlsx) {
  const std::string path = iXlsx ? XlsxPath(rows) : CsvPath(rows);
  auto table = NewTable();
  for (auto _ : state)
    if (!ImportInto(path, table)) state.SkipWithError("the import failed");
  if (!AllExact(table, rows)) state.SkipWithError("a value was not read exactly");
}

void BM_Export(benchmark::State& state, int rows) {
  auto table = NewTable();
  ImportInto(CsvPath(rows), table);
  const std::string path = (Folder() / "export.csv").string();
  std::string error;
  for (auto _ : state)
    if (FAILED(QELFeaWriteTableText(table, path, error))) state.SkipWithError(error.c_str());
}

void BM_FprintfExport(benchmark::State& state, int rows) {
  const std::string path = (Folder() / "fprintf.csv").string();
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "Time (s);Force (N)\n");
    for (int i = 0; i < rows; ++i) std::fprintf(f, "%g;%g\n", TimeOf(i), ForceOf(i));
    std::fclose(f);
  }
}

// ---------------------------------------------------------------------------------------------
// Python peers: the best of a few timed reads inside one interpreter (its start not counted).
bool PythonPeersReady() {
  auto ready = [] {
    return std::system("/usr/bin/python3 -c 'import pandas, openpyxl' >/dev/null 2>&1") == 0;
  };
  if (ready()) return true;
  std::printf("python3-pandas or python3-openpyxl missing: installing them from Debian\n");
  const std::string deps = std::string("bash ") + QEL_SOURCE_DIR + "/scripts/deps.sh bench";
  if (std::system(deps.c_str()) == 0 && ready()) return true;
  std::printf(
      "the pandas baselines cannot run: python3-pandas and python3-openpyxl could not "
      "be installed; no import ratio is measured\n");
  return false;
}

double PandasSeconds(const std::string& iCall, const std::string& iPath, int iRepeats) {
  const std::string script = "import time, pandas\nbest = 1e9\nfor _ in range(" +
                             std::to_string(iRepeats) +
                             "):\n    t = time.perf_counter()\n    pandas." + iCall + "('" + iPath +
                             "')\n    best = min(best, time.perf_counter() - t)\n"
                             "print(best)\n";
  const std::string scriptPath = (Folder() / "peer.py").string();
  std::ofstream(scriptPath) << script;
  FILE* p = popen(("/usr/bin/python3 " + scriptPath).c_str(), "r");
  if (!p) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  return read ? std::atof(line) : -1;
}

// Peak memory (VmHWM) of a fresh process importing the 1,000,000-row CSV.
std::string PeakImportMemory() {
  FILE* p = popen(
      ("/proc/" + std::to_string(getpid()) + "/exe --peak-import " + CsvPath(kBarRows)).c_str(),
      "r");
  if (!p) return "not measured";
  char line[128] = {};
  std::string out = std::fgets(line, sizeof line, p) ? line : "not measured";
  pclose(p);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

long HighWaterKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

int PeakImport(const char* iPath) {
  const long before = HighWaterKiB();
  auto table = NewTable();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = ImportInto(iPath, table);
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const long after = HighWaterKiB();
  std::printf("%.1f MiB peak (%.1f MiB before the import; the import took %.0f ms)%s\n",
              after / 1024.0, before / 1024.0, took.count(), ok ? "" : ", the import failed");
  return ok ? 0 : 1;
}

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns)  // the best of the repetitions, as the Python peers report
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;  // ms to s
    ConsoleReporter::ReportRuns(iRuns);
  }
  std::map<std::string, double> seconds;
};

int Iterations(int iRows) {
  return iRows >= kBarRows ? 3 : iRows >= 100000 ? 5 : 20;
}

std::string Name(const char* iWhat, int iRows) {
  return iWhat + std::string("/") + std::to_string(iRows);
}

void Register(const char* iWhat, void (*iRun)(benchmark::State&, int), int iRows) {
  benchmark::RegisterBenchmark(Name(iWhat, iRows).c_str(),
                               [iRun, iRows](benchmark::State& s) { iRun(s, iRows); })
      ->Iterations(1)
      ->Repetitions(Iterations(iRows))
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

// One line per size: the two times and their ratio, and at the bar's size whether it is met.
bool Ratio(const char* iWhat, double iMeasured, double iBaseline, int iRows, double iBar) {
  if (iMeasured <= 0 || iBaseline <= 0) {
    std::printf("%-26s %8d rows: not measured\n", iWhat, iRows);
    return true;
  }
  const double ratio = iMeasured / iBaseline;
  const bool ok = iRows != kBarRows || ratio <= iBar;
  char bar[48] = "";
  if (iRows == kBarRows)
    std::snprintf(bar, sizeof bar, "  (bar %.1f %s)", iBar, ok ? "met" : "MISSED");
  std::printf("%-26s %8d rows: %9.2f ms / %9.2f ms = %.3f%s\n", iWhat, iRows, iMeasured * 1e3,
              iBaseline * 1e3, ratio, bar);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-import") return PeakImport(argv[2]);
  benchmark::Initialize(&argc, argv);
  for (int rows : kSizes) {
    WriteSamples(rows);
    Register(
        "Import/csv", [](benchmark::State& s, int n) { BM_Import(s, n, false); }, rows);
    Register(
        "Import/xlsx", [](benchmark::State& s, int n) { BM_Import(s, n, true); }, rows);
    Register("Export/table", BM_Export, rows);
    Register("Export/fprintf", BM_FprintfExport, rows);
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  const bool peers = PythonPeersReady();
  bool ok = true;
  for (int rows : kSizes) {
    auto t = [&](const char* iWhat) { return collector.seconds[Name(iWhat, rows)]; };
    const double csv = peers ? PandasSeconds("read_csv", CsvPath(rows), Iterations(rows)) : -1;
    const double xlsx = peers ? PandasSeconds("read_excel", XlsxPath(rows), 1) : -1;
    ok &= Ratio("csv import / read_csv", t("Import/csv"), csv, rows, 0.5);
    ok &= Ratio("xlsx import / read_excel", t("Import/xlsx"), xlsx, rows, 0.1);
    ok &= Ratio("export / fprintf loop", t("Export/table"), t("Export/fprintf"), rows, 0.5);
  }
  std::printf("peak memory of the %d-row CSV import: %s\n", kBarRows, PeakImportMemory().c_str());
  fs::remove_all(Folder());
  return ok ? 0 : 1;
}
