// The state command: its graph of states and transitions, started, run and stopped.
#include "ZORDialog.h"

#include <memory>

#include "ZORDialogInternal.h"

using zor_dialog_detail::AsAgent;
using zor_dialog_detail::Keep;

// Runs a graph of states joined by guarded transitions. Start builds the graph once and enters the
// initial state; agent events then reach OnAgentEvent, which fires at most one transition, and a
// transition without a target ends the command. A command can also be an agent in another
// command's state, where its end counts as its output. Callbacks may stop, restart or release the
// command, so the running methods hold a reference to it and check _running and _current again.
ZOR_IMPLEMENT_CLASS(ZORStateCommand, ZORDialogAgent)

ZORStateCommand::ZORStateCommand(const ZORString& iName, ZORDialogBehavior iBehavior,
                                 ZORCommandMode iMode)
    : ZORDialogAgent(iName, iBehavior, iMode) {
  if (iMode == ZORCommandModeExclusive) ZORDialogEngine::Get().TakeOver(this);
}

ZORStateCommand::ZORStateCommand(const ZORStateCommand& iOther)
    : ZORBaseUnknown(), ZORDialogAgent(iOther) {
  // The copy queues for a start of its own; the states and transitions are not copied.
  if (GetMode() == ZORCommandModeExclusive) ZORDialogEngine::Get().TakeOver(this);
}

ZORStateCommand::~ZORStateCommand() {
  ZORDialogEngine::Get().Forget(this);
  // Cleared first, so that an event raised while the nested commands stop is ignored by
  // OnAgentEvent.
  _running = false;
  _current = nullptr;
  for (ZORDialogState* state : _states) {
    for (ZORDialogAgent_var& agent : state->_agents) {
      // An agent may outlive this command through other references and must not keep a pointer to
      // it.
      if (agent->_owner == this) agent->SetOwnerCommand(nullptr);
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get())) nested->Stop();
    }
    state->_agents.clear();
    // A state still referenced elsewhere then refuses new agents instead of reaching a destroyed
    // command.
    state->_command = nullptr;
  }
  _transitions.clear();
  for (ZORDialogState* state : _states) state->Release();
  _states.clear();
}

// A hook for derived commands: the engine calls it before stopping a command and ignores the
// result, so it cannot veto the stop.
HRESULT ZORStateCommand::Cancel(ZORCommand*, ZORNotification*) {
  return S_OK;
}

// The first call creates and names the initial state. After a call with "A", asking for "B"
// returns null and leaves "A" in place.
ZORDialogState* ZORStateCommand::GetInitialState(const ZORString& iName) {
  if (_initial) return _initial->GetName() == iName ? _initial : nullptr;
  _initial = AddDialogState(iName);
  return _initial;
}

// Names are unique within a command: a known name returns the existing state.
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

// The order of calls matters, since the first transition whose condition holds is the one that
// fires. A null iTo ends the command; states of another command are refused.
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

std::vector<const ZORDialogTransition*> ZORStateCommand::GetTransitions(
    const ZORDialogState* iFrom) const {
  std::vector<const ZORDialogTransition*> result;
  for (const auto& transition : _transitions)
    if (transition->from == iFrom) result.push_back(transition.get());
  return result;
}

ZORDialogCondition ZORStateCommand::IsOutputSetCondition(ZORDialogAgent* iAgent) {
  // A weak reference, so the condition does not keep the agent alive and is false once it is gone.
  ZORBaseUnknown_WR agent(iAgent);
  return ZORDialogCondition(
      [agent] {
        ZORDialogAgent* a = AsAgent(agent);
        return a && a->IsOutputSet();
      },
      iAgent);
}

// True after a modification but not after an output, which clears _lastModified. The test reads
// this command, so it must not be evaluated after the command is destroyed.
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

// Runs after a state has let go of the agent. The owner stays set while another state holds it.
void ZORStateCommand::ForgetAgent(ZORDialogAgent* iAgent) {
  if (_lastModified == iAgent) _lastModified = nullptr;
  for (ZORDialogState* state : _states)
    if (state->HasAgent(iAgent)) return;  // still held by another state
  iAgent->SetOwnerCommand(nullptr);
  if (auto* nested = dynamic_cast<ZORStateCommand*>(iAgent)) nested->Stop();
}

void ZORStateCommand::Start() {
  ZORBaseUnknown_var keep = Keep(this);
  if (!_graphBuilt) {
    _graphBuilt = true;
    BuildGraph();
  }
  // Must be set before Enter, which stops preparing agents when the command is not running; nested
  // commands also start only under a running owner.
  _running = true;
  _lastModified = nullptr;
  // With no previous state, Enter has nothing to leave, even on a restart.
  _current = nullptr;
  Enter(_initial);
}

void ZORStateCommand::Enter(ZORDialogState* iState) {
  ZORDialogState* previous = _current;
  // Set before any callback, so that events raised below are judged against the new state.
  _current = iState;
  // Nested commands of the state left behind stop; those of the new state start anew.
  if (previous && previous != iState) {
    // The copy holds references and stays fixed if a callback changes the state's agents.
    std::vector<ZORDialogAgent_var> left = previous->_agents;
    for (ZORDialogAgent_var& agent : left)
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get()))
        if (!iState || !iState->HasAgent(nested)) nested->Stop();
  }
  if (!iState) return;
  std::vector<ZORDialogAgent_var> agents = iState->_agents;
  for (ZORDialogAgent_var& agent : agents) {
    // Preparing one agent can move or stop the command, and the remaining agents then belong to a
    // state that is no longer current.
    if (!_running || _current != iState) return;
    agent->InitializeAcquisition();
  }
}

void ZORStateCommand::Stop() {
  if (!_running) return;
  ZORBaseUnknown_var keep = Keep(this);
  // Cleared before the nested commands stop, so that their events fire no transition here.
  _running = false;
  _current = nullptr;
  _lastModified = nullptr;
  for (ZORDialogState* state : _states) {
    std::vector<ZORDialogAgent_var> agents = state->_agents;
    for (ZORDialogAgent_var& agent : agents)
      if (auto* nested = dynamic_cast<ZORStateCommand*>(agent.get())) nested->Stop();
  }
  // A nested command is its owner's concern; the engine hears only about commands without one.
  if (!GetOwnerCommand()) ZORDialogEngine::Get().OnCommandStopped(this);
}

void ZORStateCommand::End(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);
  // Held across Stop, which may release the last other reference to it.
  ZORNotification_var notification(iNotification);
  // Stops before Valuate, so that a transition of the owner can start this command again without
  // it being stopped afterwards.
  Stop();
  // Nested in another command's state, the end of the graph is this agent's output.
  if (GetOwnerCommand()) Valuate(notification.get());
}

void ZORStateCommand::InitializeAcquisition() {
  ZORDialogAgent::InitializeAcquisition();
  ZORStateCommand* owner = GetOwnerCommand();
  if (owner && owner->IsRunning()) Start();
}

void ZORStateCommand::OnAgentEvent(ZORDialogAgent* iAgent, bool iOutput) {
  ZORBaseUnknown_var keep = Keep(this);
  // Recorded even if the event is then ignored, as when the command is not running.
  _lastModified = iOutput ? nullptr : iAgent;
  ZORDialogState* from = _current;
  if (!_running || !from || !from->HasAgent(iAgent) || IsDestructionRequested()) return;

  // Shared copies let an action add or drop transitions while the loop and the fired transition
  // stay valid.
  std::vector<std::shared_ptr<ZORDialogTransition>> candidates;
  for (const auto& transition : _transitions)
    if (transition->from == from) candidates.push_back(transition);
  for (const auto& transition : candidates) {
    if (!transition->condition.Evaluate()) continue;
    // The agent the condition is about takes precedence over the sender: if an event from B fires
    // a condition on A, it is A's notification that is passed on and A that is prepared again.
    ZORDialogAgent_var fired(transition->condition.GetAgent());
    if (!fired) fired = iAgent;
    ZORNotification_var notification(fired->GetCurrentNotification());
    bool moves = transition->action.Run();
    // The action may have stopped the command, restarted it or moved it elsewhere.
    if (!_running || _current != from) return;
    // When the action returns false, the command stays in its state and the agent is not prepared
    // again.
    if (moves) {
      // Needed for a transition back to the same state as well, where Enter is not called.
      fired->InitializeAcquisition();
      if (!_running || _current != from) return;
      if (!transition->to)
        End(notification.get());
      else if (transition->to != from)
        Enter(transition->to);
    }
    // Covers an action or a state change that asked for the command's destruction while it kept
    // running.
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
