// Host dialog framework: dialog agents, state commands and their graphs, the dialog engine.
//
// A state command is a graph of named dialog states. Each state holds dialog agents; an
// agent becomes valued (gets output) when a notification it accepts arrives, when the user
// picks in the 3D view, or when a nested state command reaches the end of its own graph;
// it is modified without output when the pointer moves over the 3D view. Each time an
// agent of the current state is valued or modified, the transitions leaving that state are
// tried in the order they were added: the first whose condition holds runs its action; a
// true action moves to the target state (a null target ends the command), false stays.
//
// Ownership: a command owns its states (and a state holds one reference on each of its
// agents). A state command created with mode ZORCommandModeExclusive runs by itself: the
// dialog engine takes over its creation reference, starts it when the event loop next runs
// (or at the next user action), and destroys it (delayed destruction) when it ends, is
// cancelled, asks for its own delayed destruction, or is replaced by another exclusive
// command. Other commands belong to their creator and run once they are activated through
// ZORDialogEngine::Activate or are added as an agent to a state of a running command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORFeature.h"

// How a command shares the dialog with others.
enum ZORCommandMode {
  ZORCommandModeUndefined = 0,
  ZORCommandModeExclusive = 1,  // runs by itself; starting it ends the previous exclusive one
  ZORCommandModeShared = 3      // runs beside the others, under its owner's control
};

// Behavior flags of dialog agents.
using ZORDialogBehavior = std::uint64_t;
// The agent follows pointer moves: it is modified (without output) on every move over the
// 3D view while its state is current, and gets its output at the pick.
constexpr ZORDialogBehavior ZORDialogBehaviorFollowsMoves = 0x8000;

class ZORDialogState;
class ZORStateCommand;

// ---------------------------------------------------------------------------------------------
// A dialog agent: one input of a state command's dialog.
class ZORDialogAgent : public ZORCommand {
  ZOR_DECLARE_CLASS(ZORDialogAgent)
 public:
  explicit ZORDialogAgent(const ZORString& iName, ZORDialogBehavior iBehavior = 0,
                          ZORCommandMode iMode = ZORCommandModeShared);
  // A new, unvalued agent with the same name, behavior, mode and accepted notifications.
  ZORDialogAgent(const ZORDialogAgent& iOther);
  ~ZORDialogAgent() override;

  ZORDialogBehavior GetBehavior() const { return _behavior; }
  void SetBehavior(ZORDialogBehavior iBehavior) { _behavior = iBehavior; }
  bool FollowsPointerMoves() const { return (_behavior & ZORDialogBehaviorFollowsMoves) != 0; }
  ZORCommandMode GetMode() const { return _mode; }

  // The agent becomes valued when iNotification sent by iSender arrives (a null sender or
  // notification matches any). The notification is caught, through the command tree, at
  // the state command that holds the agent (or, outside any state, at the agent's father,
  // or at the agent itself when it has none).
  void AcceptOnNotify(ZORCommand* iSender, ZORNotification* iNotification);
  // Stops accepting the pair given to AcceptOnNotify.
  void IgnoreOnNotify(ZORCommand* iSender, ZORNotification* iNotification);
  // Stops accepting every pair, those whose sender is gone included.
  void IgnoreAllOnNotify();
  int GetAcceptedCount() const { return static_cast<int>(_accepted.size()); }

  // The notification that valued the agent, or null (not valued, or valued by a pick).
  ZORNotification* GetCurrentNotification() const { return _currentNotification.get(); }
  bool IsOutputSet() const { return _outputSet; }
  // Re-arms the agent: no output, no current notification.
  virtual void InitializeAcquisition();

  // Values the agent (output set) with iNotification as current notification; the state
  // command holding it then runs its transitions. Used by the engine and by test drivers.
  void Valuate(ZORNotification* iNotification = nullptr);
  // Reports a change of the agent without output (a pointer move).
  void Modify(ZORNotification* iNotification = nullptr);

  // The state command whose states hold this agent, or null.
  ZORStateCommand* GetOwnerCommand() const { return _owner; }

  // Resources by level: level 0 is this class's own, level n > 0 what the base class
  // answers for level n - 1. An empty class name ends the chain.
  virtual ZORString GetResourceClass(int iLevel = 0) const;
  virtual ZORString GetResourceFile(int iLevel = 0) const;
  // True when the resource file of that level is not named after its resource class.
  virtual bool IsOtherResourceFile(int iLevel = 0) const;

 protected:
  void OnFatherChanged(ZORCommand* iOldFather) override;

 private:
  friend class ZORStateCommand;
  friend class ZORDialogState;
  struct Accepted {
    ZORBaseUnknown_WR sender;
    bool anySender;
    ZORNotification* notification;
    int cookie = 0;
  };
  void SetOwnerCommand(ZORStateCommand* iOwner);
  void Register(Accepted& ioAccepted);
  void UnregisterAll();
  void RegisterAll();
  ZORCommand* NotificationReceiver();

  ZORDialogBehavior _behavior;
  ZORCommandMode _mode;
  bool _outputSet = false;
  ZORNotification_var _currentNotification;
  ZORStateCommand* _owner = nullptr;
  std::vector<Accepted> _accepted;
  ZORBaseUnknown_WR _receiver;  // where the callbacks of _accepted are registered
};
ZOR_DECLARE_VAR(ZORDialogAgent)

// An agent valued by a pick in the 3D view: it keeps the picked point and pick path.
class ZORFmtSelectionAgent : public ZORDialogAgent {
  ZOR_DECLARE_CLASS(ZORFmtSelectionAgent)
 public:
  // iCursorType, iSelectionKind and iOptions are kept for the viewer; iPrompt is the text
  // shown while the agent waits for its pick.
  ZORFmtSelectionAgent(const ZORString& iName, int iCursorType = -1, int iSelectionKind = 1,
                       const ZORUnicodeString& iPrompt = ZORUnicodeString(), int iOptions = 0);
  ZORFmtSelectionAgent(const ZORFmtSelectionAgent& iOther);
  ~ZORFmtSelectionAgent() override;

  int GetCursorType() const { return _cursorType; }
  int GetSelectionKind() const { return _selectionKind; }
  int GetOptions() const { return _options; }
  const ZORUnicodeString& GetPrompt() const { return _prompt; }
  void SetPrompt(const ZORUnicodeString& iPrompt) { _prompt = iPrompt; }

  // The cursor shown while the pointer is over the 3D view and this agent waits; 0 none.
  void SetPreselectionCursor(int iCursor) { _preselectionCursor = iCursor; }
  int GetPreselectionCursor() const { return _preselectionCursor; }

  // The point of the last pick or pointer move (model millimetres); E_FAIL when there is
  // none since the agent was last re-armed (oPoint is then unchanged).
  HRESULT GetIndication(ZORMathPoint& oPoint) const;
  bool HasIndication() const { return _hasIndication; }
  // The pick path of the last pick or move, or null (no reference added).
  ZORPathElement* GetPathElement() const { return _path.get(); }

  // Records a pick (valued) or a pointer move (modified when the agent follows moves).
  void Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath);
  void Move(const ZORMathPoint& iPoint, ZORPathElement* iPath);

  void InitializeAcquisition() override;
  ZORString GetResourceClass(int iLevel = 0) const override;
  ZORString GetResourceFile(int iLevel = 0) const override;
  bool IsOtherResourceFile(int iLevel = 0) const override;

 private:
  void SetIndication(const ZORMathPoint& iPoint, ZORPathElement* iPath);

  int _cursorType;
  int _selectionKind;
  ZORUnicodeString _prompt;
  int _options;
  int _preselectionCursor = 0;
  bool _hasIndication = false;
  ZORMathPoint _indication;
  ZORPathElement_var _path;
};
ZOR_DECLARE_VAR(ZORFmtSelectionAgent)

// ---------------------------------------------------------------------------------------------
// A condition of a transition. The default condition always holds.
class ZORDialogCondition {
 public:
  ZORDialogCondition() = default;
  // iAgent names the agent the condition is about (the one re-armed when the transition
  // fires, and whose removal from the state drops the transition); it may be null.
  explicit ZORDialogCondition(std::function<bool()> iTest, ZORDialogAgent* iAgent = nullptr);
  bool Evaluate() const { return !_test || _test(); }
  // The agent the condition is about, or null (also once that agent is gone).
  ZORDialogAgent* GetAgent() const;

 private:
  std::function<bool()> _test;
  ZORBaseUnknown_WR _agent;
};

// An action of a transition: true moves to the target state, false stays. The default
// action does nothing and answers true.
class ZORDialogAction {
 public:
  ZORDialogAction() = default;
  explicit ZORDialogAction(std::function<bool()> iRun) : _run(std::move(iRun)) {}
  bool Run() const { return !_run || _run(); }

 private:
  std::function<bool()> _run;
};

struct ZORDialogTransition {
  ZORDialogState* from = nullptr;
  ZORDialogState* to = nullptr;  // null: end of the command
  ZORDialogCondition condition;
  ZORDialogAction action;
};

// A named state of a state command's graph, owned by the command.
class ZORDialogState : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORDialogState)
 public:
  ZORDialogState(ZORStateCommand* iCommand, const ZORString& iName);
  ~ZORDialogState() override;

  const ZORString& GetName() const { return _name; }
  // The command the state belongs to; null once the command is gone.
  ZORStateCommand* GetCommand() const { return _command; }

  // Adds iAgent (one reference held) at the end. An agent belongs to the states of one
  // command only: adding it to a state of another command fails. Added to the current
  // state of a running command, the agent is armed at once.
  HRESULT AddDialogAgent(ZORDialogAgent* iAgent);
  // Removes iAgent and drops the transitions leaving this state whose condition is about
  // it (they can no longer fire). E_FAIL when the agent is not in the state.
  HRESULT RemoveDialogAgent(ZORDialogAgent* iAgent);
  int GetAgentCount() const { return static_cast<int>(_agents.size()); }
  // 1-based, null outside 1..GetAgentCount().
  ZORDialogAgent* GetAgent(int iPos) const;
  bool HasAgent(const ZORDialogAgent* iAgent) const;

 private:
  friend class ZORStateCommand;
  ZORStateCommand* _command;
  ZORString _name;
  std::vector<ZORDialogAgent_var> _agents;
};

// ---------------------------------------------------------------------------------------------
class ZORStateCommand : public ZORDialogAgent {
  ZOR_DECLARE_CLASS(ZORStateCommand)
 public:
  ZORStateCommand(const ZORString& iName, ZORDialogBehavior iBehavior = 0,
                  ZORCommandMode iMode = ZORCommandModeShared);
  // A new command with the same name, behavior and mode; it builds its own graph.
  ZORStateCommand(const ZORStateCommand& iOther);
  ~ZORStateCommand() override;

  // Builds the dialog graph; called once, when the command is first started.
  virtual void BuildGraph() {}
  // The user or the host cancels the command. The engine stops it afterwards (and destroys
  // it when it runs by itself). Answers the status S_OK.
  virtual HRESULT Cancel(ZORCommand* iFrom, ZORNotification* iNotification);

  // The initial state, created with iName on the first call; a later call with the same
  // name answers it, with another name null (a graph has one initial state). A state
  // already added under iName becomes the initial state.
  ZORDialogState* GetInitialState(const ZORString& iName);
  // The initial state, or null before one was obtained.
  ZORDialogState* GetInitialState() const { return _initial; }
  // The state named iName, created when there is none.
  ZORDialogState* AddDialogState(const ZORString& iName);
  // The state named iName, or null.
  ZORDialogState* GetDialogState(const ZORString& iName) const;
  int GetDialogStateCount() const { return static_cast<int>(_states.size()); }

  // Adds a transition from iFrom to iTo (null: end of the command); null when iFrom is
  // null or not a state of this command.
  const ZORDialogTransition* AddTransition(ZORDialogState* iFrom, ZORDialogState* iTo,
                                           const ZORDialogCondition& iCondition,
                                           const ZORDialogAction& iAction = ZORDialogAction());
  // The transitions leaving iFrom, in the order they were added.
  std::vector<const ZORDialogTransition*> GetTransitions(const ZORDialogState* iFrom) const;

  // Holds when iAgent has output.
  ZORDialogCondition IsOutputSetCondition(ZORDialogAgent* iAgent);
  // Holds when iAgent is the last modified agent: its latest event was a change without
  // output (a pointer move). An output clears the last modified agent.
  ZORDialogCondition IsLastModifiedAgentCondition(ZORDialogAgent* iAgent);
  ZORDialogAgent* GetLastModifiedAgent() const { return _lastModified; }

  // An action calling a member of this command (of class C) with iData.
  template <class C>
  ZORDialogAction Action(bool (C::*iMember)(void*), void* iData = nullptr) {
    C* self = dynamic_cast<C*>(this);
    if (!self) return ZORDialogAction([] { return false; });
    return ZORDialogAction([self, iMember, iData] { return (self->*iMember)(iData); });
  }

  // Running: started and not yet ended or stopped.
  bool IsRunning() const { return _running; }
  bool IsGraphBuilt() const { return _graphBuilt; }
  // The current state of a running command, or null.
  ZORDialogState* GetCurrentState() const { return _current; }

  // As an agent of another command's state, a state command is armed by starting its graph
  // anew, and gets its output when its graph ends.
  void InitializeAcquisition() override;

  ZORString GetResourceClass(int iLevel = 0) const override;
  ZORString GetResourceFile(int iLevel = 0) const override;
  bool IsOtherResourceFile(int iLevel = 0) const override;

 protected:
  // Whether picks and pointer moves may reach this command's agents.
  virtual bool AcceptsSelection() const { return true; }

 private:
  friend class ZORDialogAgent;
  friend class ZORDialogState;
  friend class ZORDialogEngine;
  // Builds the graph when needed and enters the initial state.
  void Start();
  // Leaves the graph without output (stopping nested commands too).
  void Stop();
  void Enter(ZORDialogState* iState);
  void End(ZORNotification* iNotification);
  void OnAgentEvent(ZORDialogAgent* iAgent, bool iOutput);
  void DropTransitionsAbout(ZORDialogState* iFrom, ZORDialogAgent* iAgent);
  void ForgetAgent(ZORDialogAgent* iAgent);

  std::vector<ZORDialogState*> _states;  // one reference each
  ZORDialogState* _initial = nullptr;
  ZORDialogState* _current = nullptr;
  std::vector<std::shared_ptr<ZORDialogTransition>> _transitions;
  ZORDialogAgent* _lastModified = nullptr;
  bool _graphBuilt = false;
  bool _running = false;
};
ZOR_DECLARE_VAR(ZORStateCommand)

// The host's feature-editing state command: a state command with a feature and a switch
// for analysing the selection (picks reach it only while it analyses the selection).
class ZORSimFeatureCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(ZORSimFeatureCmd)
 public:
  ZORSimFeatureCmd(const ZORString& iName, ZORDialogBehavior iBehavior = 0,
                   ZORCommandMode iMode = ZORCommandModeShared);
  ZORSimFeatureCmd(const ZORSimFeatureCmd& iOther);
  ~ZORSimFeatureCmd() override;

  virtual HRESULT SetFeature(const ZORISpecObject_var& iFeature);
  const ZORISpecObject_var& GetFeature() const { return _spFeature; }

  // Selection analysis is off until AnalyseSelection.
  void AnalyseSelection() { _analysingSelection = true; }
  void IgnoreSelection() { _analysingSelection = false; }
  int IsAnalysingSelection() const { return _analysingSelection ? 1 : 0; }

  ZORString GetResourceClass(int iLevel = 0) const override;
  ZORString GetResourceFile(int iLevel = 0) const override;
  bool IsOtherResourceFile(int iLevel = 0) const override;

 protected:
  bool AcceptsSelection() const override { return _analysingSelection; }

 private:
  ZORISpecObject_var _spFeature;
  bool _analysingSelection = false;
};
ZOR_DECLARE_VAR(ZORSimFeatureCmd)

// Shows the prompt of iCommand's current state (its initial state before it starts) and
// records it in the engine (ZORDialogEngine::GetPrompt). The text is the message
// "<resource class>.<state name>.Message" of the command's resource file, tried level by
// level, else the prompt of the state's first selection agent that has one, else empty.
// E_FAIL when iCommand is not a state command.
HRESULT ZORSimSetPromptWithCurrentSubCommandStateMessage(ZORBaseUnknown* iCommand, int iMode);

// ---------------------------------------------------------------------------------------------
// Runs the graphs of the active commands as the user interacts with the 3D view.
class ZORDialogEngine {
 public:
  static ZORDialogEngine& Get();

  // The 3D viewer reports, with the intersection point in model millimetres and the pick
  // path (may be null). A move modifies the pick agent (below) when it follows moves; a
  // pick values it.
  void DispatchPointerMove(const ZORMathPoint& iPoint, ZORPathElement* iPath);
  void DispatchPick(const ZORMathPoint& iPoint, ZORPathElement* iPath);

  // The agent a pick would reach now: the first selection agent of the current state of the
  // exclusive command (searching nested running commands too), else of the other active
  // commands, most recently activated first; commands ignoring the selection are skipped.
  ZORFmtSelectionAgent* GetPickAgent();
  // The preselection cursor of the pick agent, 0 without one.
  int GetCurrentCursor();

  // Starts iCommand (building its graph on first start). An exclusive command that runs by
  // itself replaces the running exclusive command, which is cancelled and destroyed.
  // E_FAIL for null, a command ending its life, or one that is an agent of another.
  HRESULT Activate(ZORStateCommand* iCommand);
  // Stops iCommand without cancelling it (a command running by itself is destroyed).
  void Deactivate(ZORStateCommand* iCommand);
  // Cancels iCommand, or the active command when null: calls its Cancel, stops it, and
  // destroys it (delayed destruction) when it runs by itself. E_FAIL when there is none.
  HRESULT Cancel(ZORStateCommand* iCommand = nullptr);
  // The running exclusive command, else the most recently activated running command
  // (pending exclusive commands are started first, as the next user action would).
  ZORStateCommand* GetActiveCommand();
  bool IsActive(const ZORStateCommand* iCommand) const;
  // Starts the exclusive commands created since the last user action.
  void StartPendingCommands();

  const ZORUnicodeString& GetPrompt() const { return _prompt; }
  int GetPromptMode() const { return _promptMode; }
  void SetPrompt(const ZORUnicodeString& iPrompt, int iMode = 0);

  // Stops every command (those running by themselves are destroyed at the next run of the
  // event loop) and clears the prompt. For tests.
  void Reset();

 private:
  friend class ZORStateCommand;
  ZORDialogEngine() = default;
  void TakeOver(ZORStateCommand* iCommand);          // an exclusive command was created
  void Forget(ZORStateCommand* iCommand);            // a command is being destroyed
  void OnCommandStopped(ZORStateCommand* iCommand);  // ended or stopped
  void Release(ZORStateCommand* iCommand);
  bool IsHeld(const ZORStateCommand* iCommand) const;
  static ZORFmtSelectionAgent* FindPickAgent(ZORStateCommand* iCommand);

  std::vector<ZORStateCommand*> _pending;  // held: created, not started yet
  ZORStateCommand* _exclusive = nullptr;   // held while it runs
  std::vector<ZORStateCommand*> _active;   // other running top-level commands (not held)
  ZORUnicodeString _prompt;
  int _promptMode = 0;
};

// ---------------------------------------------------------------------------------------------
// Drives commands as the host's user-interface loop would: each user action is followed by
// one run of the event loop (pending starts and delayed destructions).
class ZORDialogTestDriver {
 public:
  // Starts iCommand; an exclusive command created just before is started by the event loop.
  HRESULT Activate(ZORStateCommand* iCommand);
  // iSender sends iNotification to iReceiver (to itself when null).
  void Notify(ZORCommand* iSender, ZORNotification* iNotification, ZORCommand* iReceiver = nullptr);
  // Values iAgent directly, as a host input would.
  void Valuate(ZORDialogAgent* iAgent, ZORNotification* iNotification = nullptr);
  void Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath = nullptr);
  void MovePointer(const ZORMathPoint& iPoint, ZORPathElement* iPath = nullptr);
  HRESULT Cancel(ZORStateCommand* iCommand = nullptr);
  // Runs the event loop once; answers how many commands were destroyed.
  int ProcessEvents();

  ZORStateCommand* GetActiveCommand() { return ZORDialogEngine::Get().GetActiveCommand(); }
  const ZORUnicodeString& GetPrompt() const { return ZORDialogEngine::Get().GetPrompt(); }
};
