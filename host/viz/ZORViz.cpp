// The headless 3D viewer: scene, picking, pick paths, custom representations, cursors.
#include "ZORViz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

// Keeps a scene of planar convex faces that can be picked, and beside it a list of custom
// representations that can be dumped as text but take no part in picking. Pick carries a face
// through an optional matrix and the view rotation, tests it in the flat view plane, orders the
// hits and turns them back into model coordinates as ZORPickPath objects. GetPointUnderMouse joins
// the stored mouse position, the pick window and Pick, with ScreenToModel as fallback. The cursor
// table, the count of live representations and the current viewer are function-local statics
// shared by the whole process. Positions passed to the getters start at 1.
ZOR_IMPLEMENT_CLASS(ZOR3DCustomRep, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORPickPath, ZORPathElement)
ZOR_IMPLEMENT_CLASS(ZORVizViewer, ZORBaseUnknown)

namespace {
std::string Num(double v) {
  char buffer[32];
  // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; the longest result fits the
  // buffer easily.
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string Text(const ZORMathPointf& p) {
  return "(" + Num(p.x) + " " + Num(p.y) + " " + Num(p.z) + ")";
}

// The count is in points, not floats: a count of 2 reads iPoints[0] to iPoints[5]. A null pointer
// gives an empty list.
std::vector<ZORMathPointf> CopyPoints(const float* iPoints, int iCount) {
  std::vector<ZORMathPointf> points;
  for (int i = 0; iPoints && i < iCount; ++i)
    points.push_back({iPoints[3 * i], iPoints[3 * i + 1], iPoints[3 * i + 2]});
  return points;
}

void DumpPoints(std::ostream& os, const std::vector<ZORMathPointf>& iPoints) {
  for (const ZORMathPointf& p : iPoints) os << " " << Text(p);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
namespace {
// Ids only go up and are not reused after a free, so a stale id cannot come to mean another image.
// 0 stays out of use as the failure value.
struct CursorTable {
  std::map<int, ZORString> images;
  int next = 1;
};
CursorTable& Cursors() {
  static CursorTable table;
  return table;
}
}  // namespace

int ZORDlgDefCur(const ZORString& iImage, int, int) {
  if (iImage.IsEmpty()) return 0;
  CursorTable& table = Cursors();
  int id = table.next++;
  table.images[id] = iImage;
  return id;
}

void ZORDlgFreeCur(int iCursor) {
  Cursors().images.erase(iCursor);
}

// Empty images are refused when a cursor is defined, so an empty result means that the id is
// unknown or freed.
ZORString ZORDlgGetCursorImage(int iCursor) {
  auto it = Cursors().images.find(iCursor);
  return it == Cursors().images.end() ? ZORString() : it->second;
}

int ZORDlgGetCursorCount() {
  return static_cast<int>(Cursors().images.size());
}

// ---------------------------------------------------------------------------------------------
ZORGraphicAttributeSet::ZORGraphicAttributeSet(const unsigned char* iBytes, int iCount) {
  // Input past the eighth byte is ignored; with fewer bytes, or a null pointer, the remaining ones
  // keep their initial value.
  for (int i = 0; iBytes && i < iCount && i < 8; ++i) _bytes[static_cast<size_t>(i)] = iBytes[i];
}

std::string ZORGraphicAttributeSet::ToHex() const {
  std::string hex;
  char buffer[4];
  for (unsigned char b : _bytes) {
    // Two digits and the terminator fit the buffer; bytes 10 and 255 give "0A FF".
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    if (!hex.empty()) hex += ' ';
    hex += buffer;
  }
  return hex;
}

// The points are copied whatever iAllocMode says, so the caller's array need not outlive this
// call.
ZOR3DLineGP::ZOR3DLineGP(const float* iPoints, int iPointCount, int iAllocMode, int iLineType)
    : _points(CopyPoints(iPoints, iPointCount)), _allocMode(iAllocMode), _lineType(iLineType) {}

void ZOR3DLineGP::Dump(std::ostream& os) const {
  os << "Line type " << _lineType << " through";
  DumpPoints(os, _points);
}

// The symbol comes before the allocation mode here, while ZOR3DLineGP takes the allocation mode
// first. Both are plain ints, so the compiler does not notice a swap.
ZOR3DMarkerGP::ZOR3DMarkerGP(const float* iPoints, int iPointCount, int iSymbol, int iAllocMode)
    : _points(CopyPoints(iPoints, iPointCount)), _symbol(iSymbol), _allocMode(iAllocMode) {}

void ZOR3DMarkerGP::Dump(std::ostream& os) const {
  os << "Marker symbol " << _symbol << " on";
  DumpPoints(os, _points);
}

ZOR3DAnnotationTextGP::ZOR3DAnnotationTextGP(const ZORMathPointf& iPoint,
                                             const ZORUnicodeString& iText, int iAnchorPoint,
                                             float iSize, int iFontIndex, bool iFramed)
    : _point(iPoint),
      _text(iText),
      _anchorPoint(iAnchorPoint),
      _size(iSize),
      _fontIndex(iFontIndex),
      _framed(iFramed) {}

void ZOR3DAnnotationTextGP::Dump(std::ostream& os) const {
  os << "AnnotationText \"" << _text << "\" at " << Text(_point) << " anchor " << _anchorPoint
     << " size " << Num(_size) << " font " << _fontIndex << (_framed ? " framed" : "");
}

// ---------------------------------------------------------------------------------------------
namespace {
int& LiveRepCount() {
  static int count = 0;
  return count;
}
}  // namespace

// Paired with the decrement in the destructor, so GetLiveCount shows whether representations are
// still being held somewhere.
ZOR3DCustomRep::ZOR3DCustomRep() {
  ++LiveRepCount();
}
ZOR3DCustomRep::~ZOR3DCustomRep() {
  --LiveRepCount();
}
int ZOR3DCustomRep::GetLiveCount() {
  return LiveRepCount();
}

// Takes ownership: the primitive must come from new, must not be deleted by the caller and must
// not be added twice. The attributes are copied beside it.
HRESULT ZOR3DCustomRep::AddGP(ZORGraphicPrimitive* iPrimitive,
                              const ZORGraphicAttributeSet& iAttributes) {
  if (!iPrimitive) return E_INVALIDARG;
  _items.push_back(Item{std::unique_ptr<ZORGraphicPrimitive>(iPrimitive), iAttributes});
  return S_OK;
}

// The representation keeps ownership of the returned primitive.
ZORGraphicPrimitive* ZOR3DCustomRep::GetGP(int iPosition) const {
  if (iPosition < 1 || iPosition > GetGPCount()) return nullptr;
  return _items[static_cast<size_t>(iPosition - 1)].primitive.get();
}

ZORGraphicAttributeSet ZOR3DCustomRep::GetGPAttributes(int iPosition) const {
  if (iPosition < 1 || iPosition > GetGPCount()) return ZORGraphicAttributeSet();
  return _items[static_cast<size_t>(iPosition - 1)].attributes;
}

void ZOR3DCustomRep::Dump(std::ostream& os) const {
  for (const Item& item : _items) {
    item.primitive->Dump(os);
    os << " [" << item.attributes.ToHex() << "]\n";
  }
}

// ---------------------------------------------------------------------------------------------
ZORPickPath::ZORPickPath(const ZORListValZORBaseUnknown_var& iElements,
                         const ZORMathPoint& iIntersection, int iFaceId)
    : ZORPathElement(iElements), _intersection(iIntersection), _faceId(iFaceId) {}

ZORPickPath* ZORPickPathList::GetPath(int iPosition) const {
  if (iPosition < 1 || iPosition > GetPathCount()) return nullptr;
  return _paths[static_cast<size_t>(iPosition - 1)].get();
}

void ZORPickPathList::AddPath(ZORPickPath* iPath) {
  if (!iPath) return;
  // _paths holds handles and _raw the same pointers in the same order, so the two must be changed
  // together, as Clear does.
  _paths.emplace_back(iPath);
  _raw.push_back(iPath);
}

void ZORPickPathList::Clear() {
  _paths.clear();
  _raw.clear();
}

// ---------------------------------------------------------------------------------------------
namespace {
ZORBaseUnknown_WR& CurrentViewer() {
  static ZORBaseUnknown_WR viewer;
  return viewer;
}

struct Vec {
  double x, y, z;
};
Vec Sub(const ZORMathPoint& a, const ZORMathPoint& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec& a, const Vec& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Norm(const Vec& a) {
  return std::sqrt(Dot(a, a));
}

// Newell's normal of a polygon (not normalised; zero for a degenerate one).
Vec Normal(const std::vector<ZORMathPoint>& p) {
  Vec n{0, 0, 0};
  // Summing over all edges lets collinear neighbours do no harm. The length of the result is twice
  // the polygon's area: the unit square in z = 0, taken counterclockwise, gives (0, 0, 2).
  for (size_t i = 0; i < p.size(); ++i) {
    const ZORMathPoint& a = p[i];
    const ZORMathPoint& b = p[(i + 1) % p.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// True for a planar, convex polygon with at least three vertices and a non-zero area.
bool IsPlanarConvex(const std::vector<ZORMathPoint>& p) {
  if (p.size() < 3) return false;
  Vec n = Normal(p);
  double area = Norm(n);
  if (area <= 1e-12) return false;
  double extent = 0;
  for (const ZORMathPoint& v : p) extent = std::max(extent, Norm(Sub(v, p[0])));
  // Grows with the farthest vertex from p[0], since rounding errors grow with size too. Dividing
  // the dot product by the normal's length below makes it a true distance from the plane.
  double tolerance = 1e-9 * std::max(1.0, extent);
  for (const ZORMathPoint& v : p)
    if (std::abs(Dot(n, Sub(v, p[0]))) / area > tolerance) return false;
  // The turn at each vertex must not go against the overall normal. Comparing with the polygon's
  // own normal accepts both orientations, and a vertex in the middle of a straight edge passes
  // with a zero turn.
  for (size_t i = 0; i < p.size(); ++i) {
    Vec e1 = Sub(p[(i + 1) % p.size()], p[i]);
    Vec e2 = Sub(p[(i + 2) % p.size()], p[(i + 1) % p.size()]);
    if (Dot(Cross(e1, e2), n) < -tolerance * area) return false;
  }
  return true;
}

struct P2 {
  double x, y;
};

// Convex polygon (projected on XY, either orientation) contains q, boundary included.
bool Contains(const std::vector<P2>& poly, P2 q) {
  bool positive = false, negative = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    P2 a = poly[i], b = poly[(i + 1) % poly.size()];
    // The sign tells on which side of the edge q lies; signs of both kinds mean outside. For the
    // unit square and q = (2, 0.5), the bottom edge gives 0.5 and the right edge -1, so q is
    // outside. Values within 1e-12 of zero count for neither side, which keeps the boundary
    // inside.
    double c = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    if (c > 1e-12) positive = true;
    if (c < -1e-12) negative = true;
  }
  return !(positive && negative);
}

// Sutherland-Hodgman clip of a convex polygon to the rectangle [x0, x1] x [y0, y1].
std::vector<P2> Clip(std::vector<P2> poly, double x0, double x1, double y0, double y1) {
  // Cuts poly against one side of the rectangle and replaces it with the result, so the four calls
  // below build on each other. An empty polygon stays empty.
  auto clipEdge = [&](auto inside, auto cut) {
    std::vector<P2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      P2 a = poly[i], b = poly[(i + 1) % poly.size()];
      bool ina = inside(a), inb = inside(b);
      if (ina) out.push_back(a);
      // Called just when one end is inside and the other is not, so the ends differ in the tested
      // coordinate and atX and atY do not divide by zero.
      if (ina != inb) out.push_back(cut(a, b));
    }
    poly = std::move(out);
  };
  auto atX = [](P2 a, P2 b, double x) {
    // Cutting the edge from (0, 0) to (4, 2) at x = 1 gives y = 0 + 2 * 1 / 4 = 0.5.
    return P2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
  };
  auto atY = [](P2 a, P2 b, double y) {
    return P2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
  };
  clipEdge([&](P2 p) { return p.x >= x0; }, [&](P2 a, P2 b) { return atX(a, b, x0); });
  clipEdge([&](P2 p) { return p.x <= x1; }, [&](P2 a, P2 b) { return atX(a, b, x1); });
  clipEdge([&](P2 p) { return p.y >= y0; }, [&](P2 a, P2 b) { return atY(a, b, y0); });
  clipEdge([&](P2 p) { return p.y <= y1; }, [&](P2 a, P2 b) { return atY(a, b, y1); });
  return poly;
}

// The point of the polygon's boundary nearest to q.
P2 NearestOnBoundary(const std::vector<P2>& poly, P2 q) {
  // The polygon must not be empty; Pick checks this before calling.
  P2 best = poly[0];
  double bestD = INFINITY;
  for (size_t i = 0; i < poly.size(); ++i) {
    P2 a = poly[i], b = poly[(i + 1) % poly.size()];
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // Clamping keeps the point on the edge: for (0, 0) to (4, 0) and q = (6, 3), t is 24 / 16 =
    // 1.5, cut to 1, giving (4, 0). Clipping can leave edges of zero length, for which the start
    // point is used.
    double t = len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    P2 c{a.x + t * dx, a.y + t * dy};
    double d = std::hypot(c.x - q.x, c.y - q.y);
    if (d < bestD) bestD = d, best = c;
  }
  return best;
}

ZORMathPoint Transform(const double* m, const ZORMathPoint& p) {
  // A null matrix means identity. Otherwise the sixteen values are read row by row, with the
  // translation in m[3], m[7] and m[11].
  if (!m) return p;
  double x = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
  double y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
  double z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
  double w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
  // With a last row of 0 0 0 1, w is 1 and the division is skipped; a w of 0 leaves the
  // coordinates undivided.
  if (w != 0 && w != 1) x /= w, y /= w, z /= w;
  return {x, y, z};
}

// A null prefix matches every path, while a null path matches nothing but a null prefix. Pick uses
// this to limit itself to faces below iRepPath.
bool StartsWith(ZORPathElement* iPath, ZORPathElement* iPrefix) {
  if (!iPrefix) return true;
  int n = iPrefix->GetSize();
  if (!iPath || iPath->GetSize() < n) return false;
  for (int i = 1; i <= n; ++i)
    if ((*iPath)[i] != (*iPrefix)[i]) return false;
  return true;
}

// A face added without a path gives an empty list, so its pick path has no elements but still
// carries the face id.
ZORListValZORBaseUnknown_var Elements(ZORPathElement* iPath) {
  ZORListValZORBaseUnknown_var elements;
  for (int i = 1; iPath && i <= iPath->GetSize(); ++i)
    elements.Append(ZORBaseUnknown_var((*iPath)[i]));
  return elements;
}
}  // namespace

ZORVizViewer::ZORVizViewer() = default;
ZORVizViewer::~ZORVizViewer() = default;

// The cast of a null Peek result is null, so callers must expect to get no viewer.
ZORVizViewer* ZORVizViewer::GetCurrentViewer() {
  return dynamic_cast<ZORVizViewer*>(CurrentViewer().Peek());
}

void ZORVizViewer::SetCurrentViewer(ZORVizViewer* iViewer) {
  CurrentViewer() = iViewer;
}

void ZORVizViewer::SetCamera(double iScale, const ZORMathPoint& iOrigin) {
  // ModelToScreen divides by the scale, so a value that is not positive and finite is dropped and
  // the old one kept. The origin is still applied.
  if (iScale > 0 && std::isfinite(iScale)) _scale = iScale;
  _origin = iOrigin;
}

// The scale is model units per pixel and the point lies on the view plane at depth 0. Unrotated,
// with origin x = 10 and scale 0.5, iU = 4 gives x = 12, and ModelToScreen turns 12 back into 4.
ZORMathPoint ZORVizViewer::ScreenToModel(double iU, double iV) const {
  return FromView({_origin.x + iU * _scale, _origin.y + iV * _scale, 0.0});
}

void ZORVizViewer::ModelToScreen(const ZORMathPoint& iPoint, double& oU, double& oV) const {
  const ZORMathPoint view = ToView(iPoint);
  oU = (view.x - _origin.x) / _scale;
  oV = (view.y - _origin.y) / _scale;
}

void ZORVizViewer::SetViewAngles(double iYaw, double iPitch) {
  // Both angles are taken or neither, so one bad value cannot leave a mixed view.
  if (!std::isfinite(iYaw) || !std::isfinite(iPitch)) return;
  _yaw = iYaw;
  _pitch = iPitch;
}

void ZORVizViewer::GetViewAngles(double& oYaw, double& oPitch) const {
  oYaw = _yaw;
  oPitch = _pitch;
}

// Turns by yaw about Z first and then by pitch about X, in radians. With both angles at zero the
// point is returned unchanged, free of rounding.
ZORMathPoint ZORVizViewer::ToView(const ZORMathPoint& iPoint) const {
  if (_yaw == 0.0 && _pitch == 0.0) return iPoint;
  const double cy = std::cos(_yaw), sy = std::sin(_yaw);
  const double cp = std::cos(_pitch), sp = std::sin(_pitch);
  const double x = cy * iPoint.x - sy * iPoint.y, y = sy * iPoint.x + cy * iPoint.y;
  return {x, cp * y - sp * iPoint.z, sp * y + cp * iPoint.z};
}

// The exact inverse of ToView, undoing pitch before yaw. A change to the order or signs in one
// must be mirrored in the other, or picked points will no longer lie on their faces.
ZORMathPoint ZORVizViewer::FromView(const ZORMathPoint& iPoint) const {
  if (_yaw == 0.0 && _pitch == 0.0) return iPoint;
  const double cy = std::cos(_yaw), sy = std::sin(_yaw);
  const double cp = std::cos(_pitch), sp = std::sin(_pitch);
  const double y = cp * iPoint.y + sp * iPoint.z, z = -sp * iPoint.y + cp * iPoint.z;
  return {cy * iPoint.x + sy * y, -sy * iPoint.x + cy * y, z};
}

void ZORVizViewer::SetMousePosition(double iU, double iV) {
  _mouseU = iU;
  _mouseV = iV;
}

void ZORVizViewer::GetMousePosition(int& oU, int& oV) const {
  // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
  oU = static_cast<int>(std::lround(_mouseU));
  oV = static_cast<int>(std::lround(_mouseV));
}

void ZORVizViewer::GetMousePosition(float& oU, float& oV) const {
  oU = static_cast<float>(_mouseU);
  oV = static_cast<float>(_mouseV);
}

void ZORVizViewer::SetPickWindowSize(int iPixels) {
  _pickWindowSize = std::max(1, iPixels);
}

int ZORVizViewer::AddFace(const std::vector<ZORMathPoint>& iPolygon, ZORPathElement* iPath) {
  // This has to precede IsPlanarConvex: comparisons with NaN are false, so a polygon with NaN
  // coordinates would pass its tests. A result of 0 means the face was refused.
  for (const ZORMathPoint& p : iPolygon)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 0;
  if (!IsPlanarConvex(iPolygon)) return 0;
  int id = _nextFaceId++;
  _faces.push_back(Face{id, iPolygon, ZORPathElement_var(iPath), true});
  return id;
}

int ZORVizViewer::AddRectangle(double iXMin, double iYMin, double iXMax, double iYMax, double iZ,
                               ZORPathElement* iPath) {
  // Swapped minimum and maximum values are fine, as AddFace accepts both orientations. A rectangle
  // without width or height has no area and gives 0.
  return AddFace({{iXMin, iYMin, iZ}, {iXMax, iYMin, iZ}, {iXMax, iYMax, iZ}, {iXMin, iYMax, iZ}},
                 iPath);
}

bool ZORVizViewer::RemoveFace(int iFaceId) {
  auto it =
      std::find_if(_faces.begin(), _faces.end(), [&](const Face& f) { return f.id == iFaceId; });
  if (it == _faces.end()) return false;
  _faces.erase(it);
  return true;
}

bool ZORVizViewer::SetFaceVisible(int iFaceId, bool iVisible) {
  for (Face& f : _faces)
    if (f.id == iFaceId) {
      f.visible = iVisible;
      return true;
    }
  return false;
}

void ZORVizViewer::ClearScene() {
  // _nextFaceId is not reset, so ids from before the clear do not match new faces. The
  // representations stay.
  _faces.clear();
}

// Takes a position in the list, not a face id; removing a face shifts the positions after it. The
// outputs are untouched on false.
bool ZORVizViewer::GetFace(int iPosition, int& oFaceId, std::vector<ZORMathPoint>& oPolygon,
                           bool& oVisible) const {
  if (iPosition < 1 || iPosition > GetFaceCount()) return false;
  const Face& face = _faces[static_cast<size_t>(iPosition - 1)];
  oFaceId = face.id;
  oPolygon = face.polygon;
  oVisible = face.visible;
  return true;
}

void ZORVizViewer::Draw() {
  // Raised before the listeners run, so one that reads the count already sees this redraw.
  ++_redrawCount;
  // A listener may remove listeners (itself included).
  auto listeners = _redrawListeners;
  // Looking the cookie up in the current list skips listeners removed by an earlier callback;
  // those added meanwhile wait for the next Draw.
  for (const auto& [cookie, listener] : listeners) {
    const int id = cookie;
    if (std::any_of(_redrawListeners.begin(), _redrawListeners.end(),
                    [id](const auto& l) { return l.first == id; }))
      listener();
  }
}

int ZORVizViewer::AddRedrawListener(std::function<void()> iListener) {
  if (!iListener) return 0;
  _redrawListeners.emplace_back(_nextRedrawCookie, std::move(iListener));
  return _nextRedrawCookie++;
}

void ZORVizViewer::RemoveRedrawListener(int iCookie) {
  std::erase_if(_redrawListeners, [iCookie](const auto& l) { return l.first == iCookie; });
}

// The position and window size are in pixels, converted with the camera scale. Finding nothing is
// still S_OK. Invalid numbers are refused before oList is cleared, so on E_INVALIDARG it keeps its
// old contents.
HRESULT ZORVizViewer::Pick(ZORPickingStyle iStyle, double iU, double iV, float iWidth,
                           float iHeight, ZORPickPathList& oList, ZORPathElement* iRepPath,
                           const double* iMatrix, int iFirstOnly, int iAppend, int iSortByDepth,
                           int iPickHidden, int iCentreOnly) const {
  if (!std::isfinite(iU) || !std::isfinite(iV) || !std::isfinite(iWidth) ||
      !std::isfinite(iHeight) || iWidth < 0 || iHeight < 0)
    return E_INVALIDARG;
  if (!iAppend) oList.Clear();
  // Everything below is in the turned frame; hits go back to model coordinates.
  ZORMathPoint centre{_origin.x + iU * _scale, _origin.y + iV * _scale, 0.0};
  // Half the window in model units: a width of 8 pixels at scale 0.5 gives 2.
  double hw = iCentreOnly ? 0.0 : 0.5 * iWidth * _scale;
  double hh = iCentreOnly ? 0.0 : 0.5 * iHeight * _scale;
  // Slack for the vertex test, so a vertex right at the centre is still found after rounding when
  // the window has no size.
  const double eps = 1e-9 * std::max(1.0, _scale);

  // distance is measured in the view plane from the window centre. z is the depth towards the
  // viewer, so a larger z is nearer. The face pointers stay valid because _faces does not change
  // during the pick.
  struct Hit {
    double distance, z;
    ZORMathPoint point;
    const Face* face;
  };
  std::vector<Hit> hits;
  for (const Face& face : _faces) {
    if ((!face.visible && !iPickHidden) || !StartsWith(face.path, iRepPath)) continue;
    std::vector<ZORMathPoint> polygon;
    // The matrix acts in model coordinates and so comes before the view rotation.
    for (const ZORMathPoint& p : face.polygon) polygon.push_back(ToView(Transform(iMatrix, p)));

    // In this style a face gives at most one hit, its vertex closest to the centre; on equal
    // distance the one nearer the viewer wins. The inside of the face does not count.
    if (iStyle == ZORPickPoints) {
      const ZORMathPoint* best = nullptr;
      double bestD = INFINITY;
      for (const ZORMathPoint& v : polygon) {
        if (std::abs(v.x - centre.x) > hw + eps || std::abs(v.y - centre.y) > hh + eps) continue;
        double d = std::hypot(v.x - centre.x, v.y - centre.y);
        // The first vertex counts even when its distance overflows to infinity.
        if (!best || d < bestD || (d == bestD && v.z > best->z)) bestD = d, best = &v;
      }
      if (best) hits.push_back(Hit{bestD, best->z, *best, &face});
      continue;
    }

    // A face seen edge-on cannot be hit by a ray looking down -Z.
    Vec n = Normal(polygon);
    // Comparing with the normal's length makes the test independent of the face's size. It also
    // keeps zAt from dividing by zero.
    if (std::abs(n.z) <= 1e-12 * Norm(n)) continue;
    auto zAt = [&](double x, double y) {
      const ZORMathPoint& o = polygon[0];
      // Solves the plane equation for z. With normal (1, 0, 1) through (0, 0, 5), x = 2 gives 5 -
      // 2 / 1 = 3.
      return o.z - (n.x * (x - o.x) + n.y * (y - o.y)) / n.z;
    };
    std::vector<P2> flat;
    for (const ZORMathPoint& p : polygon) flat.push_back({p.x, p.y});
    P2 c{centre.x, centre.y};
    if (Contains(flat, c)) {
      double z = zAt(c.x, c.y);
      hits.push_back(Hit{0.0, z, {c.x, c.y, z}, &face});
      continue;
    }
    if (iCentreOnly) continue;
    // The centre misses the face here, but the window around it may still touch it; an empty
    // result means it does not.
    std::vector<P2> inWindow = Clip(flat, c.x - hw, c.x + hw, c.y - hh, c.y + hh);
    if (inWindow.empty()) continue;
    // The centre lies outside the face and so outside the clipped part too, which means the
    // closest point is on the boundary.
    P2 q = NearestOnBoundary(inWindow, c);
    double z = zAt(q.x, q.y);
    hits.push_back(Hit{std::hypot(q.x - c.x, q.y - c.y), z, {q.x, q.y, z}, &face});
  }

  // Depth decides only between equal distances. Faces under the centre all have distance 0, so the
  // frontmost comes first: hits with distance and z of (0, 1), (0, 5), (2, 9) end up as (0, 5),
  // (0, 1), (2, 9). Without sorting, hits stay in scene order.
  if (iSortByDepth)
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.z > b.z;
    });
  // Cuts after sorting, so the best hit is the one kept. Paths already in oList from an append are
  // not affected.
  if (iFirstOnly && hits.size() > 1) hits.resize(1);
  // FromView undoes the view rotation but not iMatrix, so the reported point is where the matrix
  // put the face.
  for (const Hit& hit : hits)
    oList.AddPath(ZORPickPath_var::Adopt(
        new ZORPickPath(Elements(hit.face->path), FromView(hit.point), hit.face->id)));
  return S_OK;
}

HRESULT ZORVizViewer::AddRep(ZOR3DCustomRep* iRep) {
  if (!iRep) return E_INVALIDARG;
  // A representation is listed once; adding it again returns S_FALSE, which is still a success
  // code.
  if (IsShown(iRep)) return S_FALSE;
  _reps.emplace_back(iRep);
  return S_OK;
}

HRESULT ZORVizViewer::RemoveRep(ZOR3DCustomRep* iRep) {
  auto it = std::find_if(_reps.begin(), _reps.end(),
                         [&](const ZOR3DCustomRep_var& r) { return r.get() == iRep; });
  if (!iRep || it == _reps.end()) return S_FALSE;
  ZOR3DCustomRep_var keep = *it;  // released after the list no longer holds it
  _reps.erase(it);
  return S_OK;
}

ZOR3DCustomRep* ZORVizViewer::GetRep(int iPosition) const {
  if (iPosition < 1 || iPosition > GetRepCount()) return nullptr;
  return _reps[static_cast<size_t>(iPosition - 1)].get();
}

bool ZORVizViewer::IsShown(const ZOR3DCustomRep* iRep) const {
  return iRep && std::any_of(_reps.begin(), _reps.end(),
                             [&](const ZOR3DCustomRep_var& r) { return r.get() == iRep; });
}

std::string ZORVizViewer::Dump() const {
  std::ostringstream os;
  for (size_t i = 0; i < _reps.size(); ++i) {
    os << "Rep " << i + 1 << "\n";
    std::ostringstream body;
    _reps[i]->Dump(body);
    // The text goes through its own stream so that each line can be indented by two spaces. The
    // numbers in the "Rep" lines match the positions GetRep takes.
    std::istringstream lines(body.str());
    for (std::string line; std::getline(lines, line);) os << "  " << line << "\n";
  }
  return os.str();
}

// ---------------------------------------------------------------------------------------------
bool ZORVizDriver::GetPointUnderMouse(const ZORVizViewer& iViewer, ZORMathPoint& oPoint,
                                      ZORPickPath_var& oPath) {
  double u = 0, v = 0;
  iViewer.GetMousePosition(u, v);
  float size = static_cast<float>(iViewer.GetPickWindowSize());
  ZORPickPathList list;
  // The status can be ignored: if the pick is refused, the list stays empty and the fallback below
  // applies.
  iViewer.Pick(ZORPickFaces, u, v, size, size, list);
  // The list goes away on return, so the caller's handle is what keeps the path alive.
  oPath = list.GetPath(1);
  if (oPath) {
    oPath->GetGlobalIntersection(oPoint);
    return true;
  }
  // With no face hit, oPath is null and the point is taken on the view plane at depth 0, so oPoint
  // is set in both cases.
  oPoint = iViewer.ScreenToModel(u, v);
  return false;
}
