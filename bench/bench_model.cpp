// Model loading and table reads at scale, against python's json.load and plain vectors.
//
// JSON model files of 1,000 to 100,000 features, chains of 20 and 160 nested features with
// their fields in the order they are written and sorted by name, and tables of 10,000 to 1,000,000
// rows by 10 columns, loaded from disk, against a plain parse of the same file by Debian's python3
// (`json.load`, no model built); peak memory during a load against the loaded model's memory;
// table reads through ZORISimBCTable against a plain std::vector<double>.
//
// How it measures. Each file is written once per run (before its first timing) and loaded
// whole into a model, every iteration from the same file. Times are CPU times (user + system),
// so that other work on the machine skews the ratios less. Loads are timed on the calling
// thread's CPU clock, without the destruction of the model. The python baseline runs
// `/usr/bin/python3 -c 'import json; json.load(open(F))'` (Debian's interpreter, not the first
// python3 on PATH) as a subprocess, its CPU time from wait4, and subtracts the interpreter's
// start-up, measured the same way with an empty script. Every timing is repeated
// (kRepetitions), the repetitions of all benchmarks interleaved in random order, and each
// ratio is taken between the fastest repetitions (the mean of a repetition's iterations) of
// both sides: noise only ever adds time, and it reaches both sides alike. Memory is measured in
// a fresh process per file (this program run with --measure-load FILE): the peak resident size
// after the load (VmHWM) minus the resident size before it, against the heap the loaded model
// holds (mallinfo2 and the pooled slots of features and parameters, after minus before).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ZORModel.h"

extern char** environ;

namespace {

constexpr int kColumns = 10;
constexpr int kTableRows = 100000;
constexpr int kRepetitions = 7;

std::string Folder() {
  static const std::string folder = [] {
    std::string f =
        std::filesystem::temp_directory_path() / ("qel_bench_model_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

void Save(const ZORModel& iModel, const std::string& iPath) {
  std::string error;
  if (!iModel.Save(iPath, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

// A model of n values components under one feature, each with a length, a count and a flag.
std::string FeaturesFile(int iCount) {
  const std::string path = Folder() + "/features_" + std::to_string(iCount) + ".json";
  if (std::filesystem::exists(path)) return path;
  ZORModelBuilder b;
  b.Type("Part").Type("Vals", "ZORSimBCValues");
  auto root = b.Feature("Part", "Root");
  for (int i = 0; i < iCount; ++i)
    root.Child("SonsList", "Vals", "F" + std::to_string(i))
        .Double("Length", "LENGTH", 0.5 + i * 1e-3)
        .Integer("Count", i)
        .Boolean("Active", i % 2 == 0);
  Save(*b.Build(), path);
  return path;
}

// A table cell. The values repeat every 1,000 rows, so that 10 times the rows is 10 times the
// bytes (values growing with the row would lengthen the numbers of the larger tables).
double TableValue(int iRow, int iColumn) {
  return (iRow % 1000) * 0.001 + iColumn;
}

// One table of n rows by 10 length columns.
std::string TableFile(int iRows) {
  const std::string path = Folder() + "/table_" + std::to_string(iRows) + ".json";
  if (std::filesystem::exists(path)) return path;
  ZORModelBuilder b;
  b.Type("Big", "ZORSimBCDataTable");
  auto table = b.Feature("Big", "Big");
  for (int c = 0; c < kColumns; ++c) {
    std::vector<double> values(iRows);
    for (int r = 0; r < iRows; ++r) values[r] = TableValue(r, c);
    table.Column("C" + std::to_string(c), "LENGTH", "mm", std::move(values));
  }
  Save(*b.Build(), path);
  return path;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void TimeLoad(benchmark::State& state, const std::string& iPath) {
  for (auto _ : state) {
    const double start = CpuSeconds();
    std::string error;
    std::unique_ptr<ZORModel> model = ZORModel::Load(iPath, error);
    state.SetIterationTime(CpuSeconds() - start);
    if (!model) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(iPath)));
}

void BM_LoadFeatures(benchmark::State& state) {
  TimeLoad(state, FeaturesFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadFeatures)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadTable(benchmark::State& state) {
  TimeLoad(state, TableFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LoadTable)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A chain of iLevels features, each holding the next under a component attribute, with 20
// lengths per level. Sorted: each feature's attributes come before its type and name, and each
// component value before its attribute's name and kind, as files saved with sorted keys have
// them; the reader must look ahead at every level, and should do so without reading the deeper
// levels once per level above them.
std::string ChainFile(int iLevels, bool iSorted) {
  const std::string path =
      Folder() + "/chain_" + std::to_string(iLevels) + (iSorted ? "_sorted" : "_ordered") + ".json";
  if (std::filesystem::exists(path)) return path;
  std::string lengths;
  for (int i = 0; i < 20; ++i)
    lengths += R"({"name": "L)" + std::to_string(i) +
               R"(", "kind": "double", "magnitude": "LENGTH", "value": "12.5mm"}, )";
  std::string text = R"({"types": [{"name": "P"}], "features": [)";
  for (int level = 0; level < iLevels; ++level)
    text += iSorted
                ? R"({"attributes": [)" + lengths + R"({"value": )"
                : R"({"type": "P", "name": "F)" + std::to_string(level) + R"(", "attributes": [)" +
                      lengths + R"({"name": "T", "kind": "component", "value": )";
  text += "null";
  for (int level = iLevels - 1; level >= 0; --level)
    text += iSorted ? R"(, "kind": "component", "name": "T"}], "name": "F)" +
                          std::to_string(level) + R"(", "type": "P"})"
                    : "}]}";
  std::ofstream(path) << text << "]}";
  return path;
}

void BM_LoadChain(benchmark::State& state) {
  TimeLoad(state, ChainFile(static_cast<int>(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_LoadChain)
    ->ArgsProduct({{20, 160}, {0, 1}})
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs /usr/bin/python3 -c iScript; the CPU time of the whole process.
double RunPython(const std::string& iScript) {
  const char* argv[] = {"/usr/bin/python3", "-c", iScript.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1.0;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void TimePython(benchmark::State& state, const std::string& iScript) {
  for (auto _ : state) {
    const double seconds = RunPython(iScript);
    if (seconds < 0) state.SkipWithError("/usr/bin/python3 failed");
    state.SetIterationTime(std::max(seconds, 1e-9));
  }
}

std::string JsonLoad(const std::string& iPath) {
  return "import json; json.load(open('" + iPath + "'))";
}

void BM_PythonStartup(benchmark::State& state) {
  TimePython(state, "");
}
BENCHMARK(BM_PythonStartup)
    ->Iterations(5)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PythonJsonLoadFeatures(benchmark::State& state) {
  TimePython(state, JsonLoad(FeaturesFile(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PythonJsonLoadFeatures)
    ->Arg(10000)
    ->Iterations(5)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PythonJsonLoadTable(benchmark::State& state) {
  TimePython(state, JsonLoad(TableFile(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_PythonJsonLoadTable)
    ->Arg(kTableRows)
    ->Iterations(5)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- table reads ----------------------------------------------------------------------------
struct TableFixture {
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
  std::vector<double> plain;
  TableFixture() {
    std::string error;
    model = ZORModel::Load(TableFile(kTableRows), error);
    table = ZORISimBCTable_var(model->FindFeature("Big").get());
    plain.resize(static_cast<size_t>(kTableRows) * kColumns);
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kTableRows; ++r)
        plain[static_cast<size_t>(c) * kTableRows + r] = TableValue(r, c);
  }
};
TableFixture& Fixture() {
  static TableFixture fixture;
  return fixture;
}

void BM_PlainVectorReads(benchmark::State& state) {
  const std::vector<double>& plain = Fixture().plain;
  for (auto _ : state) {
    double sum = 0.0;
    for (int r = 1; r <= kTableRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        double v = plain[static_cast<size_t>(c - 1) * kTableRows + (r - 1)];
        benchmark::DoNotOptimize(v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTableRows * kColumns);
}
BENCHMARK(BM_PlainVectorReads)->Unit(benchmark::kMillisecond);

void BM_TableDoubleReads(benchmark::State& state) {
  ZORISimBCTable* table = Fixture().table.get();
  for (auto _ : state) {
    double sum = 0.0;
    for (int r = 1; r <= kTableRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        double v = 0.0;
        table->GetDoubleValue(r, c, v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTableRows * kColumns);
}
BENCHMARK(BM_TableDoubleReads)->Unit(benchmark::kMillisecond);

void BM_TableTextReads(benchmark::State& state) {
  ZORISimBCTable* table = Fixture().table.get();
  for (auto _ : state) {
    size_t length = 0;
    for (int r = 1; r <= kTableRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        ZORUnicodeString text;
        table->GetValue(r, c, text);
        length += text.str().size();
      }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kTableRows * kColumns);
}
BENCHMARK(BM_TableTextReads)->Unit(benchmark::kMillisecond);

// --- memory ---------------------------------------------------------------------------------
struct Memory {
  double peakIncrease = 0, model = 0, file = 0;  // bytes
};

// The C allocator's heap in use, and the pooled slots of features and parameters.
size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + zorfeature::GetPooledBytes();
}

size_t StatusField(const char* iField) {  // kB
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(iField, 0) == 0) return std::stoul(line.substr(std::strlen(iField)));
  return 0;
}

// In the fresh process: loads iPath and prints "peak-increase model file" in bytes.
int MeasureHere(const char* iPath) {
  const size_t rss = StatusField("VmRSS:"), heap = HeapInUse();
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath, error);
  if (!model) return 1;
  std::printf("%.0f %.0f %.0f\n", (static_cast<double>(StatusField("VmHWM:")) - rss) * 1024.0,
              static_cast<double>(HeapInUse()) - heap,
              static_cast<double>(std::filesystem::file_size(iPath)));
  return 0;
}

Memory MeasureLoad(const std::string& iPath) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  Memory m;
  if (FILE* out = ::popen((self + " --measure-load " + iPath).c_str(), "r")) {
    if (std::fscanf(out, "%lf %lf %lf", &m.peakIncrease, &m.model, &m.file) != 3) m = {};
    ::pclose(out);
  }
  return m;
}

// Collects the fastest repetition of each benchmark and prints the ratios the bars are about.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      auto [it, added] = _ms.emplace(Plain(run.benchmark_name()), run.GetAdjustedRealTime());
      if (!added) it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(iRuns);
  }
  double Ms(const std::string& iName) const {
    auto it = _ms.find(iName);
    return it == _ms.end() ? 0.0 : it->second;
  }
  void PrintRatios() const {
    const double startup = Ms("BM_PythonStartup");
    std::printf(
        "\nfastest of %d repetitions each; python start-up: %.1f ms (subtracted from each "
        "python figure)\n",
        kRepetitions, startup);
    Ratio("BM_LoadFeatures/10000", "BM_PythonJsonLoadFeatures/10000", startup, 0.5);
    Ratio("BM_LoadTable/100000", "BM_PythonJsonLoadTable/100000", startup, 0.5);
    for (const char* pair :
         {"BM_LoadFeatures/10000:BM_LoadFeatures/1000",
          "BM_LoadFeatures/100000:BM_LoadFeatures/10000", "BM_LoadTable/100000:BM_LoadTable/10000",
          "BM_LoadTable/1000000:BM_LoadTable/100000"}) {
      const std::string p(pair);
      const size_t colon = p.find(':');
      const double big = Ms(p.substr(0, colon)), small = Ms(p.substr(colon + 1));
      if (small > 0)
        std::printf("%s / %s = %.2f (bar: 11 for 10 times the content)\n",
                    p.substr(0, colon).c_str(), p.substr(colon + 1).c_str(), big / small);
    }
    for (const char* levels : {"20", "160"}) {
      const std::string sorted = std::string("BM_LoadChain/") + levels + "/1",
                        ordered = std::string("BM_LoadChain/") + levels + "/0";
      if (Ms(ordered) > 0)
        std::printf("%s / %s = %.2f (bar: 1.5: fields in any order read each value once)\n",
                    sorted.c_str(), ordered.c_str(), Ms(sorted) / Ms(ordered));
    }
    for (const char* name : {"BM_TableDoubleReads", "BM_TableTextReads"})
      if (Ms("BM_PlainVectorReads") > 0)
        std::printf("%s / BM_PlainVectorReads = %.1f\n", name,
                    Ms(name) / Ms("BM_PlainVectorReads"));
  }

 private:
  void Ratio(const std::string& iOurs, const std::string& iPython, double iStartup,
             double iBar) const {
    const double ours = Ms(iOurs), python = Ms(iPython) - iStartup;
    if (ours > 0 && python > 0)
      std::printf("%s / (%s - start-up) = %.1f / %.1f = %.2f (bar: %.1f)\n", iOurs.c_str(),
                  iPython.c_str(), ours, python, ours / python, iBar);
  }
  // "BM_X/10/iterations:5/repeats:5/manual_time" -> "BM_X/10".
  static std::string Plain(std::string iName) {
    for (const char* suffix : {"/manual_time", "/repeats:", "/iterations:"}) {
      const size_t at = iName.find(suffix);
      if (at != std::string::npos) iName.erase(at);
    }
    return iName;
  }
  std::map<std::string, double> _ms;
};

void PrintMemory() {
  std::printf("\npeak memory during a load (bar: the model's memory + 2 x the file size):\n");
  for (const std::string& path :
       {FeaturesFile(10000), FeaturesFile(100000), TableFile(100000), TableFile(1000000)}) {
    const Memory m = MeasureLoad(path);
    const double mib = 1024.0 * 1024.0;
    std::printf(
        "  %-20s file %7.1f MiB, model %7.1f MiB, peak increase %7.1f MiB = "
        "model + %.2f x file\n",
        std::filesystem::path(path).filename().c_str(), m.file / mib, m.model / mib,
        m.peakIncrease / mib, m.file > 0 ? (m.peakIncrease - m.model) / m.file : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--measure-load") return MeasureHere(argv[2]);
  // Repetitions of all benchmarks in random order, so that a slow spell of the machine does not
  // fall on one side of a ratio only (a flag given on the command line still wins).
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  PrintMemory();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
