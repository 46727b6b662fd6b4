// XY plots at scale, against baselines in the same process.
//
// Building the curve data of two table columns against copying those columns out of the table, and
// drawing a long curve to PNG and SVG against drawing a 10,000-point one (bar: 2 at 1,000,000).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "QELFeaTablePlotter.h"
#include "ZORModel.h"
#include "ZORPlt.h"

namespace {

// A load with a two-column table of n rows (time in s, force in N shown in kN): three periods
// of a sine whatever n, so that every size draws the same picture.
struct TableCase {
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
  explicit TableCase(int n) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    std::vector<double> time(static_cast<size_t>(n)), force(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      time[i] = i * 100.0 / n, force[i] = 1000.0 * std::sin(6 * M_PI * i / n);
    b.Feature("Load", "Load.1")
        .Entity()
        .Component("Values", "History", "History")
        .Column("Time", "TIME", "s", time)
        .Column("Force", "FORCE", "kN", force);
    model = b.Build();
    table = ZORISimBCTable_var(model->FindFeature("Load.1\\History"));
    ZORParmDictionary::FindMagnitude("FORCE")->SetCurrentUnit(
        ZORParmDictionary::FindMagnitude("FORCE")->FindUnit("kN"));
  }
};
TableCase& Table(int n) {
  static std::map<int, std::unique_ptr<TableCase>> cases;
  auto& c = cases[n];
  if (!c) c = std::make_unique<TableCase>(n);
  return *c;
}

void BM_CopyTwoColumns(benchmark::State& state) {
  ZORISimBCTable* table = Table(static_cast<int>(state.range(0))).table.get();
  for (auto _ : state) {
    ZORRawColldouble x, y;
    table->GetColumnDoubleValues(1, x);
    table->GetColumnDoubleValues(2, y);
    benchmark::DoNotOptimize(x.Items().data());
    benchmark::DoNotOptimize(y.Items().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyTwoColumns)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_CreatePlotCurveData(benchmark::State& state) {
  ZORISimBCTable_var table = Table(static_cast<int>(state.range(0))).table;
  for (auto _ : state) {
    QELFeaTablePlotter plotter(table);
    if (FAILED(plotter.CreatePlotCurveData(1, 2))) state.SkipWithError("curve data refused");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreatePlotCurveData)->Arg(1000)->Arg(10000)->Arg(100000);

// A plot of the table's curve of n points, ready to draw.
ZORIPltPlot_var PlotOf(int n) {
  TableCase& c = Table(n);
  QELFeaTablePlotter plotter(c.table);
  plotter.CreatePlotCurveData(1, 2);
  ZORIPltCurveData_var data;
  plotter.GetPlotCurveData(data);
  ZORVar<ZORPltManager> manager = ZORVar<ZORPltManager>::Adopt(new ZORPltManager);
  ZORIPltChart_var chart;
  manager->CreateChart(chart, 0);
  ZORListValZORBaseUnknown_var curves;
  curves.Append(ZORBaseUnknown_var(data.get()));
  chart->AddCurves(curves, TRUE);
  ZORIPltCurve_var curve;
  chart->GetCurve(curve, 1);
  curve->SetCurveProperties(static_cast<int>(0xC80000FFu), 1, 1);
  curve->SetMarkerProperties(static_cast<int>(0xC80000FFu), FULLCIRCLE);
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(chart.get()));
  ZORIPltPlot_var plot;
  manager->CreatePlot(charts, plot, 0, 0, 0);
  return plot;
}

void BM_RenderPng(benchmark::State& state) {
  ZORIPltPlot_var plot = PlotOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<unsigned char> png = ZORPltRenderPng(plot->BuildLayout());
    benchmark::DoNotOptimize(png.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderPng)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RenderSvg(benchmark::State& state) {
  ZORIPltPlot_var plot = PlotOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string svg = ZORPltRenderSvg(plot->BuildLayout());
    benchmark::DoNotOptimize(svg.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderSvg)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Prints each measure as a ratio to its baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) _times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(iRuns);
  }
  void Ratio(const std::string& iName, const std::string& iBase) const {
    auto a = _times.find(iName), b = _times.find(iBase);
    if (a == _times.end() || b == _times.end() || b->second <= 0.0) return;
    std::printf("%s / %s = %.2f\n", iName.c_str(), iBase.c_str(), a->second / b->second);
  }

 private:
  std::map<std::string, double> _times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1000", "10000", "100000"})
    reporter.Ratio(std::string("BM_CreatePlotCurveData/") + n,
                   std::string("BM_CopyTwoColumns/") + n);
  // Bar: a picture of 1,000,000 points costs at most 2 times one of 10,000 (long curves are
  // thinned while they are read).
  for (const char* kind : {"BM_RenderPng/", "BM_RenderSvg/"})
    for (const char* n : {"100000", "1000000"})
      reporter.Ratio(std::string(kind) + n, std::string(kind) + "10000");
  benchmark::Shutdown();
  return 0;
}
