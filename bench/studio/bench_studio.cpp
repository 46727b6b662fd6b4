// The studio against the headless panel and plain Qt, in the same run (offscreen Qt).
//
// - opening a values panel of N attributes in the studio against building the same frame
//   headless (counter "ratio", bar 3), at 100, 200 and 1,000 attributes. Opening is what the
//   user waits for: the frame built through its provider, put in a scroll area of the studio's
//   panel size, and its first screen laid out and painted, ready for input (the rows below get
//   their peers as the area scrolls near them);
// - for reference, the same rows made directly as plain Qt widgets (a label and a line edit,
//   or a check box, per row, in one QGridLayout) against the headless build (counter "ratio"):
//   what any Qt panel of that size costs, without peers;
// - scrolling a table of N rows page by page in a QTableView: cells read per cell shown
//   (counter "reads_per_shown_cell", bar 1.1: only the rows on screen are read), at 1,000,
//   10,000 and 100,000 rows;
// - a wheel step of zoom in a plot window of 10,000 and 1,000,000 points, laid out and
//   painted (counter "ms_per_step", bar 20 at 1,000,000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "QELFeaBCValuesFrame.h"
#include "QELFeaStudioValuesModel.h"
#include "QELIFea.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORPlt.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_studio";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    // The module registers its providers when it loads: name one of its classes so it does.
    (void)QELFeaBCValuesFrame::MetaObject();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

ZORVidLayGrid* BuildPanel(ZORModel& iModel, ZORCommand* iTop) {
  QELIFeaUIProvider_var provider(iModel.FindFeature("Big"));
  ZORVidLayGrid* frame = nullptr;
  provider->GetFrame(iTop, "BigFrame", {}, {}, frame);
  return frame;
}

void BM_OpenPanelStudioVsHeadless(benchmark::State& state) {
  App();
  std::unique_ptr<ZORModel> model = QELFeaStudioValuesModel(static_cast<int>(state.range(0)));
  ZORCommand* top = new ZORCommand(nullptr, "Top");
  double headless = 0, studio = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ZORVidLayGrid* alone = BuildPanel(*model, top);
    auto t1 = Clock::now();
    state.PauseTiming();
    ZORCommandDeletion(alone);
    ZOREventLoop::ProcessPendingEvents();
    auto backend = std::make_unique<ZORVidQtBackend>();
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->resize(760, 680);
    area->show();
    QCoreApplication::processEvents();
    backend->SetScrollArea(area.get());
    state.ResumeTiming();
    auto t2 = Clock::now();
    ZORVidLayGrid* shown = BuildPanel(*model, top);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addWidget(backend->Show(shown, holder));
    column->addStretch(1);
    area->setWidget(holder);
    QCoreApplication::processEvents();  // laid out and painted
    auto t3 = Clock::now();
    state.PauseTiming();
    ZORCommandDeletion(shown);
    ZOREventLoop::ProcessPendingEvents();
    area.reset();
    backend.reset();
    state.ResumeTiming();
    headless += Seconds(t0, t1);
    studio += Seconds(t2, t3);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["headless_us"] = 1e6 * headless / n;
  state.counters["studio_us"] = 1e6 * studio / n;
  state.counters["ratio"] = studio / headless;
  ZORCommandDeletion(top);
  ZOREventLoop::ProcessPendingEvents();
}
BENCHMARK(BM_OpenPanelStudioVsHeadless)
    ->Arg(100)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void BM_PlainQtRowsVsHeadless(benchmark::State& state) {
  App();
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<ZORModel> model = QELFeaStudioValuesModel(count);
  ZORCommand* top = new ZORCommand(nullptr, "Top");
  double headless = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ZORVidLayGrid* alone = BuildPanel(*model, top);
    auto t1 = Clock::now();
    auto holder = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(holder.get());
    for (int i = 0; i < count; ++i) {
      if (i % 5 == 3) {
        auto* box = new QCheckBox("A" + QString::number(i), holder.get());
        grid->addWidget(box, i, 0, 1, 2);
        continue;
      }
      grid->addWidget(new QLabel("A" + QString::number(i), holder.get()), i, 0);
      grid->addWidget(new QLineEdit(QString::number(i) + " mm", holder.get()), i, 1);
    }
    holder->adjustSize();
    auto t2 = Clock::now();
    state.PauseTiming();
    ZORCommandDeletion(alone);
    ZOREventLoop::ProcessPendingEvents();
    holder.reset();
    state.ResumeTiming();
    headless += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["headless_us"] = 1e6 * headless / n;
  state.counters["plain_qt_us"] = 1e6 * plain / n;
  state.counters["ratio"] = (headless + plain) / headless;
  ZORCommandDeletion(top);
  ZOREventLoop::ProcessPendingEvents();
}
BENCHMARK(BM_PlainQtRowsVsHeadless)->Arg(100)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// A row with a number and a text, read through the property builder as a table row is.
class Row : public ZORFmtVidTableItemBase {
  ZOR_DECLARE_CLASS(Row)
 public:
  explicit Row(int iNumber) : ZORFmtVidTableItemBase(nullptr, TRUE, iNumber) {}
};
ZOR_IMPLEMENT_CLASS(Row, ZORFmtVidTableItemBase)

ZORBaseUnknown* BuildRowMeta() {
  auto* meta = new ZORVidPropertyMetaClass("Row", "ZORFmtVidTableItemBase", nullptr);
  meta->AddProperty(
      {"Id", "int", "",
       [](ZORBaseUnknown* o) -> ZORVidPropertyValue { return ZORCast<Row>(o)->GetItemNumber(); },
       nullptr});
  meta->AddProperty({"Value", "ZORUnicodeString", "",
                     [](ZORBaseUnknown* o) -> ZORVidPropertyValue {
                       return ZORUnicodeString(
                           std::to_string(ZORCast<Row>(o)->GetItemNumber() * 3));
                     },
                     nullptr});
  return meta;
}

void BM_ScrollTableReadsOnlyTheScreen(benchmark::State& state) {
  App();
  static const bool registered = [] {
    ZORDictionary::RegisterBuilder("RowSYPMetaClassBuilder", &BuildRowMeta);
    return true;
  }();
  (void)registered;
  const int rows = static_cast<int>(state.range(0));
  auto model = ZORFmtVidListModel_var::Adopt(new ZORFmtVidListModel);
  for (int i = 1; i <= rows; ++i) {
    auto* row = new Row(i);
    model->AppendItem(row);
    row->Release();
  }
  auto* root = new ZORVidLayGrid(nullptr, "Root");
  auto* view = ZORFmtVidCtlTableView::CreateTable(ZORFmtVidCfg("Bench"), root, "View",
                                                  ZORVidLayGridConstraints(0, 0), model);
  view->AddColumn("Index", ZORFmtVidCellLabelTemplate, "", "Id", -1, "");
  view->AddColumn("Column1", ZORFmtVidCellLabelTemplate, "", "Value", -1, "Value");
  view->EndColumns();
  ZORVidQtBackend backend;
  QWidget holder;
  holder.resize(400, 600);
  QWidget* shown = backend.Show(root, &holder);
  shown->resize(holder.size());
  holder.show();
  QCoreApplication::processEvents();
  auto* table = qobject_cast<QTableView*>(backend.GetPeer(view));
  long long shownCells = 0, reads = 0;
  for (auto _ : state) {
    const long long before = view->GetCellReadCount();
    QScrollBar* bar = table->verticalScrollBar();
    for (int page = 0; page < 50; ++page) {
      bar->setValue(bar->value() + bar->pageStep());
      table->viewport()->repaint();
    }
    reads += view->GetCellReadCount() - before;
    shownCells += 50LL * view->GetScreenRowCount() * view->GetColumnCount();
    state.PauseTiming();
    bar->setValue(0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["reads_per_shown_cell"] =
      static_cast<double>(reads) / static_cast<double>(shownCells);
  state.counters["screen_rows"] = view->GetScreenRowCount();
  ZORCommandDeletion(root);
  ZOREventLoop::ProcessPendingEvents();
}
BENCHMARK(BM_ScrollTableReadsOnlyTheScreen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A curve of n points answered as arrays, as the module's curve data answers.
class LongCurve : public ZORExtIPltCurveData {
 public:
  explicit LongCurve(int n) : _x(static_cast<size_t>(n)), _y(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i)
      _x[i] = static_cast<float>(i) / n * 100, _y[i] = static_cast<float>(std::sin(i * 30.0 / n));
  }
  HRESULT GetNumAbscissa(int& o) override { return o = static_cast<int>(_x.size()), S_OK; }
  HRESULT GetNumOrdinate(int& o) override { return o = static_cast<int>(_y.size()), S_OK; }
  HRESULT GetAbscissa(int i, float& v) override { return v = _x[i - 1], S_OK; }
  HRESULT GetOrdinate(int i, float& v) override { return v = _y[i - 1], S_OK; }
  HRESULT GetCoordinates(const float*& x, const float*& y, int& n) override {
    x = _x.data(), y = _y.data(), n = static_cast<int>(_x.size());
    return S_OK;
  }

 private:
  std::vector<float> _x, _y;
};

// A wheel step of zoom in a plot window of a curve of n points, painted: the time per step
// (counter "ms_per_step", bar 20 at 1,000,000 points).
void BM_PlotZoomStep(benchmark::State& state) {
  App();
  ZORPltManager manager;
  ZORIPltChart_var chart;
  manager.CreateChart(chart, 0);
  ZORListValZORBaseUnknown_var curves;
  curves.Append(ZORBaseUnknown_var::Adopt(new LongCurve(static_cast<int>(state.range(0)))));
  chart->AddCurves(curves, TRUE);
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(chart.get()));
  ZORIPltPlot_var plot;
  manager.CreatePlot(charts, plot, 800, 600, 0);
  zorvidqt::PlotCanvas canvas(ZORCast<ZORPltPlot>(plot->GetImpl()), nullptr);
  canvas.resize(800, 600);
  canvas.show();
  QCoreApplication::processEvents();
  const QPointF centre(400, 300);
  double seconds = 0;
  long long steps = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    canvas.ZoomAt(centre, steps % 2 ? 1.25 : 0.8);
    canvas.repaint();
    seconds += Seconds(t0, Clock::now());
    ++steps;
  }
  state.counters["ms_per_step"] = seconds * 1000 / static_cast<double>(steps);
}
BENCHMARK(BM_PlotZoomStep)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
