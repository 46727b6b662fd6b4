// Curves, charts, the plot manager and its factory on volatile containers.
#include "ZORPLM.h"
#include "ZORPlt.h"

// Holds the objects a plot is assembled from: a factory finds or creates the manager of a
// container, the manager makes charts and plots, and a chart wraps curve data in curves. Setters
// only store state, which ZORPltPlot::BuildScene reads back each time it builds a scene, so later
// changes show in the next scene. Lists passed in are checked completely before anything is added
// or created, so a bad element leaves the chart or plot output as it was.
ZOR_IMPLEMENT_INTERFACE(ZORIPltCurve, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltChart, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltCurveSource, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltPlot, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltVidPlot, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltManager, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIPltManagerFactory, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORPltCurve, ZORIPltCurve)
ZOR_IMPLEMENT_CLASS(ZORPltChart, ZORIPltChart)
ZOR_IMPLEMENT_CLASS(ZORPltManager, ZORIPltManager)
ZOR_IMPLEMENT_CLASS(ZORPltManagerFactory, ZORExtension)

namespace {
constexpr const char* kManagerKey = "ZORPlt.Manager";

// The constructor of the static object below registers the factory during static initialization,
// before any lookup made from main.
struct FactoryRegistration {
  FactoryRegistration() {
    ZORExtensionRegistry::Register("ZORFeatContVolatile", ZORIPltManagerFactory::ClassIID(),
                                   ZORPltManagerFactory::MetaObject(),
                                   [] { return new ZORPltManagerFactory; });
  }
} factoryRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
HRESULT ZORPltCurve::SetCurveProperties(int iColor, int iWidth, int iStyle) {
  _color = iColor, _width = iWidth, _style = iStyle;
  return S_OK;
}

HRESULT ZORPltCurve::GetCurveProperties(int& oColor, int& oWidth, int& oStyle) const {
  oColor = _color, oWidth = _width, oStyle = _style;
  return S_OK;
}

HRESULT ZORPltCurve::SetMarkerProperties(int iColor, int iType) {
  _markerColor = iColor, _markerType = iType;
  return S_OK;
}

HRESULT ZORPltCurve::GetMarkerProperties(int& oColor, int& oType) const {
  oColor = _markerColor, oType = _markerType;
  return S_OK;
}

HRESULT ZORPltCurve::SetMarkersVisibility(unsigned char iVisible) {
  // Any nonzero value is stored as TRUE, so readers see just two states.
  _markersVisible = iVisible ? TRUE : FALSE;
  return S_OK;
}

HRESULT ZORPltCurve::GetCurveData(ZORIPltCurveData_var& oData) const {
  oData = _data;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
HRESULT ZORPltChart::AddCurves(const ZORListValZORBaseUnknown_var& iCurveData,
                               unsigned char iShowInLegend) {
  // Collected first and added in a second pass: if the third of three elements is not curve data,
  // the first two are not added either.
  std::vector<ZORIPltCurveData_var> data;
  for (const auto& element : iCurveData) {
    ZORIPltCurveData_var d(element);
    if (d == NULL_var) return E_INVALIDARG;
    data.push_back(d);
  }
  for (const auto& d : data)
    _curves.push_back(ZORVar<ZORPltCurve>::Adopt(new ZORPltCurve(d.get(), iShowInLegend != 0)));
  return S_OK;
}

HRESULT ZORPltChart::SetLegendVisibility(unsigned char iVisible) {
  _legend = iVisible ? TRUE : FALSE;
  return S_OK;
}

HRESULT ZORPltChart::SetGridVisibility(unsigned char iVisible) {
  _grid = iVisible ? TRUE : FALSE;
  return S_OK;
}

HRESULT ZORPltChart::RemoveCurves() {
  _curves.clear();
  return S_OK;
}

HRESULT ZORPltChart::SetCurveSource(ZORIPltCurveSource* iSource) {
  _source = iSource;
  return S_OK;
}

HRESULT ZORPltChart::SetAxes(const ZORPltAxes& iAxes) {
  // The axes are copied, so later changes to the caller's object do not reach the chart.
  _axes = iAxes;
  return S_OK;
}

HRESULT ZORPltChart::GetCurve(ZORIPltCurve_var& oCurve, int iIndex) const {
  // Indexes start at 1: with 3 curves, index 3 reads _curves[2], while 0 and 4 clear the output
  // and fail.
  if (iIndex < 1 || iIndex > GetNumberOfCurves()) {
    oCurve = NULL_var;
    return E_INVALIDARG;
  }
  oCurve = _curves[static_cast<size_t>(iIndex - 1)].get();
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
HRESULT ZORPltManager::CreateChart(ZORIPltChart_var& oChart, int iType) {
  // Type 0 is the one kind accepted; for others oChart is left untouched.
  if (iType != 0) return E_INVALIDARG;
  oChart = ZORVar<ZORPltChart>::Adopt(new ZORPltChart);
  return S_OK;
}

HRESULT ZORPltManager::CreatePlot(const ZORListValZORBaseUnknown_var& iCharts,
                                  ZORIPltPlot_var& oPlot, int iWidth, int iHeight, int iFlags) {
  // A zero width or height is allowed because it selects the default size below; negative sizes,
  // an empty chart list and nonzero flags are rejected.
  if (iCharts.IsEmpty() || iWidth < 0 || iHeight < 0 || iFlags != 0) return E_INVALIDARG;
  std::vector<ZORIPltChart_var> charts;
  for (const auto& element : iCharts) {
    ZORIPltChart_var chart(element);
    if (chart == NULL_var) return E_INVALIDARG;
    charts.push_back(chart);
  }
  // Each dimension defaults on its own, so a request for 0 by 400 gives 800 by 400.
  oPlot = ZORVar<ZORPltPlot>::Adopt(
      new ZORPltPlot(std::move(charts), iWidth ? iWidth : 800, iHeight ? iHeight : 600));
  // Reached only after a plot was created, so rejected requests are not counted.
  ++_plots;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
HRESULT ZORPltManagerFactory::GetPlotManager(int iCreate, ZORIPltManager_var& oManager) {
  auto* container = ZORCast<ZORIContainer>(GetExtendedObject());
  if (!container) return E_FAIL;
  // The lookup comes before iCreate is examined, so an existing manager is returned whatever that
  // argument says, and repeated calls share it.
  if (auto* found = ZORCast<ZORIPltManager>(container->GetApplicativeObject(kManagerKey))) {
    oManager = found;
    return S_OK;
  }
  // Only the value 1 creates. S_FALSE passes a SUCCEEDED test, so callers must also check oManager
  // for null.
  if (iCreate != 1) {
    oManager = NULL_var;
    return S_FALSE;
  }
  ZORVar<ZORPltManager> manager = ZORVar<ZORPltManager>::Adopt(new ZORPltManager);
  // Storing the manager under the same key is what lets the next call find it instead of making a
  // second one.
  container->SetApplicativeObject(kManagerKey, manager.get());
  oManager = manager;
  return S_OK;
}
