// The table plotter.
//
// Column checks in their order, messages, unit conversion, the curve data, the panel title and the
// plot window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QELFeaSibling.h"
#include "QELFeaTablePlotter.h"
#include "QELFeaXYPlotServices.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace {
// Stands for an empty cell in the column vectors given to Build. The row still counts towards the
// column's length, so such a column passes the length check and fails on the empty cell instead.
constexpr double E = ZOREmptyCellValue;

class TablePlotter : public testing::Test {
 protected:
  void SetUp() override {
    // The catalogs, dialog records, error records and units are reached through static calls and
    // outlive a single test. Tests that expect an empty list or an exact number of records depend
    // on this clean start.
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    QELFeaErrorManager::ClearRecords();
    ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "ERR_XYPLOT_ERROR.Title", "XY plot");
    ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "ERR_XYPLOT_INSUFFICIENTDATA",
                                 "Not enough data");
    // The plotter puts the row number in place of /p1, so an empty third row reads "Row 3 is
    // empty".
    ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "ERR_XYPLOT_EMPTYCELLS", "Row /p1 is empty");
    // The legend is joined from the abscissa title, this hyphen, the ordinate title and the curve
    // text below: "Time", " - ", "Force" and " curve" give "Time - Force curve".
    ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "XYPLOT_LEGEND_HIPHEN", " - ");
    ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "XYPLOT_LEGEND_CURVE", " curve");
    ZORParmDictionary::ResetCurrentUnits();
  }
  void TearDown() override {
    // Queued events run here while the model still exists, because the fixture's members are
    // destroyed only after TearDown.
    ZOREventLoop::ProcessPendingEvents();
    ZORParmDictionary::ResetCurrentUnits();
    ZORCatalogStore::Reset();
  }

  // A load "Load.1" (an entity) whose component "History" holds the columns Time (s) and
  // Force (N).
  void Build(std::vector<double> iTime, std::vector<double> iForce,
             const ZORUnicodeString& iAlias = "Load.1") {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    b.Message("PlotCase", "Load.History.Time.Title", "Time");
    b.Message("PlotCase", "Load.History.Force.Title", "Force");
    auto load = b.Feature("Load", iAlias).Entity().ResourceFile("PlotCase");
    // The order of the columns fixes their numbers: Time is column 1 and Force is column 2, as the
    // calls of CreatePlotCurveData count them.
    load.Component("Values", "History", "History")
        .Column("Time", "TIME", "s", std::move(iTime))
        .Column("Force", "FORCE", "N", std::move(iForce));
    // A test may call Build several times. The new model replaces the previous one, and _table has
    // to be looked up again right after, since it still refers to the table of the old model.
    _model = b.Build();
    _table = ZORISimBCTable_var(_model->FindFeature(iAlias.str() + "\\History"));
    ASSERT_NE(_table, NULL_var);
  }
  std::vector<std::string> Messages(QELFeaTablePlotter& p) {
    ZORListValZORUnicodeString list;
    p.GetListOfErrorMessages(list);
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m.str());
    return out;
  }
  // Gives an empty vector when the plotter has no curve data, so a test can tell a refused first
  // plot from a built one without handling the null pointer itself.
  std::vector<float> Ordinates(QELFeaTablePlotter& p) {
    ZORIPltCurveData_var data;
    p.GetPlotCurveData(data);
    std::vector<float> out;
    int n = 0;
    if (data == NULL_var) return out;
    data->GetNumOrdinate(n);
    // Points are numbered from 1 up to and including n.
    for (int i = 1; i <= n; ++i) {
      float v = 0;
      data->GetOrdinate(i, v);
      out.push_back(v);
    }
    return out;
  }

  // Declared before _table and therefore destroyed after it, so the table pointer is released
  // while the model is still there.
  std::unique_ptr<ZORModel> _model;
  ZORISimBCTable_var _table;
};
}  // namespace

// Five times stand against four forces, with no empty cell involved. Asking for the curve data
// afterwards still returns S_OK but gives a null pointer, so a caller has to test the pointer and
// not the result.
TEST_F(TablePlotter, ColumnsOfDifferentLengthsAreInsufficientData) {
  Build({0, 1, 2, 3, 4}, {10, 20, 30, 40});
  QELFeaTablePlotter plotter(_table);
  EXPECT_EQ(plotter.CreatePlotCurveData(1, 2), E_FAIL);
  EXPECT_EQ(Messages(plotter), (std::vector<std::string>{"Not enough data"}));
  ZORIPltCurveData_var data;
  EXPECT_EQ(plotter.GetPlotCurveData(data), S_OK);
  EXPECT_EQ(data, NULL_var);
}

// The second case shows the order of the scan: the force is empty at row 2 and the time at row 4,
// and row 4 is named because the whole abscissa is checked before the ordinate.
TEST_F(TablePlotter, EmptyCellsNameTheFirstRowOfTheAbscissaThenOfTheOrdinate) {
  struct Case {
    std::vector<double> time, force;
    const char* message;
  } cases[] = {
      {{0, 1, 2, 3}, {1, 2, E, 4}, "Row 3 is empty"},
      {{0, 1, 2, E}, {1, E, 3, 4}, "Row 4 is empty"},
      {{E, 1, 2, 3}, {1, 2, 3, E}, "Row 1 is empty"},
  };
  for (const auto& c : cases) {
    Build(c.time, c.force);
    QELFeaTablePlotter plotter(_table);
    EXPECT_EQ(plotter.CreatePlotCurveData(1, 2), E_FAIL) << c.message;
    EXPECT_EQ(Messages(plotter), (std::vector<std::string>{c.message}));
    EXPECT_TRUE(Ordinates(plotter).empty());
  }
  // A failure keeps the curve data built before.
  Build({0, 1}, {5, E});
  QELFeaTablePlotter plotter(_table);
  // The time plotted against itself gives the ordinates 0 and 1. The refused second call would
  // have brought the force, which starts with 5, so finding 0 and 1 again shows that the first
  // curve was kept.
  ASSERT_EQ(plotter.CreatePlotCurveData(1, 1), S_OK);
  EXPECT_EQ(plotter.CreatePlotCurveData(1, 2), E_FAIL);
  EXPECT_EQ(Ordinates(plotter), (std::vector<float>{0, 1}));
}

TEST_F(TablePlotter, ColumnPositionsOutsideTheTableFailWithoutMessage) {
  Build({0, 1}, {2, 3});
  QELFeaTablePlotter plotter(_table);
  // With two columns, valid positions are 1 and 2; the pairs go wrong above and below that range,
  // on either side and on both. The first pair names its type so that the plain braces after it
  // can take it over.
  for (auto [abs, ord] : {std::pair{3, 2}, {1, 3}, {0, 2}, {1, -1}, {-5, 0}}) {
    EXPECT_EQ(plotter.CreatePlotCurveData(abs, ord), E_FAIL) << abs << "," << ord;
  }
  EXPECT_TRUE(Messages(plotter).empty());
  // A wrong position is a matter for the error records, not for the user's message list, which is
  // why the one is filled and the other empty.
  EXPECT_FALSE(QELFeaErrorManager::GetRecords().empty());
}

TEST_F(TablePlotter, CurveDataInDisplayUnitsWithTitlesAndLegend) {
  Build({0, 60, 120}, {0, 1500, 3000});
  // Makes kN the current unit of forces. If the plot followed it, 1500 N would come out as 1.5.
  // TearDown resets the units so that later tests don't inherit this.
  ZORParmDictionary::FindMagnitude("FORCE")->SetCurrentUnit(
      ZORParmDictionary::FindMagnitude("FORCE")->FindUnit("kN"));
  QELFeaTablePlotter plotter(_table);
  ASSERT_EQ(plotter.CreatePlotCurveData(1, 2), S_OK);
  // The column declares N: the plot shows what the table shows, whatever the current unit.
  EXPECT_EQ(Ordinates(plotter), (std::vector<float>{0, 1500, 3000}));
  ZORIPltCurveData_var data;
  plotter.GetPlotCurveData(data);
  ZORUnicodeString legend, title;
  data->GetLegendLabel(legend);
  EXPECT_EQ(legend, "Time - Force curve");
  ZORINveMagnitude_var magnitude;
  ZORINveUnit_var unit;
  // The title comes without its unit, which is handed over separately; the axis text "Force (N)"
  // appears only in the drawn picture.
  data->GetOrdinateQuantityType(magnitude, unit, title);
  EXPECT_EQ(title, "Force");
  EXPECT_EQ(unit->GetSymbol(), "N");
  EXPECT_EQ(magnitude->GetName(), "FORCE");
  float lo = 0, hi = 0;
  data->GetAbscissaRange(lo, hi);
  EXPECT_EQ(hi, 120.0f);
  EXPECT_TRUE(Messages(plotter).empty());
}

// "Load.1.2" is cut at the first point and not at the last, which would give "Load.1". An alias
// that begins with a point leaves an empty title, and that still counts as success.
TEST_F(TablePlotter, PanelTitleIsTheAliasBeforeItsFirstPoint) {
  struct Case {
    const char* alias;
    const char* title;
  } cases[] = {{"Load.1", "Load"}, {"Load", "Load"}, {"Load.1.2", "Load"}, {".5", ""}};
  for (const auto& c : cases) {
    Build({0}, {1}, c.alias);
    QELFeaTablePlotter plotter(_table);
    // Starts with a text no case expects, so the empty title of ".5" must have been written by the
    // call.
    ZORUnicodeString title = "unset";
    ASSERT_EQ(plotter.GetPlotPanelTitle(title), S_OK) << c.alias;
    EXPECT_EQ(title, c.title) << c.alias;
  }
}

TEST_F(TablePlotter, MessagesGoToABlockingWindowOnlyWithAnApplication) {
  Build({0, 1, 2}, {1, 2});
  {
    // Without an application the message is only collected in the plotter's list, and no dialog is
    // recorded.
    QELFeaTablePlotter plotter(_table);
    plotter.CreatePlotCurveData(1, 2);
    EXPECT_TRUE(ZORDlgDriver::GetRecords().empty());
    EXPECT_EQ(Messages(plotter).size(), 1u);
  }
  // From here on an application exists, and the same failure with a fresh plotter also opens a
  // window.
  auto app = ZORVar<ZORApplication>::Adopt(new ZORApplication);
  QELFeaTablePlotter plotter(_table);
  plotter.CreatePlotCurveData(1, 2);
  ASSERT_EQ(ZORDlgDriver::GetRecords().size(), 1u);
  const ZORDlgRecord& r = ZORDlgDriver::GetRecords()[0];
  EXPECT_EQ(r.kind, "Notify");
  EXPECT_EQ(r.name, "QELFeaFeaXYPlotWindow");
  EXPECT_EQ(r.style, 0x10140000u);
  EXPECT_EQ(r.title, "XY plot");
  // The window says, on a line of its own, where the shorter column ends.
  EXPECT_EQ(r.text, "Not enough data\nForce (N) ends at row 2; the other column goes on to row 3.");
  EXPECT_TRUE(r.modal);
  // The list keeps the short message; the line about rows 2 and 3 is added for the window only.
  EXPECT_EQ(Messages(plotter), (std::vector<std::string>{"Not enough data"}));
  ZOREventLoop::ProcessPendingEvents();
  ZORCommandDeletion(app.Detach());
}

TEST_F(TablePlotter, PlotOpensAWindowWithTheResourceLineAndOneManagerPerModel) {
  Build({0, 1, 2, 3}, {0, 10, 20, 30});
  ZORRscCatalog::DefineResource("QELFeaBCTableFrame", "Line.XYPlotColor", "200 0 0");
  ZORRscCatalog::DefineResource("QELFeaBCTableFrame", "Line.XYPlotWidth", "2");
  QELFeaTablePlotter plotter(_table);
  ZORIPltVidPlot_var none;
  EXPECT_EQ(plotter.Plot(none), E_FAIL);  // no curve data yet
  EXPECT_EQ(none, NULL_var);
  ASSERT_EQ(plotter.CreatePlotCurveData(1, 2), S_OK);
  ZORIPltVidPlot_var first, second;
  ASSERT_EQ(plotter.Plot(first), S_OK);
  // Plots from a copy of the plotter that never built a curve itself, so the copy must have taken
  // over the curve data.
  ASSERT_EQ(QELFeaTablePlotter(plotter).Plot(second), S_OK);
  ASSERT_TRUE(first->IsOpen());
  ASSERT_EQ(ZORDlgDriver::GetRecords().size(), 2u);
  EXPECT_EQ(ZORDlgDriver::GetRecords()[0].kind, "PlotWindow");
  EXPECT_EQ(ZORDlgDriver::GetRecords()[0].title, "Load");
  EXPECT_EQ(ZORDlgDriver::GetRecords()[0].text, "Time - Force curve");

  ZORIPltPlot_var plot(first);
  EXPECT_EQ(plot->GetContextualMenuVisibility(), FALSE);
  ZORIPltChart_var chart;
  plot->GetChart(chart, 1);
  EXPECT_EQ(chart->GetLegendVisibility(), FALSE);
  ZORIPltCurve_var curve;
  chart->GetCurve(curve, 1);
  int color = 0, width = 0, style = 0, markerColor = 0, marker = 0;
  curve->GetCurveProperties(color, width, style);
  curve->GetMarkerProperties(markerColor, marker);
  // The line resource "200 0 0" comes back packed with red in the highest byte: 200 is C8, green
  // and blue are 00, and the lowest byte is FF. The cast is needed because the value doesn't fit a
  // positive int.
  EXPECT_EQ(static_cast<unsigned>(color), 0xC80000FFu);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(markerColor, color);
  EXPECT_EQ(marker, 5);

  ZORIPltManager_var manager;
  ZORISpecObject_var feature;
  plotter.GetFeature(feature);
  ASSERT_EQ(QELFeaXYPlotServices::GetXYPlotManager(feature, manager), S_OK);
  // Two windows were opened, one by the plotter and one by its copy, and the manager found for the
  // feature counts both.
  EXPECT_EQ(manager->GetNumberOfPlotsCreated(), 2);

  // The picture: the panel title, axis titles with units, the curve's four points.
  std::string path = testing::TempDir() + "table_plotter.svg";
  ZORUnicodeString error;
  ASSERT_EQ(plot->WriteToFile(ZORUnicodeString(path), error), S_OK) << error;
  std::ifstream in(path);
  std::stringstream svg;
  svg << in.rdbuf();
  // The brackets on both sides of the text make the search match a complete label and not a part
  // of a longer one.
  EXPECT_NE(svg.str().find(">Load</text>"), std::string::npos);
  EXPECT_NE(svg.str().find(">Time (s)</text>"), std::string::npos);
  EXPECT_NE(svg.str().find(">Force (N)</text>"), std::string::npos);
  EXPECT_NE(svg.str().find("stroke=\"#c80000\" stroke-width=\"2\""), std::string::npos);
  first->Close();
  second->Close();
  EXPECT_TRUE(ZORDlgDriver::GetOpenWindows().empty());
}

// The chart of a plot of the time against the force of the fixture's table; its window
// is closed when the test ends.
class PlottedTable : public TablePlotter {
 protected:
  void SetUp() override {
    TablePlotter::SetUp();
    Build({0, 1, 2, 3}, {0, 10, 20, 30});
    // The plotter is gone when SetUp ends, so the tests work on a chart and a curve source that
    // outlive it.
    QELFeaTablePlotter plotter(_table);
    ASSERT_EQ(plotter.CreatePlotCurveData(1, 2), S_OK);
    ASSERT_EQ(plotter.Plot(_shown), S_OK);
    ZORIPltPlot_var(_shown)->GetChart(chart, 1);
    ASSERT_NE(chart, NULL_var);
    source = chart->GetCurveSource();
    ASSERT_NE(source, nullptr);
  }
  void TearDown() override {
    // The pointer is still null if SetUp stopped at a failed assertion, because TearDown runs even
    // then. The window is closed before the base class runs the pending events and resets the
    // catalogs.
    if (_shown != NULL_var) _shown->Close();
    TablePlotter::TearDown();
  }
  ZORIPltChart_var chart;
  ZORIPltCurveSource* source = nullptr;

 private:
  ZORIPltVidPlot_var _shown;
};

TEST_F(PlottedTable, ItsCurvesAreMadeAgainFromOtherColumnsOrKeptWhenRefused) {
  EXPECT_EQ(source->GetColumnTitles(), (std::vector<std::string>{"Time (s)", "Force (N)"}));
  int abscissa = 0;
  std::vector<int> ordinates;
  source->GetShownColumns(abscissa, ordinates);
  EXPECT_EQ(abscissa, 1);
  EXPECT_EQ(ordinates, std::vector<int>{2});
  std::string error;
  // The force against itself and the time: two curves, the first drawn as before.
  int color = 0, width = 0, style = 0;
  ZORIPltCurve_var first;
  chart->GetCurve(first, 1);
  first->GetCurveProperties(color, width, style);
  // Column 2 becomes the abscissa and each listed ordinate gets its own curve, so {1, 2} gives
  // two. The first now shows the time over the force but keeps the colour read above.
  ASSERT_EQ(source->ShowColumns(*chart, 2, {1, 2}, error), S_OK) << error;
  ASSERT_EQ(chart->GetNumberOfCurves(), 2);
  int again = 0;
  chart->GetCurve(first, 1);
  first->GetCurveProperties(again, width, style);
  EXPECT_EQ(again, color);
  source->GetShownColumns(abscissa, ordinates);
  EXPECT_EQ(abscissa, 2);
  EXPECT_EQ(ordinates, (std::vector<int>{1, 2}));
  // Refusals leave the chart as it was and say why.
  for (const std::vector<int>& refused : {std::vector<int>{}, std::vector<int>{3}}) {
    // An empty list leaves nothing to draw, and column 3 lies outside the two-column table. Both
    // must leave the two curves made above.
    EXPECT_EQ(source->ShowColumns(*chart, 1, refused, error), E_FAIL);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(chart->GetNumberOfCurves(), 2);
  }
}

TEST_F(PlottedTable, ItsCurvesFollowTheTable) {
  // Fetches the curve and its data from the chart on each call, so it sees what the chart holds
  // after Follow and not an object kept from before.
  auto second = [&] {
    ZORIPltCurve_var curve;
    ZORIPltCurveData_var data;
    chart->GetCurve(curve, 1);
    curve->GetCurveData(data);
    float y = 0;
    data->GetOrdinate(2, y);
    return y;
  };
  EXPECT_FALSE(source->Follow(*chart));  // nothing changed
  // Row 2 of column 2 changes from 10 to 15. The first Follow after that reports the change and
  // brings it into the chart; the next one finds nothing new and returns false.
  ASSERT_EQ(_table->SetValue(2, 2, "15"), S_OK);
  EXPECT_TRUE(source->Follow(*chart));
  EXPECT_EQ(second(), 15.0f);
  EXPECT_FALSE(source->Follow(*chart));
}
