// Speed bars of values shown and read in a unit system, as ratios against the SI path.
//
// The same numbers are the values of a model in a non-SI unit (mm, MPa, degF with its offset)
// and, for the baseline, of a model in SI (12.5 mm against 12.5 m): the ratio is the cost of
// the unit, not of the digits (the formatter takes longer for some magnitudes than others).
// - showing the stored value as the literals show it (ShowInUnit);
// - reading the text typed back to the stored value (ParseQuantity of the number and its
//   symbol, then a bare number converted from the shown unit).
// The program fails when a ratio passes its bar (1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ZORFeature.h"

namespace {

struct Sample {
  const char* magnitude;
  const char* unit;
  double low, high;  // the numbers, in the unit
};

constexpr Sample kSamples[] = {{"LENGTH", "mm", 0.1, 1000.0},
                               {"PRESSURE", "MPa", 0.01, 1000.0},
                               {"TEMPERATURE", "degF", -100.0, 1700.0}};

ZORINveUnit_var UnitOf(const Sample& iSample, bool iSI);

// Stored values: random numbers in the unit (or, for the baseline, in SI), as stored.
std::vector<double> Values(const Sample& iSample, bool iSI) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> number(iSample.low, iSample.high);
  ZORINveUnit_var unit = UnitOf(iSample, iSI);
  std::vector<double> values(256);
  for (double& v : values) v = unit->ConvertToStored(number(random));
  return values;
}

ZORINveUnit_var UnitOf(const Sample& iSample, bool iSI) {
  ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(iSample.magnitude);
  return iSI ? m->GetSIUnit() : m->FindUnit(iSample.unit);
}

void BM_Show(benchmark::State& state, const Sample& iSample, bool iSI) {
  const std::vector<double> values = Values(iSample, iSI);
  ZORINveUnit_var unit = UnitOf(iSample, iSI);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ZORNveNumbersDisplay::ShowInUnit(values[i], unit.get()));
    if (++i == values.size()) i = 0;
  }
}

void BM_Read(benchmark::State& state, const Sample& iSample, bool iSI) {
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iSample.magnitude);
  ZORINveUnit_var unit = UnitOf(iSample, iSI);
  std::vector<std::string> withUnit, bare;
  for (double v : Values(iSample, iSI)) {
    withUnit.push_back(ZORNveNumbersDisplay::ShowInUnit(v, unit.get()).str());
    bare.push_back(ZORNveNumbersDisplay::ShowDigits(unit->Convert(v)));
  }
  size_t i = 0;
  for (auto _ : state) {
    double stored = 0.0;
    benchmark::DoNotOptimize(
        ZORParmDictionary::ParseQuantity(withUnit[i], magnitude.get(), stored));
    benchmark::DoNotOptimize(stored);
    double number = 0.0;
    benchmark::DoNotOptimize(ZORParmDictionary::ParseQuantity(bare[i], nullptr, number));
    benchmark::DoNotOptimize(unit->ConvertToStored(number));
    if (++i == withUnit.size()) i = 0;
  }
}

void Register() {
  for (const Sample& s : kSamples) {
    const std::string name = s.unit;
    benchmark::RegisterBenchmark(("Show/" + name).c_str(), BM_Show, s, false);
    benchmark::RegisterBenchmark(("Show/" + name + "/SI").c_str(), BM_Show, s, true);
    benchmark::RegisterBenchmark(("Read/" + name).c_str(), BM_Read, s, false);
    benchmark::RegisterBenchmark(("Read/" + name + "/SI").c_str(), BM_Read, s, true);
  }
}

// Collects the time per iteration of every run.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns)
      if (!run.error_occurred) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(iRuns);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  constexpr double kBar = 1.2;
  int failures = 0;
  for (const auto& [name, time] : collector.times) {
    if (name.ends_with("/SI")) continue;
    auto baseline = collector.times.find(name + "/SI");
    if (baseline == collector.times.end() || baseline->second <= 0) continue;
    const double ratio = time / baseline->second;
    const bool ok = ratio <= kBar;
    std::printf("%-12s / SI = %.2f (bar %.2f) %s\n", name.c_str(), ratio, kBar,
                ok ? "ok" : "FAILED");
    failures += ok ? 0 : 1;
  }
  benchmark::Shutdown();
  return failures ? 1 : 0;
}
