// The 3D view: the headless viewer drawn with QPainter, its mouse input sent to ZORVizDriver.
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ZORVidQt.h"

namespace {

// Gives the point in the widget pixels that the mouse handlers also pass to the viewer, so drawing
// and picking use the same coordinates.
QPointF ToScreen(const ZORVizViewer& iViewer, const ZORMathPoint& iPoint) {
  double u = 0, v = 0;
  iViewer.ModelToScreen(iPoint, u, v);
  return {u, v};
}

QPointF ToScreen(const ZORVizViewer& iViewer, const ZORMathPointf& iPoint) {
  return ToScreen(iViewer, ZORToPoint(iPoint));
}

// Faces are shaded by height, higher faces lighter, so stacked faces stay apart.
QColor FaceColor(double iZ, double iZMin, double iZMax) {
  // Brightness runs from 0.55 to 0.90: with a depth range of 0 to 10, a face at 5 has t = 0.5 and
  // brightness 0.725. When the faces share one depth the range is zero, and the middle value
  // avoids a division by zero.
  const double t = iZMax > iZMin ? (iZ - iZMin) / (iZMax - iZMin) : 0.5;
  return QColor::fromHsvF(0.58, 0.35, 0.55 + 0.35 * t);
}

// Works in two passes, because shading needs the depth range of the visible faces and drawing
// needs them sorted. GetFace counts from 1, and iHighlighted holds the ids it returns, not those
// indices.
void DrawFaces(QPainter& ioPainter, const ZORVizViewer& iViewer,
               const std::vector<int>& iHighlighted) {
  struct Shown {
    std::vector<ZORMathPoint> polygon;
    double z;
    bool highlighted;
  };
  std::vector<Shown> faces;
  double zMin = std::numeric_limits<double>::max(), zMax = std::numeric_limits<double>::lowest();
  for (int i = 1; i <= iViewer.GetFaceCount(); ++i) {
    int id = 0;
    bool visible = true;
    std::vector<ZORMathPoint> polygon;
    if (!iViewer.GetFace(i, id, polygon, visible) || !visible) continue;
    // The mean over the corners. A polygon without corners skips the loop, so nothing is divided
    // by zero and z stays 0.
    double z = 0;  // depth towards the eye
    for (const ZORMathPoint& p : polygon)
      z += iViewer.ToView(p).z / static_cast<double>(polygon.size());
    zMin = std::min(zMin, z);
    zMax = std::max(zMax, z);
    const bool highlighted =
        std::find(iHighlighted.begin(), iHighlighted.end(), id) != iHighlighted.end();
    faces.push_back({std::move(polygon), z, highlighted});
  }
  // Painter's order: the nearest to the eye (greatest z) last.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Shown& a, const Shown& b) { return a.z < b.z; });
  ioPainter.setPen(QPen(QColor(40, 60, 80), 1.0));
  for (const Shown& face : faces) {
    QPolygonF shape;
    for (const ZORMathPoint& p : face.polygon) shape << ToScreen(iViewer, p);
    ioPainter.setBrush(face.highlighted ? QColor(255, 190, 80) : FaceColor(face.z, zMin, zMax));
    ioPainter.setPen(face.highlighted ? QPen(QColor(200, 110, 0), 2.5)
                                      : QPen(QColor(40, 60, 80), 1.0));
    ioPainter.drawPolygon(shape);
  }
}

// Draws with the pen and brush the caller has set. A primitive of another kind than the three
// tested here draws nothing.
void DrawPrimitive(QPainter& ioPainter, const ZORVizViewer& iViewer,
                   const ZORGraphicPrimitive& iPrimitive) {
  if (auto* line = dynamic_cast<const ZOR3DLineGP*>(&iPrimitive)) {
    const auto& points = line->GetPoints();
    // Type 1 takes the points in separate pairs, the others as one connected line: four points
    // give 0-1 and 2-3, or else 0-1, 1-2 and 2-3.
    const size_t step = line->GetLineType() == 1 ? 2 : 1;
    for (size_t i = 0; i + 1 < points.size(); i += step)
      ioPainter.drawLine(ToScreen(iViewer, points[i]), ToScreen(iViewer, points[i + 1]));
  } else if (auto* marker = dynamic_cast<const ZOR3DMarkerGP*>(&iPrimitive)) {
    // The offsets are in pixels, so the cross keeps its size at every zoom.
    for (const ZORMathPointf& p : marker->GetPoints()) {
      const QPointF c = ToScreen(iViewer, p);
      ioPainter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
      ioPainter.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }
  } else if (auto* text = dynamic_cast<const ZOR3DAnnotationTextGP*>(&iPrimitive)) {
    const QPointF at = ToScreen(iViewer, text->GetPoint()) + QPointF(6, -6);
    const QString shown = QString::fromStdString(text->GetText().str());
    if (text->IsFramed()) {
      // The font's box is relative to the start of the baseline, so it is shifted to where the
      // text is drawn.
      QRectF box = ioPainter.fontMetrics().boundingRect(shown).toRectF().translated(at);
      ioPainter.drawRect(box.adjusted(-3, -2, 3, 2));
    }
    ioPainter.drawText(at, shown);
  }
}

}  // namespace

ZORVidQtViewerWidget::ZORVidQtViewerWidget(ZORVizViewer* iViewer, QWidget* iParent)
    : QWidget(iParent), _viewer(iViewer) {
  // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
  // ZORVizDriver.
  setMouseTracking(true);
  setMinimumSize(200, 150);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);
  // The listener captures this widget, so the cookie is kept for the destructor, which must remove
  // the listener before the widget is gone.
  if (_viewer) _redrawCookie = _viewer->AddRedrawListener([this] { update(); });
}

ZORVidQtViewerWidget::~ZORVidQtViewerWidget() {
  if (_viewer) _viewer->RemoveRedrawListener(_redrawCookie);
}

void ZORVidQtViewerWidget::FitScene() {
  if (!_viewer || width() < 2 || height() < 2) return;
  double xMin = std::numeric_limits<double>::max(), yMin = xMin;
  double xMax = std::numeric_limits<double>::lowest(), yMax = xMax;
  // Hidden faces count too: visible is not tested here, so hiding a face does not change the fit.
  for (int i = 1; i <= _viewer->GetFaceCount(); ++i) {
    int id = 0;
    bool visible = true;
    std::vector<ZORMathPoint> polygon;
    if (!_viewer->GetFace(i, id, polygon, visible)) continue;
    for (const ZORMathPoint& p : polygon) {
      const ZORMathPoint q = _viewer->ToView(p);  // the camera origin is in the turned frame
      xMin = std::min(xMin, q.x), xMax = std::max(xMax, q.x);
      yMin = std::min(yMin, q.y), yMax = std::max(yMax, q.y);
    }
  }
  // No corner was found, so the limits are still crossed. The camera stays as it is and _fitted is
  // not set, which lets a later resize try again.
  if (xMin > xMax) return;
  const double margin = 0.1;
  // Scale is model units per pixel, and the larger one makes both directions fit. An x range of 0
  // to 320 in 400 pixels gives 320 / (400 * 0.8) = 1; the origin is then 160 - 200 = -40, a margin
  // of 40 pixels. The floor of 1e-6 keeps a scene without extent from giving scale 0.
  const double scale = std::max({(xMax - xMin) / (width() * (1 - 2 * margin)),
                                 (yMax - yMin) / (height() * (1 - 2 * margin)), 1e-6});
  const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
  _viewer->SetCamera(scale, {cx - width() / 2.0 * scale, cy - height() / 2.0 * scale, 0});
  _fitted = true;
  _moved = false;
  update();
}

void ZORVidQtViewerWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(250, 250, 252));
  if (!_viewer) return;
  DrawFaces(painter, *_viewer, _highlighted);
  painter.setPen(QPen(QColor(200, 30, 30), 1.5));
  painter.setBrush(Qt::NoBrush);
  for (int r = 1; r <= _viewer->GetRepCount(); ++r) {
    ZOR3DCustomRep* rep = _viewer->GetRep(r);
    for (int i = 1; rep && i <= rep->GetGPCount(); ++i)
      if (ZORGraphicPrimitive* primitive = rep->GetGP(i))
        DrawPrimitive(painter, *_viewer, *primitive);
  }
}

// Ends each pick and hover move. The callback runs last, once the cursor matches the viewer's new
// state.
void ZORVidQtViewerWidget::Done() {
  UpdateCursor();
  update();
  if (_after) _after();
}

void ZORVidQtViewerWidget::mousePressEvent(QMouseEvent* iEvent) {
  if (!_viewer) return;
  if (iEvent->button() == Qt::LeftButton) {
    const QPointF at = iEvent->position();
    // Read before the pick, which may itself change what the viewer waits for.
    const bool free = _viewer->GetCursor() == 0;  // no agent waits for this pick
    ZORVizDriver::Pick(*_viewer, at.x(), at.y());
    Done();
    if (free && _clicked && _viewer) {
      ZORPickPathList picked;
      const int window = _viewer->GetPickWindowSize();
      // Stays 0 when the pick fails or hits nothing, and _clicked is called with that 0 as well.
      int face = 0;
      if (SUCCEEDED(_viewer->Pick(ZORPickFaces, at.x(), at.y(), static_cast<float>(window),
                                  static_cast<float>(window), picked, nullptr, nullptr, 1)) &&
          picked.GetPath(1))
        face = picked.GetPath(1)->GetFaceId();
      _clicked(face);
    }
  } else if (iEvent->button() == Qt::RightButton) {
    // Set on the press already: once a fit has succeeded, resizing then keeps the user's camera.
    _panning = true;
    _moved = true;
    _panFrom = iEvent->position();
  } else if (iEvent->button() == Qt::MiddleButton) {
    _orbiting = true;
    _moved = true;
    _panFrom = iEvent->position();
  }
}

void ZORVidQtViewerWidget::mouseMoveEvent(QMouseEvent* iEvent) {
  if (!_viewer) return;
  if (_panning || _orbiting) {
    const QPointF delta = iEvent->position() - _panFrom;
    // Each event moves the camera by the step since the last one, so the start point must advance
    // with it.
    _panFrom = iEvent->position();
    if (_panning)
      Pan(delta);
    else
      Orbit(delta);
    update();
    return;
  }
  ZORVizDriver::MoveMouse(*_viewer, iEvent->position().x(), iEvent->position().y());
  Done();
}

void ZORVidQtViewerWidget::mouseReleaseEvent(QMouseEvent* iEvent) {
  if (iEvent->button() == Qt::RightButton) _panning = false;
  if (iEvent->button() == Qt::MiddleButton) _orbiting = false;
}

// The scene follows the mouse: the camera origin (in the turned frame) moves against it.
void ZORVidQtViewerWidget::Pan(const QPointF& iDelta) {
  const double scale = _viewer->GetScale();
  // The current origin is found by asking which model point lies at pixel (0, 0). At scale 0.5, a
  // drag of 10 pixels to the right lowers its x by 5.
  const ZORMathPoint origin = _viewer->ToView(_viewer->ScreenToModel(0, 0));
  _viewer->SetCamera(scale, {origin.x - iDelta.x() * scale, origin.y - iDelta.y() * scale, 0});
}

// Half a degree per pixel, about the point shown at the centre, which stays there.
void ZORVidQtViewerWidget::Orbit(const QPointF& iDelta) {
  const double scale = _viewer->GetScale();
  // Must be read before the angles change; afterwards the same pixel stands for another model
  // point.
  const ZORMathPoint centre = _viewer->ScreenToModel(width() / 2.0, height() / 2.0);
  double yaw = 0, pitch = 0;
  _viewer->GetViewAngles(yaw, pitch);
  const double step = std::acos(-1.0) / 360.0;
  _viewer->SetViewAngles(yaw + iDelta.x() * step, pitch + iDelta.y() * step);
  const ZORMathPoint view = _viewer->ToView(centre);
  _viewer->SetCamera(scale, {view.x - width() / 2.0 * scale, view.y - height() / 2.0 * scale, 0});
}

void ZORVidQtViewerWidget::wheelEvent(QWheelEvent* iEvent) {
  if (!_viewer) return;
  // Angle deltas multiply up smoothly: 120 gives a factor of about 0.887 and zooms in, -120 gives
  // about 1.127 and zooms out.
  const double factor = std::pow(0.999, iEvent->angleDelta().y());
  const QPointF at = iEvent->position();
  // The point under the cursor, taken at the old scale. The new origin plus the cursor position
  // times the new scale gives this point again, so it stays under the cursor.
  const ZORMathPoint fixed = _viewer->ToView(_viewer->ScreenToModel(at.x(), at.y()));
  const double scale = _viewer->GetScale() * factor;
  _viewer->SetCamera(scale, {fixed.x - at.x() * scale, fixed.y - at.y() * scale, 0});
  _moved = true;
  update();
}

// Fits until a fit has succeeded, and after that only while the user has not moved the camera.
void ZORVidQtViewerWidget::resizeEvent(QResizeEvent*) {
  if (!_fitted || !_moved) FitScene();
}

void ZORVidQtViewerWidget::SetHighlightedFaces(std::vector<int> iFaceIds) {
  if (iFaceIds == _highlighted) return;
  _highlighted = std::move(iFaceIds);
  update();
}

void ZORVidQtViewerWidget::UpdateCursor() {
  setCursor(_viewer && _viewer->GetCursor() ? Qt::CrossCursor : Qt::ArrowCursor);
}
