// The viewer's side of the dialog: what it reports to the dialog engine.
#include "ZORDialog.h"
#include "ZORViz.h"

// Answered from the dialog engine's current pick agent, not from this viewer's state, so the
// result can change while the mouse is at rest.
int ZORVizViewer::GetCursor() const {
  ZORFmtSelectionAgent* agent = ZORDialogEngine::Get().GetPickAgent();
  return agent ? agent->GetPreselectionCursor() : 0;
}

namespace {
bool Report(ZORVizViewer& iViewer, double iU, double iV, bool iPick) {
  // The position must be set first, since GetPointUnderMouse reads it from the viewer.
  iViewer.SetMousePosition(iU, iV);
  ZORMathPoint point;
  ZORPickPath_var path;
  bool hit = ZORVizDriver::GetPointUnderMouse(iViewer, point, path);
  ZORDialogTestDriver user;
  if (iPick)
    user.Pick(point, path);
  else
    user.MovePointer(point, path);
  return hit;
}
}  // namespace

bool ZORVizDriver::MoveMouse(ZORVizViewer& iViewer, double iU, double iV) {
  return Report(iViewer, iU, iV, false);
}

bool ZORVizDriver::Pick(ZORVizViewer& iViewer, double iU, double iV) {
  return Report(iViewer, iU, iV, true);
}

bool ZORVizDriver::MoveMouseTo(ZORVizViewer& iViewer, const ZORMathPoint& iPoint) {
  double u, v;
  // Goes through the current camera and keeps fractional pixels, so the mouse is not rounded away
  // from the asked point.
  iViewer.ModelToScreen(iPoint, u, v);
  return Report(iViewer, u, v, false);
}

bool ZORVizDriver::PickAt(ZORVizViewer& iViewer, const ZORMathPoint& iPoint) {
  double u, v;
  iViewer.ModelToScreen(iPoint, u, v);
  return Report(iViewer, u, v, true);
}
