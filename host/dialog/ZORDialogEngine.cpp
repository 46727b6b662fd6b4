// The dialog engine: the exclusive and active commands, picks and pointer moves, the prompt.
#include "ZORDialog.h"

#include <algorithm>

#include "ZORDialogInternal.h"

using zor_dialog_detail::Keep;

// Starts, stops and replaces state commands and routes picks and pointer moves to them. A newly
// built exclusive command waits in _pending until StartPendingCommands makes the latest one
// _exclusive; commands started through Activate sit in _active in starting order. Input goes to a
// selection agent found in the running commands, with the exclusive command searched first. The
// lists hold plain pointers, so a command being destroyed takes itself out through Forget, and
// several methods hold a Keep reference while callbacks run.
ZORDialogEngine& ZORDialogEngine::Get() {
  // Never destroyed: commands may still unregister while the process exits.
  static ZORDialogEngine* engine = new ZORDialogEngine;
  return *engine;
}

// Called from the constructors of ZORStateCommand, when the derived part does not exist yet, so
// the start is posted to the event loop. Several posts do no harm: the first to run empties the
// queue and the later ones find nothing.
void ZORDialogEngine::TakeOver(ZORStateCommand* iCommand) {
  _pending.push_back(iCommand);
  ZOREventLoop::Post([] { ZORDialogEngine::Get().StartPendingCommands(); });
}

// Drops the pointers without a Release, because the command's destructor is already running.
void ZORDialogEngine::Forget(ZORStateCommand* iCommand) {
  std::erase(_pending, iCommand);
  std::erase(_active, iCommand);
  if (_exclusive == iCommand) _exclusive = nullptr;
}

bool ZORDialogEngine::IsHeld(const ZORStateCommand* iCommand) const {
  return iCommand && (iCommand == _exclusive ||
                      std::find(_pending.begin(), _pending.end(), iCommand) != _pending.end());
}

// Pending commands do not count, as they have not started; IsHeld covers those.
bool ZORDialogEngine::IsActive(const ZORStateCommand* iCommand) const {
  if (!iCommand) return false;
  return iCommand == _exclusive ||
         std::find(_active.begin(), _active.end(), iCommand) != _active.end();
}

void ZORDialogEngine::Release(ZORStateCommand* iCommand) {
  // The event loop drops the creation reference the engine took over.
  iCommand->RequestDelayedDestruction();
}

// Reached from Stop, or directly from the engine when Stop returned early on an idle command. The
// engine releases a reference for the exclusive command but not for those in _active. Clearing
// _exclusive first means that a second call releases nothing.
void ZORDialogEngine::OnCommandStopped(ZORStateCommand* iCommand) {
  std::erase(_active, iCommand);
  if (_exclusive == iCommand) {
    _exclusive = nullptr;
    Release(iCommand);
  }
}

void ZORDialogEngine::StartPendingCommands() {
  // Cancel and Start below can construct further exclusive commands, which land in _pending and
  // are handled by the next pass.
  while (!_pending.empty()) {
    std::vector<ZORStateCommand*> pending;
    // Emptying _pending before any callback keeps commands queued meanwhile out of the list being
    // walked.
    std::swap(pending, _pending);
    // Only the most recent one runs; the others never start.
    ZORStateCommand* last = nullptr;
    // With A, B and C pending, A and B are released in turn and C is left in last.
    for (ZORStateCommand* command : pending) {
      if (last) Release(last);
      last = command;
    }
    // A command already due for destruction must not displace the running exclusive one.
    if (last->IsDestructionRequested()) continue;
    ZORBaseUnknown_var keep = Keep(last);
    if (ZORStateCommand* previous = _exclusive) {
      ZORBaseUnknown_var keepPrevious = Keep(previous);
      previous->Cancel(nullptr, nullptr);
      // Cancel may have stopped the command itself, which clears _exclusive through
      // OnCommandStopped.
      if (_exclusive == previous) {
        previous->Stop();
        // Stop returns at once for a command that is not running and reports nothing, so the
        // engine does the bookkeeping here.
        if (_exclusive == previous) OnCommandStopped(previous);
      }
    }
    // Set before Start, so that a command that stops itself while starting is found and released
    // by OnCommandStopped.
    _exclusive = last;
    last->Start();
  }
}

// A nested command is refused because its owner starts and stops it. A command that is already
// active is left running, not restarted.
HRESULT ZORDialogEngine::Activate(ZORStateCommand* iCommand) {
  if (!iCommand || iCommand->IsDestructionRequested() || iCommand->GetOwnerCommand()) return E_FAIL;
  if (std::find(_pending.begin(), _pending.end(), iCommand) != _pending.end()) {
    // Start it now, the other pending ones first so that this one is the last.
    std::erase(_pending, iCommand);
    // With A, B and C pending, activating A gives the order B, C, A: B and C are released and A
    // starts.
    _pending.push_back(iCommand);
    StartPendingCommands();
    return S_OK;
  }
  if (iCommand == _exclusive) return S_OK;
  if (std::find(_active.begin(), _active.end(), iCommand) != _active.end()) return S_OK;
  // Listed before Start for the same reason as the exclusive command: a stop during the start must
  // find it.
  _active.push_back(iCommand);
  iCommand->Start();
  return S_OK;
}

void ZORDialogEngine::Deactivate(ZORStateCommand* iCommand) {
  if (!iCommand) return;
  // A pending command has not started, so there is nothing to stop; leaving the queue and losing
  // its reference is enough.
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

HRESULT ZORDialogEngine::Cancel(ZORStateCommand* iCommand) {
  // Null stands for the active command, and looking it up first starts what is pending.
  if (!iCommand) iCommand = GetActiveCommand();
  if (!iCommand || !(IsActive(iCommand) || IsHeld(iCommand))) return E_FAIL;
  ZORBaseUnknown_var keep = Keep(iCommand);
  iCommand->Cancel(nullptr, nullptr);
  // Returns without effect if the command's own Cancel already stopped it, since it is then in
  // none of the lists.
  Deactivate(iCommand);
  return S_OK;
}

// More than a query: it starts pending commands first, so callbacks may run before it returns.
ZORStateCommand* ZORDialogEngine::GetActiveCommand() {
  StartPendingCommands();
  if (_exclusive) return _exclusive;
  return _active.empty() ? nullptr : _active.back();
}

ZORFmtSelectionAgent* ZORDialogEngine::GetPickAgent() {
  StartPendingCommands();
  std::vector<ZORStateCommand*> order;
  if (_exclusive) order.push_back(_exclusive);
  // The latest activated comes first: with E exclusive and A then B activated, the order is E, B,
  // A.
  order.insert(order.end(), _active.rbegin(), _active.rend());
  for (ZORStateCommand* command : order)
    if (ZORFmtSelectionAgent* agent = FindPickAgent(command)) return agent;
  return nullptr;
}

// Searches depth first, in agent order: a nested command met before a selection agent is searched
// through its own current state, and the loop goes on if it yields nothing.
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

void ZORDialogEngine::DispatchPointerMove(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORFmtSelectionAgent* agent = GetPickAgent();
  if (!agent || !agent->FollowsPointerMoves()) return;
  ZORBaseUnknown_var keep = Keep(agent);
  agent->Move(iPoint, iPath);
}

void ZORDialogEngine::DispatchPick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORFmtSelectionAgent* agent = GetPickAgent();
  if (!agent) return;
  // The pick can fire a transition that removes the agent from its state, so it is held until Pick
  // returns.
  ZORBaseUnknown_var keep = Keep(agent);
  agent->Pick(iPoint, iPath);
}

void ZORDialogEngine::SetPrompt(const ZORUnicodeString& iPrompt, int iMode) {
  _prompt = iPrompt;
  _promptMode = iMode;
}

void ZORDialogEngine::Reset() {
  std::vector<ZORStateCommand*> pending;
  std::swap(pending, _pending);
  for (ZORStateCommand* command : pending) Release(command);
  if (_exclusive) Deactivate(_exclusive);
  // Works on a copy, because Deactivate erases from _active.
  std::vector<ZORStateCommand*> active = _active;
  for (ZORStateCommand* command : active) Deactivate(command);
  _active.clear();
  _prompt = ZORUnicodeString();
  _promptMode = 0;
}
