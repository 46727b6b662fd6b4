// The layout of a plot picture: ranges, ticks, labels, decimated curve pixels, the legend.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ZORPltDraw.h"

namespace {
// Turns a scene in data units into a layout in pixels, keeping nothing from one call to the next.
// ZORPltLayOut sets aside a strip for the title and shares the remaining height equally among the
// charts. For each chart the curves' ranges are united into one pair of axes, ticks are placed,
// and the curves are mapped into the plotting area. The order is fixed by what each step needs:
// the ordinate labels decide the left margin, the margins decide the width, the width decides the
// abscissa ticks, and curves and legend need the final area.
constexpr double kTickFont = 12.0;
constexpr double kAxisTitleFont = 13.0;
constexpr double kPanelTitleFont = 15.0;
constexpr double kTickLength = 5.0;
constexpr double kPad = 8.0;
constexpr double kPixelLimit = 1.0e6;  // pixel coordinates are kept within this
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

void CurveRanges(const ZORPltSceneCurve& c, Range& x, Range& y) {
  // The curve's own ranges are taken for both axes or for neither: a good x range with a y range
  // of 3 to 3 sends both back to the points.
  if (c.hasRange && Drawable(c.xMin) && Drawable(c.xMax) && c.xMin < c.xMax && Drawable(c.yMin) &&
      Drawable(c.yMax) && c.yMin < c.yMax) {
    x.Add(c.xMin), x.Add(c.xMax), y.Add(c.yMin), y.Add(c.yMax);
    return;
  }
  size_t n = std::min(c.x.size(), c.y.size());
  // A point widens the ranges only if both its coordinates can be drawn, the same test that Pieces
  // uses.
  for (size_t i = 0; i < n; ++i)
    if (Drawable(c.x[i]) && Drawable(c.y[i])) x.Add(c.x[i]), y.Add(c.y[i]);
}

// Ticks of an axis over iLength pixels for a step, the range snapped to it.
void PlaceTicks(ZORPltAxisLayout& axis, const Range& r, double iLength, double step) {
  axis.step = step;
  // The range grows outwards to whole steps: 0.3 to 9.7 with step 2 becomes 0 to 10. The 1e-9
  // absorbs rounding, as 0.3 / 0.1 comes out just below 3 and would otherwise add a step below the
  // range.
  axis.min = std::floor(r.min / step + 1e-9) * step;
  axis.max = std::ceil(r.max / step - 1e-9) * step;
  axis.ticks.clear();
  // Ticks are counted in whole steps and multiplied out, so no error builds up as it would by
  // adding the step repeatedly. Positions are offsets from the axis minimum; LayOutChart turns
  // them into picture coordinates.
  long long first = std::llround(axis.min / step), last = std::llround(axis.max / step);
  for (long long i = first; i <= last; ++i) {
    double v = static_cast<double>(i) * step;
    axis.ticks.push_back(
        {v, (v - axis.min) / (axis.max - axis.min) * iLength, ZORPltFormatTick(v, step)});
  }
}

// The first 1-2-5 step whose neighbouring labels all fit (iFits(a, b)). When even a step that
// spans the whole range does not fit (a tiny picture), labels that would overlap the last one
// kept are left blank.
template <class Fits>
ZORPltAxisLayout MakeAxis(Range r, double iLength, double iPixelsPerTick, Fits iFits) {
  ZORPltAxisLayout axis;
  // 450 pixels at 90 per tick aim for 5 intervals; the target stays between 2 and 10 whatever the
  // length.
  int target = std::clamp(static_cast<int>(iLength / iPixelsPerTick), 2, 10);
  double span = r.max - r.min;
  // Each round takes a coarser step until the neighbouring labels fit. A step of 0 skips the loop
  // and leaves an axis without ticks.
  for (double step = ZORPltNiceStep(span, target); step > 0; step = NextStep(step)) {
    PlaceTicks(axis, r, iLength, step);
    bool fits = true;
    for (size_t i = 1; fits && i < axis.ticks.size(); ++i)
      fits = iFits(axis.ticks[i - 1], axis.ticks[i]);
    if (fits) return axis;
    // A step as long as the span leaves at most three ticks, so the search ends here.
    if (step >= span) break;
  }
  // The first label stays, and each later one is compared with the last label kept rather than
  // with its neighbour. Ticks that lose their label remain in the list, and AxisTexts passes over
  // them.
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

ZORPltAxisLayout OrdinateAxis(Range r, double iHeight, const ZORPltTextMetrics& m) {
  // With the default metrics this is 12 * 1.2 + 4 = 18.4 pixels from one label to the next.
  double need = m.TextHeight(kTickFont) + 4;
  return MakeAxis(r, iHeight, 40.0, [&](const ZORPltTick& a, const ZORPltTick& b) {
    return std::fabs(b.position - a.position) >= need;
  });
}

ZORPltAxisLayout AbscissaAxis(Range r, double iWidth, const ZORPltTextMetrics& m) {
  return MakeAxis(r, iWidth, 90.0, [&](const ZORPltTick& a, const ZORPltTick& b) {
    // Labels are centred on their ticks, so two neighbours take half of each width plus a gap.
    // "10" and "20" are 15.36 pixels wide by default and need 23.36 between their ticks.
    double half = (m.TextWidth(a.label, kTickFont) + m.TextWidth(b.label, kTickFont)) / 2;
    return b.position - a.position >= half + kPad;
  });
}

double Clamp(double v) {
  return std::clamp(v, -kPixelLimit, kPixelLimit);
}

// Data to pixels, with the scales computed once.
struct Mapper {
  // Both axes must have max greater than min, as the scales divide by the difference.
  Mapper(const ZORPltRect& iArea, const ZORPltAxisLayout& iX, const ZORPltAxisLayout& iY)
      : area(iArea),
        x0(iX.min),
        y0(iY.min),
        sx(iArea.width / (iX.max - iX.min)),
        sy(iArea.height / (iY.max - iY.min)) {}
  ZORPltPoint operator()(double vx, double vy) const {
    // Ordinates are measured up from the bottom edge: with the bottom at 400, a minimum of 0 and
    // 40 pixels per unit, the value 2 lands at 320. Clamping bounds points far outside the axes,
    // which occur when a curve's own range is narrower than its points.
    return {Clamp(area.x + (vx - x0) * sx), Clamp(area.Bottom() - (vy - y0) * sy)};
  }
  ZORPltRect area;
  double x0, y0, sx, sy;
};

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

// The curve's drawable points as pixel pieces: split at segment ends and at points that
// cannot be drawn.
std::vector<std::vector<ZORPltPoint>> Pieces(const ZORPltSceneCurve& c, const Mapper& map,
                                             bool iDecimate, int& oCount) {
  PieceBuilder pieces(iDecimate, map.area.x);
  oCount = 0;
  size_t n = std::min(c.x.size(), c.y.size());
  size_t segment = 0, leftInSegment = c.segments.empty() ? n : 0;
  for (size_t i = 0; i < n; ++i) {
    // A while rather than an if, because counts of zero or less are passed over: segments 3, 0, 2
    // over five points give pieces of 3 and 2.
    while (!c.segments.empty() && leftInSegment == 0 && segment < c.segments.size()) {
      leftInSegment = static_cast<size_t>(std::max(c.segments[segment++], 0));
      pieces.Break();
    }
    if (leftInSegment == 0) leftInSegment = n;  // points past the segments: one last piece
    --leftInSegment;
    // A point that cannot be drawn has already used up its place in the segment and splits the
    // line there. The count covers the drawable points before decimation.
    if (Drawable(c.x[i]) && Drawable(c.y[i])) {
      pieces.Add(map(c.x[i], c.y[i]));
      ++oCount;
    } else {
      pieces.Break();
    }
  }
  return pieces.Finish();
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

ZORPltPen CurvePen(const ZORPltSceneCurve& c) {
  ZORPltPen pen;
  pen.color = c.color ? ZORPltColor::FromRGBA(c.color) : kDefaultCurve;
  // Style 0 gives width 0, which means no line. Other styles draw at least 1 and at most 20
  // pixels, and the dashes below are scaled by this limited width.
  pen.width = c.style == 0 ? 0.0 : std::clamp(static_cast<double>(c.width), 1.0, 20.0);
  pen.dashes = Dashes(c.style, pen.width);
  return pen;
}

ZORPltCurveLayout LayOutCurve(const ZORPltSceneCurve& c, const Mapper& map) {
  ZORPltCurveLayout out;
  out.pen = CurvePen(c);
  out.legend = c.legend;
  out.markerShape = c.markersVisible ? c.markerShape : ZORPltMarkerNone;
  out.markerColor = c.markerColor ? ZORPltColor::FromRGBA(c.markerColor) : out.pen.color;
  // More points than pixel columns: min/max per column.
  out.decimated = std::min(c.x.size(), c.y.size()) > static_cast<size_t>(map.area.width);
  out.pieces = Pieces(c, map, out.decimated, out.pointCount);
  // After decimation the pieces hold only a selection of the points, so markers are left out.
  if (out.decimated) return out;
  if (out.markerShape != ZORPltMarkerNone)
    for (const auto& piece : out.pieces)
      out.markers.insert(out.markers.end(), piece.begin(), piece.end());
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

void LayOutLegend(ZORPltChartLayout& ch, const ZORPltTextMetrics& m,
                  const std::vector<ZORPltSceneCurve>& curves) {
  double rowH = m.TextHeight(kTickFont) + 4, width = 0;
  std::vector<int> shown;
  for (size_t i = 0; i < curves.size(); ++i)
    if (curves[i].inLegend && !curves[i].legend.empty()) {
      shown.push_back(static_cast<int>(i));
      width = std::max(width, m.TextWidth(curves[i].legend, kTickFont));
    }
  // With no curve to list, legendVisible stays false and there is no empty box.
  if (shown.empty()) return;
  ch.legendVisible = true;
  // Across: padding, a 24 pixel line sample, padding, the text, padding. A longest text of 60
  // pixels gives 108. The box sits in the upper right corner of the plotting area.
  double w = width + 3 * kPad + 24, h = rowH * static_cast<double>(shown.size()) + kPad;
  ch.legendBox = {ch.area.Right() - w - kPad, ch.area.y + kPad, w, h};
  for (size_t k = 0; k < shown.size(); ++k) {
    // The middle of row k, with half of the spare padding above the first row.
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
  Range rx, ry;
  for (const auto& curve : c.curves) CurveRanges(curve, rx, ry);
  // A chart without drawable points gets axes from 0 to 1 here.
  rx = Usable(rx), ry = Usable(ry);
  double titleH = m.TextHeight(kAxisTitleFont);
  // With the default metrics the bottom margin is 29.4 pixels, or 49 with an abscissa title.
  double bottom = kTickLength + 2 + m.TextHeight(kTickFont) + kPad +
                  (c.abscissaTitle.empty() ? 0 : titleH + kPad / 2);
  double top = kPad * 1.5;
  double height = std::max(frame.height - top - bottom, 10.0);
  // The height does not depend on the width, so the ordinate comes first and its widest label then
  // sets the left margin.
  ch.ordinate = OrdinateAxis(ry, height, m);
  double left = kPad + (c.ordinateTitle.empty() ? 0 : titleH + kPad) +
                MaxLabelWidth(ch.ordinate, m) + kTickLength + 3;
  double right = 3 * kPad;
  // A first pass with a provisional right margin, made to learn the last label. Half of that label
  // sticks out past the area, so a label 60 pixels wide raises the margin from 24 to 38.
  ch.abscissa = AbscissaAxis(rx, std::max(frame.width - left - right, 10.0), m);
  if (!ch.abscissa.ticks.empty())
    right = std::max(right, m.TextWidth(ch.abscissa.ticks.back().label, kTickFont) / 2 + kPad);
  ch.area = {frame.x + left, frame.y + top, std::max(frame.width - left - right, 10.0), height};
  // Done again for the final width, since a wider margin can call for a coarser step.
  ch.abscissa = AbscissaAxis(rx, ch.area.width, m);
  // From offsets along the axis to picture coordinates, with the ordinate turned over because
  // pixel y grows downwards. AxisTexts relies on this.
  for (auto& t : ch.abscissa.ticks) t.position += ch.area.x;
  for (auto& t : ch.ordinate.ticks) t.position = ch.area.Bottom() - t.position;
  ch.abscissa.title = c.abscissaTitle;
  ch.ordinate.title = c.ordinateTitle;
  AxisTexts(ch, frame, m);
  Mapper map(ch.area, ch.abscissa, ch.ordinate);
  for (const auto& curve : c.curves) ch.curves.push_back(LayOutCurve(curve, map));
  if (c.legendVisible) LayOutLegend(ch, m, c.curves);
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
