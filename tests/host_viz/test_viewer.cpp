// The headless viewer: picking the scene, the mouse, the current viewer, representations, cursors.
#include <gtest/gtest.h>

#include <cmath>

#include "ZORViz.h"

namespace {

// A named scene object, so that tests can tell which face a pick path leads to.
class SceneObject : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(SceneObject)
 public:
  explicit SceneObject(std::string iName) : name(std::move(iName)) {}
  std::string name;
};
ZOR_IMPLEMENT_CLASS(SceneObject, ZORBaseUnknown)

ZORPathElement_var PathOf(ZORBaseUnknown* iRoot, ZORBaseUnknown* iLeaf) {
  auto path = ZORPathElement_var::Adopt(new ZORPathElement);
  path->AddChildElement(iRoot);
  path->AddChildElement(iLeaf);
  return path;
}

std::string LeafName(ZORPathElement* iPath) {
  auto* leaf = iPath ? dynamic_cast<SceneObject*>(iPath->FindLeaf()) : nullptr;
  return leaf ? leaf->name : "";
}

// Camera 0.5 mm per pixel. Faces: "low" [0,10]x[0,10] at z 0, "high" [5,15]x[5,15] at z 2
// (above part of "low"), and "slope", a triangle on the plane z = x - 20.
struct Scene : ::testing::Test {
  ZORBaseUnknown_var part = ZORBaseUnknown_var::Adopt(new SceneObject("part"));
  ZORBaseUnknown_var low = ZORBaseUnknown_var::Adopt(new SceneObject("low"));
  ZORBaseUnknown_var high = ZORBaseUnknown_var::Adopt(new SceneObject("high"));
  ZORBaseUnknown_var slope = ZORBaseUnknown_var::Adopt(new SceneObject("slope"));
  ZORVizViewer_var viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  int lowId = 0, highId = 0, slopeId = 0;

  void SetUp() override {
    viewer->SetCamera(0.5, {0, 0, 0});
    lowId = viewer->AddRectangle(0, 0, 10, 10, 0, PathOf(part, low));
    highId = viewer->AddRectangle(5, 5, 15, 15, 2, PathOf(part, high));
    slopeId = viewer->AddFace({{20, 0, 0}, {30, 0, 10}, {20, 10, 0}}, PathOf(part, slope));
  }

  // Picks with the viewer's window around the pixel showing model (x, y).
  ZORPickPathList PickAt(double x, double y, int iCentreOnly = 0) {
    double u, v;
    viewer->ModelToScreen({x, y, 0}, u, v);
    ZORPickPathList list;
    float size = static_cast<float>(viewer->GetPickWindowSize());
    EXPECT_EQ(S_OK, viewer->Pick(ZORPickFaces, u, v, size, size, list, nullptr, nullptr, 0, 0, 1, 0,
                                 iCentreOnly));
    return list;
  }
};

TEST_F(Scene, PicksTheNearestFaceFirstWithItsIntersectionPoint) {
  struct Case {
    double x, y;
    std::vector<std::string> faces;  // best first
    ZORMathPoint point;              // of the first path
  } cases[] = {
      {2, 2, {"low"}, {2, 2, 0}},
      {7, 7, {"high", "low"}, {7, 7, 2}},  // both under the mouse: the higher one is nearer
      {22, 2, {"slope"}, {22, 2, 2}},      // on the sloped plane z = x - 20
      {10.5, 2, {"low"}, {10, 2, 0}},      // beside the edge, inside the 5 px (2.5 mm) window
      {50, 50, {}, {}},                    // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    ZORPickPathList list = PickAt(c.x, c.y);
    ASSERT_EQ(static_cast<int>(c.faces.size()), list.GetPathCount());
    for (int i = 1; i <= list.GetPathCount(); ++i) {
      EXPECT_EQ(c.faces[static_cast<size_t>(i - 1)], LeafName(list.GetPath(i)));
      EXPECT_EQ(2, list.GetPath(i)->GetSize());
      EXPECT_EQ(part.get(), (*list.GetPath(i))[1]);
    }
    if (c.faces.empty()) {
      EXPECT_EQ(nullptr, list.GetPathList());
      continue;
    }
    ASSERT_NE(nullptr, list.GetPathList());
    ZORMathPoint point;
    list.GetPathList()[0]->GetGlobalIntersection(point);
    EXPECT_NEAR(c.point.x, point.x, 1e-6);
    EXPECT_NEAR(c.point.y, point.y, 1e-6);
    EXPECT_NEAR(c.point.z, point.z, 1e-6);
    ZORMathPointf pointf;
    list.GetPathList()[0]->GetGlobalIntersection(pointf);
    EXPECT_EQ(ZORToPointf(point), pointf);
  }
}

TEST_F(Scene, PickOptions) {
  double u, v;
  viewer->ModelToScreen({7, 7, 0}, u, v);
  ZORPickPathList list;

  // Only the window's centre, not its surroundings.
  EXPECT_EQ(0, PickAt(10.5, 2, /*iCentreOnly*/ 1).GetPathCount());
  // First path only.
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, nullptr, nullptr, 1);
  ASSERT_EQ(1, list.GetPathCount());
  EXPECT_EQ("high", LeafName(list.GetPath(1)));
  // Appending keeps earlier paths; without, the list is emptied first.
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, nullptr, nullptr, 0, 1);
  EXPECT_EQ(3, list.GetPathCount());
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list);
  EXPECT_EQ(2, list.GetPathCount());
  // Scene order instead of depth order.
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ("low", LeafName(list.GetPath(1)));
  // Hidden faces are skipped unless asked for.
  ASSERT_TRUE(viewer->SetFaceVisible(highId, false));
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list);
  ASSERT_EQ(1, list.GetPathCount());
  EXPECT_EQ("low", LeafName(list.GetPath(1)));
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, nullptr, nullptr, 0, 0, 1, 1);
  EXPECT_EQ(2, list.GetPathCount());
  ASSERT_TRUE(viewer->SetFaceVisible(highId, true));
  // A representation path restricts the pick to the faces below it.
  ZORPathElement_var onlyHigh = PathOf(part, high);
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, onlyHigh);
  ASSERT_EQ(1, list.GetPathCount());
  EXPECT_EQ("high", LeafName(list.GetPath(1)));
  // A transformation moves the scene: lifted by 3 mm, the point is reported lifted.
  const double lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1};
  viewer->Pick(ZORPickFaces, u, v, 5, 5, list, nullptr, lift);
  ZORMathPoint point;
  list.GetPath(1)->GetGlobalIntersection(point);
  EXPECT_NEAR(5.0, point.z, 1e-9);
  // Point picking answers the vertex nearest to the centre.
  viewer->ModelToScreen({14.5, 15.5, 0}, u, v);
  viewer->Pick(ZORPickPoints, u, v, 5, 5, list);
  ASSERT_EQ(1, list.GetPathCount());
  list.GetPath(1)->GetGlobalIntersection(point);
  EXPECT_EQ((ZORMathPoint{15, 15, 2}), point);
  // A vertex whose distance to the centre overflows still counts (and does not crash).
  viewer->SetCamera(1e308, {0, 0, 0});
  const double huge[16] = {1e308, 0, 0, 0, 0, 1e308, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(S_OK, viewer->Pick(ZORPickPoints, -1, -1, 4, 4, list, onlyHigh, huge));
  EXPECT_EQ(1, list.GetPathCount());
  viewer->SetCamera(0.5, {0, 0, 0});
  viewer->ModelToScreen({14.5, 15.5, 0}, u, v);
  viewer->Pick(ZORPickPoints, u, v, 5, 5, list);
  // A negative window or a position that is not a number is refused and leaves the list alone.
  EXPECT_EQ(E_INVALIDARG, viewer->Pick(ZORPickFaces, u, v, -1, 5, list));
  EXPECT_EQ(E_INVALIDARG, viewer->Pick(ZORPickFaces, std::nan(""), v, 5, 5, list));
  EXPECT_EQ(1, list.GetPathCount());
}

TEST_F(Scene, SceneRefusesFacesThatAreNotPlanarConvexPolygons) {
  const double nan = std::nan("");
  std::vector<std::vector<ZORMathPoint>> bad = {
      {},
      {{0, 0, 0}, {1, 0, 0}},                        // two vertices
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},             // collinear
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}},  // not planar
      {{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}},  // not convex
      {{0, 0, 0}, {1, 0, 0}, {0, nan, 0}},
  };
  for (const auto& polygon : bad) EXPECT_EQ(0, viewer->AddFace(polygon, nullptr));
  EXPECT_EQ(3, viewer->GetFaceCount());
  // A face without a path gives paths without elements.
  int bare = viewer->AddRectangle(100, 100, 110, 110, 0, nullptr);
  EXPECT_GT(bare, 0);
  ZORPickPathList list = PickAt(105, 105);
  ASSERT_EQ(1, list.GetPathCount());
  EXPECT_EQ(0, list.GetPath(1)->GetSize());
  EXPECT_EQ(bare, list.GetPath(1)->GetFaceId());
  EXPECT_TRUE(viewer->RemoveFace(bare));
  EXPECT_FALSE(viewer->RemoveFace(bare));
  EXPECT_EQ(0, PickAt(105, 105).GetPathCount());
}

TEST_F(Scene, MousePositionAndThePointUnderIt) {
  viewer->SetMousePosition(14.6f, 3.4f);
  int iu = 0, iv = 0;
  float fu = 0, fv = 0;
  viewer->GetMousePosition(iu, iv);
  viewer->GetMousePosition(fu, fv);
  EXPECT_EQ(15, iu);
  EXPECT_EQ(3, iv);
  EXPECT_FLOAT_EQ(14.6f, fu);
  EXPECT_FLOAT_EQ(3.4f, fv);
  EXPECT_EQ(5, viewer->GetPickWindowSize());
  viewer->SetPickWindowSize(0);
  EXPECT_EQ(1, viewer->GetPickWindowSize());

  // Pointing at a model point exactly: the point under the mouse is on the nearest face.
  double u, v;
  viewer->ModelToScreen({7.25, 6.75, 0}, u, v);
  viewer->SetMousePosition(u, v);
  ZORMathPoint point;
  ZORPickPath_var path;
  ASSERT_TRUE(ZORVizDriver::GetPointUnderMouse(*viewer, point, path));
  EXPECT_EQ((ZORMathPoint{7.25, 6.75, 2}), point);
  EXPECT_EQ("high", LeafName(path));
  // Over nothing: the point of the plane z = 0, and no path.
  viewer->ModelToScreen({-20, 40, 0}, u, v);
  viewer->SetMousePosition(u, v);
  EXPECT_FALSE(ZORVizDriver::GetPointUnderMouse(*viewer, point, path));
  EXPECT_EQ((ZORMathPoint{-20, 40, 0}), point);
  EXPECT_EQ(nullptr, path.get());
}

TEST(Viewer, CurrentViewerIsNotOwnedAndEndsWithTheViewer) {
  EXPECT_EQ(nullptr, ZORVizViewer::GetCurrentViewer());
  auto* viewer = new ZORVizViewer;
  ZORVizViewer::SetCurrentViewer(viewer);
  EXPECT_EQ(viewer, ZORViewer::GetCurrentViewer());
  EXPECT_EQ(1u, viewer->GetRefCount());
  viewer->Release();
  EXPECT_EQ(nullptr, ZORVizViewer::GetCurrentViewer());
}

// The rubber band of a length measurement: a text, two markers and a line.
ZOR3DCustomRep* RubberBand() {
  const unsigned char textAttr[8] = {0x01, 0x14, 0x04, 0xF9, 0xFF, 0x00, 0x00, 0x00};
  const unsigned char lineAttr[8] = {0x01, 0x14, 0x04, 0xF6, 0xFF, 0x00, 0x00, 0x00};
  float points[6] = {0, 0, 0, 3, 4, 0};
  auto* rep = new ZOR3DCustomRep;
  rep->AddGP(new ZOR3DAnnotationTextGP({1.5f, 2, 0}, "5mm", 3, 0.0f, 1, false),
             ZORGraphicAttributeSet(textAttr, 8));
  rep->AddGP(new ZOR3DMarkerGP(points, 2, 12, 1), ZORGraphicAttributeSet(lineAttr, 8));
  rep->AddGP(new ZOR3DLineGP(points, 2, 1, 0), ZORGraphicAttributeSet(lineAttr, 8));
  return rep;
}

TEST(Viewer, RepresentationsShownAndTheirPrimitives) {
  int liveBefore = ZOR3DCustomRep::GetLiveCount();
  {
    ZORVizViewer_var viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
    ZOR3DCustomRep_var rep = ZOR3DCustomRep_var::Adopt(RubberBand());
    EXPECT_EQ(E_INVALIDARG, rep->AddGP(nullptr));
    ASSERT_EQ(3, rep->GetGPCount());
    EXPECT_EQ(nullptr, rep->GetGP(4));

    EXPECT_EQ(S_OK, viewer->AddRep(rep));
    EXPECT_EQ(S_FALSE, viewer->AddRep(rep));
    EXPECT_EQ(E_INVALIDARG, viewer->AddRep(nullptr));
    viewer->Draw();
    EXPECT_EQ(1, viewer->GetRedrawCount());
    ASSERT_EQ(1, viewer->GetRepCount());
    EXPECT_TRUE(viewer->IsShown(rep));

    ZOR3DAnnotationTextGP* text = viewer->GetRep(1)->FindGP<ZOR3DAnnotationTextGP>();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("5mm", text->GetText());
    EXPECT_EQ(3, text->GetAnchorPoint());
    EXPECT_EQ("01 14 04 F9 FF 00 00 00", rep->GetGPAttributes(1).ToHex());
    EXPECT_EQ("01 14 04 F6 FF 00 00 00", rep->GetGPAttributes(3).ToHex());
    EXPECT_EQ(
        "Rep 1\n"
        "  AnnotationText \"5mm\" at (1.5 2 0) anchor 3 size 0 font 1 [01 14 04 F9 FF 00 00 00]\n"
        "  Marker symbol 12 on (0 0 0) (3 4 0) [01 14 04 F6 FF 00 00 00]\n"
        "  Line type 0 through (0 0 0) (3 4 0) [01 14 04 F6 FF 00 00 00]\n",
        viewer->Dump());

    // The viewer holds its own reference while the representation is shown.
    EXPECT_EQ(2u, rep->GetRefCount());
    EXPECT_EQ(S_OK, viewer->RemoveRep(rep));
    EXPECT_EQ(S_FALSE, viewer->RemoveRep(rep));
    EXPECT_EQ(1u, rep->GetRefCount());
    EXPECT_EQ("", viewer->Dump());

    // A viewer destroyed with representations shown releases them.
    viewer->AddRep(ZOR3DCustomRep_var::Adopt(RubberBand()));
    EXPECT_EQ(liveBefore + 2, ZOR3DCustomRep::GetLiveCount());
  }
  EXPECT_EQ(liveBefore, ZOR3DCustomRep::GetLiveCount());
}

TEST(Viewer, CursorsDefinedFromImages) {
  int before = ZORDlgGetCursorCount();
  int first = ZORDlgDefCur("I_QELFea_Cursor-1.png", 0, 0);
  int second = ZORDlgDefCur("I_QELFea_Cursor-2.png", 0, 0);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ("I_QELFea_Cursor-2.png", ZORDlgGetCursorImage(second));
  EXPECT_EQ(0, ZORDlgDefCur("", 0, 0));
  EXPECT_EQ(before + 2, ZORDlgGetCursorCount());
  ZORDlgFreeCur(first);
  ZORDlgFreeCur(first);  // twice: ignored
  ZORDlgFreeCur(0);
  EXPECT_EQ("", ZORDlgGetCursorImage(first));
  EXPECT_EQ(before + 1, ZORDlgGetCursorCount());
  ZORDlgFreeCur(second);
  EXPECT_EQ(before, ZORDlgGetCursorCount());
}

}  // namespace

// What a rendering backend reads to draw the scene and to know when to repaint.
TEST_F(Scene, FacesReadBackInOrderAndRedrawsReachListeners) {
  viewer->SetFaceVisible(highId, false);
  int id = 0;
  bool visible = true;
  std::vector<ZORMathPoint> polygon;
  ASSERT_TRUE(viewer->GetFace(2, id, polygon, visible));
  EXPECT_EQ(id, highId);
  EXPECT_FALSE(visible);
  ASSERT_EQ(polygon.size(), 4u);
  EXPECT_EQ(polygon[2].x, 15);
  EXPECT_EQ(polygon[2].z, 2);
  ASSERT_TRUE(viewer->GetFace(3, id, polygon, visible));
  EXPECT_EQ(id, slopeId);
  EXPECT_EQ(polygon.size(), 3u);
  EXPECT_FALSE(viewer->GetFace(0, id, polygon, visible));
  EXPECT_FALSE(viewer->GetFace(4, id, polygon, visible));
  EXPECT_EQ(id, slopeId);  // untouched

  int heard = 0;
  int second = 0;
  int first = viewer->AddRedrawListener([&] {
    ++heard;
    viewer->RemoveRedrawListener(second);  // removed while the redraw runs: not called
  });
  second = viewer->AddRedrawListener([&] { heard += 100; });
  EXPECT_NE(first, 0);
  EXPECT_EQ(viewer->AddRedrawListener(nullptr), 0);
  viewer->Draw();
  viewer->RemoveRedrawListener(first);
  viewer->Draw();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(viewer->GetRedrawCount(), 2);
}

// An orbit turns the view: a wall seen edge-on from above is picked once the view is pitched,
// and picked points stay in model coordinates.
TEST(Viewer, TurnedViewsPickWhatFacesTheEyeAndReportModelPoints) {
  auto viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  viewer->SetCamera(1.0, {0, -20, 0});
  ASSERT_NE(viewer->AddFace({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, nullptr), 0);
  ZORPickPathList list;
  double u = 0, v = 0;
  viewer->ModelToScreen({5, 0, 3}, u, v);
  ASSERT_EQ(S_OK, viewer->Pick(ZORPickFaces, u, v, 1, 1, list, nullptr, nullptr, 0, 0, 1, 0, 1));
  EXPECT_EQ(list.GetPathCount(), 0);  // edge-on from above

  viewer->SetViewAngles(0.0, std::acos(-1.0) / 2);
  viewer->SetViewAngles(NAN, 1.0);  // ignored
  double yaw = 1, pitch = 0;
  viewer->GetViewAngles(yaw, pitch);
  EXPECT_EQ(yaw, 0.0);
  EXPECT_NEAR(pitch, std::acos(-1.0) / 2, 1e-12);
  viewer->ModelToScreen({5, 0, 3}, u, v);
  EXPECT_NEAR(u, 5, 1e-9);
  EXPECT_NEAR(v, 17, 1e-9);  // the wall's height runs up the screen
  ASSERT_EQ(S_OK, viewer->Pick(ZORPickFaces, u, v, 1, 1, list, nullptr, nullptr, 0, 0, 1, 0, 1));
  ASSERT_EQ(list.GetPathCount(), 1);
  ZORMathPoint hit;
  list.GetPath(1)->GetGlobalIntersection(hit);
  EXPECT_NEAR(hit.x, 5, 1e-9);
  EXPECT_NEAR(hit.y, 0, 1e-9);
  EXPECT_NEAR(hit.z, 3, 1e-9);

  // Screen and model round-trip in any turned view.
  viewer->SetViewAngles(0.7, -0.4);
  const ZORMathPoint p = viewer->ScreenToModel(12.5, -3);
  viewer->ModelToScreen(p, u, v);
  EXPECT_NEAR(u, 12.5, 1e-9);
  EXPECT_NEAR(v, -3, 1e-9);
  const ZORMathPoint back = viewer->FromView(viewer->ToView({1, 2, 3}));
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 2, 1e-12);
  EXPECT_NEAR(back.z, 3, 1e-12);
}
