// The dialog agent: the notifications it accepts, its output and its owner command.
#include "ZORDialog.h"

#include "ZORDialogInternal.h"

using zor_dialog_detail::Keep;

ZOR_IMPLEMENT_CLASS(ZORDialogAgent, ZORCommand)

ZORDialogAgent::ZORDialogAgent(const ZORString& iName, ZORDialogBehavior iBehavior,
                               ZORCommandMode iMode)
    : ZORCommand(nullptr, iName), _behavior(iBehavior), _mode(iMode) {}

// The copy starts with no father and no owner, so its callbacks are first registered on the copy
// itself and move once it gets either.
ZORDialogAgent::ZORDialogAgent(const ZORDialogAgent& iOther)
    : ZORBaseUnknown(),
      ZORCommand(nullptr, iOther.GetName()),
      _behavior(iOther._behavior),
      _mode(iOther._mode) {
  // Pairs whose sender is already gone are left behind. The cookie restarts at 0 because the
  // source's cookie identifies the source's own registration.
  for (const Accepted& accepted : iOther._accepted)
    if (accepted.anySender || !accepted.sender.IsEmpty())
      _accepted.push_back(Accepted{accepted.sender, accepted.anySender, accepted.notification, 0});
  RegisterAll();
}

ZORDialogAgent::~ZORDialogAgent() {
  UnregisterAll();
}

// The owner wins over the father, and the agent itself is the last resort, so the result is never
// null.
ZORCommand* ZORDialogAgent::NotificationReceiver() {
  if (_owner) return _owner;
  if (GetFather()) return GetFather();
  return this;
}

void ZORDialogAgent::Register(Accepted& ioAccepted) {
  auto* receiver = dynamic_cast<ZORCommand*>(_receiver.Peek());
  if (!receiver) return;
  ZORCommand* sender = nullptr;
  if (!ioAccepted.anySender) {
    sender = dynamic_cast<ZORCommand*>(ioAccepted.sender.Peek());
    if (!sender) return;  // the sender is gone: nothing will come from it
  }
  // The callback captures a bare this, so it must be removed before the agent dies; the destructor
  // does that through UnregisterAll.
  ioAccepted.cookie =
      receiver->AddAnalyseNotificationCB(sender, ioAccepted.notification,
                                         [this](ZORCommand*, ZORNotification* iNotification,
                                                ZORCallbackData) { Valuate(iNotification); });
}

void ZORDialogAgent::RegisterAll() {
  _receiver = NotificationReceiver();
  for (Accepted& accepted : _accepted) Register(accepted);
}

// Works from the remembered _receiver, not from NotificationReceiver(), whose answer may have
// changed since registration. If the receiver is gone, only the cookies are reset.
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
  UnregisterAll();
  _owner = iOwner;
  // Must follow the assignment of _owner, from which the new receiver is computed.
  RegisterAll();
}

void ZORDialogAgent::OnFatherChanged(ZORCommand* iOldFather) {
  ZORCommand::OnFatherChanged(iOldFather);
  if (_owner) return;  // callbacks live on the owner, whatever the father
  UnregisterAll();
  RegisterAll();
}

void ZORDialogAgent::AcceptOnNotify(ZORCommand* iSender, ZORNotification* iNotification) {
  // A pair already present is not added again, otherwise one notification would value the agent
  // twice.
  for (const Accepted& accepted : _accepted)
    if (accepted.notification == iNotification &&
        (iSender ? accepted.sender.Peek() == static_cast<ZORBaseUnknown*>(iSender)
                 : accepted.anySender))
      return;
  _accepted.push_back(Accepted{ZORBaseUnknown_WR(iSender), iSender == nullptr, iNotification, 0});
  if (_receiver.IsEmpty()) _receiver = NotificationReceiver();
  Register(_accepted.back());
}

void ZORDialogAgent::IgnoreOnNotify(ZORCommand* iSender, ZORNotification* iNotification) {
  // Callbacks are removed while the entries still hold their cookies; an erased entry could no
  // longer be unregistered. The remaining pairs are registered again below.
  UnregisterAll();
  std::erase_if(_accepted, [&](const Accepted& accepted) {
    return accepted.notification == iNotification &&
           (iSender ? accepted.sender.Peek() == static_cast<ZORBaseUnknown*>(iSender)
                    : accepted.anySender);
  });
  RegisterAll();
}

void ZORDialogAgent::IgnoreAllOnNotify() {
  UnregisterAll();
  _accepted.clear();
}

// The accepted pairs stay registered, so a re-armed agent can be valued again.
void ZORDialogAgent::InitializeAcquisition() {
  _outputSet = false;
  _currentNotification = nullptr;
}

void ZORDialogAgent::Valuate(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);  // the owner's actions may drop the agent
  _outputSet = true;
  // Output and notification are set before the owner is told, because its transition conditions
  // may read them. A null notification clears the previous one.
  _currentNotification = iNotification;
  if (ZORStateCommand* owner = _owner) owner->OnAgentEvent(this, true);
}

void ZORDialogAgent::Modify(ZORNotification* iNotification) {
  ZORBaseUnknown_var keep = Keep(this);
  // Unlike Valuate, a null notification keeps the previous one, and _outputSet is left as it was.
  if (iNotification) _currentNotification = iNotification;
  if (ZORStateCommand* owner = _owner) owner->OnAgentEvent(this, false);
}

ZORString ZORDialogAgent::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORDialogAgent") : ZORString();
}
ZORString ZORDialogAgent::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORDialogAgent") : ZORString();
}
bool ZORDialogAgent::IsOtherResourceFile(int) const {
  return false;
}
