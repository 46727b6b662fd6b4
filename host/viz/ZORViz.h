// Host 3D viewer, headless: a scene of faces, picking, custom representations, cursors.
//
// A scene of planar faces in model millimetres seen from above, picking into pick paths, custom
// representations of line, marker and annotation-text primitives, redraw counting, and cursors
// defined from image names.
//
// Camera: the viewer looks down -Z. Screen pixel (u, v) shows the model point
// (origin.x + u * scale, origin.y + v * scale); the nearest face under a pixel is the one with
// the greatest z there. Mouse positions are kept in fractional pixels so that a test driver can
// point at any model point; the integer form rounds to the nearest pixel.
//
// ZORVizDriver moves the mouse and picks as a user would and hands the point under the mouse
// and its pick path to the dialog engine.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "ZORBase.h"

// A point in model space in single precision (what the viewer's primitives are built from).
struct ZORMathPointf {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  friend bool operator==(const ZORMathPointf&, const ZORMathPointf&) = default;
};
inline ZORMathPointf ZORToPointf(const ZORMathPoint& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}
inline ZORMathPoint ZORToPoint(const ZORMathPointf& p) {
  return {p.x, p.y, p.z};
}

// ---------------------------------------------------------------------------------------------
// Cursors, defined from an image name and a hot spot. Identifiers are positive; 0 means none.
// An empty image name defines nothing and answers 0.
int ZORDlgDefCur(const ZORString& iImage, int iHotX, int iHotY);
// Frees a cursor; unknown or already freed identifiers are ignored.
void ZORDlgFreeCur(int iCursor);
// The image of a defined cursor, empty when the identifier is not defined.
ZORString ZORDlgGetCursorImage(int iCursor);
// How many cursors are defined and not freed.
int ZORDlgGetCursorCount();

// ---------------------------------------------------------------------------------------------
// Graphic attributes of a primitive in a representation: eight bytes, kept as given.
class ZORGraphicAttributeSet {
 public:
  ZORGraphicAttributeSet() = default;
  explicit ZORGraphicAttributeSet(const std::array<unsigned char, 8>& iBytes) : _bytes(iBytes) {}
  // Copies iCount (at most 8) bytes; the rest stay 0.
  ZORGraphicAttributeSet(const unsigned char* iBytes, int iCount);
  const std::array<unsigned char, 8>& GetBytes() const { return _bytes; }
  // The bytes in upper-case hexadecimal separated by blanks, "01 14 04 F9 FF 00 00 00".
  std::string ToHex() const;
  friend bool operator==(const ZORGraphicAttributeSet&, const ZORGraphicAttributeSet&) = default;

 private:
  std::array<unsigned char, 8> _bytes{};
};

// Base of the primitives a representation draws.
class ZORGraphicPrimitive {
 public:
  virtual ~ZORGraphicPrimitive() = default;
  // "Line", "Marker" or "AnnotationText".
  virtual const char* GetKind() const = 0;
  // One line describing the primitive, without the line end.
  virtual void Dump(std::ostream& os) const = 0;
};

// A line through points. iPoints holds iPointCount points as x, y, z triples; they are copied.
// iAllocMode is kept for the caller; iLineType 0 joins the points in order, 1 joins them in
// separate pairs.
class ZOR3DLineGP : public ZORGraphicPrimitive {
 public:
  ZOR3DLineGP(const float* iPoints, int iPointCount, int iAllocMode = 1, int iLineType = 0);
  const char* GetKind() const override { return "Line"; }
  void Dump(std::ostream& os) const override;
  const std::vector<ZORMathPointf>& GetPoints() const { return _points; }
  int GetAllocMode() const { return _allocMode; }
  int GetLineType() const { return _lineType; }

 private:
  std::vector<ZORMathPointf> _points;
  int _allocMode;
  int _lineType;
};

// Markers of one symbol on points (x, y, z triples, copied).
class ZOR3DMarkerGP : public ZORGraphicPrimitive {
 public:
  ZOR3DMarkerGP(const float* iPoints, int iPointCount, int iSymbol, int iAllocMode = 1);
  const char* GetKind() const override { return "Marker"; }
  void Dump(std::ostream& os) const override;
  const std::vector<ZORMathPointf>& GetPoints() const { return _points; }
  int GetSymbol() const { return _symbol; }
  int GetAllocMode() const { return _allocMode; }

 private:
  std::vector<ZORMathPointf> _points;
  int _symbol;
  int _allocMode;
};

// A text at a point, placed by its anchor point. A size of 0 uses the viewer's text size.
class ZOR3DAnnotationTextGP : public ZORGraphicPrimitive {
 public:
  ZOR3DAnnotationTextGP(const ZORMathPointf& iPoint, const ZORUnicodeString& iText,
                        int iAnchorPoint, float iSize = 0.0f, int iFontIndex = 1,
                        bool iFramed = false);
  const char* GetKind() const override { return "AnnotationText"; }
  void Dump(std::ostream& os) const override;
  const ZORMathPointf& GetPoint() const { return _point; }
  const ZORUnicodeString& GetText() const { return _text; }
  int GetAnchorPoint() const { return _anchorPoint; }
  float GetSize() const { return _size; }
  int GetFontIndex() const { return _fontIndex; }
  bool IsFramed() const { return _framed; }

 private:
  ZORMathPointf _point;
  ZORUnicodeString _text;
  int _anchorPoint;
  float _size;
  int _fontIndex;
  bool _framed;
};

// A custom representation: primitives with their graphic attributes, in the order added. The
// representation owns its primitives.
class ZOR3DCustomRep : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZOR3DCustomRep)
 public:
  ZOR3DCustomRep();
  ~ZOR3DCustomRep() override;

  // Takes ownership of iPrimitive. E_INVALIDARG for null.
  HRESULT AddGP(ZORGraphicPrimitive* iPrimitive,
                const ZORGraphicAttributeSet& iAttributes = ZORGraphicAttributeSet());
  int GetGPCount() const { return static_cast<int>(_items.size()); }
  // 1-based; null (and default attributes) outside 1..GetGPCount().
  ZORGraphicPrimitive* GetGP(int iPosition) const;
  ZORGraphicAttributeSet GetGPAttributes(int iPosition) const;
  // The first primitive of type T, or null.
  template <class T>
  T* FindGP() const {
    for (const Item& item : _items)
      if (auto* p = dynamic_cast<T*>(item.primitive.get())) return p;
    return nullptr;
  }
  // One line per primitive, each ended by "\n", with its attributes in brackets.
  void Dump(std::ostream& os) const;

  // How many representations exist (leak checks in tests).
  static int GetLiveCount();

 private:
  struct Item {
    std::unique_ptr<ZORGraphicPrimitive> primitive;
    ZORGraphicAttributeSet attributes;
  };
  std::vector<Item> _items;
};
ZOR_DECLARE_VAR(ZOR3DCustomRep)

// ---------------------------------------------------------------------------------------------
// A picked path: the objects of the picked face, root first, and the point where the pick ray
// met it, in model coordinates.
class ZORPickPath : public ZORPathElement {
  ZOR_DECLARE_CLASS(ZORPickPath)
 public:
  ZORPickPath(const ZORListValZORBaseUnknown_var& iElements, const ZORMathPoint& iIntersection,
              int iFaceId);
  void GetGlobalIntersection(ZORMathPointf& oPoint) const { oPoint = ZORToPointf(_intersection); }
  void GetGlobalIntersection(ZORMathPoint& oPoint) const { oPoint = _intersection; }
  // The scene face picked.
  int GetFaceId() const { return _faceId; }

 private:
  ZORMathPoint _intersection;
  int _faceId;
};
ZOR_DECLARE_VAR(ZORPickPath)

// The result of a pick: paths, best first.
class ZORPickPathList {
 public:
  int GetPathCount() const { return static_cast<int>(_paths.size()); }
  // The paths as an array of GetPathCount() pointers, null when the list is empty. Valid until
  // the list changes.
  ZORPickPath** GetPathList() { return _raw.empty() ? nullptr : _raw.data(); }
  // 1-based; null outside 1..GetPathCount().
  ZORPickPath* GetPath(int iPosition) const;
  void AddPath(ZORPickPath* iPath);
  void Clear();

 private:
  std::vector<ZORPickPath_var> _paths;
  std::vector<ZORPickPath*> _raw;
};

enum ZORPickingStyle {
  ZORPickFaces = 0,   // faces under the window; the point lies on the face
  ZORPickPoints = 1,  // face vertices inside the window; the point is the vertex
};

// ---------------------------------------------------------------------------------------------
class ZORVizViewer : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORVizViewer)
 public:
  ZORVizViewer();
  ~ZORVizViewer() override;

  // The viewer the user works in, or null. The current viewer is not owned: it stops being
  // current when it is destroyed.
  static ZORVizViewer* GetCurrentViewer();
  static void SetCurrentViewer(ZORVizViewer* iViewer);

  // Camera: model millimetres per pixel and the model point shown at pixel (0, 0).
  void SetCamera(double iScale, const ZORMathPoint& iOrigin);
  double GetScale() const { return _scale; }
  // The point of the plane z = 0 shown at pixel (u, v), and back. Once the view is turned
  // (SetViewAngles), the plane through the origin facing the eye.
  ZORMathPoint ScreenToModel(double iU, double iV) const;
  void ModelToScreen(const ZORMathPoint& iPoint, double& oU, double& oV) const;
  // Turns the view (an orbit): the model is turned by iYaw about its Z axis, then by iPitch
  // about the screen's horizontal axis, in radians; (0, 0), the default, looks down -Z. The
  // camera origin, picks and screen positions are then in the turned frame; picked points are
  // still reported in model coordinates. Non-finite angles are ignored.
  void SetViewAngles(double iYaw, double iPitch);
  void GetViewAngles(double& oYaw, double& oPitch) const;
  // A model point in the turned frame (x, y along the screen, z towards the eye), and back.
  ZORMathPoint ToView(const ZORMathPoint& iPoint) const;
  ZORMathPoint FromView(const ZORMathPoint& iPoint) const;

  // Mouse position in pixels.
  void SetMousePosition(double iU, double iV);
  void GetMousePosition(int& oU, int& oV) const;
  void GetMousePosition(float& oU, float& oV) const;
  void GetMousePosition(double& oU, double& oV) const {
    oU = _mouseU;
    oV = _mouseV;
  }
  // Side of the square pick window around the mouse, in pixels (5 by default, at least 1).
  int GetPickWindowSize() const { return _pickWindowSize; }
  void SetPickWindowSize(int iPixels);

  // Scene. A face is a planar polygon of at least three vertices in model millimetres, with the
  // path of the objects it shows (may be null: its picks have no elements). Answers the face's
  // identifier, or 0 when the polygon is not a planar polygon.
  int AddFace(const std::vector<ZORMathPoint>& iPolygon, ZORPathElement* iPath);
  // An axis-aligned rectangle at height iZ.
  int AddRectangle(double iXMin, double iYMin, double iXMax, double iYMax, double iZ,
                   ZORPathElement* iPath);
  bool RemoveFace(int iFaceId);
  // Hidden faces are drawn and picked only when a pick asks for hidden faces.
  bool SetFaceVisible(int iFaceId, bool iVisible);
  void ClearScene();
  int GetFaceCount() const { return static_cast<int>(_faces.size()); }
  // Face 1..GetFaceCount() in the order added (what a rendering backend draws); false, the
  // outputs untouched, outside that range.
  bool GetFace(int iPosition, int& oFaceId, std::vector<ZORMathPoint>& oPolygon,
               bool& oVisible) const;

  // Picks in the window of iWidth x iHeight pixels centred on (iU, iV), filling oList (emptied
  // first unless iAppend). iRepPath restricts the pick to faces whose path starts with its
  // elements. iMatrix, when given, is a row-major 4x4 transformation applied to the scene before
  // picking (points are then reported transformed). Options: iFirstOnly keeps the best path
  // only; iSortByDepth orders paths by their distance from the window centre, then nearest to
  // the eye first (otherwise scene order); iPickHidden includes hidden faces; iCentreOnly ignores
  // the window and picks under its centre only. E_INVALIDARG (the list untouched) for a
  // position or window size that is not finite, or a negative window size.
  HRESULT Pick(ZORPickingStyle iStyle, double iU, double iV, float iWidth, float iHeight,
               ZORPickPathList& oList, ZORPathElement* iRepPath = nullptr,
               const double* iMatrix = nullptr, int iFirstOnly = 0, int iAppend = 0,
               int iSortByDepth = 1, int iPickHidden = 0, int iCentreOnly = 0) const;

  // Representations shown, in the order added. The viewer holds a reference on each.
  // AddRep: E_INVALIDARG for null, S_FALSE when already shown. RemoveRep: S_FALSE when the
  // representation is not shown.
  HRESULT AddRep(ZOR3DCustomRep* iRep);
  HRESULT RemoveRep(ZOR3DCustomRep* iRep);
  int GetRepCount() const { return static_cast<int>(_reps.size()); }
  // 1-based; null outside 1..GetRepCount().
  ZOR3DCustomRep* GetRep(int iPosition) const;
  bool IsShown(const ZOR3DCustomRep* iRep) const;

  // The cursor shown over the view: the preselection cursor of the selection agent a pick
  // would reach now (ZORDialogEngine), 0 for the default cursor.
  int GetCursor() const;

  // Redraws the view: counts the request (tests read it) and calls the redraw listeners.
  void Draw();
  int GetRedrawCount() const { return _redrawCount; }
  // A rendering backend repaints from these; a cookie, never 0. A listener may remove itself.
  int AddRedrawListener(std::function<void()> iListener);
  void RemoveRedrawListener(int iCookie);

  // The representations shown and their primitives, as indented text.
  std::string Dump() const;

 private:
  struct Face {
    int id;
    std::vector<ZORMathPoint> polygon;
    ZORPathElement_var path;
    bool visible = true;
  };
  double _scale = 1.0;
  ZORMathPoint _origin;
  double _yaw = 0.0, _pitch = 0.0;
  double _mouseU = 0.0, _mouseV = 0.0;
  int _pickWindowSize = 5;
  std::vector<Face> _faces;
  int _nextFaceId = 1;
  std::vector<ZOR3DCustomRep_var> _reps;
  int _redrawCount = 0;
  std::vector<std::pair<int, std::function<void()>>> _redrawListeners;
  int _nextRedrawCookie = 1;
};
ZOR_DECLARE_VAR(ZORVizViewer)
using ZORViewer = ZORVizViewer;

// ---------------------------------------------------------------------------------------------
// The test driver: the user moves the mouse over a viewer and picks. Each action sets the mouse
// position, picks under it with the viewer's pick window, and hands the dialog engine the
// point under the mouse with its pick path: the first path's intersection when a face is there
// (answers true), otherwise the point of the plane z = 0 under the mouse and no path (false).
// As after every user action, the event loop then runs once.
class ZORVizDriver {
 public:
  static bool MoveMouse(ZORVizViewer& iViewer, double iU, double iV);
  static bool Pick(ZORVizViewer& iViewer, double iU, double iV);
  // The same with the mouse on the pixel that shows the model point (x, y).
  static bool MoveMouseTo(ZORVizViewer& iViewer, const ZORMathPoint& iPoint);
  static bool PickAt(ZORVizViewer& iViewer, const ZORMathPoint& iPoint);
  // What the viewer reports for its current mouse position, without telling anyone.
  static bool GetPointUnderMouse(const ZORVizViewer& iViewer, ZORMathPoint& oPoint,
                                 ZORPickPath_var& oPath);
};
