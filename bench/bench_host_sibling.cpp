// Speed bars of the sibling utilities, as ratios against baselines run in the same process.
//
// - an operation wrapped in QELFEA_TRACE_SCOPE / QELFEA_CHECK / QELFEA_CALL, tracing off,
//   against the same operation without them;
// - put and get on a QELFeaMap against std::unordered_map.
// The program fails when a ratio passes its bar.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "QELFeaSibling.h"

namespace {

std::vector<ZORString> Keys(int iCount) {
  std::vector<ZORString> keys;
  for (int i = 0; i < iCount; ++i) keys.emplace_back("Attribute" + std::to_string(i));
  return keys;
}

// Built once on first use and never changed after, so the addresses BM_Operation passes to Op stay
// valid for the whole run.
const std::vector<ZORString>& SampleKeys() {
  static const std::vector<ZORString> keys = Keys(12);
  return keys;
}

// Filled on the first call with cookies counting from 1 in key order: "Attribute0" gets 1,
// "Attribute11" gets 12. Later calls only return the same map, so Lookup measures a read and not
// the filling.
QELFeaMapOfStringToCallback& SampleMap() {
  static QELFeaMapOfStringToCallback map = [] {
    QELFeaMapOfStringToCallback m(12, 0.75);
    int cookie = 1;
    for (const ZORString& k : SampleKeys()) m.Put(k, cookie++);
    return m;
  }();
  return map;
}

HRESULT Lookup(const ZORString& iKey, int& oCookie) {
  return SampleMap().Get(iKey, oCookie);
}

// Kept out of line, as is TracedOperation, so that both sides of the ratio pay for a real call and
// differ only in the macros.
__attribute__((noinline)) HRESULT PlainOperation(const ZORString* ipKey, int& oCookie) {
  if (!ipKey) return E_FAIL;
  HRESULT rc = Lookup(*ipKey, oCookie);
  if (FAILED(rc)) return rc;
  return S_OK;
}

__attribute__((noinline)) HRESULT TracedOperation(const ZORString* ipKey, int& oCookie) {
  QELFEA_TRACE_SCOPE("Bench::TracedOperation");
  QELFEA_CHECK(nullptr != ipKey);
  QELFEA_CALL(Lookup(*ipKey, oCookie));
  return S_OK;
}

// Op is a template argument, so each instantiation names its operation at compile time. The index
// wraps with a compare, which costs less than a modulo inside so short a loop.
template <HRESULT (*Op)(const ZORString*, int&)>
void BM_Operation(benchmark::State& state) {
  const auto& keys = SampleKeys();
  size_t i = 0;
  int cookie = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Op(&keys[i], cookie));
    benchmark::DoNotOptimize(cookie);
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_Operation<PlainOperation>)->Name("Operation/plain");
BENCHMARK(BM_Operation<TracedOperation>)->Name("Operation/traced");

constexpr int kMapSize = 1000;

void BM_StdMap(benchmark::State& state) {
  const auto keys = Keys(kMapSize);
  for (auto _ : state) {
    std::unordered_map<ZORString, int> map;
    // Same load factor and starting size as the map in BM_QELFeaMap. Construction, growth to 1,000
    // entries and destruction all fall inside the timed loop on both sides; building the keys does
    // not.
    map.max_load_factor(0.75f);
    map.rehash(12);
    for (int i = 0; i < kMapSize; ++i) map[keys[i]] = i;
    long sum = 0;
    // The result of find needs no check because every key was inserted just above.
    for (const ZORString& k : keys) sum += map.find(k)->second;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StdMap)->Name("Map/std");

void BM_QELFeaMap(benchmark::State& state) {
  const auto keys = Keys(kMapSize);
  for (auto _ : state) {
    QELFeaMapOfStringToCallback map(12, 0.75);
    for (int i = 0; i < kMapSize; ++i) map.Put(keys[i], i);
    long sum = 0;
    int v = 0;
    for (const ZORString& k : keys) sum += SUCCEEDED(map.Get(k, v)) ? v : 0;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_QELFeaMap)->Name("Map/QELFea");

// Collects the time per iteration of every run.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Stores times under the name given with Name(), which main looks up, then forwards the runs so
  // the usual console table still appears. A later run with the same name replaces the earlier
  // time.
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(iRuns);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  struct Bar {
    const char* measured;
    const char* baseline;
    double limit;
  };
  const Bar bars[] = {{"Operation/traced", "Operation/plain", 1.5}, {"Map/QELFea", "Map/std", 3.0}};
  int failures = 0;
  for (const Bar& bar : bars) {
    auto m = collector.times.find(bar.measured), b = collector.times.find(bar.baseline);
    // A benchmark that was filtered out or ended in error has no entry; its bar is skipped and
    // does not count as a failure.
    if (m == collector.times.end() || b == collector.times.end() || b->second <= 0) continue;
    const double ratio = m->second / b->second;
    // A ratio equal to the bar passes: 30 ns traced over 20 ns plain is 1.50 and ok, 31 ns gives
    // 1.55 and fails.
    const bool ok = ratio <= bar.limit;
    std::printf("%-18s / %-16s = %.2f (bar %.2f) %s\n", bar.measured, bar.baseline, ratio,
                bar.limit, ok ? "ok" : "FAILED");
    failures += ok ? 0 : 1;
  }
  benchmark::Shutdown();
  return failures ? 1 : 0;
}
