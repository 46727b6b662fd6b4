// Looking at a chart: pixels to data values, zoomed, panned and boxed view ranges, the nearest
// point.
#include <algorithm>
#include <cmath>

#include "ZORPltDraw.h"

namespace {
// The borders count as inside. A NaN coordinate fails the comparisons and counts as outside.
bool Inside(const ZORPltRect& r, const ZORPltPoint& p) {
  return p.x >= r.x && p.x <= r.Right() && p.y >= r.y && p.y <= r.Bottom();
}

// An axis as the layout has it: its range (log-10 values on a log axis) over a pixel span.
struct Span {
  double min, max;  // axis coordinates
  double from, to;  // pixels at min and max
  bool log;
  // Linear between the ends, and it extrapolates beyond them. With 0 to 10 over pixels 100 to 300,
  // pixel 150 gives 2.5. Pixel is the inverse, so neither the range nor the pixel span may be
  // empty.
  double At(double iPixel) const { return min + (iPixel - from) / (to - from) * (max - min); }
  double Pixel(double iAxis) const { return from + (iAxis - min) / (max - min) * (to - from); }
  double Value(double iAxis) const { return log ? std::pow(10.0, iAxis) : iAxis; }
  double Axis(double iValue) const {
    // Zero and negative values have no place on a log axis. The NaN passes through Pixel and is
    // rejected in ZORPltFindNearest.
    return log ? (iValue > 0 ? std::log10(iValue) : NAN) : iValue;
  }
};

Span Abscissa(const ZORPltChartLayout& c) {
  return {c.abscissa.min, c.abscissa.max, c.area.x, c.area.Right(), c.abscissa.log};
}
Span Ordinate(const ZORPltChartLayout& c) {
  // Runs from the bottom up, since pixel y grows downwards while values grow upwards.
  return {c.ordinate.min, c.ordinate.max, c.area.Bottom(), c.area.y, c.ordinate.log};
}

// iAxes showing axis coordinates [x0, x1] by [y0, y1] (swapped when given backwards).
ZORPltAxes View(const ZORPltChartLayout& c, ZORPltAxes iAxes, double x0, double x1, double y0,
                double y1) {
  const Span x = Abscissa(c), y = Ordinate(c);
  iAxes.hasView = true;
  // The view is kept in data values: 1 to 2 on a log axis is stored as 10 to 100.
  iAxes.viewXMin = x.Value(std::min(x0, x1)), iAxes.viewXMax = x.Value(std::max(x0, x1));
  iAxes.viewYMin = y.Value(std::min(y0, y1)), iAxes.viewYMax = y.Value(std::max(y0, y1));
  return iAxes;
}
}  // namespace

ZORPltPoint ZORPltDataAt(const ZORPltChartLayout& iChart, const ZORPltPoint& iAt) {
  const Span x = Abscissa(iChart), y = Ordinate(iChart);
  return {x.Value(x.At(iAt.x)), y.Value(y.At(iAt.y))};
}

ZORPltAxes ZORPltZoomed(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes,
                        const ZORPltPoint& iAt, double iFactor) {
  const Span x = Abscissa(iChart), y = Ordinate(iChart);
  const double cx = x.At(iAt.x), cy = y.At(iAt.y);
  // Scales the distance of both ends from the pointed value, which therefore stays under the
  // pointer. With 0 to 10, pointing at 4, a factor of 0.5 gives 2 to 7.
  return View(iChart, iAxes, cx + (x.min - cx) * iFactor, cx + (x.max - cx) * iFactor,
              cy + (y.min - cy) * iFactor, cy + (y.max - cy) * iFactor);
}

ZORPltAxes ZORPltPanned(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes, double iDx,
                        double iDy) {
  const Span x = Abscissa(iChart), y = Ordinate(iChart);
  // The range moves against the drag so that the curves follow it: 0 to 10 over 200 pixels,
  // dragged 20 right, becomes -1 to 9. On a log axis the shift is in powers of ten.
  const double dx = x.At(x.from) - x.At(x.from + iDx), dy = y.At(y.from) - y.At(y.from + iDy);
  return View(iChart, iAxes, x.min + dx, x.max + dx, y.min + dy, y.max + dy);
}

ZORPltAxes ZORPltBoxed(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes,
                       const ZORPltRect& iBox) {
  // A box under 3 pixels either way leaves the axes as they were. Sizes may be negative, from a
  // box drawn backwards, and View sorts the ends.
  if (std::fabs(iBox.width) < 3 || std::fabs(iBox.height) < 3) return iAxes;
  const Span x = Abscissa(iChart), y = Ordinate(iChart);
  return View(iChart, iAxes, x.At(iBox.x), x.At(iBox.Right()), y.At(iBox.y), y.At(iBox.Bottom()));
}

ZORPltNearest ZORPltFindNearest(const ZORPltScene& iScene, const ZORPltLayout& iLayout,
                                const ZORPltPoint& iAt, double iRadius) {
  ZORPltNearest best;
  // Starting at iRadius makes it the farthest distance accepted.
  double bestDistance = iRadius;
  for (size_t c = 0; c < iScene.charts.size() && c < iLayout.charts.size(); ++c) {
    const ZORPltChartLayout& chart = iLayout.charts[c];
    if (!Inside(chart.area, iAt)) continue;
    const Span x = Abscissa(chart), y = Ordinate(chart);
    const auto& curves = iScene.charts[c].curves;
    for (size_t k = 0; k < curves.size(); ++k) {
      // Columns of unequal length are read up to the shorter one.
      const size_t n = std::min(curves[k].x.size(), curves[k].y.size());
      for (size_t i = 0; i < n; ++i) {
        const ZORPltPoint p{x.Pixel(x.Axis(curves[k].x[i])), y.Pixel(y.Axis(curves[k].y[i]))};
        const double d = std::hypot(p.x - iAt.x, p.y - iAt.y);
        // Written as a negation so that a NaN distance is skipped too. On equal distances the
        // later point wins. Points outside the area are clipped from the picture, so they cannot
        // be picked.
        if (!(d <= bestDistance) || !Inside(chart.area, p)) continue;
        bestDistance = d;
        best = {true,
                static_cast<int>(c),
                static_cast<int>(k),
                static_cast<int>(i),
                curves[k].x[i],
                curves[k].y[i],
                p};
      }
    }
  }
  return best;
}
