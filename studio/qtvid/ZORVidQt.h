// Qt 6 Widgets backend of the host toolkit: widget peers, Qt dialogs and the 3D view.
//
// Qt peers show a headless widget tree and turn Qt input into ZORVidUser actions; the dialog
// windows become Qt dialogs; a view of the headless 3D viewer hands its mouse input to
// ZORVizDriver.
//
// Nothing here decides anything: every state shown comes from the headless widgets (through
// their change listeners), and every input is one of the user actions the tests use, so the
// notifications, writes and refusals are exactly the headless ones.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ZORDlg.h"
#include "ZORVid.h"
#include "ZORViz.h"

class QMenu;
class QScrollArea;

// Shows headless widget trees as Qt widgets. One backend may show several trees; it must
// outlive none of the Qt widgets it made (they are children of the Qt parent given to Show).
class ZORVidQtBackend {
 public:
  ZORVidQtBackend();
  ~ZORVidQtBackend();
  ZORVidQtBackend(const ZORVidQtBackend&) = delete;
  ZORVidQtBackend& operator=(const ZORVidQtBackend&) = delete;

  // The Qt widget showing iRoot and everything laid out in it, made under iParent. Peers follow
  // the tree from then on: widgets attached later get peers, destroyed ones lose theirs.
  QWidget* Show(ZORVidWidget* iRoot, QWidget* iParent);
  // Trees shown later inside iArea are made a screen at a time: rows of grids below the area's
  // visible region (plus a margin) wait, their estimated heights reserved, and get their peers
  // when the area scrolls or grows near them. A peer made late shows its widget's state then.
  void SetScrollArea(QScrollArea* iArea);
  // The Qt peer of a widget, or null.
  QWidget* GetPeer(const ZORVidWidget* iWidget) const;
  // How many widgets have a live peer.
  int GetPeerCount() const;
  // Makes the peers of widgets attached since the last pass (also done by itself on the next
  // turn of the Qt event loop and after each user action).
  void Flush();

  // The context menu shown now, or null.
  QMenu* GetOpenMenu() const;
  // Called after each user action the backend performed, once the host's event loop ran.
  void SetAfterUserAction(std::function<void()> iCallback);
  // Called when a widget refuses what the user typed (a field, or a cell of a table), with the
  // reason. The refused text stays where it was typed, marked, with the reason as its tool tip;
  // Escape there shows the stored value again.
  void SetInputRefused(std::function<void(ZORVidWidget*, const QString&)> iCallback);
  // Why the text a widget shows was refused (a field's, or a table's refused cell); empty when
  // nothing is refused.
  static QString GetRefusal(const ZORVidWidget* iWidget);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// Shows the dialog windows (file dialogs, message boxes, notify windows) as Qt dialogs while
// it lives: it is the ZORDlgDriver presenter. Modal windows run a Qt dialog; non-modal ones stay
// open until answered or closed by the program.
class ZORVidQtDialogs : public ZORDlgPresenter {
 public:
  explicit ZORVidQtDialogs(QWidget* iParent = nullptr);
  ~ZORVidQtDialogs() override;

  void AskModal(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord, ZORDlgAnswer& oAnswer) override;
  void ShowModeless(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord) override;
  void Closed(ZORDlgWindow& iWindow) override;
  // The Qt window of an open non-modal window, or null.
  QWidget* GetModelessWidget(const ZORDlgWindow* iWindow) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// A view of a headless viewer: draws its faces and representations, and hands mouse moves and
// left clicks to ZORVizDriver (so a measure command works with the mouse). Wheel zooms about
// the mouse, a right drag pans, a middle drag orbits about the point at the centre; the cursor
// is a cross while an agent waits for a pick.
class ZORVidQtViewerWidget : public QWidget {
 public:
  explicit ZORVidQtViewerWidget(ZORVizViewer* iViewer, QWidget* iParent = nullptr);
  ~ZORVidQtViewerWidget() override;
  ZORVizViewer* GetViewer() const { return _viewer.get(); }
  // Sets the camera so that every face shows, with a margin. Until the user zooms, pans or
  // orbits, the view fits the scene again whenever it is resized.
  void FitScene();
  // Called after each pick or move handed to the viewer.
  void SetAfterUserAction(std::function<void()> iCallback) { _after = std::move(iCallback); }
  // Faces drawn highlighted (the selection shown elsewhere).
  void SetHighlightedFaces(std::vector<int> iFaceIds);
  const std::vector<int>& GetHighlightedFaces() const { return _highlighted; }
  // Called with the face under a left click that no agent waited for (0 when no face is
  // there), once the click went to the viewer.
  void SetOnFaceClicked(std::function<void(int)> iCallback) { _clicked = std::move(iCallback); }

 protected:
  void paintEvent(QPaintEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseMoveEvent(QMouseEvent* iEvent) override;
  void mouseReleaseEvent(QMouseEvent* iEvent) override;
  void wheelEvent(QWheelEvent* iEvent) override;
  void resizeEvent(QResizeEvent* iEvent) override;

 private:
  void UpdateCursor();
  void Done();
  void Pan(const QPointF& iDelta);
  void Orbit(const QPointF& iDelta);
  ZORVizViewer_var _viewer;
  int _redrawCookie = 0;
  bool _panning = false;
  bool _orbiting = false;
  QPointF _panFrom;
  bool _fitted = false;
  bool _moved = false;  // the user zoomed, panned or orbited since the last fit
  std::vector<int> _highlighted;
  std::function<void()> _after;
  std::function<void(int)> _clicked;
};
