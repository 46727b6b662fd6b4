// The table frame's XY plot entry: at most one plot window per frame, kept when plotting fails,
// the chosen visible columns, and the window closed with the frame.
#include <gtest/gtest.h>

#include "QELFeaBCTableFrame.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORPlt.h"

namespace {
constexpr double E = ZOREmptyCellValue;

// The catalog and dialog driver are reached through static calls, so their state outlives a test;
// SetUp and TearDown both reset them.
struct TableFramePlotTest : ::testing::Test {
  void SetUp() override {
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
  }
  void TearDown() override {
    ZORVidUser::Reset();
    // A test that deletes the root itself sets it to null, which keeps this from deleting it
    // twice. Events are processed after the deletion and before the stores are reset.
    if (root) ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
  }
  void Build(std::vector<double> iTime, std::vector<double> iPressure) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto load = b.Feature("Load", "Load.3").ResourceFile("TestNLS").Entity();
    load.Component("Values", "History", "History")
        .Column("Time", "TIME", "s", std::move(iTime))
        .Column("Pressure", "PRESSURE", "MPa", std::move(iPressure));
    model = b.Build();
    // The table is reached through the feature's "Values" component, then converted to the basic
    // component the frame takes.
    ZORISpecObject_var component;
    QELFeaObjectAccess(model->FindFeature("Load.3")).GetSpecObject("Values", component);
    frame = new QELFeaBCTableFrame(ZORISamBasicComponent_var(component), root, "HistoryFrame", TRUE,
                                   FALSE);
    frame->SetResourceFile("TestNLS");
    frame->SetXYPlotFlag(TRUE);
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    view = frame->GetTableWidget();
  }
  bool Plot() {
    if (!ZORVidUser::OpenCellMenu(view, 0, "Column1")) return false;
    // The label comes from TestNLS, the resource file Build gives the frame, so the text sought
    // matches the text the menu shows.
    return ZORVidUser::RunMenuEntry(ZORFmtVidCfg("TestNLS").GetMenuLabel("XYPlot"));
  }
  std::vector<ZORPltVidPanel*> OpenPlots() const {
    std::vector<ZORPltVidPanel*> plots;
    for (ZORDlgWindow* w : ZORDlgDriver::GetOpenWindows())
      if (auto* p = dynamic_cast<ZORPltVidPanel*>(w)) plots.push_back(p);
    return plots;
  }
  // Records count windows ever opened, closed ones included: after two successful plots this gives
  // 2 while OpenPlots holds one.
  int PlotRecords() const {
    int n = 0;
    for (const auto& r : ZORDlgDriver::GetRecords()) n += r.kind == "PlotWindow";
    return n;
  }

  std::unique_ptr<ZORModel> model;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCTableFrame* frame = nullptr;
  ZORFmtVidCtlTableView* view = nullptr;
};
}  // namespace

TEST_F(TableFramePlotTest, TwoPlotsInARowLeaveOneWindowClosedWithTheFrame) {
  Build({0, 1, 2}, {1e5, 2e5, 3e5});
  ASSERT_TRUE(Plot());
  ASSERT_EQ(OpenPlots().size(), 1u);
  ZORPltVidPanel* first = OpenPlots()[0];
  EXPECT_EQ(first->GetTitle(), "Load");
  ASSERT_TRUE(Plot());
  ASSERT_EQ(OpenPlots().size(), 1u);
  EXPECT_NE(OpenPlots()[0], first);
  EXPECT_EQ(PlotRecords(), 2);
  // The frame was created under root, so deleting root takes the frame with it; the pending events
  // are processed before the windows are counted.
  ZORCommandDeletion(root);
  root = nullptr;
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_TRUE(OpenPlots().empty());
}

TEST_F(TableFramePlotTest, AFailedPlotKeepsTheWindowAlreadyOpen) {
  Build({0, 1, 2}, {1e5, 2e5, 3e5});
  ASSERT_TRUE(Plot());
  // The doubled backslash is a C++ escape, so the path holds a single one between feature and
  // table.
  ZORISimBCTable_var table(model->FindFeature("Load.3\\History"));
  table->SetValue(2, 2, "");  // an empty cell: the plotter refuses the columns
  // The outcome is judged by the windows and records below: still one window, and no second
  // record.
  Plot();
  ASSERT_EQ(OpenPlots().size(), 1u);
  EXPECT_EQ(PlotRecords(), 1);
}

TEST_F(TableFramePlotTest, TheChosenVisibleColumnsAreTheAxes) {
  Build({0, 1, 2}, {1e5, 2e5, 3e5});
  // The first argument picks the abscissa and the second the ordinate, so Pressure, the second
  // column, runs along x.
  frame->SetXYPlotAbsOrdColIndex(2, 1);
  ASSERT_TRUE(Plot());
  ASSERT_EQ(OpenPlots().size(), 1u);
  ZORIPltChart_var chart;
  OpenPlots()[0]->GetPlot()->GetChart(chart, 1);
  ZORIPltCurve_var curve;
  chart->GetCurve(curve, 1);
  ZORIPltCurveData_var data;
  curve->GetCurveData(data);
  float x = 0;
  // Points count from 1: the third pressure is 3e5 in the model, which is 0.3 in MPa.
  data->GetAbscissa(3, x);
  EXPECT_EQ(x, 0.3f);  // pressure along the abscissa, in the unit its column shows (MPa)
  // Positions no visible column has fall back to the first two columns.
  frame->SetXYPlotAbsOrdColIndex(7, 9);
  ASSERT_TRUE(Plot());
  // The second plot replaced the window, so chart, curve and data are fetched anew. With Time back
  // on the abscissa, the third point is 2.
  OpenPlots()[0]->GetPlot()->GetChart(chart, 1);
  chart->GetCurve(curve, 1);
  curve->GetCurveData(data);
  data->GetAbscissa(3, x);
  EXPECT_EQ(x, 2.0f);
}
