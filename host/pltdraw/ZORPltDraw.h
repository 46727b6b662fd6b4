// Plot pictures: the layout of a plot, the painter interface, the SVG and PNG painters.
//
// The layout of a plot (ranges with headroom, linear or log-10 axes with their ticks, label
// places, curve points decimated and clipped to a view, the legend) as plain data,
// the painter interface that draws a layout, and the two painters of the host: SVG text and PNG
// (cairo).
//
// Making a picture is two steps. ZORPltLayOut turns the plot's description (ZORPltScene: charts
// with their curves' points already read) into a ZORPltLayout in pixels; ZORPltPaint walks a
// layout and calls a ZORPltPainter. A window paints the same layout with a painter of its own
// (for example one that forwards to QPainter). Layouts and pictures depend on nothing but their
// inputs, so the same plot gives the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Plain data, in pixels: x to the right, y down, origin at the top left of the picture.
struct ZORPltColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  // From the plot component's packed 0xRRGGBBAA.
  static ZORPltColor FromRGBA(std::uint32_t iPacked);
  friend bool operator==(const ZORPltColor&, const ZORPltColor&) = default;
};

struct ZORPltPoint {
  double x = 0.0, y = 0.0;
  friend bool operator==(const ZORPltPoint&, const ZORPltPoint&) = default;
};

struct ZORPltRect {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
};

// A line: colour, width and dash pattern (lengths on, off, on, ...; empty: solid).
struct ZORPltPen {
  ZORPltColor color;
  double width = 1.0;
  std::vector<double> dashes;
};

enum class ZORPltAnchor { Start, Middle, End };

// A text: its anchor point is the baseline at the start, middle or end of the text; angle in
// degrees, counter-clockwise (0 or 90).
struct ZORPltText {
  std::string text;  // UTF-8
  ZORPltPoint at;
  double size = 12.0;  // font size in pixels
  ZORPltAnchor anchor = ZORPltAnchor::Start;
  double angle = 0.0;
  bool bold = false;
  ZORPltColor color;
};

struct ZORPltTick {
  double value = 0.0;     // in data units
  double position = 0.0;  // pixel x (abscissa) or y (ordinate)
  std::string label;
};

struct ZORPltAxisLayout {
  double min = 0.0, max = 1.0;  // the range shown (of log-10 values on a log axis)
  double step = 0.0;            // between ticks (0: no numeric ticks)
  bool log = false;             // a log-10 axis: tick values are the data values
  std::vector<ZORPltTick> ticks;
  std::string title;  // "title (unit)"
};

// Marker shapes (the plot component's marker types).
enum ZORPltMarkerShape : int {
  ZORPltMarkerNone = 0,
  ZORPltMarkerCross = 1,
  ZORPltMarkerPlus = 2,
  ZORPltMarkerSquare = 3,
  ZORPltMarkerCircle = 4,
  ZORPltMarkerFullCircle = 5,
  ZORPltMarkerFullSquare = 6,
};

struct ZORPltCurveLayout {
  ZORPltPen pen;                                 // no line when pen.width is 0
  std::vector<std::vector<ZORPltPoint>> pieces;  // polylines in pixels, in curve order
  int markerShape = ZORPltMarkerNone;
  ZORPltColor markerColor;
  double markerSize = 6.0;           // diameter in pixels
  std::vector<ZORPltPoint> markers;  // empty when the curve was decimated
  bool decimated = false;            // more points than pixel columns: min/max per column
  int pointCount = 0;                // finite points read from the curve
  // The 0-based index of the first point that a log axis cannot draw (a value not above 0);
  // -1 when there is none.
  int firstNotPositive = -1;
  std::string legend;
};

struct ZORPltLegendEntry {
  std::string text;
  ZORPltPoint sampleStart, sampleEnd;  // the line sample
  ZORPltText label;
  int curve = 0;  // index into the chart's curves
};

struct ZORPltChartLayout {
  ZORPltRect area;  // the plotting area inside the axes
  ZORPltAxisLayout abscissa, ordinate;
  bool grid = false;
  std::vector<ZORPltCurveLayout> curves;
  std::vector<ZORPltText> texts;  // tick labels and axis titles
  bool legendVisible = false;
  ZORPltRect legendBox;
  std::vector<ZORPltLegendEntry> legend;
};

struct ZORPltLayout {
  int width = 0, height = 0;
  ZORPltColor background{255, 255, 255, 255};
  ZORPltText title;  // the panel title (empty text: none)
  std::vector<ZORPltChartLayout> charts;
};

// ---------------------------------------------------------------------------------------------
// What a layout is made from: charts with their curves' points already read.
struct ZORPltSceneCurve {
  // The points, in order, as the plot component gives them (floats); values that cannot be
  // drawn (NaN, infinities, beyond the float range) are skipped.
  std::vector<float> x, y;
  std::vector<int> segments;  // point counts of consecutive pieces; empty: one piece
  bool hasRange = false;      // the curve's own ranges (used when finite and not empty)
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::uint32_t color = 0;  // 0xRRGGBBAA; 0: the default curve colour
  int width = 1;
  int style = 1;  // 0 no line, 1 solid, 2 dashed, 3 dotted, 4 dash-dot
  int markerShape = ZORPltMarkerNone;
  std::uint32_t markerColor = 0;
  bool markersVisible = true;
  std::string legend;
  bool inLegend = true;
};

// How a chart's axes map the data.
struct ZORPltAxes {
  // Log-10 axes: values not above 0 cannot be drawn on them (they break the line).
  bool logAbscissa = false, logOrdinate = false;
  // A view range (a zoomed part), in data units, shown exactly: the curves are clipped to it.
  // Without one (or with one that is empty on an axis), the axes cover the data with 5 %
  // headroom on each side, their bounds rounded out to half a tick step.
  bool hasView = false;
  double viewXMin = 0, viewXMax = 1, viewYMin = 0, viewYMax = 1;
  friend bool operator==(const ZORPltAxes&, const ZORPltAxes&) = default;
};

struct ZORPltSceneChart {
  std::vector<ZORPltSceneCurve> curves;
  std::string abscissaTitle, ordinateTitle;  // already "title (unit)"
  // Asked for; a chart of more than one curve with legend texts shows its legend anyway.
  bool legendVisible = false;
  bool grid = false;
  ZORPltAxes axes;
};

struct ZORPltScene {
  int width = 800, height = 600;
  std::string title;
  std::vector<ZORPltSceneChart> charts;
};

// Text measures the layout uses to place labels. The default estimates the advance widths of
// a sans-serif face; a window may pass its own font metrics.
class ZORPltTextMetrics {
 public:
  virtual ~ZORPltTextMetrics() = default;
  virtual double TextWidth(const std::string& iUtf8, double iSize) const;
  virtual double TextHeight(double iSize) const { return iSize * 1.2; }
};

// The layout of a scene (iMetrics null: the default metrics).
ZORPltLayout ZORPltLayOut(const ZORPltScene& iScene, const ZORPltTextMetrics* iMetrics = nullptr);

// Nice tick step of 1, 2 or 5 times a power of ten giving about iTarget intervals over the
// span (positive); 0 for an empty or non-finite span.
double ZORPltNiceStep(double iSpan, int iTarget);
// The text of a tick value for a given step (as many decimals as the step needs; exponent
// form for very large or small values). "-0" never appears.
std::string ZORPltFormatTick(double iValue, double iStep);

// ---------------------------------------------------------------------------------------------
// Looking at a chart: what a pixel shows, zooming and panning as view ranges, and the point
// nearest to a pixel. The functions take the chart's layout (its area and axes) and answer
// plain values; a window sets the axes it gets on its chart and lays it out again.

// The data values (x, y) shown at pixel iAt of the chart (log axes honoured).
ZORPltPoint ZORPltDataAt(const ZORPltChartLayout& iChart, const ZORPltPoint& iAt);
// iAxes with a view zoomed by iFactor around pixel iAt (below 1 zooms in), moved by
// (iDx, iDy) pixels (the content follows the mouse), or framing the pixel rectangle iBox (a box
// less than 3 pixels wide or high leaves iAxes as they are). The log flags stay.
ZORPltAxes ZORPltZoomed(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes,
                        const ZORPltPoint& iAt, double iFactor);
ZORPltAxes ZORPltPanned(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes, double iDx,
                        double iDy);
ZORPltAxes ZORPltBoxed(const ZORPltChartLayout& iChart, const ZORPltAxes& iAxes,
                       const ZORPltRect& iBox);

// The point of a scene's curves drawn nearest to a pixel, within iRadius pixels.
struct ZORPltNearest {
  bool found = false;
  int chart = 0, curve = 0;  // indexes into the scene's charts and the chart's curves
  int point = 0;             // index into the curve's points as the scene holds them
  double x = 0, y = 0;       // its values
  ZORPltPoint pixel;
};
ZORPltNearest ZORPltFindNearest(const ZORPltScene& iScene, const ZORPltLayout& iLayout,
                                const ZORPltPoint& iAt, double iRadius = 12);

// ---------------------------------------------------------------------------------------------
// Painting. ZORPltPaint calls Begin, then the primitives, then End.
class ZORPltPainter {
 public:
  virtual ~ZORPltPainter() = default;
  virtual void Begin(int iWidth, int iHeight) = 0;
  virtual void FillRect(const ZORPltRect& iRect, const ZORPltColor& iColor) = 0;
  virtual void StrokeRect(const ZORPltRect& iRect, const ZORPltPen& iPen) = 0;
  virtual void DrawLine(const ZORPltPoint& iFrom, const ZORPltPoint& iTo,
                        const ZORPltPen& iPen) = 0;
  virtual void DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& iPen) = 0;
  virtual void FillCircle(const ZORPltPoint& iCentre, double iRadius,
                          const ZORPltColor& iColor) = 0;
  virtual void StrokeCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltPen& iPen) = 0;
  virtual void DrawText(const ZORPltText& iText) = 0;
  // Later primitives are clipped to the rectangle until ResetClip.
  virtual void SetClip(const ZORPltRect& iRect) = 0;
  virtual void ResetClip() = 0;
  virtual void End() = 0;
};

void ZORPltPaint(const ZORPltLayout& iLayout, ZORPltPainter& ioPainter);

// SVG 1.1 text (texts as <text> elements, curves as <polyline>).
class ZORPltSvgPainter : public ZORPltPainter {
 public:
  void Begin(int iWidth, int iHeight) override;
  void FillRect(const ZORPltRect& iRect, const ZORPltColor& iColor) override;
  void StrokeRect(const ZORPltRect& iRect, const ZORPltPen& iPen) override;
  void DrawLine(const ZORPltPoint& iFrom, const ZORPltPoint& iTo, const ZORPltPen& iPen) override;
  void DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& iPen) override;
  void FillCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltColor& iColor) override;
  void StrokeCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltPen& iPen) override;
  void DrawText(const ZORPltText& iText) override;
  void SetClip(const ZORPltRect& iRect) override;
  void ResetClip() override;
  void End() override;

  const std::string& GetText() const { return _out; }

 private:
  std::string _out;
  int _clips = 0;
  bool _clipOpen = false;
};

// Raster picture through cairo (ARGB, antialiased), saved as PNG.
class ZORPltPngPainter : public ZORPltPainter {
 public:
  ZORPltPngPainter();
  ~ZORPltPngPainter() override;
  ZORPltPngPainter(const ZORPltPngPainter&) = delete;
  ZORPltPngPainter& operator=(const ZORPltPngPainter&) = delete;

  void Begin(int iWidth, int iHeight) override;
  void FillRect(const ZORPltRect& iRect, const ZORPltColor& iColor) override;
  void StrokeRect(const ZORPltRect& iRect, const ZORPltPen& iPen) override;
  void DrawLine(const ZORPltPoint& iFrom, const ZORPltPoint& iTo, const ZORPltPen& iPen) override;
  void DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& iPen) override;
  void FillCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltColor& iColor) override;
  void StrokeCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltPen& iPen) override;
  void DrawText(const ZORPltText& iText) override;
  void SetClip(const ZORPltRect& iRect) override;
  void ResetClip() override;
  void End() override;

  // The PNG bytes of the last picture (empty before End, or when encoding failed).
  const std::vector<unsigned char>& GetPng() const { return _png; }

 private:
  struct Impl;
  Impl* _impl;
  std::vector<unsigned char> _png;
};

// The picture of a layout as SVG text or PNG bytes; and written to a file chosen by its
// extension (".svg" or ".png", any case). WriteFile answers false with a reason.
std::string ZORPltRenderSvg(const ZORPltLayout& iLayout);
std::vector<unsigned char> ZORPltRenderPng(const ZORPltLayout& iLayout);
bool ZORPltWriteFile(const ZORPltLayout& iLayout, const std::string& iPath, std::string& oError);
