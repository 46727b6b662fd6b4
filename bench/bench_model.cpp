// Model loading and table reads at scale, against plain baselines in the same process.
//
// A JSON model of 10,000 features, and a table of 100,000 rows by 10 columns read cell by cell
// through ZORISimBCTable, against the same reads from a plain std::vector<double>.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ZORModel.h"

namespace {

constexpr int kFeatures = 10000;
constexpr int kRows = 100000;
constexpr int kColumns = 10;

std::string ModelText() {
  std::string text =
      "{\"types\": [{\"name\": \"Part\"}, {\"name\": \"Vals\", \"parent\": \"ZORSimBCValues\"}],\n";
  text +=
      "\"features\": [{\"type\": \"Part\", \"name\": \"Root\", \"attributes\": [{\"name\": "
      "\"SonsList\", "
      "\"kind\": \"components\", \"value\": [\n";
  for (int i = 0; i < kFeatures; ++i) {
    if (i) text += ",\n";
    text += "{\"type\": \"Vals\", \"name\": \"F" + std::to_string(i) +
            "\", \"attributes\": [{\"name\": \"Length\", \"kind\": \"double\", \"magnitude\": "
            "\"LENGTH\", "
            "\"value\": 0.5}, {\"name\": \"Count\", \"kind\": \"integer\", \"value\": 3}]}";
  }
  text += "]}]}]}\n";
  return text;
}

void BM_LoadModel10kFeatures(benchmark::State& state) {
  const std::string text = ModelText();
  for (auto _ : state) {
    std::string error;
    auto model = ZORModel::LoadFromText(text, "bench.json", error);
    if (!model) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(model.get());
  }
}
BENCHMARK(BM_LoadModel10kFeatures)->Unit(benchmark::kMillisecond);

struct TableFixture {
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
  std::vector<double> plain;
  TableFixture() {
    ZORModelBuilder b;
    b.Type("Big", "ZORSimBCDataTable");
    auto table = b.Feature("Big", "Big");
    plain.resize(static_cast<size_t>(kRows) * kColumns);
    for (int c = 0; c < kColumns; ++c) {
      std::vector<double> values(kRows);
      for (int r = 0; r < kRows; ++r)
        values[r] = plain[static_cast<size_t>(c) * kRows + r] = r * 0.001 + c;
      table.Column("C" + std::to_string(c), "LENGTH", "mm", std::move(values));
    }
    model = b.Build();
    this->table = ZORISimBCTable_var(model->FindFeature("Big").get());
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
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        double v = plain[static_cast<size_t>(c - 1) * kRows + (r - 1)];
        benchmark::DoNotOptimize(v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_PlainVectorReads)->Unit(benchmark::kMillisecond);

void BM_TableDoubleReads(benchmark::State& state) {
  ZORISimBCTable* table = Fixture().table.get();
  for (auto _ : state) {
    double sum = 0.0;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        double v = 0.0;
        table->GetDoubleValue(r, c, v);
        sum += v;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_TableDoubleReads)->Unit(benchmark::kMillisecond);

void BM_TableTextReads(benchmark::State& state) {
  ZORISimBCTable* table = Fixture().table.get();
  for (auto _ : state) {
    size_t length = 0;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kColumns; ++c) {
        ZORUnicodeString text;
        table->GetValue(r, c, text);
        length += text.str().size();
      }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_TableTextReads)->Unit(benchmark::kMillisecond);

// Prints each table read as a ratio to the plain-vector baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) _times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(iRuns);
  }
  void PrintRatios() const {
    auto base = _times.find("BM_PlainVectorReads");
    if (base == _times.end() || base->second <= 0.0) return;
    for (const char* name : {"BM_TableDoubleReads", "BM_TableTextReads"})
      if (auto it = _times.find(name); it != _times.end())
        std::printf("%s / BM_PlainVectorReads = %.1f\n", name, it->second / base->second);
  }

 private:
  std::map<std::string, double> _times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.1f MiB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
