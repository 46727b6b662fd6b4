// Plots: the scene read from the charts' curve data, the picture, and the plot window.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "ZORPlt.h"

// Reads the charts' curves through their data interfaces into a plain scene, and from it makes
// either a picture file or the text of a plot window. Writing runs from WriteToFile through
// BuildLayout to BuildScene, which reads the curve data afresh on each call, while CreateVidPanel
// takes only the legends from a scene. The plot holds its panel and gives it a pointer back to
// itself, so the plot closes the panel before it goes. Charts, curves and points are all counted
// from 1 in the interfaces used here.
ZOR_IMPLEMENT_CLASS(ZORPltPlot, ZORIPltPlot)
ZOR_IMPLEMENT_CLASS(ZORPltVidPanel, ZORDlgWindow)

namespace {
// "title (unit)", "title" or "(unit)".
std::string AxisTitle(const ZORUnicodeString& iTitle, const ZORINveUnit_var& iUnit) {
  std::string unit = iUnit != NULL_var ? iUnit->GetSymbol().str() : std::string();
  if (unit.empty()) return iTitle.str();
  return iTitle.IsEmpty() ? "(" + unit + ")" : iTitle.str() + " (" + unit + ")";
}

// "(unit)" of "title (unit)"; empty without a unit.
std::string UnitOnly(const std::string& iTitle) {
  const size_t open = iTitle.rfind(" (");
  return iTitle.empty() || iTitle.back() != ')' ? std::string()
         : open == std::string::npos            ? iTitle
                                                : iTitle.substr(open + 1);
}

// How a chart's curves are read: long curves are thinned for a picture iWidth pixels wide,
// over the abscissa range the axes show.
struct Thinning {
  int width = 800;
  const ZORPltAxes* axes = nullptr;
};

// Of each run of consecutive points whose abscissa falls in one of iBuckets buckets over
// [iLow, iHigh] (log-10 values on a log axis; points outside fall in a bucket of their own on
// either side), the first, lowest, highest and last, in curve order. Points that cannot be
// drawn are kept, so that they still break the line.
class Thinner {
 public:
  Thinner(const float* iX, const float* iY, double iLow, double iHigh, bool iLog, int iBuckets,
          ZORPltSceneCurve& oCurve)
      : _x(iX),
        _y(iY),
        _low(iLow),
        _high(iHigh),
        _scale(iBuckets / (iHigh - iLow)),
        _log(iLog),
        _buckets(iBuckets),
        _c(oCurve) {}
  ~Thinner() { Flush(); }
  double Axis(float iX) const { return _log ? (iX > 0 ? std::log10(iX) : NAN) : iX; }
  long long Bucket(double iT) const {
    return iT < _low ? -1 : iT > _high ? _buckets : static_cast<long long>((iT - _low) * _scale);
  }
  void Feed(int i) {
    const float y = _y[i];
    const double t = Axis(_x[i]);
    if (!std::isfinite(t) || !std::isfinite(y)) {
      Flush();
      _c.x.push_back(_x[i]);
      _c.y.push_back(y);
      return;
    }
    FeedIn(Bucket(t), i, y);
  }
  // Point i (of ordinate y), drawable and in bucket iBucket.
  void FeedIn(long long iBucket, int i, float y) {
    if (iBucket == _run) {
      if (y < _lo.y) _lo = {i, y};
      if (y > _hi.y) _hi = {i, y};
      _last = {i, y};
      return;
    }
    Flush();
    _run = iBucket;
    _first = _lo = _hi = _last = {i, y};
  }

 private:
  struct Kept {
    int i;
    float y;
  };
  void Flush() {
    if (_run == LLONG_MIN) return;
    const Kept* keep[4] = {&_first, _lo.i < _hi.i ? &_lo : &_hi, _lo.i < _hi.i ? &_hi : &_lo,
                           &_last};
    for (int k = 0; k < 4; ++k)
      if (k == 0 || keep[k]->i != keep[k - 1]->i) {
        _c.x.push_back(_x[keep[k]->i]);
        _c.y.push_back(keep[k]->y);
      }
    _run = LLONG_MIN;
  }
  const float *_x, *_y;
  double _low, _high, _scale;
  bool _log;
  int _buckets;
  ZORPltSceneCurve& _c;
  long long _run = LLONG_MIN;
  Kept _first{}, _lo{}, _hi{}, _last{};
};

// Thins the points of iCount: a block whose points all fall in one bucket is fed by its first,
// lowest, highest and last point, which gives the run the same extremes as all of them; a
// block that spans buckets is taken by its blocks of the next level, the finest point by point.
void ReadThinned(const float* iX, const float* iY, int iCount, const ZORPltSummary* iSummary,
                 double iLow, double iHigh, bool iLog, int iBuckets, ZORPltSceneCurve& c) {
  Thinner thinner(iX, iY, iLow, iHigh, iLog, iBuckets, c);
  // Feeds the block's extremes when it lies in one bucket; false (nothing fed) when not.
  auto whole = [&](const ZORPltBlock& iBlock, int iStart, int iEnd) {
    const double t0 = thinner.Axis(iBlock.xMin), t1 = thinner.Axis(iBlock.xMax);
    if (!iBlock.finite || !std::isfinite(t0) || !std::isfinite(t1)) return false;
    const long long bucket = thinner.Bucket(t0);
    if (thinner.Bucket(t1) != bucket) return false;
    const bool minFirst = iBlock.yMinAt < iBlock.yMaxAt;
    const std::pair<int, float> kept[4] = {
        {iStart, iBlock.yFirst},
        minFirst ? std::pair(iBlock.yMinAt, iBlock.yMin) : std::pair(iBlock.yMaxAt, iBlock.yMax),
        minFirst ? std::pair(iBlock.yMaxAt, iBlock.yMax) : std::pair(iBlock.yMinAt, iBlock.yMin),
        {iEnd - 1, iBlock.yLast}};
    for (int k = 0; k < 4; ++k)
      if (k == 0 || kept[k].first != kept[k - 1].first)
        thinner.FeedIn(bucket, kept[k].first, kept[k].second);
    return true;
  };
  const bool summarized = iSummary && iSummary->count == iCount;
  // Block b of level l, or its blocks of the next level, or its points.
  auto take = [&](auto& iSelf, int l, int b) -> void {
    const int size = ZORPltBlockSizes[l], start = b * size, end = std::min(iCount, start + size);
    if (whole(iSummary->levels[l][static_cast<size_t>(b)], start, end)) return;
    if (l + 1 == ZORPltBlockLevels) {
      for (int i = start; i < end; ++i) thinner.Feed(i);
      return;
    }
    const int finer = ZORPltBlockSizes[l + 1];
    for (int f = start / finer; f * finer < end; ++f) iSelf(iSelf, l + 1, f);
  };
  const int top = summarized ? static_cast<int>(iSummary->levels[0].size()) : 0;
  for (int b = 0; b < top; ++b) take(take, 0, b);
  for (int i = summarized ? iCount : 0; i < iCount; ++i) thinner.Feed(i);
}

void ReadPoints(ZORIPltCurveData& d, const Thinning& iThinning, ZORPltSceneCurve& c) {
  int nx = 0, ny = 0;
  if (FAILED(d.GetNumAbscissa(nx))) nx = 0;
  if (FAILED(d.GetNumOrdinate(ny))) ny = 0;
  int n = std::max(0, std::min(nx, ny));
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  c.hasRange = SUCCEEDED(d.GetAbscissaRange(x0, x1)) && SUCCEEDED(d.GetOrdinateRange(y0, y1));
  c.xMin = x0, c.xMax = x1, c.yMin = y0, c.yMax = y1;
  const int* segments = nullptr;
  int count = 0;
  HRESULT rc = d.GetSegments(segments, count);
  std::unique_ptr<const int[]> owned(segments);
  if (SUCCEEDED(rc) && segments && count > 0) c.segments.assign(segments, segments + count);
  const float *xs = nullptr, *ys = nullptr;
  int bulk = 0;
  if (SUCCEEDED(d.GetCoordinates(xs, ys, bulk)) && xs && ys && bulk == n) {
    // More points than a few per pixel column, in one piece: thinned as they are read.
    const int buckets = std::max(iThinning.width, 1);
    const ZORPltAxes& axes = iThinning.axes ? *iThinning.axes : ZORPltAxes();
    const bool log = axes.logAbscissa;
    double low = axes.hasView ? axes.viewXMin : c.xMin,
           high = axes.hasView ? axes.viewXMax : c.xMax;
    if (!(axes.hasView || c.hasRange) || !(low < high) || (log && !(low > 0))) {
      low = INFINITY, high = -INFINITY;
      for (int i = 0; i < n; ++i)
        if (std::isfinite(xs[i]) && (!log || xs[i] > 0))
          low = std::min<double>(low, xs[i]), high = std::max<double>(high, xs[i]);
    }
    if (log) low = low > 0 ? std::log10(low) : NAN, high = high > 0 ? std::log10(high) : NAN;
    if (c.segments.empty() && n > 4 * buckets && low < high) {
      const ZORPltSummary* summary = nullptr;
      if (FAILED(d.GetSummary(summary))) summary = nullptr;
      ReadThinned(xs, ys, n, summary, low, high, log, buckets, c);
      return;
    }
    c.x.assign(xs, xs + n);
    c.y.assign(ys, ys + n);
    return;
  }
  c.x.reserve(static_cast<size_t>(n));
  c.y.reserve(static_cast<size_t>(n));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 1; i <= n; ++i) {
    float x = 0, y = 0;
    bool ok = SUCCEEDED(d.GetAbscissa(i, x)) && SUCCEEDED(d.GetOrdinate(i, y));
    c.x.push_back(ok ? x : nan);  // a point that cannot be read is not drawn
    c.y.push_back(ok ? y : nan);
  }
}

ZORPltSceneCurve ReadCurve(const ZORPltCurve& iCurve, const Thinning& iThinning) {
  ZORPltSceneCurve c;
  int color = 0, type = 0;
  iCurve.GetCurveProperties(color, c.width, c.style);
  c.color = static_cast<std::uint32_t>(color);
  iCurve.GetMarkerProperties(color, type);
  c.markerColor = static_cast<std::uint32_t>(color);
  c.markerShape = type;
  c.markersVisible = iCurve.GetMarkersVisibility() != 0;
  c.inLegend = iCurve.IsInLegend();
  ZORIPltCurveData_var data;
  iCurve.GetCurveData(data);
  if (data == NULL_var) return c;
  ZORUnicodeString legend;
  if (SUCCEEDED(data->GetLegendLabel(legend))) c.legend = legend.str();
  bool visible = true;
  if (SUCCEEDED(data->GetCurveCoordinatesVisibility(visible)) && !visible) return c;
  ReadPoints(*data, iThinning, c);
  return c;
}

void ReadTitles(ZORIPltCurveData& d, ZORPltSceneChart& ch) {
  ZORINveMagnitude_var magnitude;
  ZORINveUnit_var unit;
  ZORUnicodeString title;
  if (SUCCEEDED(d.GetAbscissaQuantityType(magnitude, unit, title)))
    ch.abscissaTitle = AxisTitle(title, unit);
  // Cleared between the calls, so that a value the second call leaves unset cannot carry the
  // abscissa's unit or title over to the ordinate.
  unit = NULL_var, title = ZORUnicodeString();
  if (SUCCEEDED(d.GetOrdinateQuantityType(magnitude, unit, title)))
    ch.ordinateTitle = AxisTitle(title, unit);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
ZORPltPlot::ZORPltPlot(std::vector<ZORIPltChart_var> iCharts, int iWidth, int iHeight)
    : _charts(std::move(iCharts)), _width(iWidth), _height(iHeight) {}

ZORPltPlot::~ZORPltPlot() {
  Close();
}

HRESULT ZORPltPlot::SetContextualMenuVisibility(unsigned char iVisible) {
  _menu = iVisible ? TRUE : FALSE;
  return S_OK;
}

HRESULT ZORPltPlot::GetChart(ZORIPltChart_var& oChart, int iIndex) const {
  if (iIndex < 1 || iIndex > GetNumberOfCharts()) {
    oChart = NULL_var;
    return E_INVALIDARG;
  }
  oChart = _charts[static_cast<size_t>(iIndex - 1)];
  return S_OK;
}

void ZORPltPlot::GetSize(int& oWidth, int& oHeight) const {
  oWidth = _width;
  oHeight = _height;
}

ZORPltScene ZORPltPlot::BuildScene(int iWidth, int iHeight) const {
  ZORPltScene scene;
  scene.width = iWidth > 0 ? iWidth : _width;
  scene.height = iHeight > 0 ? iHeight : _height;
  if (_panel != NULL_var) scene.title = _panel->GetTitle().str();
  for (const auto& chart : _charts) {
    ZORPltSceneChart ch;
    ch.legendVisible = chart->GetLegendVisibility() != 0;
    ch.grid = chart->GetGridVisibility() != 0;
    ch.axes = chart->GetAxes();
    for (int i = 1; i <= chart->GetNumberOfCurves(); ++i) {
      ZORIPltCurve_var curve;
      chart->GetCurve(curve, i);
      auto* impl = curve != NULL_var ? ZORCast<ZORPltCurve>(curve->GetImpl()) : nullptr;
      if (!impl) continue;
      ch.curves.push_back(ReadCurve(*impl, {scene.width, &ch.axes}));
      ZORIPltCurveData_var data;
      impl->GetCurveData(data);
      if (data == NULL_var) continue;
      if (i == 1) {
        ReadTitles(*data, ch);
        continue;
      }
      // Curves of other quantities under one title: the axis keeps only its unit.
      ZORPltSceneChart other;
      ReadTitles(*data, other);
      if (other.abscissaTitle != ch.abscissaTitle) ch.abscissaTitle = UnitOnly(ch.abscissaTitle);
      if (other.ordinateTitle != ch.ordinateTitle) ch.ordinateTitle = UnitOnly(ch.ordinateTitle);
    }
    scene.charts.push_back(std::move(ch));
  }
  return scene;
}

ZORPltLayout ZORPltPlot::BuildLayout(const ZORPltTextMetrics* iMetrics) const {
  return ZORPltLayOut(BuildScene(), iMetrics);
}

HRESULT ZORPltPlot::WriteToFile(const ZORUnicodeString& iPath, ZORUnicodeString& oError) const {
  const std::string& path = iPath.str();
  // The last four characters decide the format, in lower case: "Plot.PNG" gives ".png".
  std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string error;
  if (ext != ".svg" && ext != ".png") {
    // The writer is called with an empty layout just for its reason text, so no curve is read for
    // a path that is refused.
    ZORPltWriteFile(ZORPltLayout(), path, error);
    oError = ZORUnicodeString(error);
    return E_INVALIDARG;
  }
  if (!ZORPltWriteFile(BuildLayout(), path, error)) {
    oError = ZORUnicodeString(error);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT ZORPltPlot::CreateVidPanel(const ZORUnicodeString& iTitle, int iToolbar,
                                   ZORCommand* iFather) {
  if (IsOpen()) return E_FAIL;
  // Lets go of a panel whose window was closed earlier but which the plot still holds.
  Close();
  _panel = ZORVar<ZORPltVidPanel>::Adopt(new ZORPltVidPanel(iFather, this, iToolbar));
  _panel->SetTitle(iTitle);
  std::string legends;
  for (const auto& chart : BuildScene().charts)
    for (const auto& c : chart.curves) legends += (legends.empty() ? "" : "\n") + c.legend;
  // The window's text is the legends of all curves joined by line breaks, whether or not a curve
  // is shown in its chart's legend.
  _panel->Show(ZORUnicodeString(legends));
  return S_OK;
}

HRESULT ZORPltPlot::Close() {
  if (_panel == NULL_var) return S_OK;
  // The local variable holds the panel until CloseWindow has returned, while the plot has already
  // given it up.
  ZORVar<ZORPltVidPanel> panel = std::move(_panel);
  panel->CloseWindow();
  return S_OK;
}

bool ZORPltPlot::IsOpen() const {
  return _panel != NULL_var && _panel->IsOpen();
}

// ---------------------------------------------------------------------------------------------
ZORPltVidPanel::ZORPltVidPanel(ZORCommand* iFather, ZORPltPlot* iPlot, int iToolbar)
    : ZORDlgWindow(iFather, "PlotWindow"), _plot(iPlot), _toolbar(iToolbar) {
  // A window that belongs to a father leaves it once closed.
  SetAutoClose(iFather != nullptr);
}

ZORPltVidPanel::~ZORPltVidPanel() {
  CloseWindow();
}

ZORPltPlot* ZORPltVidPanel::GetPlot() const {
  return ZORCast<ZORPltPlot>(_plot.Peek());
}

void ZORPltVidPanel::Show(const ZORUnicodeString& iText) {
  SetModal(false);
  ZORDlgRecord record;
  record.kind = "PlotWindow";
  record.text = iText;
  Open(record);
}

void ZORPltVidPanel::CloseWindow() {
  // Both the plot's Close and the destructor come here; the test keeps a closed window from being
  // answered again.
  if (IsOpen()) ZORDlgDriver::Answer(this, ZORDlgAnswer::MakeCancel());
}
