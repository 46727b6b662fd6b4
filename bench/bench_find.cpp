// ZORModel::FindFeature by path among many siblings, against the same among 100 siblings.
//
// How it measures. A model of one top feature holding N sub-features in a list (N = 100, 10,000
// and 100,000), each holding one component, is built in memory; the paths of 1,000 of the
// components spread over the siblings ("Root\\F<i>\\Values") are made before timing. Each
// iteration finds all 1,000 once (the first look-up of a run included). Counters: "us_per_find",
// the mean time of one look-up in microseconds (bar 5 at 100,000), and "ratio_to_100", that
// time against the same look-ups among 100 siblings run in the same process (bar 4: a look-up
// does not grow with the siblings).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ZORModel.h"

namespace {

constexpr int kPaths = 1000;

struct Siblings {
  explicit Siblings(int iCount) {
    ZORModelBuilder b;
    b.Type("Part").Type("Vals", "ZORSimBCValues");
    auto root = b.Feature("Part", "Root");
    for (int i = 0; i < iCount; ++i)
      root.Child("SonsList", "Part", "F" + std::to_string(i))
          .Component("Values", "Vals", "Values")
          .Integer("Count", i);
    model = b.Build();
    for (int k = 0; k < kPaths; ++k)
      paths.emplace_back("Root\\F" + std::to_string((k * 7919LL) % iCount) + "\\Values");
  }
  // Seconds to find every path once.
  double FindAll() const {
    const auto start = std::chrono::steady_clock::now();
    for (const ZORString& path : paths)
      if (!model->FindFeatureObject(path)) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::unique_ptr<ZORModel> model;
  std::vector<ZORString> paths;
};

void BM_FindFeatureVs100(benchmark::State& state) {
  Siblings many(static_cast<int>(state.range(0))), few(100);
  double manyTime = 0, fewTime = 0;
  for (auto _ : state) {
    manyTime += many.FindAll();
    fewTime += few.FindAll();
  }
  const double finds = static_cast<double>(state.iterations()) * kPaths;
  state.counters["us_per_find"] = 1e6 * manyTime / finds;
  state.counters["us_per_find_100"] = 1e6 * fewTime / finds;
  state.counters["ratio_to_100"] = manyTime / fewTime;
}

}  // namespace

BENCHMARK(BM_FindFeatureVs100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_MAIN();
