// The PNG painter: cairo image surface, antialiased, written to PNG in memory.
#include <cairo.h>

#include <cmath>

#include "ZORPltDraw.h"

// Carries out the painter calls with cairo on an in-memory ARGB32 image and leaves the encoded PNG
// in _png. Begin creates the surface and context, the drawing methods use them, and End encodes
// the image and releases both, so drawing is valid only between those two calls. Source and Pen
// set the colour and line style again for each shape, so none depends on the shape before it. If
// encoding fails, _png is left empty.
struct ZORPltPngPainter::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // Nulling both pointers makes a repeated call harmless, as when the destructor follows End.
  void Release() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
  }
};

namespace {
void Source(cairo_t* cr, const ZORPltColor& c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void Pen(cairo_t* cr, const ZORPltPen& pen) {
  Source(cr, pen.color);
  cairo_set_line_width(cr, pen.width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A count of zero turns dashing off, so a solid pen does not inherit the dashes of the previous
  // one.
  cairo_set_dash(cr, pen.dashes.empty() ? nullptr : pen.dashes.data(),
                 static_cast<int>(pen.dashes.size()), 0);
}

// Cairo hands over the PNG in several chunks, so each is added at the end; iClosure must point to
// the byte vector.
cairo_status_t Append(void* iClosure, const unsigned char* iData, unsigned int iLength) {
  auto* out = static_cast<std::vector<unsigned char>*>(iClosure);
  out->insert(out->end(), iData, iData + iLength);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

ZORPltPngPainter::ZORPltPngPainter() : _impl(new Impl) {}

ZORPltPngPainter::~ZORPltPngPainter() {
  _impl->Release();
  delete _impl;
}

void ZORPltPngPainter::Begin(int iWidth, int iHeight) {
  _impl->Release();
  _png.clear();
  // A failed creation yields a surface in an error state, not null; drawing then has no effect and
  // the failure shows up in End.
  _impl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iWidth, iHeight);
  _impl->cr = cairo_create(_impl->surface);
  cairo_select_font_face(_impl->cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
}

void ZORPltPngPainter::FillRect(const ZORPltRect& r, const ZORPltColor& c) {
  Source(_impl->cr, c);
  cairo_rectangle(_impl->cr, r.x, r.y, r.width, r.height);
  cairo_fill(_impl->cr);
}

void ZORPltPngPainter::StrokeRect(const ZORPltRect& r, const ZORPltPen& pen) {
  Pen(_impl->cr, pen);
  // Odd widths on half pixels give crisp one-pixel frames.
  double o = std::fmod(pen.width, 2.0) == 1.0 ? 0.5 : 0.0;
  // A 1-wide line at x = 10.4 is centred on 10.5 and so fills pixel column 10 exactly; on a whole
  // coordinate it would blur over two columns.
  cairo_rectangle(_impl->cr, std::round(r.x) + o, std::round(r.y) + o, std::round(r.width),
                  std::round(r.height));
  cairo_stroke(_impl->cr);
}

void ZORPltPngPainter::DrawLine(const ZORPltPoint& a, const ZORPltPoint& b, const ZORPltPen& pen) {
  Pen(_impl->cr, pen);
  cairo_move_to(_impl->cr, a.x, a.y);
  cairo_line_to(_impl->cr, b.x, b.y);
  cairo_stroke(_impl->cr);
}

void ZORPltPngPainter::DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& pen) {
  // The first point is read below, so an empty list has to stop here.
  if (iPoints.empty()) return;
  Pen(_impl->cr, pen);
  cairo_move_to(_impl->cr, iPoints[0].x, iPoints[0].y);
  for (size_t i = 1; i < iPoints.size(); ++i) cairo_line_to(_impl->cr, iPoints[i].x, iPoints[i].y);
  cairo_stroke(_impl->cr);
}

void ZORPltPngPainter::FillCircle(const ZORPltPoint& c, double r, const ZORPltColor& color) {
  Source(_impl->cr, color);
  // Starts without a current point, which showing text leaves behind even after cairo_restore;
  // cairo_arc would otherwise join it to the circle with a line.
  cairo_new_sub_path(_impl->cr);
  cairo_arc(_impl->cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_fill(_impl->cr);
}

void ZORPltPngPainter::StrokeCircle(const ZORPltPoint& c, double r, const ZORPltPen& pen) {
  Pen(_impl->cr, pen);
  cairo_new_sub_path(_impl->cr);
  cairo_arc(_impl->cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_stroke(_impl->cr);
}

void ZORPltPngPainter::DrawText(const ZORPltText& t) {
  cairo_t* cr = _impl->cr;
  // Keeps the shift, rotation and font of this text from reaching later shapes.
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, t.size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, t.text.c_str(), &ext);
  // Cairo draws from the left end, so text 40 wide starts 20 back for Middle and 40 back for End.
  double shift = t.anchor == ZORPltAnchor::Start    ? 0
                 : t.anchor == ZORPltAnchor::Middle ? ext.x_advance / 2
                                                    : ext.x_advance;
  // With the origin moved to the anchor and then turned, the shift runs along the slanted
  // baseline. Positive cairo angles turn clockwise on screen, hence the minus.
  cairo_translate(cr, t.at.x, t.at.y);
  cairo_rotate(cr, -t.angle * M_PI / 180.0);
  cairo_move_to(cr, -shift, 0);
  Source(cr, t.color);
  cairo_show_text(cr, t.text.c_str());
  cairo_restore(cr);
}

void ZORPltPngPainter::SetClip(const ZORPltRect& r) {
  // cairo_clip can only shrink the current clip, so the old one is dropped first.
  cairo_reset_clip(_impl->cr);
  cairo_rectangle(_impl->cr, r.x, r.y, r.width, r.height);
  cairo_clip(_impl->cr);
}

void ZORPltPngPainter::ResetClip() {
  cairo_reset_clip(_impl->cr);
}

void ZORPltPngPainter::End() {
  // Without a Begin, or on a second End, there is nothing to encode and _png stays as it is.
  if (!_impl->surface) return;
  cairo_surface_flush(_impl->surface);
  if (cairo_surface_write_to_png_stream(_impl->surface, &Append, &_png) != CAIRO_STATUS_SUCCESS)
    _png.clear();
  _impl->Release();
}
