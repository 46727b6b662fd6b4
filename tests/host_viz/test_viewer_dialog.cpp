// The viewer driving a two-point state command through the dialog engine.
//
// A command in the manner of a length measurement, with a rubber band shown while the pointer
// moves.
#include <gtest/gtest.h>

#include "ZORDialog.h"
#include "ZORViz.h"

namespace {

// The leaf of a pick path. Its name tells the tests which of the two faces was hit.
class SceneObject : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(SceneObject)
 public:
  explicit SceneObject(std::string iName) : name(std::move(iName)) {}
  std::string name;
};
ZOR_IMPLEMENT_CLASS(SceneObject, ZORBaseUnknown)

// What the command saw; it outlives the command, which destroys itself.
struct Seen {
  ZORMathPoint first, second;
  std::string firstLeaf, secondLeaf;
  int moves = 0;
  bool ended = false;
};

// A graph of two states. The first pick leads from s1 to s2, each move in s2 runs OnMove and stays
// there, and the second pick leaves the graph and ends the command. The actions write what they
// saw into the Seen object of the test.
class TwoPointCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(TwoPointCmd)
 public:
  explicit TwoPointCmd(Seen& oSeen)
      : ZORStateCommand("TwoPointCmd", 64, ZORCommandModeExclusive), _seen(oSeen) {}
  // A cancelled command never reaches OnSecond, so the band is removed here too. After a normal
  // end this finds no band and does nothing. Cursor ids still at 0, when BuildGraph has not run,
  // are ignored by ZORDlgFreeCur.
  ~TwoPointCmd() override {
    RemoveBand();
    ZORDlgFreeCur(_cursor1);
    ZORDlgFreeCur(_cursor2);
  }

  void BuildGraph() override {
    // The cursors come first because the agents below are given their ids.
    _cursor1 = ZORDlgDefCur("I_QELFea_Cursor-1.png", 0, 0);
    _cursor2 = ZORDlgDefCur("I_QELFea_Cursor-2.png", 0, 0);
    _first =
        ZORFmtSelectionAgent_var::Adopt(new ZORFmtSelectionAgent("SelectPoint1", -1, 1, "", 0));
    _first->SetBehavior(0x801000);
    _first->SetPreselectionCursor(_cursor1);
    _second =
        ZORFmtSelectionAgent_var::Adopt(new ZORFmtSelectionAgent("SelectPoint2", -1, 1, "", 0));
    _second->SetBehavior(0x809000);
    _second->SetPreselectionCursor(_cursor2);
    ZORDialogState* s1 = GetInitialState("SelectPoint1State");
    s1->AddDialogAgent(_first);
    ZORDialogState* s2 = AddDialogState("SelectPoint2State");
    s2->AddDialogAgent(_second);
    AddTransition(s1, s2, IsOutputSetCondition(_first), Action(&TwoPointCmd::OnFirst));
    // The transition leads back to s2, so the next move can trigger it again.
    AddTransition(s2, s2, IsLastModifiedAgentCondition(_second), Action(&TwoPointCmd::OnMove));
    // A null target state ends the command.
    AddTransition(s2, nullptr, IsOutputSetCondition(_second), Action(&TwoPointCmd::OnSecond));
  }

 private:
  static std::string Leaf(ZORPathElement* iPath) {
    // A missing path, or a leaf of another class, gives an empty name.
    auto* leaf = iPath ? dynamic_cast<SceneObject*>(iPath->FindLeaf()) : nullptr;
    return leaf ? leaf->name : "";
  }
  bool OnFirst(void*) {
    // Stored in _seen and not in the command, as OnMove also reads it from there as the fixed end
    // of the band.
    _first->GetIndication(_seen.first);
    _seen.firstLeaf = Leaf(_first->GetPathElement());
    return true;
  }
  bool OnMove(void*) {
    ZORMathPoint p2;
    _second->GetIndication(p2);
    ++_seen.moves;
    // The old band goes before _viewer is set anew, because it has to be removed from the viewer
    // it was added to.
    RemoveBand();
    _viewer = ZORViewer::GetCurrentViewer();
    // Without a current viewer the move is counted but no band is drawn.
    if (!_viewer) return true;
    ZORMathPointf a = ZORToPointf(_seen.first), b = ZORToPointf(p2);
    float points[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    // Adopt takes over the reference from new, and AddRep makes the viewer hold one of its own.
    // RemoveBand has to give up both, or the representation would stay alive.
    _band = ZOR3DCustomRep_var::Adopt(new ZOR3DCustomRep);
    _band->AddGP(new ZOR3DLineGP(points, 2, 1, 0));
    _viewer->AddRep(_band);
    _viewer->Draw();
    return true;
  }
  bool OnSecond(void*) {
    _second->GetIndication(_seen.second);
    _seen.secondLeaf = Leaf(_second->GetPathElement());
    _seen.ended = true;
    RemoveBand();
    // The command is still running its own action here, so it can only ask to be destroyed later.
    RequestDelayedDestruction();
    return true;
  }
  void RemoveBand() {
    if (_band && _viewer) _viewer->RemoveRep(_band);
    // Clearing the pointer makes repeated calls harmless.
    _band = nullptr;
  }

  Seen& _seen;
  int _cursor1 = 0, _cursor2 = 0;
  ZORFmtSelectionAgent_var _first, _second;
  // Not owned, and null until the first move in the second state.
  ZORViewer* _viewer = nullptr;
  ZOR3DCustomRep_var _band;
};
ZOR_IMPLEMENT_CLASS(TwoPointCmd, ZORStateCommand)

struct ViewerDialog : ::testing::Test {
  ZORBaseUnknown_var low = ZORBaseUnknown_var::Adopt(new SceneObject("low"));
  ZORBaseUnknown_var high = ZORBaseUnknown_var::Adopt(new SceneObject("high"));
  ZORVizViewer_var viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  // These counts are taken before the test body runs. TearDown compares against them to show that
  // no cursor or representation was left behind.
  int cursorsBefore = ZORDlgGetCursorCount();
  int repsBefore = ZOR3DCustomRep::GetLiveCount();

  void SetUp() override {
    auto path = [](ZORBaseUnknown* leaf) {
      auto p = ZORPathElement_var::Adopt(new ZORPathElement);
      p->AddChildElement(leaf);
      return p;
    };
    viewer->SetCamera(0.25, {0, 0, 0});
    viewer->AddRectangle(0, 0, 10, 10, 0, path(low));
    // The faces overlap for x and y from 5 to 10, where this one is nearer: (7, 7) gives z 2,
    // while (2, 2) lies only on the lower face and gives z 0.
    viewer->AddRectangle(5, 5, 15, 15, 2, path(high));
    ZORVizViewer::SetCurrentViewer(viewer);
  }
  // The order matters: the engine lets go of its command, the loop runs the pending destructions,
  // and only then are the counts compared, since a living command still holds its cursors.
  void TearDown() override {
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZORVizViewer::SetCurrentViewer(nullptr);
    EXPECT_EQ(cursorsBefore, ZORDlgGetCursorCount());
    EXPECT_EQ(repsBefore, ZOR3DCustomRep::GetLiveCount());
  }
};

TEST_F(ViewerDialog, MovesAndPicksReachTheCommandWithPointAndPath) {
  Seen seen;
  new TwoPointCmd(seen);  // runs by itself; the engine starts it when the event loop runs
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_EQ("I_QELFea_Cursor-1.png", ZORDlgGetCursorImage(viewer->GetCursor()));

  // Moving before the first pick draws nothing: the first agent does not follow moves.
  EXPECT_TRUE(ZORVizDriver::MoveMouseTo(*viewer, {3, 3, 0}));
  EXPECT_EQ(0, viewer->GetRepCount());

  EXPECT_TRUE(ZORVizDriver::PickAt(*viewer, {2, 2, 0}));
  EXPECT_EQ((ZORMathPoint{2, 2, 0}), seen.first);
  EXPECT_EQ("low", seen.firstLeaf);
  EXPECT_EQ("I_QELFea_Cursor-2.png", ZORDlgGetCursorImage(viewer->GetCursor()));

  // Each move rebuilds the rubber band to the point under the mouse (on the nearest face, or
  // on the plane z = 0 over empty space).
  struct Move {
    ZORMathPoint to, shown;
  } moves[] = {{{7, 7, 0}, {7, 7, 2}}, {{40, -8, 0}, {40, -8, 0}}};
  for (const Move& m : moves) {
    ZORVizDriver::MoveMouseTo(*viewer, m.to);
    // Still one representation after the second move: the earlier band was replaced, not added to.
    ASSERT_EQ(1, viewer->GetRepCount());
    auto* line = viewer->GetRep(1)->FindGP<ZOR3DLineGP>();
    ASSERT_NE(nullptr, line);
    EXPECT_EQ((std::vector<ZORMathPointf>{{2, 2, 0}, ZORToPointf(m.shown)}), line->GetPoints());
  }
  EXPECT_EQ(2, seen.moves);
  // Only OnMove draws, so the two moves give two redraws. The first pick and the move before it
  // add none.
  EXPECT_EQ(2, viewer->GetRedrawCount());

  // The second pick ends the command: the band goes and the command destroys itself.
  EXPECT_TRUE(ZORVizDriver::PickAt(*viewer, {12, 6, 0}));
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ((ZORMathPoint{12, 6, 2}), seen.second);
  EXPECT_EQ("high", seen.secondLeaf);
  EXPECT_EQ(0, viewer->GetRepCount());
  EXPECT_EQ(nullptr, ZORDialogEngine::Get().GetActiveCommand());
  EXPECT_EQ(0, viewer->GetCursor());
  // The cursors are freed in the destructor, so this count shows that the command is already gone
  // when PickAt returns.
  EXPECT_EQ(cursorsBefore, ZORDlgGetCursorCount());
}

TEST_F(ViewerDialog, CancelledCommandTakesItsRubberBandAlong) {
  Seen seen;
  new TwoPointCmd(seen);
  ZOREventLoop::ProcessPendingEvents();
  ZORVizDriver::PickAt(*viewer, {1, 1, 0});
  ZORVizDriver::MoveMouseTo(*viewer, {4, 5, 0});
  ASSERT_EQ(1, viewer->GetRepCount());
  ZORDialogTestDriver().Cancel();
  EXPECT_FALSE(seen.ended);
  // OnSecond did not run, so it was the destructor that removed the band.
  EXPECT_EQ(0, viewer->GetRepCount());
  // Picks and moves with no command waiting reach nobody.
  EXPECT_FALSE(ZORVizDriver::Pick(*viewer, -100, -100));
  EXPECT_EQ(0, viewer->GetCursor());
}

}  // namespace
