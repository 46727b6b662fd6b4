// The layout of a plot picture: ranges, linear and log ticks, labels, decimated and clipped curve
// pixels, the legend.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "ZORPltDraw.h"

namespace {
constexpr double kTickFont = 12.0;
constexpr double kAxisTitleFont = 13.0;
constexpr double kPanelTitleFont = 15.0;
constexpr double kTickLength = 5.0;
constexpr double kPad = 8.0;
const ZORPltColor kInk{0, 0, 0, 255};
const ZORPltColor kDefaultCurve{0, 0, 160, 255};

// False for NaN and infinities too (their comparisons fail).
bool Drawable(double v) {
  return std::fabs(v) < std::numeric_limits<float>::max();
}

double NextStep(double iStep) {
  // The 1e-9 guards against a logarithm that lands just below a whole number for an exact power of
  // ten. The steps run 1, 2, 5, 10; for 0.2, k is -1 and m is 2, so the next step is 0.5.
  double k = std::floor(std::log10(iStep) + 1e-9);
  double m = std::round(iStep / std::pow(10.0, k));
  return (m < 2 ? 2 : m < 5 ? 5 : 10) * std::pow(10.0, k);
}

// Data values to axis coordinates: the value itself, or its log-10 (NaN when not above 0).
struct Scale {
  bool log = false;
  double operator()(double v) const { return !log ? v : v > 0 ? std::log10(v) : NAN; }
};

struct Range {
  // Starts inverted, so the first Add sets both ends and a range without values is recognised by
  // min > max.
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  bool Empty() const { return !(min <= max); }
};

// Makes a range one can draw: empty gives 0..1, a single value is widened.
Range Usable(Range r) {
  if (r.Empty()) return {0.0, 1.0};
  // The test is relative to the size of the values. A flat curve at 5 gets 4.5 to 5.5 and one at 0
  // gets -1 to 1; without this the span would be 0 and the axis would have no step.
  if (r.max - r.min <= std::fabs(r.max) * 1e-12) {
    double pad = r.min == 0.0 ? 1.0 : std::fabs(r.min) * 0.1;
    r.min -= pad;
    r.max += pad;
  }
  return r;
}

// 5 % of the span on each side, so that no point lies on the frame.
Range WithHeadroom(Range r) {
  const double pad = (r.max - r.min) * 0.05;
  return {r.min - pad, r.max + pad};
}

void CurveRanges(const ZORPltSceneCurve& c, Scale sx, Scale sy, Range& x, Range& y) {
  const double x0 = sx(c.xMin), x1 = sx(c.xMax), y0 = sy(c.yMin), y1 = sy(c.yMax);
  if (c.hasRange && Drawable(c.xMin) && Drawable(c.xMax) && x0 < x1 && Drawable(c.yMin) &&
      Drawable(c.yMax) && y0 < y1) {
    x.Add(x0), x.Add(x1), y.Add(y0), y.Add(y1);
    return;
  }
  size_t n = std::min(c.x.size(), c.y.size());
  for (size_t i = 0; i < n; ++i) {
    if (!Drawable(c.x[i]) || !Drawable(c.y[i])) continue;
    const double tx = sx(c.x[i]), ty = sy(c.y[i]);
    if (std::isfinite(tx) && std::isfinite(ty)) x.Add(tx), y.Add(ty);
  }
}

// Ticks of a linear axis over iLength pixels for a step. iSnap: the bounds are rounded out to
// half a step (else the range is shown as it is: a view).
void PlaceTicks(ZORPltAxisLayout& axis, const Range& r, double iLength, double step, bool iSnap) {
  axis.step = step;
  auto bound = [&](double iSnapTo) {
    axis.min = iSnap ? std::floor(r.min / iSnapTo + 1e-9) * iSnapTo : r.min;
    axis.max = iSnap ? std::ceil(r.max / iSnapTo - 1e-9) * iSnapTo : r.max;
  };
  auto first = [&] { return static_cast<long long>(std::ceil(axis.min / step - 1e-9)); };
  auto last = [&] { return static_cast<long long>(std::floor(axis.max / step + 1e-9)); };
  bound(step / 2);
  if (iSnap && last() <= first()) bound(step);  // at least two ticks
  axis.ticks.clear();
  for (long long i = first(), end = last(); i <= end; ++i) {
    double v = static_cast<double>(i) * step;
    axis.ticks.push_back(
        {v, (v - axis.min) / (axis.max - axis.min) * iLength, ZORPltFormatTick(v, step)});
  }
}

// Ticks of a log-10 axis (r in log-10 values): whole decades, or 1, 2 and 5 times a power of
// ten when the range spans less than two decades.
void PlaceLogTicks(ZORPltAxisLayout& axis, const Range& r, double iLength, int iTarget) {
  axis.log = true;
  axis.min = r.min;
  axis.max = r.max;
  axis.ticks.clear();
  auto add = [&](double iExponent, double iValue, double iLabelStep) {
    axis.ticks.push_back({iValue, (iExponent - axis.min) / (axis.max - axis.min) * iLength,
                          ZORPltFormatTick(iValue, iLabelStep)});
  };
  if (r.max - r.min >= 2) {
    axis.step = std::max(1.0, std::round(ZORPltNiceStep(r.max - r.min, iTarget)));
    for (double e = std::ceil(r.min / axis.step - 1e-9) * axis.step; e <= r.max + 1e-9;
         e += axis.step) {
      const double value = std::pow(10.0, e);
      add(e, value, value);
    }
    return;
  }
  axis.step = 1;
  for (double e = std::floor(r.min); e <= std::ceil(r.max); ++e)
    for (double m : {1.0, 2.0, 5.0}) {
      const double value = m * std::pow(10.0, e), at = std::log10(value);
      if (at >= r.min - 1e-9 && at <= r.max + 1e-9) add(at, value, std::pow(10.0, e));
    }
}

// The first 1-2-5 step whose neighbouring labels all fit (iFits(a, b)). When even a step that
// spans the whole range does not fit (a tiny picture), labels that would overlap the last one
// kept are left blank; so too on a log axis.
template <class Fits>
ZORPltAxisLayout MakeAxis(Range r, double iLength, double iPixelsPerTick, bool iLog, bool iSnap,
                          Fits iFits) {
  ZORPltAxisLayout axis;
  int target = std::clamp(static_cast<int>(iLength / iPixelsPerTick), 2, 10);
  double span = r.max - r.min;
  if (iLog) {
    PlaceLogTicks(axis, r, iLength, target);
  } else {
    for (double step = ZORPltNiceStep(span, target); step > 0; step = NextStep(step)) {
      PlaceTicks(axis, r, iLength, step, iSnap);
      bool fits = true;
      for (size_t i = 1; fits && i < axis.ticks.size(); ++i)
        fits = iFits(axis.ticks[i - 1], axis.ticks[i]);
      if (fits) return axis;
      if (step >= span) break;
    }
  }
  size_t kept = 0;
  for (size_t i = 1; i < axis.ticks.size(); ++i) {
    if (iFits(axis.ticks[kept], axis.ticks[i]))
      kept = i;
    else
      axis.ticks[i].label.clear();
  }
  return axis;
}

double MaxLabelWidth(const ZORPltAxisLayout& a, const ZORPltTextMetrics& m) {
  double w = 0;
  for (const auto& t : a.ticks) w = std::max(w, m.TextWidth(t.label, kTickFont));
  return w;
}

ZORPltAxisLayout OrdinateAxis(Range r, double iHeight, bool iLog, bool iSnap,
                              const ZORPltTextMetrics& m) {
  double need = m.TextHeight(kTickFont) + 4;
  return MakeAxis(r, iHeight, 40.0, iLog, iSnap, [&](const ZORPltTick& a, const ZORPltTick& b) {
    return std::fabs(b.position - a.position) >= need;
  });
}

ZORPltAxisLayout AbscissaAxis(Range r, double iWidth, bool iLog, bool iSnap,
                              const ZORPltTextMetrics& m) {
  return MakeAxis(r, iWidth, 90.0, iLog, iSnap, [&](const ZORPltTick& a, const ZORPltTick& b) {
    double half = (m.TextWidth(a.label, kTickFont) + m.TextWidth(b.label, kTickFont)) / 2;
    return b.position - a.position >= half + kPad;
  });
}

// Axis coordinates to pixels, with the scales computed once.
struct Mapper {
  Mapper(const ZORPltRect& iArea, const ZORPltAxisLayout& iX, const ZORPltAxisLayout& iY)
      : area(iArea),
        x0(iX.min),
        y0(iY.min),
        sx(iArea.width / (iX.max - iX.min)),
        sy(iArea.height / (iY.max - iY.min)) {}
  ZORPltPoint operator()(double vx, double vy) const {
    return {area.x + (vx - x0) * sx, area.Bottom() - (vy - y0) * sy};
  }
  ZORPltRect area;
  double x0, y0, sx, sy;
};

bool Inside(const ZORPltRect& r, const ZORPltPoint& p) {
  return p.x >= r.x && p.x <= r.Right() && p.y >= r.y && p.y <= r.Bottom();
}

// The part of the segment a-b inside iRect (Liang-Barsky); false when none. An end inside the
// rectangle stays the same point.
bool Clip(const ZORPltRect& r, ZORPltPoint& a, ZORPltPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x, r.Right() - a.x, a.y - r.y, r.Bottom() - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const ZORPltPoint from = a;
  if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
  if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
  return true;
}

// Collects pixel points into pieces. With decimation it keeps, per run of points in one pixel
// column, the first, lowest, highest and last point, in their order along the curve, so that
// a long curve never has to be held whole in pixels.
class PieceBuilder {
 public:
  PieceBuilder(bool iDecimate, double iLeft) : _decimate(iDecimate), _left(iLeft) {}

  void Add(const ZORPltPoint& p) {
    // Counts points over the whole curve; Flush uses it to restore their order and to spot the
    // same point kept twice.
    ++_index;
    if (!_decimate) {
      _pieces.back().push_back(p);
      return;
    }
    double offset = p.x - _left;
    // With the left edge at 60, x = 72.3 opens column 12, which takes offsets from 12 up to but
    // not including 13. A curve that turns back to an earlier column opens a new run, so the order
    // along the curve is kept.
    if (_run.open && offset >= _run.column && offset < _run.column + 1) {
      if (p.y > _run.lo.second.y) _run.lo = {_index, p};  // pixel y grows downwards
      if (p.y < _run.hi.second.y) _run.hi = {_index, p};
      _run.last = {_index, p};
      return;
    }
    Flush();
    _run = {true, std::floor(offset), {_index, p}, {_index, p}, {_index, p}, {_index, p}};
  }
  void Break() {
    // The open run belongs to the piece that ends here, so it is written out before a new piece
    // starts.
    Flush();
    // Breaks in a row add no empty pieces.
    if (!_pieces.back().empty()) _pieces.emplace_back();
  }
  // Moves the pieces out, so the builder is finished after this call. A curve without drawable
  // points gives no pieces at all.
  std::vector<std::vector<ZORPltPoint>> Finish() {
    Flush();
    if (_pieces.back().empty()) _pieces.pop_back();
    return std::move(_pieces);
  }

 private:
  using Indexed = std::pair<size_t, ZORPltPoint>;
  struct Run {
    bool open = false;
    double column = 0;
    Indexed first, lo, hi, last;
  };
  void Flush() {
    if (!_run.open) return;
    // Puts the lowest and highest point in curve order, so equal indices are always neighbours and
    // the loop drops repeats by comparing each with the one before. Heights 5, 9, 2, 4 keep all
    // four points; a run of a single point keeps one.
    const Indexed* keep[4] = {&_run.first, _run.lo.first < _run.hi.first ? &_run.lo : &_run.hi,
                              _run.lo.first < _run.hi.first ? &_run.hi : &_run.lo, &_run.last};
    for (int k = 0; k < 4; ++k)
      if (k == 0 || keep[k]->first != keep[k - 1]->first) _pieces.back().push_back(keep[k]->second);
    _run.open = false;
  }

  bool _decimate;
  double _left;
  size_t _index = 0;
  Run _run;
  // Begins with one empty piece, so that back() is valid before the first point.
  std::vector<std::vector<ZORPltPoint>> _pieces{1};
};

// Feeds the pixel points of a curve to a PieceBuilder clipped to a rectangle: a line that
// leaves it ends on its border, and one that crosses it with both ends outside is drawn
// between the border points.
class ClippedLine {
 public:
  ClippedLine(PieceBuilder& ioPieces, const ZORPltRect& iClip) : _pieces(ioPieces), _clip(iClip) {}
  void Add(const ZORPltPoint& p) {
    ZORPltPoint a = _last, b = p;
    if (!_started) {
      _open = Inside(_clip, p);
      if (_open) _pieces.Add(p);
    } else if (Clip(_clip, a, b)) {
      if (!_open || a != _last) {
        _pieces.Break();
        _pieces.Add(a);
      }
      _pieces.Add(b);
      _open = b == p;
    } else if (_open) {
      _pieces.Break();
      _open = false;
    }
    _last = p;
    _started = true;
  }
  void Break() {
    _pieces.Break();
    _started = _open = false;
  }

 private:
  PieceBuilder& _pieces;
  ZORPltRect _clip;
  ZORPltPoint _last;
  bool _started = false, _open = false;
};

// The curve's drawable points as pixel pieces: split at segment ends and at points that
// cannot be drawn, clipped to the area; the points inside it as markers (iMarkers).
void LayOutPoints(const ZORPltSceneCurve& c, const Mapper& map, Scale sx, Scale sy, bool iMarkers,
                  ZORPltCurveLayout& out) {
  PieceBuilder pieces(out.decimated, map.area.x);
  // A hair wider than the area, so that points on the frame stay whole points.
  const ZORPltRect clip{map.area.x - 0.5, map.area.y - 0.5, map.area.width + 1,
                        map.area.height + 1};
  ClippedLine line(pieces, clip);
  out.pointCount = 0;
  size_t n = std::min(c.x.size(), c.y.size());
  size_t segment = 0, leftInSegment = c.segments.empty() ? n : 0;
  for (size_t i = 0; i < n; ++i) {
    while (!c.segments.empty() && leftInSegment == 0 && segment < c.segments.size()) {
      leftInSegment = static_cast<size_t>(std::max(c.segments[segment++], 0));
      line.Break();
    }
    if (leftInSegment == 0) leftInSegment = n;  // points past the segments: one last piece
    --leftInSegment;
    const bool drawable = Drawable(c.x[i]) && Drawable(c.y[i]);
    const ZORPltPoint p = drawable ? map(sx(c.x[i]), sy(c.y[i])) : ZORPltPoint{NAN, NAN};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      if (drawable && out.firstNotPositive < 0) out.firstNotPositive = static_cast<int>(i);
      line.Break();
      continue;
    }
    ++out.pointCount;
    line.Add(p);
    if (iMarkers && Inside(clip, p)) out.markers.push_back(p);
  }
  out.pieces = pieces.Finish();
}

// The dashes of a line style, in multiples of the pen width; none for a solid line.
std::vector<double> Dashes(int iStyle, double iWidth) {
  std::vector<double> dashes;
  switch (iStyle) {
    case 2:
      dashes = {6, 4};
      break;
    case 3:
      dashes = {1.5, 3};
      break;
    case 4:
      dashes = {6, 3, 1.5, 3};
      break;
    default:
      break;
  }
  for (double& length : dashes) length *= iWidth;
  return dashes;
}

// Curves without a colour of their own take these in turn, so that curves stay apart.
const ZORPltColor kPalette[] = {kDefaultCurve,      {200, 0, 0, 255},   {0, 130, 0, 255},
                                {230, 120, 0, 255}, {120, 0, 160, 255}, {0, 150, 150, 255},
                                {130, 80, 30, 255}, {210, 0, 140, 255}};

ZORPltPen CurvePen(const ZORPltSceneCurve& c, size_t iIndex) {
  ZORPltPen pen;
  pen.color = c.color ? ZORPltColor::FromRGBA(c.color) : kPalette[iIndex % std::size(kPalette)];
  pen.width = c.style == 0 ? 0.0 : std::clamp(static_cast<double>(c.width), 1.0, 20.0);
  pen.dashes = Dashes(c.style, pen.width);
  return pen;
}

ZORPltCurveLayout LayOutCurve(const ZORPltSceneCurve& c, size_t iIndex, const Mapper& map, Scale sx,
                              Scale sy) {
  ZORPltCurveLayout out;
  out.pen = CurvePen(c, iIndex);
  out.legend = c.legend;
  out.markerShape = c.markersVisible ? c.markerShape : ZORPltMarkerNone;
  out.markerColor = c.markerColor ? ZORPltColor::FromRGBA(c.markerColor) : out.pen.color;
  // More points than pixel columns: min/max per column, no markers.
  out.decimated = std::min(c.x.size(), c.y.size()) > static_cast<size_t>(map.area.width);
  LayOutPoints(c, map, sx, sy, !out.decimated && out.markerShape != ZORPltMarkerNone, out);
  return out;
}

void AxisTexts(ZORPltChartLayout& ch, const ZORPltRect& frame, const ZORPltTextMetrics& m) {
  const ZORPltRect& a = ch.area;
  for (const auto& t : ch.abscissa.ticks)
    if (!t.label.empty())
      ch.texts.push_back({t.label,
                          {t.position, a.Bottom() + kTickLength + 2 + kTickFont},
                          kTickFont,
                          ZORPltAnchor::Middle,
                          0,
                          false,
                          kInk});
  // Lowering the baseline by about a third of the font size centres the digits on the tick. The
  // tick positions must already be picture coordinates here.
  for (const auto& t : ch.ordinate.ticks)
    if (!t.label.empty())
      ch.texts.push_back({t.label,
                          {a.x - kTickLength - 3, t.position + kTickFont * 0.35},
                          kTickFont,
                          ZORPltAnchor::End,
                          0,
                          false,
                          kInk});
  if (!ch.abscissa.title.empty())
    ch.texts.push_back({ch.abscissa.title,
                        {a.x + a.width / 2, frame.Bottom() - kPad},
                        kAxisTitleFont,
                        ZORPltAnchor::Middle,
                        0,
                        false,
                        kInk});
  // The text is turned a quarter counter-clockwise, so its letters rise to the left of the
  // baseline; 0.8 of the text height leaves them room beside the frame's edge.
  if (!ch.ordinate.title.empty())
    ch.texts.push_back({ch.ordinate.title,
                        {frame.x + kPad + m.TextHeight(kAxisTitleFont) * 0.8, a.y + a.height / 2},
                        kAxisTitleFont,
                        ZORPltAnchor::Middle,
                        90,
                        false,
                        kInk});
}

// The corner of the plotting area (top right first, then top left, bottom right, bottom left)
// whose box of iWidth by iHeight the fewest curve segments cross.
ZORPltRect QuietCorner(const ZORPltChartLayout& ch, double iWidth, double iHeight) {
  const ZORPltRect& a = ch.area;
  const double left = a.x + kPad, right = a.Right() - iWidth - kPad, top = a.y + kPad,
               bottom = a.Bottom() - iHeight - kPad;
  const ZORPltRect corners[] = {{right, top, iWidth, iHeight},
                                {left, top, iWidth, iHeight},
                                {right, bottom, iWidth, iHeight},
                                {left, bottom, iWidth, iHeight}};
  size_t best = 0, fewest = SIZE_MAX;
  for (size_t k = 0; k < std::size(corners) && fewest > 0; ++k) {
    size_t crossing = 0;
    for (const ZORPltCurveLayout& curve : ch.curves)
      for (const auto& piece : curve.pieces)
        for (size_t i = 0; i < piece.size(); ++i) {
          ZORPltPoint p = piece[i], q = piece[i + 1 < piece.size() ? i + 1 : i];
          crossing += Clip(corners[k], p, q);
        }
    if (crossing < fewest) best = k, fewest = crossing;
  }
  return corners[best];
}

void LayOutLegend(ZORPltChartLayout& ch, const ZORPltTextMetrics& m,
                  const std::vector<ZORPltSceneCurve>& curves) {
  double rowH = m.TextHeight(kTickFont) + 4, width = 0;
  std::vector<int> shown;
  for (size_t i = 0; i < curves.size(); ++i)
    if (curves[i].inLegend && !curves[i].legend.empty()) {
      shown.push_back(static_cast<int>(i));
      width = std::max(width, m.TextWidth(curves[i].legend, kTickFont));
    }
  if (shown.empty()) return;
  ch.legendVisible = true;
  double w = width + 3 * kPad + 24, h = rowH * static_cast<double>(shown.size()) + kPad;
  ch.legendBox = QuietCorner(ch, w, h);
  for (size_t k = 0; k < shown.size(); ++k) {
    double y = ch.legendBox.y + kPad / 2 + rowH * (static_cast<double>(k) + 0.5);
    ZORPltLegendEntry e;
    e.curve = shown[k];
    e.text = curves[shown[k]].legend;
    e.sampleStart = {ch.legendBox.x + kPad, y};
    e.sampleEnd = {ch.legendBox.x + kPad + 24, y};
    e.label = {e.text,    {e.sampleEnd.x + kPad, y + kTickFont * 0.35},
               kTickFont, ZORPltAnchor::Start,
               0,         false,
               kInk};
    ch.legend.push_back(e);
  }
}

ZORPltChartLayout LayOutChart(const ZORPltSceneChart& c, const ZORPltRect& frame,
                              const ZORPltTextMetrics& m) {
  ZORPltChartLayout ch;
  ch.grid = c.grid;
  const ZORPltAxes& axes = c.axes;
  const Scale sx{axes.logAbscissa}, sy{axes.logOrdinate};
  Range rx{sx(axes.viewXMin), sx(axes.viewXMax)}, ry{sy(axes.viewYMin), sy(axes.viewYMax)};
  const bool view = axes.hasView && std::isfinite(rx.min) && std::isfinite(rx.max) &&
                    rx.min < rx.max && std::isfinite(ry.min) && std::isfinite(ry.max) &&
                    ry.min < ry.max;
  if (!view) {
    rx = ry = Range();
    for (const auto& curve : c.curves) CurveRanges(curve, sx, sy, rx, ry);
    rx = WithHeadroom(Usable(rx)), ry = WithHeadroom(Usable(ry));
  }
  double titleH = m.TextHeight(kAxisTitleFont);
  double bottom = kTickLength + 2 + m.TextHeight(kTickFont) + kPad +
                  (c.abscissaTitle.empty() ? 0 : titleH + kPad / 2);
  double top = kPad * 1.5;
  double height = std::max(frame.height - top - bottom, 10.0);
  ch.ordinate = OrdinateAxis(ry, height, axes.logOrdinate, !view, m);
  double left = kPad + (c.ordinateTitle.empty() ? 0 : titleH + kPad) +
                MaxLabelWidth(ch.ordinate, m) + kTickLength + 3;
  double right = 3 * kPad;
  ch.abscissa =
      AbscissaAxis(rx, std::max(frame.width - left - right, 10.0), axes.logAbscissa, !view, m);
  if (!ch.abscissa.ticks.empty())
    right = std::max(right, m.TextWidth(ch.abscissa.ticks.back().label, kTickFont) / 2 + kPad);
  ch.area = {frame.x + left, frame.y + top, std::max(frame.width - left - right, 10.0), height};
  ch.abscissa = AbscissaAxis(rx, ch.area.width, axes.logAbscissa, !view, m);
  for (auto& t : ch.abscissa.ticks) t.position += ch.area.x;
  for (auto& t : ch.ordinate.ticks) t.position = ch.area.Bottom() - t.position;
  ch.abscissa.title = c.abscissaTitle;
  ch.ordinate.title = c.ordinateTitle;
  AxisTexts(ch, frame, m);
  Mapper map(ch.area, ch.abscissa, ch.ordinate);
  size_t named = 0;
  for (size_t i = 0; i < c.curves.size(); ++i) {
    ch.curves.push_back(LayOutCurve(c.curves[i], i, map, sx, sy));
    named += c.curves[i].inLegend && !c.curves[i].legend.empty();
  }
  if (c.legendVisible || named > 1) LayOutLegend(ch, m, c.curves);
  return ch;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
ZORPltColor ZORPltColor::FromRGBA(std::uint32_t iPacked) {
  // Each cast keeps the low 8 bits of the shifted value: 0x336699FF gives 51, 102, 153 and alpha
  // 255.
  return {static_cast<std::uint8_t>(iPacked >> 24), static_cast<std::uint8_t>(iPacked >> 16),
          static_cast<std::uint8_t>(iPacked >> 8), static_cast<std::uint8_t>(iPacked)};
}

double ZORPltTextMetrics::TextWidth(const std::string& iUtf8, double iSize) const {
  double em = 0;
  for (unsigned char ch : iUtf8) {
    // A character of several bytes is counted once, by its first byte, at 0.75 em. "2.5" measures
    // 1.6 em, or 19.2 pixels at size 12.
    if ((ch & 0xC0) == 0x80) continue;  // continuation byte of a code point
    if (ch >= '0' && ch <= '9')
      em += 0.64;
    else if (ch == '.' || ch == ',' || ch == ':' || ch == ' ' || ch == 'i' || ch == 'l')
      em += 0.32;
    else if (ch == '-' || ch == '(' || ch == ')')
      em += 0.4;
    else if (ch >= 'A' && ch <= 'Z')
      em += 0.72;
    else if (ch >= 'a' && ch <= 'z')
      em += 0.6;
    else
      em += 0.75;
  }
  return em * iSize;
}

double ZORPltNiceStep(double iSpan, int iTarget) {
  // Written as a negation so that NaN is refused as well.
  if (!(iSpan > 0) || !std::isfinite(iSpan) || iTarget < 1) return 0.0;
  double raw = iSpan / iTarget;
  double k = std::floor(std::log10(raw));
  double f = raw / std::pow(10.0, k);
  // A span of 9.4 with target 5 gives 1.88 and so a step of 2. The 1e-9 keeps a factor that
  // rounding put just above 1, 2 or 5 from jumping to the next one.
  double m = f <= 1 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 5 + 1e-9 ? 5 : 10;
  return m * std::pow(10.0, k);
}

std::string ZORPltFormatTick(double iValue, double iStep) {
  // A tick that is zero apart from rounding is tiny beside the step and prints as plain "0".
  if (!(iStep > 0) || std::fabs(iValue) < iStep * 1e-6) return "0";
  int k = static_cast<int>(std::floor(std::log10(iStep) + 1e-9));
  int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(iValue)) + 1e-9));
  char buf[64];
  std::to_chars_result r;
  // Decimals follow from the step: 0.05 gives k = -2 and two decimals. In exponent form they
  // bridge the gap between value and step, so 1500000 with step 500000 prints as 1.5e+06.
  if (magnitude >= 6 || k <= -5)
    r = std::to_chars(buf, buf + sizeof buf, iValue, std::chars_format::scientific,
                      std::max(0, magnitude - k));
  else
    r = std::to_chars(buf, buf + sizeof buf, iValue, std::chars_format::fixed, std::max(0, -k));
  // to_chars writes no terminating zero, so the end comes from r.ptr.
  return std::string(buf, r.ptr);
}

ZORPltLayout ZORPltLayOut(const ZORPltScene& iScene, const ZORPltTextMetrics* iMetrics) {
  static const ZORPltTextMetrics kDefault;
  const ZORPltTextMetrics& m = iMetrics ? *iMetrics : kDefault;
  ZORPltLayout layout;
  layout.width = std::max(iScene.width, 50);
  layout.height = std::max(iScene.height, 50);
  double top = 0;
  if (!iScene.title.empty()) {
    top = m.TextHeight(kPanelTitleFont) + kPad;
    layout.title = {iScene.title,
                    {layout.width / 2.0, kPad + kPanelTitleFont},
                    kPanelTitleFont,
                    ZORPltAnchor::Middle,
                    0,
                    true,
                    kInk};
  }
  size_t n = iScene.charts.size();
  // Counting at least one chart avoids a division by zero. A titled picture 600 pixels high keeps
  // 26 for the title by default, so two charts get 287 each.
  double h = (layout.height - top) / static_cast<double>(std::max<size_t>(n, 1));
  for (size_t i = 0; i < n; ++i)
    layout.charts.push_back(LayOutChart(
        iScene.charts[i], {0, top + h * static_cast<double>(i), double(layout.width), h}, m));
  return layout;
}
