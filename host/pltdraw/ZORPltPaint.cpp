// Painting a plot layout through the painter interface, and the SVG painter.
#include <charconv>
#include <cmath>

#include "ZORPltDraw.h"
#include "ZORSystem.h"

namespace {
const ZORPltColor kInk{0, 0, 0, 255};
const ZORPltColor kGrid{220, 220, 220, 255};

// The marker is centred on c and iSize is its full width: size 6 at (10, 10) spans 7 to 13 both
// ways. The outlined shapes share a 1.2 wide pen, while the full ones are filled without an
// outline.
void PaintMarker(ZORPltPainter& p, const ZORPltPoint& c, int iShape, double iSize,
                 const ZORPltColor& iColor) {
  double r = iSize / 2;
  ZORPltPen pen{iColor, 1.2, {}};
  switch (iShape) {
    case ZORPltMarkerCross:
      p.DrawLine({c.x - r, c.y - r}, {c.x + r, c.y + r}, pen);
      p.DrawLine({c.x - r, c.y + r}, {c.x + r, c.y - r}, pen);
      break;
    case ZORPltMarkerPlus:
      p.DrawLine({c.x - r, c.y}, {c.x + r, c.y}, pen);
      p.DrawLine({c.x, c.y - r}, {c.x, c.y + r}, pen);
      break;
    case ZORPltMarkerSquare:
      p.StrokeRect({c.x - r, c.y - r, iSize, iSize}, pen);
      break;
    case ZORPltMarkerCircle:
      p.StrokeCircle(c, r, pen);
      break;
    case ZORPltMarkerFullCircle:
      p.FillCircle(c, r, iColor);
      break;
    case ZORPltMarkerFullSquare:
      p.FillRect({c.x - r, c.y - r, iSize, iSize}, iColor);
      break;
    // A shape with no case here paints nothing, so callers can pass a curve's shape without
    // testing it first.
    default:
      break;
  }
}

void PaintFrame(const ZORPltChartLayout& ch, ZORPltPainter& p) {
  const ZORPltRect& a = ch.area;
  ZORPltPen grid{kGrid, 1.0, {}}, ink{kInk, 1.0, {}};
  // Tick positions are already pixels, so nothing is scaled here. The grid line is drawn before
  // its tick mark.
  for (const auto& t : ch.abscissa.ticks) {
    if (ch.grid) p.DrawLine({t.position, a.y}, {t.position, a.Bottom()}, grid);
    // Pixel y grows downwards, so Bottom() + 5 puts the mark outside the area, below it. The
    // ordinate marks likewise stick out 5 to the left.
    p.DrawLine({t.position, a.Bottom()}, {t.position, a.Bottom() + 5}, ink);
  }
  for (const auto& t : ch.ordinate.ticks) {
    if (ch.grid) p.DrawLine({a.x, t.position}, {a.Right(), t.position}, grid);
    p.DrawLine({a.x - 5, t.position}, {a.x, t.position}, ink);
  }
  // Stroked after the grid so that the frame covers the ends of the grid lines.
  p.StrokeRect(a, ink);
  for (const auto& text : ch.texts) p.DrawText(text);
}

void PaintCurves(const ZORPltChartLayout& ch, ZORPltPainter& p) {
  // Keeps lines and markers inside the plot area, which matters when a zoomed view leaves points
  // beyond it. The matching ResetClip must follow, or the legend and the next chart would be
  // clipped too.
  p.SetClip(ch.area);
  for (const auto& c : ch.curves) {
    for (const auto& piece : c.pieces) {
      // A width of zero or less means a curve without a line. This leaves the loop over pieces
      // only, so the markers below are still painted.
      if (c.pen.width <= 0) break;
      // A polyline needs two points. A single point is shown by its marker when the curve has
      // markers, otherwise by a disc whose radius is the pen width.
      if (piece.size() >= 2)
        p.DrawPolyline(piece, c.pen);
      else if (c.markers.empty())
        p.FillCircle(piece[0], c.pen.width, c.pen.color);  // a lone point stays visible
    }
    // Markers come after all the pieces of their curve, so they lie on top of its line.
    for (const auto& m : c.markers) PaintMarker(p, m, c.markerShape, c.markerSize, c.markerColor);
  }
  p.ResetClip();
}

void PaintLegend(const ZORPltChartLayout& ch, ZORPltPainter& p) {
  if (!ch.legendVisible) return;
  // The opaque white box hides the curves behind the legend, so it has to come before the entries.
  p.FillRect(ch.legendBox, {255, 255, 255, 255});
  p.StrokeRect(ch.legendBox, {kInk, 1.0, {}});
  for (const auto& e : ch.legend) {
    // e.curve indexes ch.curves without a check, so the layout must keep the two lists in step.
    // The entry borrows pen and marker from the curve and so matches what was plotted.
    const ZORPltCurveLayout& c = ch.curves[static_cast<size_t>(e.curve)];
    if (c.pen.width > 0) p.DrawLine(e.sampleStart, e.sampleEnd, c.pen);
    // The sample line is taken as horizontal: only x is averaged, and y is that of its start.
    ZORPltPoint mid{(e.sampleStart.x + e.sampleEnd.x) / 2, e.sampleStart.y};
    PaintMarker(p, mid, c.markerShape, c.markerSize, c.markerColor);
    p.DrawText(e.label);
  }
}

// Fixed two-decimal numbers, independent of the locale.
std::string Num(double v) {
  // Without this, -0.004 would be written as "-0.00" and trimmed to "-0".
  if (std::fabs(v) < 0.005) v = 0.0;
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  // Two decimals are written, so there is a point to stop the trimming: "100.00" becomes "100."
  // and then "100", keeping its whole zeros, and "2.50" becomes "2.5".
  std::string s(buf, r.ptr);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Color(const ZORPltColor& c) {
  static const char* hex = "0123456789abcdef";
  std::string s = "#";
  // Each byte gives two digits, high half first: 220 is 13 and 12, hence "dc", and kGrid becomes
  // "#dcdcdc". Alpha is left to Opacity.
  for (std::uint8_t v : {c.r, c.g, c.b}) s += hex[v >> 4], s += hex[v & 15];
  return s;
}

std::string Opacity(const char* iAttr, const ZORPltColor& c) {
  // Opaque is the SVG default, so the attribute is left out. An alpha of 128 gives 128 / 255,
  // written as "0.5".
  if (c.a == 255) return "";
  return std::string(" ") + iAttr + "=\"" + Num(c.a / 255.0) + "\"";
}

std::string Stroke(const ZORPltPen& pen) {
  // SVG fills shapes with black unless told otherwise, so "none" is needed for outlines and
  // polylines to stay hollow.
  std::string s = " fill=\"none\" stroke=\"" + Color(pen.color) + "\" stroke-width=\"" +
                  Num(pen.width) + "\"" + Opacity("stroke-opacity", pen.color);
  if (!pen.dashes.empty()) {
    s += " stroke-dasharray=\"";
    for (size_t i = 0; i < pen.dashes.size(); ++i) s += (i ? "," : "") + Num(pen.dashes[i]);
    s += "\"";
  }
  return s + " stroke-linejoin=\"round\"";
}

std::string Escape(const std::string& t) {
  std::string s;
  for (char ch : t) {
    switch (ch) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        // XML 1.0 forbids most control characters, so those below 0x20 are dropped, line breaks
        // included, and tab is kept. The cast matters where char is signed: UTF-8 bytes from 0x80
        // up would be negative and get lost.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') s += ch;
    }
  }
  return s;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void ZORPltPaint(const ZORPltLayout& iLayout, ZORPltPainter& p) {
  p.Begin(iLayout.width, iLayout.height);
  // The background goes first, since it covers the whole picture.
  p.FillRect({0, 0, double(iLayout.width), double(iLayout.height)}, iLayout.background);
  if (!iLayout.title.text.empty()) p.DrawText(iLayout.title);
  for (const auto& ch : iLayout.charts) {
    // The order sets what lies on top: curves over grid and frame, then the legend over the
    // curves.
    PaintFrame(ch, p);
    PaintCurves(ch, p);
    PaintLegend(ch, p);
  }
  p.End();
}

// ---------------------------------------------------------------------------------------------
void ZORPltSvgPainter::Begin(int iWidth, int iHeight) {
  // Assigning rather than appending drops any earlier picture, so a painter can be used again. The
  // viewBox equals the size, so layout coordinates are used unchanged.
  _out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "version=\"1.1\" width=\"" +
      std::to_string(iWidth) + "\" height=\"" + std::to_string(iHeight) + "\" viewBox=\"0 0 " +
      std::to_string(iWidth) + " " + std::to_string(iHeight) +
      "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  _clips = 0;
  _clipOpen = false;
}

void ZORPltSvgPainter::FillRect(const ZORPltRect& r, const ZORPltColor& c) {
  _out += "<rect x=\"" + Num(r.x) + "\" y=\"" + Num(r.y) + "\" width=\"" + Num(r.width) +
          "\" height=\"" + Num(r.height) + "\" fill=\"" + Color(c) + "\"" +
          Opacity("fill-opacity", c) + "/>\n";
}

void ZORPltSvgPainter::StrokeRect(const ZORPltRect& r, const ZORPltPen& pen) {
  _out += "<rect x=\"" + Num(r.x) + "\" y=\"" + Num(r.y) + "\" width=\"" + Num(r.width) +
          "\" height=\"" + Num(r.height) + "\"" + Stroke(pen) + "/>\n";
}

void ZORPltSvgPainter::DrawLine(const ZORPltPoint& a, const ZORPltPoint& b, const ZORPltPen& pen) {
  _out += "<line x1=\"" + Num(a.x) + "\" y1=\"" + Num(a.y) + "\" x2=\"" + Num(b.x) + "\" y2=\"" +
          Num(b.y) + "\"" + Stroke(pen) + "/>\n";
}

void ZORPltSvgPainter::DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& pen) {
  _out += "<polyline points=\"";
  // Points are separated by blanks and their coordinates by commas: (1, 2) and (3, 4.5) give "1,2
  // 3,4.5".
  for (size_t i = 0; i < iPoints.size(); ++i)
    _out += (i ? " " : "") + Num(iPoints[i].x) + "," + Num(iPoints[i].y);
  _out += "\"" + Stroke(pen) + "/>\n";
}

void ZORPltSvgPainter::FillCircle(const ZORPltPoint& c, double r, const ZORPltColor& color) {
  _out += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" + Num(r) + "\" fill=\"" +
          Color(color) + "\"" + Opacity("fill-opacity", color) + "/>\n";
}

void ZORPltSvgPainter::StrokeCircle(const ZORPltPoint& c, double r, const ZORPltPen& pen) {
  _out += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" + Num(r) + "\"" +
          Stroke(pen) + "/>\n";
}

void ZORPltSvgPainter::DrawText(const ZORPltText& t) {
  // Indexed by the number of t.anchor, so the order here must follow that enumeration.
  static const char* anchors[] = {"start", "middle", "end"};
  _out += "<text x=\"" + Num(t.at.x) + "\" y=\"" + Num(t.at.y) + "\" font-size=\"" + Num(t.size) +
          "\" text-anchor=\"" + anchors[static_cast<int>(t.anchor)] + "\" fill=\"" +
          Color(t.color) + "\"";
  if (t.bold) _out += " font-weight=\"bold\"";
  // SVG turns clockwise for positive angles, so the sign is reversed: an angle of 90 makes the
  // text read upwards. The turn is about t.at, which stays in place.
  if (t.angle != 0)
    _out += " transform=\"rotate(" + Num(-t.angle) + " " + Num(t.at.x) + " " + Num(t.at.y) + ")\"";
  _out += ">" + Escape(t.text) + "</text>\n";
}

void ZORPltSvgPainter::SetClip(const ZORPltRect& r) {
  // Closes the group of an earlier clip, so a new clip replaces the old one instead of being cut
  // by it.
  ResetClip();
  // Each clip takes a new number, as ids must be unique in the document. What is drawn next lands
  // inside the group opened here.
  std::string id = "clip" + std::to_string(++_clips);
  _out += "<clipPath id=\"" + id + "\"><rect x=\"" + Num(r.x) + "\" y=\"" + Num(r.y) +
          "\" width=\"" + Num(r.width) + "\" height=\"" + Num(r.height) +
          "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
  _clipOpen = true;
}

void ZORPltSvgPainter::ResetClip() {
  // Does nothing when no group is open, so SetClip and End can call it freely.
  if (_clipOpen) _out += "</g>\n";
  _clipOpen = false;
}

void ZORPltSvgPainter::End() {
  // A group left open would make the closing svg tag mismatched.
  ResetClip();
  _out += "</svg>\n";
}

// ---------------------------------------------------------------------------------------------
std::string ZORPltRenderSvg(const ZORPltLayout& iLayout) {
  ZORPltSvgPainter painter;
  ZORPltPaint(iLayout, painter);
  return painter.GetText();
}

std::vector<unsigned char> ZORPltRenderPng(const ZORPltLayout& iLayout) {
  ZORPltPngPainter painter;
  ZORPltPaint(iLayout, painter);
  return painter.GetPng();
}

bool ZORPltWriteFile(const ZORPltLayout& iLayout, const std::string& iPath, std::string& oError) {
  // Names shorter than four characters give an empty ending and so reach the error below. Lowering
  // the case lets ".SVG" pass.
  std::string ext = iPath.size() >= 4 ? iPath.substr(iPath.size() - 4) : "";
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::string bytes;
  if (ext == ".svg") {
    bytes = ZORPltRenderSvg(iLayout);
  } else if (ext == ".png") {
    std::vector<unsigned char> png = ZORPltRenderPng(iLayout);
    // Nothing has been opened at iPath yet, so a failed rendering leaves the file there untouched.
    if (png.empty()) return oError = "the PNG picture could not be made", false;
    bytes.assign(png.begin(), png.end());
  } else {
    oError = "'" + iPath + "': the file name must end in .svg or .png";
    return false;
  }
  // A picture that cannot be written whole (a full disk) leaves the one already there.
  ZORSysReplacingFile file{ZORUnicodeString(iPath), ZORSysReplacingFile::Durability::Replaced};
  // The chain stops at the first failure, so Commit runs only after the whole picture was written.
  return SUCCEEDED(file.Open(oError)) && SUCCEEDED(file.Write(bytes, oError)) &&
         SUCCEEDED(file.Commit(oError));
}
