// The dialog engine: exclusive and nested state commands, agents, cancel, resources, prompts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZORCatalog.h"
#include "ZORDialog.h"

namespace {

using Log = std::vector<std::string>;

// Two picks with a rubber band in between, as an interactive measurement does it.
class TwoPointCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(TwoPointCmd)
 public:
  // The log is shared because the command can destroy itself, and its last entry must still be
  // readable afterwards.
  explicit TwoPointCmd(std::shared_ptr<Log> iLog)
      : ZORStateCommand("TwoPointCmd", 64, ZORCommandModeExclusive), _log(std::move(iLog)) {}
  // The agents stay null if the command dies before BuildGraph has run, hence the checks.
  ~TwoPointCmd() override {
    _log->push_back("destroyed");
    if (_first) _first->Release();
    if (_second) _second->Release();
  }

  // The graph goes from s1 to s2 on the first pick, loops on s2 for moves and ends on the second
  // pick, where the null target marks the end. The transitions leaving s2 are tried in the order
  // they are added.
  void BuildGraph() override {
    _log->push_back("BuildGraph");
    _first = new ZORFmtSelectionAgent("SelectPoint1", -1, 1, "", 0);
    _first->SetBehavior(0x801000);
    _first->SetPreselectionCursor(11);
    _second = new ZORFmtSelectionAgent("SelectPoint2", -1, 1, "", 0);
    _second->SetBehavior(0x809000);
    _second->SetPreselectionCursor(12);
    ZORDialogState* s1 = GetInitialState("SelectPoint1State");
    ZORDialogState* s2 = AddDialogState("SelectPoint2State");
    s1->AddDialogAgent(_first);
    s2->AddDialogAgent(_second);
    AddTransition(s1, s2, IsOutputSetCondition(_first), Action(&TwoPointCmd::OnFirst));
    // A move modifies the agent without giving it output, so this loop tests for modification
    // while the ending transition tests for output.
    AddTransition(s2, s2, IsLastModifiedAgentCondition(_second), Action(&TwoPointCmd::OnMove));
    AddTransition(s2, nullptr, IsOutputSetCondition(_second), Action(&TwoPointCmd::OnSecond));
  }
  // This only records the call. The destruction that follows a cancel comes from the engine.
  HRESULT Cancel(ZORCommand*, ZORNotification*) override {
    _log->push_back("Cancel");
    return S_OK;
  }

  // Keeps the first point for the later measurements. Returning false refuses the transition, and
  // since the log entry is made before that, a refused pick shows up in the log too.
  bool OnFirst(void*) {
    _log->push_back("OnFirst");
    if (_refuseFirst) return false;
    return SUCCEEDED(_first->GetIndication(_p1));
  }
  // Measures from the first point to the pointer: from the origin, a move to (3, 4, 0) gives 5.
  // The log holds the distance cut to a whole number.
  bool OnMove(void*) {
    ZORMathPoint p2;
    if (FAILED(_second->GetIndication(p2))) return false;
    _distance = std::hypot(p2.x - _p1.x, p2.y - _p1.y, p2.z - _p1.z);
    _log->push_back("OnMove " + std::to_string(static_cast<int>(_distance)));
    return true;
  }
  // Logs the distance of the last move and does not measure the picked point. The command then
  // asks for its own end, which happens later in the event loop and not inside this action.
  bool OnSecond(void*) {
    _log->push_back("OnSecond " + std::to_string(static_cast<int>(_distance)));
    RequestDelayedDestruction();
    return true;
  }

  std::shared_ptr<Log> _log;
  ZORFmtSelectionAgent* _first = nullptr;
  ZORFmtSelectionAgent* _second = nullptr;
  ZORMathPoint _p1;
  double _distance = 0.0;
  bool _refuseFirst = false;
};
ZOR_IMPLEMENT_CLASS(TwoPointCmd, ZORStateCommand)

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Clears the engine shared by all tests. The second pass handles work queued during the first,
  // such as a destruction requested while events were being processed.
  static void Reset() {
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZOREventLoop::ProcessPendingEvents();
  }
  // A measurement created and started as the host does it; the engine owns it.
  TwoPointCmd* StartTwoPoint() {
    // Creating the command does not start it yet; processing the events does. The returned pointer
    // is good only while the command lives, so tests that outlast it go through watch.
    auto* cmd = new TwoPointCmd(log);
    watch = cmd;
    driver.ProcessEvents();
    return cmd;
  }
  // Goes through the weak reference, so it yields null once the command has destroyed itself.
  TwoPointCmd* Running() { return dynamic_cast<TwoPointCmd*>(watch.Peek()); }

  std::shared_ptr<Log> log = std::make_shared<Log>();
  ZORDialogTestDriver driver;
  ZORBaseUnknown_WR watch;
};

TEST_F(DialogTest, ExclusiveCommandRunsPicksMovesAndDestroysItself) {
  StartTwoPoint();
  ASSERT_NE(nullptr, Running());
  EXPECT_EQ(Running(), driver.GetActiveCommand());
  EXPECT_EQ("SelectPoint1State", Running()->GetCurrentState()->GetName());
  EXPECT_EQ(11, ZORDialogEngine::Get().GetCurrentCursor());

  // Moves before the first pick reach an agent that does not follow moves: nothing runs.
  driver.MovePointer({1, 1, 1});
  // BuildGraph is the only entry, which shows that the move ran no action.
  EXPECT_EQ((Log{"BuildGraph"}), *log);

  // Fires the first transition, after which the second state's agent decides the cursor: 11
  // becomes 12.
  driver.Pick({0, 0, 0});
  EXPECT_EQ("SelectPoint2State", Running()->GetCurrentState()->GetName());
  EXPECT_FALSE(Running()->_first->IsOutputSet()) << "the fired agent is re-armed";
  EXPECT_EQ(12, ZORDialogEngine::Get().GetCurrentCursor());

  driver.MovePointer({3, 4, 0});
  driver.MovePointer({6, 8, 0});
  EXPECT_FALSE(Running()->_second->IsOutputSet()) << "moves modify without output";
  EXPECT_EQ("SelectPoint2State", Running()->GetCurrentState()->GetName());

  // The pick gives output: the move transition (tried first) does not hold, the end does.
  driver.Pick({30, 40, 0});
  // The moves measure 5 and 10 from the origin. The final pick lies 50 away, yet OnSecond reports
  // 10 because no move transition ran for that pick.
  EXPECT_EQ((Log{"BuildGraph", "OnFirst", "OnMove 5", "OnMove 10", "OnSecond 10", "destroyed"}),
            *log);
  EXPECT_EQ(nullptr, Running());
  EXPECT_EQ(nullptr, driver.GetActiveCommand());
  EXPECT_EQ(0, ZORDialogEngine::Get().GetCurrentCursor());
}

TEST_F(DialogTest, SecondPickWithoutMoveKeepsTheLastMeasure) {
  StartTwoPoint();
  driver.Pick({0, 0, 0});
  driver.Pick({3, 4, 0});
  // The pick is 5 away from the first point, but with no move in between the distance still has
  // its initial value of 0.
  EXPECT_EQ((Log{"BuildGraph", "OnFirst", "OnSecond 0", "destroyed"}), *log);
}

TEST_F(DialogTest, FalseActionStaysAndKeepsTheOutput) {
  TwoPointCmd* cmd = StartTwoPoint();
  cmd->_refuseFirst = true;
  // The action answers false, so the state does not change and the agent keeps its output, whereas
  // a transition that succeeds re-arms the agent.
  driver.Pick({0, 0, 0});
  EXPECT_EQ("SelectPoint1State", cmd->GetCurrentState()->GetName());
  EXPECT_TRUE(cmd->_first->IsOutputSet());

  cmd->_refuseFirst = false;
  // A new pick values the agent again although its output was still set, and the point kept is
  // that of this pick.
  driver.Pick({1, 0, 0});
  EXPECT_EQ("SelectPoint2State", cmd->GetCurrentState()->GetName());
  EXPECT_EQ(1.0, cmd->_p1.x);
}

TEST_F(DialogTest, CancelCallsCancelAndDestroysTheSelfRunningCommand) {
  StartTwoPoint();
  driver.Pick({0, 0, 0});
  driver.MovePointer({3, 4, 0});
  // The command's own Cancel runs first and its destruction follows, both before this call
  // returns, as the log shows.
  EXPECT_EQ(S_OK, driver.Cancel());
  EXPECT_EQ((Log{"BuildGraph", "OnFirst", "OnMove 5", "Cancel", "destroyed"}), *log);
  EXPECT_EQ(nullptr, Running());
  EXPECT_EQ(E_FAIL, driver.Cancel()) << "nothing left to cancel";
}

TEST_F(DialogTest, NewExclusiveCommandReplacesTheRunningOne) {
  StartTwoPoint();
  ZORBaseUnknown_WR first = watch;
  // A separate log keeps the entries of the two commands apart. The new command is still running
  // when the test ends, and its share of the log lets it record its destruction during TearDown.
  auto otherLog = std::make_shared<Log>();
  new TwoPointCmd(otherLog);
  driver.ProcessEvents();  // starts the new one, cancels the old one
  driver.ProcessEvents();  // runs the old one's delayed destruction
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_EQ((Log{"BuildGraph", "Cancel", "destroyed"}), *log);
  EXPECT_EQ((Log{"BuildGraph"}), *otherLog);
  EXPECT_NE(nullptr, driver.GetActiveCommand());
}

TEST_F(DialogTest, CommandAskingForItsDestructionStopsAtOnce) {
  TwoPointCmd* cmd = StartTwoPoint();
  // The destruction is only queued at this point, but the command already stops taking input, so
  // the pick does not lead to OnFirst. The pick also runs the pending events, which is when the
  // command goes.
  cmd->RequestDelayedDestruction();
  driver.Pick({0, 0, 0});  // reaches nothing: the command ends its life
  EXPECT_EQ((Log{"BuildGraph", "destroyed"}), *log);
}

// ---------------------------------------------------------------------------------------------
// A shared command whose agents are valued by notifications of commands below it.
class FocusCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(FocusCmd)
 public:
  FocusCmd() : ZORStateCommand("FocusCmd", 0, ZORCommandModeShared) {}
  // The command keeps its own hold on the focus agent until here, unlike the other agent, whose
  // reference is given up in BuildGraph.
  ~FocusCmd() override { ZORCommandDeletion(_focus); }
  void BuildGraph() override {
    ++builds;
    _focus = new ZORDialogAgent("SelectFocus", 0, ZORCommandModeShared);
    _done = new ZORDialogAgent("Done");
    _state = GetInitialState("ModifyState");
    _state->AddDialogAgent(_focus);
    _state->AddDialogAgent(_done);
    _done->Release();  // the state holds it
    // The address of seen travels with the action and arrives in OnFocus as an untyped pointer, so
    // the type it is cast to there must match.
    AddTransition(_state, _state, IsOutputSetCondition(_focus), Action(&FocusCmd::OnFocus, &seen));
    AddTransition(_state, nullptr, IsOutputSetCondition(_done));
  }
  // The notification has to be read inside the action, because re-arming the agent after the
  // transition clears it.
  bool OnFocus(void* iData) {
    static_cast<std::vector<ZORNotification*>*>(iData)->push_back(_focus->GetCurrentNotification());
    return true;
  }
  int builds = 0;
  std::vector<ZORNotification*> seen;
  ZORDialogAgent* _focus = nullptr;
  ZORDialogAgent* _done = nullptr;
  ZORDialogState* _state = nullptr;
};
ZOR_IMPLEMENT_CLASS(FocusCmd, ZORStateCommand)

TEST_F(DialogTest, AgentIsValuedByANotificationTravellingUpTheTree) {
  ZORCommand* top = new ZORCommand(nullptr, "top");
  auto* cmd = new FocusCmd;
  cmd->SetFather(top);
  auto* frame = new ZORCommand(cmd, "frame");
  auto* field = new ZORCommand(frame, "field");
  auto* focusIn = new ZORNotification;
  auto* other = new ZORNotification;
  int reachedTop = 0;
  // Null for sender and notification accepts any pair, so this counts whatever the commands below
  // let through.
  top->AddAnalyseNotificationCB(
      nullptr, nullptr, [&](ZORCommand*, ZORNotification*, ZORCallbackData) { ++reachedTop; });

  ASSERT_EQ(S_OK, driver.Activate(cmd));
  // The agent accepts this exact pair of sender and notification; a match in one of the two is not
  // enough.
  cmd->_focus->AcceptOnNotify(field, focusIn);
  driver.Notify(field, focusIn);  // field -> frame -> cmd, caught there
  driver.Notify(field, other);    // not accepted: travels on to the top
  driver.Notify(frame, focusIn);  // another sender: not accepted either
  EXPECT_EQ((std::vector<ZORNotification*>{focusIn}), cmd->seen);
  // The two are the other notification from field and focusIn sent by frame. The accepted one
  // stopped at cmd.
  EXPECT_EQ(2, reachedTop);
  EXPECT_FALSE(cmd->_focus->IsOutputSet());
  EXPECT_EQ(nullptr, cmd->_focus->GetCurrentNotification()) << "re-armed after its transition";

  // The end of a shared command's graph stops it; it is not destroyed (its father owns it)
  // and a new start builds no second graph.
  driver.Valuate(cmd->_done);
  // The output of the second agent fires the transition to the null state, which ends the graph
  // without any action.
  EXPECT_FALSE(cmd->IsRunning());
  EXPECT_EQ(nullptr, driver.GetActiveCommand());
  ASSERT_EQ(S_OK, driver.Activate(cmd));
  driver.Notify(field, focusIn);
  EXPECT_EQ(2u, cmd->seen.size());
  EXPECT_EQ(1, cmd->builds);

  // Deleting the sender while accepted is harmless; the agent's callbacks go with it.
  ZORCommandDeletion(frame);
  // The command is taken out of the engine before its father deletes it, so the engine is not left
  // running a deleted command.
  ZORDialogEngine::Get().Deactivate(cmd);
  ZORCommandDeletion(top);
  focusIn->Release();
  other->Release();
}

TEST_F(DialogTest, IgnoringEveryPairForgetsSendersThatAreGoneToo) {
  auto* cmd = new FocusCmd;
  auto* frame = new ZORCommand(cmd, "frame");
  auto* gone = new ZORCommand(frame, "gone");
  auto* kept = new ZORCommand(frame, "kept");
  auto* focusIn = new ZORNotification;
  ASSERT_EQ(S_OK, driver.Activate(cmd));
  cmd->_focus->AcceptOnNotify(gone, focusIn);
  cmd->_focus->AcceptOnNotify(kept, focusIn);
  ZORCommandDeletion(gone);
  // The pair of the deleted sender still counts until the pairs are cleared.
  EXPECT_EQ(2, cmd->_focus->GetAcceptedCount());
  cmd->_focus->IgnoreAllOnNotify();
  EXPECT_EQ(0, cmd->_focus->GetAcceptedCount());
  driver.Notify(kept, focusIn);
  EXPECT_TRUE(cmd->seen.empty());
  // Accepting again works as before.
  cmd->_focus->AcceptOnNotify(kept, focusIn);
  driver.Notify(kept, focusIn);
  EXPECT_EQ(1u, cmd->seen.size());
  // This command has no father, so the test deletes it, after the engine has stopped running it.
  ZORDialogEngine::Get().Deactivate(cmd);
  ZORCommandDeletion(cmd);
  focusIn->Release();
}

// A command nested as an agent in another command's state: its end is the agent's output.
class ChildCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(ChildCmd)
 public:
  ChildCmd() : ZORStateCommand("ChildCmd", 0, ZORCommandModeShared) {}
  ~ChildCmd() override { ZORCommandDeletion(_input); }
  void BuildGraph() override {
    _input = new ZORDialogAgent("Input");
    GetInitialState("Wait")->AddDialogAgent(_input);
    // Asking without a name gives the initial state already created as Wait.
    AddTransition(GetInitialState(), nullptr, IsOutputSetCondition(_input));
  }
  ZORDialogAgent* _input = nullptr;
};
ZOR_IMPLEMENT_CLASS(ChildCmd, ZORStateCommand)

class ParentCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(ParentCmd)
 public:
  ParentCmd() : ZORStateCommand("ParentCmd", 0, ZORCommandModeShared) {}
  void BuildGraph() override { _state = GetInitialState("Loop"); }
  // Needs _state, which BuildGraph sets, so the parent must be activated first. The child serves
  // both as the agent of the condition and as the data of the action.
  void Wire(ChildCmd* iChild) {
    _state->AddDialogAgent(iChild);
    AddTransition(_state, _state, IsOutputSetCondition(iChild),
                  Action(&ParentCmd::OnChild, iChild));
  }
  // Records the notification that ended the child, read before the child is started anew.
  bool OnChild(void* iChild) {
    ended.push_back(static_cast<ChildCmd*>(iChild)->GetCurrentNotification());
    return true;
  }
  std::vector<ZORNotification*> ended;
  ZORDialogState* _state = nullptr;
};
ZOR_IMPLEMENT_CLASS(ParentCmd, ZORStateCommand)

TEST_F(DialogTest, NestedCommandEndsIntoItsParentAndRestarts) {
  ParentCmd parent;
  ChildCmd* child = new ChildCmd;
  auto* note = new ZORNotification;
  ASSERT_EQ(S_OK, driver.Activate(&parent));
  parent.Wire(child);
  EXPECT_TRUE(child->IsRunning()) << "added to the current state of a running command";
  EXPECT_EQ(E_FAIL, driver.Activate(child)) << "its parent runs it";

  // The input ends the child's graph, the end becomes the child's output in the parent, and the
  // parent's loop runs OnChild with the same notification. Re-arming the agent then restarts the
  // child in Wait.
  driver.Valuate(child->_input, note);
  EXPECT_EQ((std::vector<ZORNotification*>{note}), parent.ended);
  EXPECT_TRUE(child->IsRunning()) << "re-armed: started anew";
  EXPECT_EQ("Wait", child->GetCurrentState()->GetName());

  // Removed from the state, the child no longer fires and its transition is gone.
  ASSERT_EQ(S_OK, parent._state->RemoveDialogAgent(child));
  // Removing an agent also drops the transitions whose condition rests on it, here the parent's
  // only one.
  EXPECT_EQ(0u, parent.GetTransitions(parent._state).size());
  EXPECT_FALSE(child->IsRunning());
  EXPECT_EQ(nullptr, child->GetOwnerCommand());
  driver.Valuate(child->_input, note);
  EXPECT_EQ(1u, parent.ended.size());

  // The reference from creation stayed with the test, as the state held the child on its own
  // account.
  child->Release();
  note->Release();
  // The parent lives on the stack, so it must leave the engine before the function returns.
  ZORDialogEngine::Get().Deactivate(&parent);
}

TEST_F(DialogTest, StatesRefuseCyclesAndForeignAgents) {
  ParentCmd a, b;
  ChildCmd* child = new ChildCmd;
  // State names belong to their command: a and b each get their own S.
  ZORDialogState* sa = a.AddDialogState("S");
  ZORDialogState* sb = b.AddDialogState("S");
  EXPECT_EQ(sa, a.AddDialogState("S")) << "obtained by name";
  EXPECT_EQ(sa, a.GetInitialState("S"));
  EXPECT_EQ(nullptr, a.GetInitialState("Other")) << "one initial state";
  EXPECT_EQ(S_OK, sa->AddDialogAgent(child));
  EXPECT_EQ(E_FAIL, sb->AddDialogAgent(child)) << "agent of another command";
  EXPECT_EQ(E_FAIL, sa->AddDialogAgent(&a)) << "a command holding itself";
  // The child is already held by a, so taking a into one of the child's states would close a
  // circle.
  EXPECT_EQ(E_FAIL, child->AddDialogState("C")->AddDialogAgent(&a))
      << "a command holding its holder";
  // The two states belong to different commands, so no transition can join them.
  EXPECT_EQ(nullptr, a.AddTransition(sa, sb, ZORDialogCondition()));
  EXPECT_EQ(E_FAIL, sb->RemoveDialogAgent(child));
  child->Release();
}

// ---------------------------------------------------------------------------------------------
class LevelCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(LevelCmd)
 public:
  LevelCmd() : ZORStateCommand("LevelCmd") {}
  // Level 0 stands for this class, and each step down the hierarchy lowers the level by one. Level
  // 2 here is level 1 of ZORStateCommand, which is ZORDialogAgent.
  ZORString GetResourceClass(int iLevel) const override {
    return iLevel == 0 ? ZORString("LevelCmd") : ZORStateCommand::GetResourceClass(iLevel - 1);
  }
  ZORString GetResourceFile(int iLevel) const override {
    return iLevel == 0 ? ZORString("LevelCmdFile") : ZORStateCommand::GetResourceFile(iLevel - 1);
  }
  bool IsOtherResourceFile(int iLevel) const override {
    return iLevel == 0 ? true : ZORStateCommand::IsOtherResourceFile(iLevel - 1);
  }
  // The agent is a member with an initialiser, so it exists before the graph is built. Its handle
  // adopted the creation reference, so no destructor is needed to release it.
  void BuildGraph() override { GetInitialState("Pick")->AddDialogAgent(_agent); }
  ZORFmtSelectionAgent_var _agent =
      ZORFmtSelectionAgent_var::Adopt(new ZORFmtSelectionAgent("A", -1, 1, "Select a point", 0));
};
ZOR_IMPLEMENT_CLASS(LevelCmd, ZORStateCommand)

TEST_F(DialogTest, ResourceQueriesWalkTheClassesByLevel) {
  LevelCmd cmd;
  ZORSimFeatureCmd feature("F");
  struct Row {
    const ZORDialogAgent* agent;
    int level;
    const char* resourceClass;
    const char* resourceFile;
    bool other;
  };
  // The rows also go past both ends of the hierarchy: level 3 and level -1 answer empty names and
  // false.
  const Row rows[] = {
      {&cmd, 0, "LevelCmd", "LevelCmdFile", true},
      {&cmd, 1, "ZORStateCommand", "ZORStateCommand", false},
      {&cmd, 2, "ZORDialogAgent", "ZORDialogAgent", false},
      {&cmd, 3, "", "", false},
      {&feature, 0, "ZORSimFeatureCmd", "ZORSimFeatureCmd", false},
      {&feature, 1, "ZORStateCommand", "ZORStateCommand", false},
      {&feature, -1, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.agent->IsA()) + " level " + std::to_string(row.level));
    EXPECT_EQ(row.resourceClass, row.agent->GetResourceClass(row.level).str());
    EXPECT_EQ(row.resourceFile, row.agent->GetResourceFile(row.level).str());
    EXPECT_EQ(row.other, row.agent->IsOtherResourceFile(row.level));
  }
}

TEST_F(DialogTest, PromptComesFromTheCatalogByLevelThenFromTheAgent) {
  // Messages defined in memory are shared by the whole program, so the store is cleared before the
  // prompts are checked and again at the end.
  ZORCatalogStore::Reset();
  LevelCmd cmd;
  ASSERT_EQ(S_OK, driver.Activate(&cmd));
  // No catalog holds a message for this state yet, so the prompt falls back to the text given to
  // the agent.
  EXPECT_EQ(S_OK, ZORSimSetPromptWithCurrentSubCommandStateMessage(&cmd, 1));
  EXPECT_EQ("Select a point", driver.GetPrompt());
  EXPECT_EQ(1, ZORDialogEngine::Get().GetPromptMode());

  // The catalog is the resource file of the level, and the key joins its resource class, the state
  // name and Message. This entry answers for level 1.
  ZORMsgCatalog::DefineMessage("ZORStateCommand", "ZORStateCommand.Pick.Message", "Base text");
  ZORSimSetPromptWithCurrentSubCommandStateMessage(&cmd, 1);
  EXPECT_EQ("Base text", driver.GetPrompt());
  // Level 0 is asked first, so this entry wins over the one of level 1, which is still defined.
  // Its catalog and class names differ because LevelCmd answers them differently.
  ZORMsgCatalog::DefineMessage("LevelCmdFile", "LevelCmd.Pick.Message", "Own text");
  ZORSimSetPromptWithCurrentSubCommandStateMessage(&cmd, 1);
  EXPECT_EQ("Own text", driver.GetPrompt());

  ZORCommand plain(nullptr, "plain");
  // A command that has no dialog states, or none at all, is answered with a failure.
  EXPECT_EQ(E_FAIL, ZORSimSetPromptWithCurrentSubCommandStateMessage(&plain, 1));
  EXPECT_EQ(E_FAIL, ZORSimSetPromptWithCurrentSubCommandStateMessage(nullptr, 1));
  ZORCatalogStore::Reset();
  ZORDialogEngine::Get().Deactivate(&cmd);
}

// ---------------------------------------------------------------------------------------------
class PickFeatureCmd : public ZORSimFeatureCmd {
  ZOR_DECLARE_CLASS(PickFeatureCmd)
 public:
  PickFeatureCmd() : ZORSimFeatureCmd("PickFeatureCmd", 0, ZORCommandModeShared) {}
  void BuildGraph() override {
    ZORDialogState* s = GetInitialState("Pick");
    s->AddDialogAgent(_agent);
    // The state leads back to itself, so the command goes on taking picks and OnPick stores one
    // point for each.
    AddTransition(s, s, IsOutputSetCondition(_agent), Action(&PickFeatureCmd::OnPick));
  }
  bool OnPick(void*) {
    ZORMathPoint p;
    _agent->GetIndication(p);
    picked.push_back(p);
    return true;
  }
  std::vector<ZORMathPoint> picked;
  ZORFmtSelectionAgent_var _agent =
      ZORFmtSelectionAgent_var::Adopt(new ZORFmtSelectionAgent("Pick"));
};
ZOR_IMPLEMENT_CLASS(PickFeatureCmd, ZORSimFeatureCmd)

TEST_F(DialogTest, FeatureCommandTakesPicksOnlyWhileAnalysingSelection) {
  PickFeatureCmd cmd;
  ASSERT_EQ(S_OK, driver.Activate(&cmd));
  // Activating the command does not switch on the analysis of the selection, so the pick below is
  // ignored.
  EXPECT_EQ(0, cmd.IsAnalysingSelection());
  driver.Pick({1, 2, 3});
  EXPECT_TRUE(cmd.picked.empty());

  cmd.AnalyseSelection();
  EXPECT_NE(0, cmd.IsAnalysingSelection());
  ZORPathElement_var path = ZORPathElement_var::Adopt(new ZORPathElement);
  driver.Pick({1, 2, 3}, path);
  // The single entry is the pick just made. The one ignored earlier was dropped and not kept for
  // later.
  ASSERT_EQ(1u, cmd.picked.size());
  EXPECT_EQ((ZORMathPoint{1, 2, 3}), cmd.picked[0]);

  cmd.IgnoreSelection();
  driver.Pick({4, 5, 6});
  EXPECT_EQ(1u, cmd.picked.size());

  // An exclusive command takes the picks before the shared ones.
  cmd.AnalyseSelection();
  // Both commands now wait for a pick. The exclusive one gets it, so cmd still has one point while
  // the log gains OnFirst.
  StartTwoPoint();
  driver.Pick({0, 0, 0});
  EXPECT_EQ(1u, cmd.picked.size());
  EXPECT_EQ((Log{"BuildGraph", "OnFirst"}), *log);
  // This command is a local object and must leave the engine before it goes out of scope. The
  // exclusive one is cleared in TearDown.
  ZORDialogEngine::Get().Deactivate(&cmd);
}

}  // namespace
