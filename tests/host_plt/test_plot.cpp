// Plot component objects: managers, charts, curves, plots and their windows.
//
// Managers found through a model's volatile container, charts, curves, plots and their windows as
// the dialog driver records them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZORModel.h"
#include "ZORPLM.h"
#include "ZORPlt.h"

namespace {
// Points (i, 2i) for i = 1..n.
class LineData : public ZORExtIPltCurveData {
 public:
  // The count is all that is kept. Each point is worked out from its 1-based index when asked for,
  // so n = 3 gives (1, 2), (2, 4) and (3, 6).
  explicit LineData(int n) : _n(n) {}
  HRESULT GetNumAbscissa(int& o) override { return o = _n, S_OK; }
  HRESULT GetNumOrdinate(int& o) override { return o = _n, S_OK; }
  HRESULT GetAbscissa(int i, float& v) override { return v = float(i), S_OK; }
  HRESULT GetOrdinate(int i, float& v) override { return v = float(2 * i), S_OK; }
  HRESULT GetLegendLabel(ZORUnicodeString& o) override { return o = "line", S_OK; }

 private:
  int _n;
};

// Every call builds a new model with a single feature, so two calls give two unrelated models,
// which the first manager test needs in order to see two different managers.
std::unique_ptr<ZORModel> SmallModel() {
  ZORModelBuilder b;
  b.Type("Case");
  b.Feature("Case", "Case");
  return b.Build();
}

// Goes from an object to its component, from there to the container named "VolatileContainer", and
// asks that container for its plot manager. The result is null when the container offers no
// factory. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
ZORIPltManager_var ManagerOf(ZORBaseUnknown* iFeature) {
  ZORIPLMComponent_var plm;
  EXPECT_EQ(ZORSimAccessServices::GetPLMCompFromFeature(iFeature, plm), S_OK);
  ZORIContainer_var container;
  // S_FALSE means that the container does not exist yet. It is a success code, so it has to be
  // compared by value. Creating only in this case matters because a second Create under the same
  // name is refused.
  if (ZORPLMApplicativeContainerServices::Retrieve(plm, "VolatileContainer", container) ==
      S_FALSE) {
    EXPECT_EQ(ZORPLMApplicativeContainerServices::Create(plm, "ZORFeatContVolatile", "ZORFeatCont",
                                                         "VolatileContainer", container),
              S_OK);
  }
  // Building this handle from a handle of another type asks the container for the factory
  // interface, and gives null when it has none.
  ZORIPltManagerFactory_var factory(container);
  ZORIPltManager_var manager;
  if (factory != NULL_var) factory->GetPlotManager(1, manager);
  return manager;
}

// Builds the smallest complete plot, one chart with one curve of n points, through the same calls
// a caller would make: chart, curve data, list of charts, plot.
ZORIPltPlot_var OnePlot(ZORIPltManager* iManager, int n) {
  ZORIPltChart_var chart;
  EXPECT_EQ(iManager->CreateChart(chart, 0), S_OK);
  ZORListValZORBaseUnknown_var data;
  // Adopt takes over the reference the new object starts with, so there is no separate release to
  // write here.
  data.Append(ZORBaseUnknown_var::Adopt(new LineData(n)));
  EXPECT_EQ(chart->AddCurves(data, TRUE), S_OK);
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(chart.get()));
  ZORIPltPlot_var plot;
  EXPECT_EQ(iManager->CreatePlot(charts, plot, 0, 0, 0), S_OK);
  return plot;
}
}  // namespace

TEST(PlotManager, OneManagerPerModelFoundAgainThroughTheVolatileContainer) {
  auto model = SmallModel(), other = SmallModel();
  ZORISpecObject_var feature = model->FindFeature("Case");
  // The first call creates the container and the second one retrieves it, so equal pointers show
  // that the manager is kept with the container and not made anew for each request.
  ZORIPltManager_var first = ManagerOf(feature), second = ManagerOf(feature);
  ASSERT_NE(first, NULL_var);
  EXPECT_EQ(first.get(), second.get());
  ZORIPltManager_var elsewhere = ManagerOf(other->FindFeature("Case"));
  EXPECT_NE(first.get(), elsewhere.get());

  ZORIPLMComponent_var plm;
  // The component is reached through the feature's container this time, not the feature itself,
  // and must be the one that ManagerOf worked on. Its list holds one name although ManagerOf ran
  // twice.
  ZORSimAccessServices::GetPLMCompFromFeature(ZORSimAccessServices::GetFeatContainer(feature), plm);
  ZORListValZORString names;
  plm->ListContainerNames(names);
  EXPECT_EQ(names, ZORListValZORString({"VolatileContainer"}));
  ZORIContainer_var again;
  EXPECT_EQ(ZORPLMApplicativeContainerServices::Create(plm, "ZORFeatContVolatile", "ZORFeatCont",
                                                       "VolatileContainer", again),
            E_INVALIDARG);
}

TEST(PlotManager, ServicesRefuseWhatBelongsToNoModel) {
  ZORIPLMComponent_var plm;
  ZORIContainer_var container;
  // A bare base object that was never part of a model, so that the refusals are tested with a live
  // object as well as with null.
  ZORBaseUnknown_var loose = ZORBaseUnknown_var::Adopt(new ZORBaseUnknown);
  EXPECT_EQ(ZORSimAccessServices::GetPLMCompFromFeature(nullptr, plm), E_INVALIDARG);
  EXPECT_EQ(ZORSimAccessServices::GetPLMCompFromFeature(loose, plm), E_INVALIDARG);
  EXPECT_EQ(ZORSimAccessServices::GetFeatContainer(loose), NULL_var);
  EXPECT_EQ(ZORPLMApplicativeContainerServices::Retrieve(nullptr, "VolatileContainer", container),
            E_INVALIDARG);
  ZORBaseUnknown_var manager;
  EXPECT_EQ(ZORSimAccessServicesUI::GetSpecManagerFrom(nullptr, manager), E_INVALIDARG);
  // A container of another type offers no plot-manager factory.
  auto model = SmallModel();
  ZORSimAccessServices::GetPLMCompFromFeature(model->FindFeature("Case"), plm);
  // Unlike the call in ManagerOf, the type is "ZORFeatCont" and not "ZORFeatContVolatile". The
  // container is created but has no factory, which is the case the null check in ManagerOf covers.
  ZORPLMApplicativeContainerServices::Create(plm, "ZORFeatCont", "ZORFeatCont", "Other", container);
  EXPECT_EQ(ZORIPltManagerFactory_var(container), NULL_var);
}

TEST(PlotManager, TheCurrentEditorLeadsToItsModel) {
  auto model = SmallModel();
  // The current editor is state shared by the whole process, so the test first makes sure that
  // none is set.
  EXPECT_EQ(ZORFrmEditor::GetCurrentEditor(), nullptr);
  {
    // This handle is the one that keeps the editor alive. The inner block ends its life before the
    // last check.
    ZORVar<ZORFrmEditor> editor =
        ZORVar<ZORFrmEditor>::Adopt(new ZORFrmEditor(model->FindFeature("Case")));
    ZORFrmEditor::SetCurrentEditor(editor);
    ZORBaseUnknown_var manager;
    ASSERT_EQ(ZORSimAccessServicesUI::GetSpecManagerFrom(ZORFrmEditor::GetCurrentEditor(), manager),
              S_OK);
    // The object found through the editor serves as a starting point for ManagerOf just as a
    // feature does. Both paths must end at the same manager, which shows that they lead to the
    // same model.
    EXPECT_EQ(ManagerOf(manager).get(), ManagerOf(model->FindFeature("Case")).get());
  }
  EXPECT_EQ(ZORFrmEditor::GetCurrentEditor(), nullptr);  // weak: gone with the editor
}

TEST(PlotObjects, ChartsCurvesAndTheirChecks) {
  auto model = SmallModel();
  ZORIPltManager_var manager = ManagerOf(model->FindFeature("Case"));
  ZORIPltChart_var chart;
  // An unsupported chart type is refused. The same handle is then used for type 0, so a failed
  // call does not prevent a later one.
  EXPECT_EQ(manager->CreateChart(chart, 7), E_INVALIDARG);
  ASSERT_EQ(manager->CreateChart(chart, 0), S_OK);
  ZORListValZORBaseUnknown_var bad;
  bad.Append(ZORBaseUnknown_var::Adopt(new ZORBaseUnknown));
  // The listed object provides no curve data. The refusal must also leave the chart as it was,
  // hence the curve count of 0 on the next line.
  EXPECT_EQ(chart->AddCurves(bad, TRUE), E_INVALIDARG);
  EXPECT_EQ(chart->GetNumberOfCurves(), 0);
  ZORIPltCurve_var curve;
  // Curves are numbered from 1, so on an empty chart even the first number is out of range.
  EXPECT_EQ(chart->GetCurve(curve, 1), E_INVALIDARG);
  ZORListValZORBaseUnknown_var none;
  ZORIPltPlot_var plot;
  EXPECT_EQ(manager->CreatePlot(none, plot, 0, 0, 0), E_INVALIDARG);

  plot = OnePlot(manager, 3);
  // The handle now refers to the chart inside the new plot, no longer to the empty one made above.
  // The changes below must reach the chart that is laid out.
  ASSERT_EQ(plot->GetChart(chart, 1), S_OK);
  ASSERT_EQ(chart->GetCurve(curve, 1), S_OK);
  // The constant does not fit in a signed int, hence the cast. It must come back from the layout
  // as the color 255, 0, 0, 255.
  curve->SetCurveProperties(static_cast<int>(0xFF0000FFu), 2, 1);
  curve->SetMarkerProperties(static_cast<int>(0xFF0000FFu), FULLCIRCLE);
  // A layout is a snapshot. Later changes to the curve or the chart show only in a layout built
  // after them, so each check below builds a new one.
  ZORPltLayout layout = plot->BuildLayout();
  ASSERT_EQ(layout.charts.size(), 1u);
  EXPECT_EQ(layout.charts[0].curves[0].markers.size(), 3u);
  EXPECT_EQ(layout.charts[0].curves[0].pen.color, (ZORPltColor{255, 0, 0, 255}));
  curve->SetMarkersVisibility(FALSE);
  EXPECT_TRUE(plot->BuildLayout().charts[0].curves[0].markers.empty());
  chart->SetLegendVisibility(FALSE);
  EXPECT_FALSE(plot->BuildLayout().charts[0].legendVisible);
  chart->SetLegendVisibility(TRUE);
  EXPECT_EQ(plot->BuildLayout().charts[0].legend.at(0).text, "line");
}

TEST(PlotWindow, RecordedWhenShownAndClosedWithItsPlot) {
  // The driver's records are shared between tests, and the counts below are exact, so they have to
  // start from nothing.
  ZORDlgDriver::Reset();
  auto model = SmallModel();
  ZORIPltManager_var manager = ManagerOf(model->FindFeature("Case"));
  ZORIPltPlot_var plot = OnePlot(manager, 4);
  // The window interface is obtained from the plot itself, so this is a second handle on the plot
  // and not a separate window object.
  ZORIPltVidPlot_var vid(plot);
  ASSERT_NE(vid, NULL_var);
  EXPECT_FALSE(vid->IsOpen());
  ASSERT_EQ(vid->CreateVidPanel("Load", ZORPltVidToolbar_Inside, nullptr), S_OK);
  // While a panel is open a second one is refused, and the refused call must not leave a record:
  // the count below stays at 1.
  EXPECT_EQ(vid->CreateVidPanel("Load", ZORPltVidToolbar_Inside, nullptr), E_FAIL);
  ASSERT_EQ(ZORDlgDriver::GetRecords().size(), 1u);
  const ZORDlgRecord& r = ZORDlgDriver::GetRecords()[0];
  EXPECT_EQ(r.kind, "PlotWindow");
  EXPECT_EQ(r.title, "Load");
  EXPECT_EQ(r.text, "line");
  EXPECT_FALSE(r.modal);
  EXPECT_EQ(ZORDlgDriver::GetOpenWindows().size(), 1u);
  // The title given to the panel also becomes the title of the plot.
  EXPECT_EQ(plot->BuildLayout().title.text, "Load");

  // The user closes it; a new panel can then be opened, and dropping the plot closes that.
  ZORDlgDriver::Answer(vid->GetPanel(), ZORDlgAnswer::MakeCancel());
  EXPECT_FALSE(vid->IsOpen());
  ASSERT_EQ(vid->CreateVidPanel("Load 2", ZORPltVidToolbar_Inside, nullptr), S_OK);
  // Both handles lead to the plot, so both have to be let go before it can disappear and take its
  // window along.
  plot = NULL_var;
  vid = NULL_var;
  EXPECT_TRUE(ZORDlgDriver::GetOpenWindows().empty());
  // Closing a window removes it from the open ones but keeps its record, so both panels are still
  // listed here.
  ASSERT_EQ(ZORDlgDriver::GetRecords().size(), 2u);
  EXPECT_TRUE(ZORDlgDriver::GetRecords()[1].closed);
}

TEST(PlotWindow, WritesItsPictureByExtension) {
  auto model = SmallModel();
  ZORIPltPlot_var plot = OnePlot(ManagerOf(model->FindFeature("Case")), 5);
  ZORUnicodeString error;
  std::string path = testing::TempDir() + "plot_window.svg";
  ASSERT_EQ(plot->WriteToFile(ZORUnicodeString(path), error), S_OK) << error;
  // The extension decides the format. An unknown one is refused, and the error text must name the
  // extensions that are accepted.
  EXPECT_EQ(plot->WriteToFile("plot.txt", error), E_INVALIDARG);
  EXPECT_NE(error.str().find(".svg or .png"), std::string::npos);
}

TEST(PlotCurveData, AdaptorDefaultsAnswerAnEmptyCurve) {
  ZORVar<ZORExtIPltCurveData> data = ZORVar<ZORExtIPltCurveData>::Adopt(new ZORExtIPltCurveData);
  // The starting values are chosen so that a reset can be told from no change: n must go from 9 to
  // 0, while v must still be 3 after a refused GetAbscissa.
  int n = 9, flags = 0;
  float v = 3.0f;
  // Any non-null address will do, as it is never read through. It lets the check below see that
  // GetSegments sets the pointer to null.
  const int* segments = reinterpret_cast<const int*>(&n);
  EXPECT_EQ(data->GetNumAbscissa(n), E_NOTIMPL);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(data->GetAbscissa(1, v), E_NOTIMPL);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(data->GetSegments(segments, n), E_NOTIMPL);
  EXPECT_EQ(segments, nullptr);
  EXPECT_EQ(data->GetDataFlags(flags), S_OK);
  EXPECT_EQ(flags, ZORPltDataFlagXY);
  bool visible = false;
  EXPECT_EQ(data->GetCurveCoordinatesVisibility(visible), S_OK);
  EXPECT_TRUE(visible);
}

namespace {
// A sine of n points with one spike, answered as arrays (and point by point).
class ArrayData : public ZORExtIPltCurveData {
 public:
  explicit ArrayData(int n) : _x(static_cast<size_t>(n)), _y(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i) {
      _x[i] = static_cast<float>(i);
      // The sine spans 20 radians, a little over three periods, and stays within -1 and 1. The
      // single point at n / 3 is raised by 5, to about 5.37 for a million points. Thinning that
      // merely kept every k-th point could miss it.
      _y[i] = static_cast<float>(std::sin(i * 20.0 / n)) + (i == n / 3 ? 5.0f : 0.0f);
    }
  }
  HRESULT GetNumAbscissa(int& o) override { return o = static_cast<int>(_x.size()), S_OK; }
  HRESULT GetNumOrdinate(int& o) override { return o = static_cast<int>(_y.size()), S_OK; }
  // Point numbers start at 1 and the vector at 0. There is no range check, so i has to lie within
  // 1..n.
  HRESULT GetAbscissa(int i, float& v) override { return v = _x[i - 1], S_OK; }
  HRESULT GetOrdinate(int i, float& v) override { return v = _y[i - 1], S_OK; }
  HRESULT GetCoordinates(const float*& x, const float*& y, int& n) override {
    // The caller gets pointers into the vectors, not copies. They stay good as long as this object
    // lives, because the vectors are not resized after construction.
    x = _x.data(), y = _y.data(), n = static_cast<int>(_x.size());
    return S_OK;
  }

 private:
  std::vector<float> _x, _y;
};

// The same points, point by point only.
class PointData : public ArrayData {
 public:
  using ArrayData::ArrayData;
  HRESULT GetCoordinates(const float*& x, const float*& y, int& n) override {
    // Naming the base class skips the override in ArrayData, so the reader gets the adaptor's
    // default answer and not the arrays.
    return ZORExtIPltCurveData::GetCoordinates(x, y, n);
  }
};
}  // namespace

TEST(PlotCurveData, LongCurvesAreThinnedWhileReadAndDrawTheSame) {
  // A million points read as arrays are thinned to a few per pixel column; the picture keeps
  // the same extremes as the curve read point by point, in full.
  const int n = 1000000;
  std::unique_ptr<ZORModel> model = SmallModel();
  ZORIPltManager_var manager = ManagerOf(model->FindFeature("Case"));
  // Takes over the raw pointer it is given, so each call needs an object of its own made with new.
  auto plotOf = [&](ZORIPltCurveData* iData) {
    ZORIPltChart_var chart;
    manager->CreateChart(chart, 0);
    ZORListValZORBaseUnknown_var data;
    data.Append(ZORBaseUnknown_var::Adopt(iData));
    chart->AddCurves(data, TRUE);
    ZORListValZORBaseUnknown_var charts;
    charts.Append(ZORBaseUnknown_var(chart.get()));
    ZORIPltPlot_var plot;
    manager->CreatePlot(charts, plot, 0, 0, 0);
    return plot;
  };
  ZORIPltPlot_var thinned = plotOf(new ArrayData(n)), whole = plotOf(new PointData(n));
  // BuildScene is called on the implementing class, since the thinned points have to be counted
  // before they are laid out.
  const auto* impl = ZORCast<ZORPltPlot>(thinned->GetImpl());
  ASSERT_TRUE(impl);
  const ZORPltScene scene = impl->BuildScene();
  ASSERT_EQ(scene.charts.at(0).curves.size(), 1u);
  // At most eight points per unit of width. A scene 800 wide, for example, may keep 6400 of the
  // million points.
  EXPECT_LE(scene.charts[0].curves[0].x.size(), 4u * 2 * static_cast<size_t>(scene.width));
  const ZORPltLayout a = thinned->BuildLayout(), b = whole->BuildLayout();
  const ZORPltChartLayout &ca = a.charts.at(0), &cb = b.charts.at(0);
  EXPECT_EQ(ca.ordinate.min, cb.ordinate.min);
  EXPECT_EQ(ca.ordinate.max, cb.ordinate.max);
  auto extremes = [](const ZORPltCurveLayout& c) {
    // Layout y grows downwards, so the highest point has the smallest y. The starting values lie
    // far outside the picture and give way to the first point.
    double top = 1e9, bottom = -1e9;
    for (const auto& piece : c.pieces)
      for (const auto& p : piece) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    return std::make_pair(top, bottom);
  };
  EXPECT_EQ(extremes(ca.curves.at(0)), extremes(cb.curves.at(0)));  // the spike survives
}
