/*
 * Runs interactive commands as state machines fed by agents, and lets one engine decide which
 * command runs and where picks go. An agent turns a notification, a pick or a pointer move into
 * Valuate or Modify, which report to its owner's OnAgentEvent; there the first transition out of
 * the current state whose condition holds runs its action and may change state. A state command is
 * itself an agent, so it can sit in another command's state, and the end of its graph is then its
 * output. Exclusive commands queue themselves on construction, and the engine starts the newest
 * one from the event loop. A callback may stop, restart or release the objects involved, so
 * methods hold handles and check the running state again after each call out.
 */
#include "ZORDialog.h"

#include <algorithm>

#include "ZORCatalog.h"

ZOR_IMPLEMENT_CLASS(ZORDialogAgent, ZORCommand)
ZOR_IMPLEMENT_CLASS(ZORFmtSelectionAgent, ZORDialogAgent)
ZOR_IMPLEMENT_CLASS(ZORDialogState, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORStateCommand, ZORDialogAgent)
ZOR_IMPLEMENT_CLASS(ZORSimFeatureCmd, ZORStateCommand)

namespace {
// Keeps an object alive for the rest of a scope in which callbacks may release it.
ZORBaseUnknown_var Keep(ZORBaseUnknown* iObject) {
  return ZORBaseUnknown_var(iObject);
}

// Answers null both when the referenced object is gone and when it is not an agent, so callers
// need a single test.
ZORDialogAgent* AsAgent(const ZORBaseUnknown_WR& iRef) {
  return dynamic_cast<ZORDialogAgent*>(iRef.Peek());
}
}  // namespace

// =============================================================================================
// ZORDialogAgent

ZORDialogAgent::ZORDialogAgent(const ZORString& iName, ZORDialogBehavior iBehavior,
                               ZORCommandMode iMode)
    : ZORCommand(nullptr, iName), _behavior(iBehavior), _mode(iMode) {}

// Copies what the agent listens to, not its output, current notification, owner or father. With
// neither owner nor father, the copy registers on itself until SetOwnerCommand or OnFatherChanged
// moves the callbacks.
ZORDialogAgent::ZORDialogAgent(const ZORDialogAgent& iOther)
    : ZORBaseUnknown(),
      ZORCommand(nullptr, iOther.GetName()),
      _behavior(iOther._behavior),
      _mode(iOther._mode) {
  // Entries whose sender has died are dropped, while any-sender entries have an empty reference by
  // nature and stay. Cookies restart at 0 because the old ones belong to the other agent's
  // registrations.
  for (const Accepted& accepted : iOther._accepted)
    if (accepted.anySender || !accepted.sender.IsEmpty())
      _accepted.push_back(Accepted{accepted.sender, accepted.anySender, accepted.notification, 0});
  RegisterAll();
}

// The registered callbacks capture this, so they must leave the receiver before the agent goes
// away.
ZORDialogAgent::~ZORDialogAgent() {
  UnregisterAll();
}

// The owner comes first because notifications climb from father to father: a callback there also
// sees those sent to commands below it that did not handle them.
ZORCommand* ZORDialogAgent::NotificationReceiver() {
  if (_owner) return _owner;
  if (GetFather()) return GetFather();
  return this;
}

// Leaves the cookie at 0 when nothing could be registered, which UnregisterAll reads as nothing to
// remove.
void ZORDialogAgent::Register(Accepted& ioAccepted) {
  auto* receiver = dynamic_cast<ZORCommand*>(_receiver.Peek());
  if (!receiver) return;
  ZORCommand* sender = nullptr;
  if (!ioAccepted.anySender) {
    sender = dynamic_cast<ZORCommand*>(ioAccepted.sender.Peek());
    // Going on with a null sender would register a callback that matches any sender.
    if (!sender) return;  // the sender is gone: nothing will come from it
  }
  ioAccepted.cookie =
      receiver->AddAnalyseNotificationCB(sender, ioAccepted.notification,
                                         [this](ZORCommand*, ZORNotification* iNotification,
                                                ZORCallbackData) { Valuate(iNotification); });
}

// Overwrites the cookies without removing the callbacks behind them, so UnregisterAll must come
// first whenever entries may already be registered.
void ZORDialogAgent::RegisterAll() {
  _receiver = NotificationReceiver();
  for (Accepted& accepted : _accepted) Register(accepted);
}

// Works on the receiver remembered at registration rather than on NotificationReceiver(), whose
// answer may already have changed, as it has when OnFatherChanged runs.
void ZORDialogAgent::UnregisterAll() {
  auto* receiver = dynamic_cast<ZORCommand*>(_receiver.Peek());
  for (Accepted& accepted : _accepted) {
    if (receiver && accepted.cookie) receiver->RemoveAnalyseNotificationCB(accepted.cookie);
    accepted.cookie = 0;
  }
  _receiver = nullptr;
}

void ZORDialogAgent::SetOwnerCommand(ZORStateCommand* iOwner) {
  if (iOwner == _owner) return;
  // Callbacks come off the old receiver before _owner changes and go onto the new one after, since
  // RegisterAll picks its receiver from _owner.
  UnregisterAll();
  _owner = iOwner;
  RegisterAll();
}

void ZORDialogAgent::OnFatherChanged(ZORCommand* iOldFather) {
  ZORCommand::OnFatherChanged(iOldFather);
  if (_owner) return;  // callbacks live on the owner, whatever the father
  UnregisterAll();
  RegisterAll();
}

// A null sender means any sender. Accepting the same pair twice has no effect; otherwise one
// notification would call Valuate twice.
void ZORDialogAgent::AcceptOnNotify(ZORCommand* iSender, ZORNotification* iNotification) {
  for (const Accepted& accepted : _accepted)
    if (accepted.notification == iNotification &&
        (iSender ? accepted.sender.Peek() == static_cast<ZORBaseUnknown*>(iSender)
                 : accepted.anySender))
      return;
  _accepted.push_back(Accepted{ZORBaseUnknown_WR(iSender), iSender == nullptr, iNotification, 0});
  // The first accepted pair chooses the receiver here; it is chosen again if the earlier receiver
  // has since been destroyed.
  if (_receiver.IsEmpty()) _receiver = NotificationReceiver();
  Register(_accepted.back());
}

// Removes the exact pair only: a null sender drops the any-sender entry and leaves those naming a
// sender. All callbacks are taken off first because an erased entry would take its cookie with it,
// and the remaining ones get new cookies.
void ZORDialogAgent::IgnoreOnNotify(ZORCommand* iSender, ZORNotification* iNotification) {
  UnregisterAll();
  std::erase_if(_accepted, [&](const Accepted& accepted) {
    return accepted.notification == iNotification &&
           (iSender ? accepted.sender.Peek() == static_cast<ZORBaseUnknown*>(iSender)
                    : accepted.anySender);
  });
  RegisterAll();
}

// Forgets the last output so that IsOutputSetCondition is false again. ZORStateCommand extends
// this to start a nested command.
void ZORDialogAgent::InitializeAcquisition() {
  _outputSet = false;
  _currentNotification = nullptr;
}

// Marks the output before telling the owner, because the owner evaluates its conditions inside
// OnAgentEvent. The mark stays until InitializeAcquisition, so an output that triggered no
// transition can still satisfy a condition at a later event.
void ZORDialogAgent::Valuate(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);  // the owner's actions may drop the agent
  _outputSet = true;
  _currentNotification = iNotification;
  if (ZORStateCommand* owner = _owner) owner->OnAgentEvent(this, true);
}

// Reports a change without an output: IsOutputSet keeps its value, and a null notification keeps
// the previous one. Transitions react to it through IsLastModifiedAgentCondition.
void ZORDialogAgent::Modify(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);
  if (iNotification) _currentNotification = iNotification;
  if (ZORStateCommand* owner = _owner) owner->OnAgentEvent(this, false);
}

// Level 0 names the class itself and each override hands level - 1 to its base, so rising levels
// walk up the hierarchy. For a ZORSimFeatureCmd, levels 0, 1 and 2 give ZORSimFeatureCmd,
// ZORStateCommand and ZORDialogAgent, and level 3 gives the empty string that ends the walk.
ZORString ZORDialogAgent::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORDialogAgent") : ZORString();
}
ZORString ZORDialogAgent::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORDialogAgent") : ZORString();
}
bool ZORDialogAgent::IsOtherResourceFile(int) const {
  return false;
}

// =============================================================================================
// ZORFmtSelectionAgent

ZORFmtSelectionAgent::ZORFmtSelectionAgent(const ZORString& iName, int iCursorType,
                                           int iSelectionKind, const ZORUnicodeString& iPrompt,
                                           int iOptions)
    : ZORDialogAgent(iName),
      _cursorType(iCursorType),
      _selectionKind(iSelectionKind),
      _prompt(iPrompt),
      _options(iOptions) {}

// The copy takes the settings, including the preselection cursor, but not the current indication
// or its path.
ZORFmtSelectionAgent::ZORFmtSelectionAgent(const ZORFmtSelectionAgent& iOther)
    : ZORBaseUnknown(),
      ZORDialogAgent(iOther),
      _cursorType(iOther._cursorType),
      _selectionKind(iOther._selectionKind),
      _prompt(iOther._prompt),
      _options(iOther._options),
      _preselectionCursor(iOther._preselectionCursor) {}

ZORFmtSelectionAgent::~ZORFmtSelectionAgent() = default;

// On E_FAIL oPoint is left untouched.
HRESULT ZORFmtSelectionAgent::GetIndication(ZORMathPoint& oPoint) const {
  if (!_hasIndication) return E_FAIL;
  oPoint = _indication;
  return S_OK;
}

void ZORFmtSelectionAgent::SetIndication(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  _hasIndication = true;
  _indication = iPoint;
  _path = iPath;
}

// The indication is stored before Valuate because transition actions run inside that call and may
// read it. If this agent's transition moves, InitializeAcquisition has cleared the indication by
// the time Valuate returns.
void ZORFmtSelectionAgent::Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  SetIndication(iPoint, iPath);
  Valuate(nullptr);
}

// Goes through Modify, so a move alone does not set the output. Agents that do not follow moves
// keep their last indication.
void ZORFmtSelectionAgent::Move(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  if (!FollowsPointerMoves()) return;
  SetIndication(iPoint, iPath);
  Modify(nullptr);
}

void ZORFmtSelectionAgent::InitializeAcquisition() {
  ZORDialogAgent::InitializeAcquisition();
  _hasIndication = false;
  _indication = ZORMathPoint();
  _path = nullptr;
}

ZORString ZORFmtSelectionAgent::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORFmtSelectionAgent")
                     : ZORDialogAgent::GetResourceClass(iLevel - 1);
}
ZORString ZORFmtSelectionAgent::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORFmtSelectionAgent")
                     : ZORDialogAgent::GetResourceFile(iLevel - 1);
}
bool ZORFmtSelectionAgent::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORDialogAgent::IsOtherResourceFile(iLevel - 1);
}

// =============================================================================================
// Conditions and states

ZORDialogCondition::ZORDialogCondition(std::function<bool()> iTest, ZORDialogAgent* iAgent)
    : _test(std::move(iTest)), _agent(iAgent) {}

ZORDialogAgent* ZORDialogCondition::GetAgent() const {
  return AsAgent(_agent);
}

ZORDialogState::ZORDialogState(ZORStateCommand* iCommand, const ZORString& iName)
    : _command(iCommand), _name(iName) {}

ZORDialogState::~ZORDialogState() = default;

// Positions run from 1 to GetAgentCount(); with two agents, 1 and 2 are valid while 0 and 3 give
// null.
ZORDialogAgent* ZORDialogState::GetAgent(int iPos) const {
  if (iPos < 1 || iPos > GetAgentCount()) return nullptr;
  return _agents[iPos - 1].get();
}

bool ZORDialogState::HasAgent(const ZORDialogAgent* iAgent) const {
  return std::any_of(_agents.begin(), _agents.end(),
                     [iAgent](const ZORDialogAgent_var& a) { return a.get() == iAgent; });
}

// Adds the agent to this state and makes the state's command its owner. One agent may belong to
// several states of the same command, but not to two commands. Adding it again to the same state
// succeeds without effect.
HRESULT ZORDialogState::AddDialogAgent(ZORDialogAgent* iAgent) {
  // _command is null once the command has been destroyed, even if someone still holds the state.
  if (!iAgent || !_command) return E_FAIL;
  if (HasAgent(iAgent)) return S_OK;
  if (iAgent->_owner && iAgent->_owner != _command) return E_FAIL;
  // A command may not hold itself, directly or through the commands that hold it.
  for (ZORStateCommand* c = _command; c; c = c->GetOwnerCommand())
    if (static_cast<ZORDialogAgent*>(c) == iAgent) return E_FAIL;
  if (auto* nested = dynamic_cast<ZORStateCommand*>(iAgent))
    if (ZORDialogEngine::Get().IsActive(nested)) return E_FAIL;  // the engine runs it already
  _agents.emplace_back(iAgent);
  iAgent->SetOwnerCommand(_command);
  // Enter has already run for a current state, so a late agent is prepared here; a nested command
  // starts at this point.
  if (_command->IsRunning() && _command->GetCurrentState() == this) iAgent->InitializeAcquisition();
  return S_OK;
}

// Also drops the transitions from this state that wait on the agent; those leaving other states
// stay.
HRESULT ZORDialogState::RemoveDialogAgent(ZORDialogAgent* iAgent) {
  auto it = std::find_if(_agents.begin(), _agents.end(),
                         [iAgent](const ZORDialogAgent_var& a) { return a.get() == iAgent; });
  if (!iAgent || it == _agents.end()) return E_FAIL;
  ZORDialogAgent_var agent = *it;  // released at the end, once unhooked
  // Must precede ForgetAgent, which looks through the states to decide whether the agent is still
  // in use.
  _agents.erase(it);
  if (_command) {
    _command->DropTransitionsAbout(this, iAgent);
    _command->ForgetAgent(iAgent);
  }
  return S_OK;
}

// =============================================================================================
// ZORStateCommand

ZORStateCommand::ZORStateCommand(const ZORString& iName, ZORDialogBehavior iBehavior,
                                 ZORCommandMode iMode)
    : ZORDialogAgent(iName, iBehavior, iMode) {
  // The object is still under construction, so it is only queued here. Start, and with it
  // BuildGraph, comes later through the engine.
  if (iMode == ZORCommandModeExclusive) ZORDialogEngine::Get().TakeOver(this);
}

// States and transitions are not copied; the copy makes its own graph when it starts. An exclusive
// copy queues itself just as a newly constructed command does.
ZORStateCommand::ZORStateCommand(const ZORStateCommand& iOther)
    : ZORBaseUnknown(), ZORDialogAgent(iOther) {
  if (GetMode() == ZORCommandModeExclusive) ZORDialogEngine::Get().TakeOver(this);
}

ZORStateCommand::~ZORStateCommand() {
  // The engine keeps plain pointers, so it must drop this command before anything else is taken
  // apart.
  ZORDialogEngine::Get().Forget(this);
  // Cleared directly rather than through Stop, which would take a handle on an object already
  // being destroyed. With _running false, OnAgentEvent ignores whatever the agents still report.
  _running = false;
  _current = nullptr;
  for (ZORDialogState* state : _states) {
    for (ZORDialogAgent_var& agent : state->_agents) {
      // An agent may outlive the command, so its callbacks move off this object to its father or
      // to itself. For an agent held by two states, the second pass finds the owner already
      // changed.
      if (agent->_owner == this) agent->SetOwnerCommand(nullptr);
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get())) nested->Stop();
    }
    state->_agents.clear();
    // A state still held elsewhere then refuses new agents instead of reaching for a destroyed
    // command.
    state->_command = nullptr;
  }
  // Transitions refer to states by plain pointer, so they go before the states are released.
  _transitions.clear();
  for (ZORDialogState* state : _states) state->Release();
  _states.clear();
}

// Hook for derived commands. The engine stops the command itself after calling this, so the
// default has nothing to do.
HRESULT ZORStateCommand::Cancel(ZORCommand*, ZORNotification*) {
  return S_OK;
}

// The first call settles the initial state, reusing a state that already has that name. After
// GetInitialState("A"), asking for "B" answers null rather than changing it.
ZORDialogState* ZORStateCommand::GetInitialState(const ZORString& iName) {
  if (_initial) return _initial->GetName() == iName ? _initial : nullptr;
  _initial = AddDialogState(iName);
  return _initial;
}

// State names are unique within a command: a known name answers the existing state. The creation
// reference belongs to _states and is released in the destructor.
ZORDialogState* ZORStateCommand::AddDialogState(const ZORString& iName) {
  if (ZORDialogState* existing = GetDialogState(iName)) return existing;
  _states.push_back(new ZORDialogState(this, iName));
  return _states.back();
}

ZORDialogState* ZORStateCommand::GetDialogState(const ZORString& iName) const {
  for (ZORDialogState* state : _states)
    if (state->GetName() == iName) return state;
  return nullptr;
}

// A null iTo ends the graph when the transition moves. Both states must belong to this command,
// otherwise null is returned. The returned pointer stays the command's and is valid until the
// transition is dropped or the command destroyed; adding more transitions does not move it.
const ZORDialogTransition* ZORStateCommand::AddTransition(ZORDialogState* iFrom,
                                                          ZORDialogState* iTo,
                                                          const ZORDialogCondition& iCondition,
                                                          const ZORDialogAction& iAction) {
  if (!iFrom || iFrom->_command != this) return nullptr;
  if (iTo && iTo->_command != this) return nullptr;
  _transitions.push_back(
      std::make_shared<ZORDialogTransition>(ZORDialogTransition{iFrom, iTo, iCondition, iAction}));
  return _transitions.back().get();
}

// Answers them in the order they were added, which is also the order OnAgentEvent tries them.
std::vector<const ZORDialogTransition*> ZORStateCommand::GetTransitions(
    const ZORDialogState* iFrom) const {
  std::vector<const ZORDialogTransition*> result;
  for (const auto& transition : _transitions)
    if (transition->from == iFrom) result.push_back(transition.get());
  return result;
}

// The test holds a weak reference, so it turns false once the agent is gone. The agent is also
// handed to the condition itself, which tells OnAgentEvent whose notification to use and which
// agent to reset.
ZORDialogCondition ZORStateCommand::IsOutputSetCondition(ZORDialogAgent* iAgent) {
  ZORBaseUnknown_WR agent(iAgent);
  return ZORDialogCondition(
      [agent] {
        ZORDialogAgent* a = AsAgent(agent);
        return a && a->IsOutputSet();
      },
      iAgent);
}

// Holds after a Modify and not after a Valuate, since OnAgentEvent clears _lastModified for an
// output. The test captures this, so the condition must not be evaluated after the command is
// destroyed.
ZORDialogCondition ZORStateCommand::IsLastModifiedAgentCondition(ZORDialogAgent* iAgent) {
  ZORBaseUnknown_WR agent(iAgent);
  return ZORDialogCondition(
      [this, agent] {
        ZORDialogAgent* a = AsAgent(agent);
        return a && a == _lastModified;
      },
      iAgent);
}

void ZORStateCommand::DropTransitionsAbout(ZORDialogState* iFrom, ZORDialogAgent* iAgent) {
  std::erase_if(_transitions, [&](const std::shared_ptr<ZORDialogTransition>& t) {
    return t->from == iFrom && t->condition.GetAgent() == iAgent;
  });
}

// Called once the agent has left a state. As long as another state holds it, it keeps its owner
// and, if nested, goes on running.
void ZORStateCommand::ForgetAgent(ZORDialogAgent* iAgent) {
  if (_lastModified == iAgent) _lastModified = nullptr;
  for (ZORDialogState* state : _states)
    if (state->HasAgent(iAgent)) return;  // still held by another state
  iAgent->SetOwnerCommand(nullptr);
  if (auto* nested = dynamic_cast<ZORStateCommand*>(iAgent)) nested->Stop();
}

// May be called again to restart: the graph is built the first time only, and the command goes
// back to its initial state. Without an initial state it counts as running but reacts to no agent.
void ZORStateCommand::Start() {
  ZORBaseUnknown_var keep = Keep(this);
  if (!_graphBuilt) {
    _graphBuilt = true;
    BuildGraph();
  }
  _running = true;
  _lastModified = nullptr;
  _current = nullptr;
  Enter(_initial);
}

// Makes iState current before touching any agent, so that whatever the agents trigger already sees
// the new state. Null leaves the command with no current state.
void ZORStateCommand::Enter(ZORDialogState* iState) {
  ZORDialogState* previous = _current;
  _current = iState;
  // Nested commands of the state left behind stop; those of the new state start anew.
  if (previous && previous != iState) {
    // Works on a copy of the handles: stopping a nested command can change the state's list or
    // release an agent.
    std::vector<ZORDialogAgent_var> left = previous->_agents;
    for (ZORDialogAgent_var& agent : left)
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get()))
        if (!iState || !iState->HasAgent(nested)) nested->Stop();
  }
  if (!iState) return;
  std::vector<ZORDialogAgent_var> agents = iState->_agents;
  for (ZORDialogAgent_var& agent : agents) {
    // Preparing an agent can start a nested command, whose code may stop this one or move it on.
    // The remaining agents then no longer belong to the current state and are left alone.
    if (!_running || _current != iState) return;
    agent->InitializeAcquisition();
  }
}

// Does nothing on a command that is not running, so repeated or nested calls are harmless.
// _running is cleared first, so events raised while the nested commands stop trigger no
// transition.
void ZORStateCommand::Stop() {
  if (!_running) return;
  ZORBaseUnknown_var keep = Keep(this);
  _running = false;
  _current = nullptr;
  _lastModified = nullptr;
  for (ZORDialogState* state : _states) {
    std::vector<ZORDialogAgent_var> agents = state->_agents;
    for (ZORDialogAgent_var& agent : agents)
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get())) nested->Stop();
  }
  // Only a top-level command reports to the engine, which then requests the destruction of an
  // exclusive one.
  if (!GetOwnerCommand()) ZORDialogEngine::Get().OnCommandStopped(this);
}

// Stops before giving the output: the owner may restart this command from inside Valuate, and a
// Stop coming afterwards would undo that. The handle keeps the notification alive through the
// stop.
void ZORStateCommand::End(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);
  ZORNotification_var notification(iNotification);
  Stop();
  // Nested in another command's state, the end of the graph is this agent's output.
  if (GetOwnerCommand()) Valuate(notification.get());
}

// As a nested agent, being prepared means starting from the initial state, provided the owner
// runs. After its own transition moves, a nested command is thus started again at once; Enter or
// End on the owner then stops it if the next state does not hold it.
void ZORStateCommand::InitializeAcquisition() {
  ZORDialogAgent::InitializeAcquisition();
  ZORStateCommand* owner = GetOwnerCommand();
  if (owner && owner->IsRunning()) Start();
}

// Fires at most one transition per event: the first, in the order added, whose condition holds. An
// action that returns false uses up the event, but the state and the agent's output stay as they
// are.
void ZORStateCommand::OnAgentEvent(ZORDialogAgent* iAgent, bool iOutput) {
  ZORBaseUnknown_var keep = Keep(this);
  // Recorded before the conditions are evaluated, because IsLastModifiedAgentCondition reads it.
  _lastModified = iOutput ? nullptr : iAgent;
  ZORDialogState* from = _current;
  if (!_running || !from || !from->HasAgent(iAgent) || IsDestructionRequested()) return;

  // Shared pointers keep these transitions alive while an action removes agents or transitions
  // from the command.
  std::vector<std::shared_ptr<ZORDialogTransition>> candidates;
  for (const auto& transition : _transitions)
    if (transition->from == from) candidates.push_back(transition);
  for (const auto& transition : candidates) {
    if (!transition->condition.Evaluate()) continue;
    // The agent behind the condition need not be the one that sent the event. If B's earlier
    // output is still set when A reports, a condition on B can hold; B is then the one reset and
    // its notification the one passed on. Conditions without an agent fall back to the sender.
    ZORDialogAgent_var fired(transition->condition.GetAgent());
    if (!fired) fired = iAgent;
    // Taken before the action and the reset, since InitializeAcquisition clears it and End needs
    // it.
    ZORNotification_var notification(fired->GetCurrentNotification());
    bool moves = transition->action.Run();
    // The action may have stopped the command, restarted it or moved it elsewhere.
    if (!_running || _current != from) return;
    if (moves) {
      // Without this reset the same output would satisfy the condition again at the next event. A
      // transition back to the same state resets only this agent, as Enter is not called.
      fired->InitializeAcquisition();
      if (!_running || _current != from) return;
      if (!transition->to)
        End(notification.get());
      else if (transition->to != from)
        Enter(transition->to);
    }
    // The action may have requested the command's destruction; stopping now keeps it from reacting
    // while it waits for the event loop.
    if (_running && IsDestructionRequested()) Stop();
    return;
  }
}

ZORString ZORStateCommand::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORStateCommand") : ZORDialogAgent::GetResourceClass(iLevel - 1);
}
ZORString ZORStateCommand::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORStateCommand") : ZORDialogAgent::GetResourceFile(iLevel - 1);
}
bool ZORStateCommand::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORDialogAgent::IsOtherResourceFile(iLevel - 1);
}

// =============================================================================================
// ZORSimFeatureCmd

ZORSimFeatureCmd::ZORSimFeatureCmd(const ZORString& iName, ZORDialogBehavior iBehavior,
                                   ZORCommandMode iMode)
    : ZORStateCommand(iName, iBehavior, iMode) {}

ZORSimFeatureCmd::ZORSimFeatureCmd(const ZORSimFeatureCmd& iOther)
    : ZORBaseUnknown(),
      ZORStateCommand(iOther),
      _spFeature(iOther._spFeature),
      _analysingSelection(iOther._analysingSelection) {}

ZORSimFeatureCmd::~ZORSimFeatureCmd() = default;

// A null feature is accepted and clears the current one.
HRESULT ZORSimFeatureCmd::SetFeature(const ZORISpecObject_var& iFeature) {
  _spFeature = iFeature;
  return S_OK;
}

ZORString ZORSimFeatureCmd::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORSimFeatureCmd")
                     : ZORStateCommand::GetResourceClass(iLevel - 1);
}
ZORString ZORSimFeatureCmd::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORSimFeatureCmd") : ZORStateCommand::GetResourceFile(iLevel - 1);
}
bool ZORSimFeatureCmd::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORStateCommand::IsOtherResourceFile(iLevel - 1);
}

// =============================================================================================
// Prompts

HRESULT ZORSimSetPromptWithCurrentSubCommandStateMessage(ZORBaseUnknown* iCommand, int iMode) {
  auto* command = iCommand ? dynamic_cast<ZORStateCommand*>(iCommand->GetImpl()) : nullptr;
  if (!command) return E_FAIL;
  ZORDialogState* state = command->GetCurrentState();
  // A command that is not running has no current state, so its initial one is used.
  if (!state) state = command->GetInitialState();
  ZORUnicodeString text;
  if (state) {
    bool found = false;
    // Each level names one class of the command's hierarchy; a cycle-proof bound suffices.
    for (int level = 0; level < 64 && !found; ++level) {
      ZORString resourceClass = command->GetResourceClass(level);
      if (resourceClass.IsEmpty()) break;
      ZORString file = command->GetResourceFile(level);
      ZORString key = resourceClass + "." + state->GetName() + ".Message";
      if (!file.IsEmpty() && ZORMsgCatalog::HasMessage(file, key)) {
        text = ZORMsgCatalog::BuildMessage(file, key);
        found = true;
      }
    }
    for (int i = 1; !found && i <= state->GetAgentCount(); ++i) {
      auto* selection = dynamic_cast<ZORFmtSelectionAgent*>(state->GetAgent(i));
      if (selection && !selection->GetPrompt().IsEmpty()) {
        text = selection->GetPrompt();
        found = true;
      }
    }
  }
  ZORDialogEngine::Get().SetPrompt(text, iMode);
  return S_OK;
}

// =============================================================================================
// ZORDialogEngine

ZORDialogEngine& ZORDialogEngine::Get() {
  // Never destroyed: commands may still unregister while the process exits.
  static ZORDialogEngine* engine = new ZORDialogEngine;
  return *engine;
}

// Each call posts its own work, but the first run empties the queue and later ones find nothing to
// do. The work captures no command, so one destroyed in the meantime is simply missing from
// _pending.
void ZORDialogEngine::TakeOver(ZORStateCommand* iCommand) {
  _pending.push_back(iCommand);
  ZOREventLoop::Post([] { ZORDialogEngine::Get().StartPendingCommands(); });
}

void ZORDialogEngine::Forget(ZORStateCommand* iCommand) {
  std::erase(_pending, iCommand);
  std::erase(_active, iCommand);
  if (_exclusive == iCommand) _exclusive = nullptr;
}

// Held commands are those whose creation reference the engine has taken over: the exclusive one
// and the pending ones. Commands in _active remain their creator's.
bool ZORDialogEngine::IsHeld(const ZORStateCommand* iCommand) const {
  return iCommand && (iCommand == _exclusive ||
                      std::find(_pending.begin(), _pending.end(), iCommand) != _pending.end());
}

bool ZORDialogEngine::IsActive(const ZORStateCommand* iCommand) const {
  if (!iCommand) return false;
  return iCommand == _exclusive ||
         std::find(_active.begin(), _active.end(), iCommand) != _active.end();
}

void ZORDialogEngine::Release(ZORStateCommand* iCommand) {
  // The event loop drops the creation reference the engine took over.
  iCommand->RequestDelayedDestruction();
}

// Both kinds of command leave the engine here, but only the exclusive one is released. _exclusive
// is cleared before that, so the engine no longer counts it as active or held.
void ZORDialogEngine::OnCommandStopped(ZORStateCommand* iCommand) {
  std::erase(_active, iCommand);
  if (_exclusive == iCommand) {
    _exclusive = nullptr;
    Release(iCommand);
  }
}

// Loops because cancelling the previous command or starting the new one may construct further
// exclusive commands.
void ZORDialogEngine::StartPendingCommands() {
  while (!_pending.empty()) {
    std::vector<ZORStateCommand*> pending;
    std::swap(pending, _pending);
    // Only the most recent one runs; the others never start.
    ZORStateCommand* last = nullptr;
    // With A, B and C pending, A and B are released and C is left in last.
    for (ZORStateCommand* command : pending) {
      if (last) Release(last);
      last = command;
    }
    // A command already due for destruction is skipped before the previous one is touched, so that
    // one keeps running.
    if (last->IsDestructionRequested()) continue;
    ZORBaseUnknown_var keep = Keep(last);
    if (ZORStateCommand* previous = _exclusive) {
      ZORBaseUnknown_var keepPrevious = Keep(previous);
      previous->Cancel(nullptr, nullptr);
      // Cancel may have stopped the command already, which clears _exclusive. The second test
      // covers a command that was not running: Stop returns at once for it without reporting to
      // the engine.
      if (_exclusive == previous) {
        previous->Stop();
        if (_exclusive == previous) OnCommandStopped(previous);
      }
    }
    // Set before Start, because a command that stops during its own start must be recognised as
    // exclusive to be released.
    _exclusive = last;
    last->Start();
  }
}

// Refuses nested commands, which their owner starts. A command that is neither pending nor
// exclusive runs beside the others in _active and stays its creator's property. Activating one
// that is already active succeeds without restarting it.
HRESULT ZORDialogEngine::Activate(ZORStateCommand* iCommand) {
  if (!iCommand || iCommand->IsDestructionRequested() || iCommand->GetOwnerCommand()) return E_FAIL;
  if (std::find(_pending.begin(), _pending.end(), iCommand) != _pending.end()) {
    // Start it now, the other pending ones first so that this one is the last.
    std::erase(_pending, iCommand);
    // With A and B pending, activating A makes the order B, A: B is released and A starts.
    _pending.push_back(iCommand);
    StartPendingCommands();
    return S_OK;
  }
  if (iCommand == _exclusive) return S_OK;
  if (std::find(_active.begin(), _active.end(), iCommand) != _active.end()) return S_OK;
  _active.push_back(iCommand);
  iCommand->Start();
  return S_OK;
}

// A pending command is released without ever starting. Commands the engine does not know are
// ignored.
void ZORDialogEngine::Deactivate(ZORStateCommand* iCommand) {
  if (!iCommand) return;
  if (std::find(_pending.begin(), _pending.end(), iCommand) != _pending.end()) {
    std::erase(_pending, iCommand);
    Release(iCommand);
    return;
  }
  if (!IsActive(iCommand)) return;
  ZORBaseUnknown_var keep = Keep(iCommand);
  iCommand->Stop();
  if (IsActive(iCommand)) OnCommandStopped(iCommand);  // started idle, or already stopped
}

// Null stands for the active command. A nested command is neither active nor held, so it gives
// E_FAIL. If the command's own Cancel already stopped it, Deactivate finds nothing left to do.
HRESULT ZORDialogEngine::Cancel(ZORStateCommand* iCommand) {
  if (!iCommand) iCommand = GetActiveCommand();
  if (!iCommand || !(IsActive(iCommand) || IsHeld(iCommand))) return E_FAIL;
  ZORBaseUnknown_var keep = Keep(iCommand);
  iCommand->Cancel(nullptr, nullptr);
  Deactivate(iCommand);
  return S_OK;
}

// Starts pending commands first, so a command constructed a moment ago counts without waiting for
// the event loop. The exclusive one wins over those in _active, where the latest activated comes
// first.
ZORStateCommand* ZORDialogEngine::GetActiveCommand() {
  StartPendingCommands();
  if (_exclusive) return _exclusive;
  return _active.empty() ? nullptr : _active.back();
}

ZORFmtSelectionAgent* ZORDialogEngine::GetPickAgent() {
  StartPendingCommands();
  std::vector<ZORStateCommand*> order;
  if (_exclusive) order.push_back(_exclusive);
  // With E exclusive and A then B activated, the search order is E, B, A.
  order.insert(order.end(), _active.rbegin(), _active.rend());
  for (ZORStateCommand* command : order)
    if (ZORFmtSelectionAgent* agent = FindPickAgent(command)) return agent;
  return nullptr;
}

// Searches the current state's agents in the order they were added, going into a nested command
// where it stands in that order. A command that is not running or does not accept selection hides
// everything nested in it.
ZORFmtSelectionAgent* ZORDialogEngine::FindPickAgent(ZORStateCommand* iCommand) {
  if (!iCommand->IsRunning() || iCommand->IsDestructionRequested() || !iCommand->AcceptsSelection())
    return nullptr;
  ZORDialogState* state = iCommand->GetCurrentState();
  for (int i = 1; state && i <= state->GetAgentCount(); ++i) {
    ZORDialogAgent* agent = state->GetAgent(i);
    if (auto* selection = dynamic_cast<ZORFmtSelectionAgent*>(agent)) return selection;
    if (auto* nested = dynamic_cast<ZORStateCommand*>(agent))
      if (ZORFmtSelectionAgent* found = FindPickAgent(nested)) return found;
  }
  return nullptr;
}

int ZORDialogEngine::GetCurrentCursor() {
  ZORFmtSelectionAgent* agent = GetPickAgent();
  return agent ? agent->GetPreselectionCursor() : 0;
}

// The move goes to the agent that would receive a pick; if that one does not follow moves, no
// other agent is tried.
void ZORDialogEngine::DispatchPointerMove(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORFmtSelectionAgent* agent = GetPickAgent();
  if (!agent || !agent->FollowsPointerMoves()) return;
  ZORBaseUnknown_var keep = Keep(agent);
  agent->Move(iPoint, iPath);
}

void ZORDialogEngine::DispatchPick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORFmtSelectionAgent* agent = GetPickAgent();
  if (!agent) return;
  ZORBaseUnknown_var keep = Keep(agent);
  agent->Pick(iPoint, iPath);
}

void ZORDialogEngine::SetPrompt(const ZORUnicodeString& iPrompt, int iMode) {
  _prompt = iPrompt;
  _promptMode = iMode;
}

// Pending commands are released unstarted, then the running ones are deactivated without calling
// their Cancel. The destructions requested here still wait for the next run of the event loop.
void ZORDialogEngine::Reset() {
  std::vector<ZORStateCommand*> pending;
  std::swap(pending, _pending);
  for (ZORStateCommand* command : pending) Release(command);
  if (_exclusive) Deactivate(_exclusive);
  // Copied because Deactivate erases from _active.
  std::vector<ZORStateCommand*> active = _active;
  for (ZORStateCommand* command : active) Deactivate(command);
  _active.clear();
  _prompt = ZORUnicodeString();
  _promptMode = 0;
}

// =============================================================================================
// ZORDialogTestDriver

HRESULT ZORDialogTestDriver::Activate(ZORStateCommand* iCommand) {
  // Like the driver's other steps, this runs the event loop before returning, so queued starts and
  // delayed destructions are done by then. A plain pointer to a command that ended during the step
  // may no longer be valid.
  HRESULT rc = ZORDialogEngine::Get().Activate(iCommand);
  ProcessEvents();
  return rc;
}

void ZORDialogTestDriver::Notify(ZORCommand* iSender, ZORNotification* iNotification,
                                 ZORCommand* iReceiver) {
  // Without a receiver the sender receives its own notification, which then climbs through its
  // fathers if it has no matching callback.
  if (iSender) iSender->SendNotification(iReceiver ? iReceiver : iSender, iNotification);
  ProcessEvents();
}

void ZORDialogTestDriver::Valuate(ZORDialogAgent* iAgent, ZORNotification* iNotification) {
  if (iAgent) iAgent->Valuate(iNotification);
  ProcessEvents();
}

void ZORDialogTestDriver::Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORDialogEngine::Get().DispatchPick(iPoint, iPath);
  ProcessEvents();
}

void ZORDialogTestDriver::MovePointer(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORDialogEngine::Get().DispatchPointerMove(iPoint, iPath);
  ProcessEvents();
}

HRESULT ZORDialogTestDriver::Cancel(ZORStateCommand* iCommand) {
  HRESULT rc = ZORDialogEngine::Get().Cancel(iCommand);
  ProcessEvents();
  return rc;
}

// Answers how many commands were destroyed, which lets a test check that an ended command really
// went away.
int ZORDialogTestDriver::ProcessEvents() {
  return ZOREventLoop::ProcessPendingEvents();
}
