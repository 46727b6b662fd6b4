// Dialog conditions and states: the agents a state holds and the tests on them.
#include "ZORDialog.h"

#include <algorithm>

#include "ZORDialogInternal.h"

using zor_dialog_detail::AsAgent;

// Keeps the agents of one state and the tests that guard transitions. A state holds references to
// its agents but only a plain pointer to its command, which the command's destructor sets to null.
// Adding an agent gives it an owner, and removing one lets the command drop the related
// transitions.
ZOR_IMPLEMENT_CLASS(ZORDialogState, ZORBaseUnknown)

ZORDialogCondition::ZORDialogCondition(std::function<bool()> iTest, ZORDialogAgent* iAgent)
    : _test(std::move(iTest)), _agent(iAgent) {}

ZORDialogAgent* ZORDialogCondition::GetAgent() const {
  return AsAgent(_agent);
}

ZORDialogState::ZORDialogState(ZORStateCommand* iCommand, const ZORString& iName)
    : _command(iCommand), _name(iName) {}

ZORDialogState::~ZORDialogState() = default;

// Positions run from 1 to GetAgentCount(); position 1 is _agents[0], and 0 gives null.
ZORDialogAgent* ZORDialogState::GetAgent(int iPos) const {
  if (iPos < 1 || iPos > GetAgentCount()) return nullptr;
  return _agents[iPos - 1].get();
}

bool ZORDialogState::HasAgent(const ZORDialogAgent* iAgent) const {
  return std::any_of(_agents.begin(), _agents.end(),
                     [iAgent](const ZORDialogAgent_var& a) { return a.get() == iAgent; });
}

// One agent may belong to several states of the same command, but not to two commands.
HRESULT ZORDialogState::AddDialogAgent(ZORDialogAgent* iAgent) {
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
  // Enter has already prepared the agents of the current state, so a late arrival is prepared
  // here; a nested command starts this way.
  if (_command->IsRunning() && _command->GetCurrentState() == this) iAgent->InitializeAcquisition();
  return S_OK;
}

HRESULT ZORDialogState::RemoveDialogAgent(ZORDialogAgent* iAgent) {
  auto it = std::find_if(_agents.begin(), _agents.end(),
                         [iAgent](const ZORDialogAgent_var& a) { return a.get() == iAgent; });
  if (!iAgent || it == _agents.end()) return E_FAIL;
  ZORDialogAgent_var agent = *it;  // released at the end, once unhooked
  // Must precede ForgetAgent, which looks for the agent in the states to decide whether to clear
  // its owner.
  _agents.erase(it);
  if (_command) {
    _command->DropTransitionsAbout(this, iAgent);
    _command->ForgetAgent(iAgent);
  }
  return S_OK;
}
