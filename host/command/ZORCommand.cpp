// Command tree: fathers and children, callbacks, notification delivery, the event loop.
#include "ZORCommand.h"

#include <algorithm>
#include <iterator>

ZOR_IMPLEMENT_CLASS(ZORNotification, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORCommand, ZORBaseUnknown)

namespace {
int NextCookie() {
  static int cookie = 0;
  return ++cookie;
}

struct PendingWork {
  std::vector<ZORBaseUnknown_WR> destructions;
  std::vector<std::function<void()>> work;
};
PendingWork& Pending() {
  static PendingWork pending;
  return pending;
}

unsigned long treeRevision = 0;
}  // namespace

unsigned long ZORCommand::GetTreeRevision() {
  return treeRevision;
}

ZORCommand::ZORCommand(ZORCommand* iFather, const ZORString& iName) : _name(iName) {
  if (iFather) {
    _father = iFather;
    iFather->_children.push_back(this);
    ++treeRevision;
  }
}

ZORCommand::~ZORCommand() {
  if (_father || !_children.empty()) ++treeRevision;
  // Children are owned by this command: detach each and drop its ownership reference.
  while (!_children.empty()) {
    ZORCommand* child = _children.back();
    _children.pop_back();
    child->_father = nullptr;
    child->Release();
  }
  if (_father) {
    auto& siblings = _father->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _father = nullptr;
  }
}

void ZORCommand::Detach() {
  if (!_father) return;
  ++treeRevision;
  auto& siblings = _father->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _father = nullptr;
}

void ZORCommand::SetFather(ZORCommand* iFather) {
  if (iFather == _father) return;
  for (ZORCommand* f = iFather; f; f = f->_father)
    if (f == this) return;  // never make a command its own ancestor
  ZORCommand* old = _father;
  Detach();
  if (iFather) {
    _father = iFather;
    iFather->_children.push_back(this);
    ++treeRevision;
  }
  OnFatherChanged(old);
}

ZORCommand* ZORCommand::FindCommand(const ZORString& iName) {
  if (_name == iName) return this;
  for (ZORCommand* child : _children)
    if (ZORCommand* found = child->FindCommand(iName)) return found;
  return nullptr;
}

void ZORCommand::SendNotification(ZORCommand* iReceiver, ZORNotification* iNotification) {
  if (!iReceiver || !iNotification) return;
  // Sender, notification and each receiver stay alive for the whole delivery, even when a
  // callback deletes them.
  ZORBaseUnknown_var keepSender(static_cast<ZORBaseUnknown*>(this));
  ZORBaseUnknown_var keepNotification(static_cast<ZORBaseUnknown*>(iNotification));
  ZORBaseUnknown_var keepReceiver;
  for (ZORCommand* receiver = iReceiver; receiver; receiver = receiver->_father) {
    keepReceiver = static_cast<ZORBaseUnknown*>(receiver);
    if (receiver->Dispatch(this, iNotification)) return;
  }
}

ZORCommand::Callback* ZORCommand::FindCallback(int iCookie) {
  // Cookies only grow, so the list is sorted by cookie.
  auto it = std::lower_bound(_callbacks.begin(), _callbacks.end(), iCookie,
                             [](const Callback& cb, int cookie) { return cb.cookie < cookie; });
  return it != _callbacks.end() && it->cookie == iCookie && it->function ? &*it : nullptr;
}

bool ZORCommand::Dispatch(ZORCommand* iSender, ZORNotification* iNotification) {
  // The candidates are the callbacks registered for this sender and those for any sender,
  // merged in registration (cookie) order.
  static const std::vector<int> kNone;
  const auto bucket = _cookiesBySender.find(static_cast<const void*>(iSender));
  const std::vector<int>& bySender = bucket == _cookiesBySender.end() ? kNone : bucket->second;
  std::vector<int> candidates;
  candidates.reserve(bySender.size() + _anySenderCookies.size());
  std::merge(bySender.begin(), bySender.end(), _anySenderCookies.begin(), _anySenderCookies.end(),
             std::back_inserter(candidates));
  std::vector<int> matching;
  for (int cookie : candidates) {
    const Callback* cb = FindCallback(cookie);
    if (!cb) continue;
    // A sender destroyed since registration reads as empty: its address may be reused.
    bool senderMatches =
        cb->anySender || cb->sender.Peek() == static_cast<ZORBaseUnknown*>(iSender);
    bool notificationMatches = !cb->notification || cb->notification == iNotification;
    if (senderMatches && notificationMatches) matching.push_back(cookie);
  }
  for (int cookie : matching) {
    // A callback may have been removed by an earlier one in this delivery.
    const Callback* cb = FindCallback(cookie);
    if (!cb) continue;
    ZORCallbackFunction function = cb->function;  // the callback may remove itself
    ZORCallbackData data = cb->data;
    function(iSender, iNotification, data);
  }
  return !matching.empty();
}

int ZORCommand::AddAnalyseNotificationCB(ZORCommand* iSender, ZORNotification* iNotification,
                                         ZORCallbackFunction iCallback, ZORCallbackData iData) {
  if (!iCallback) return 0;
  int cookie = NextCookie();
  const void* senderKey = static_cast<const void*>(iSender);
  _callbacks.push_back(Callback{cookie, ZORBaseUnknown_WR(iSender), iSender == nullptr,
                                iNotification, std::move(iCallback), iData, senderKey});
  (iSender ? _cookiesBySender[senderKey] : _anySenderCookies).push_back(cookie);
  return cookie;
}

void ZORCommand::RemoveAnalyseNotificationCB(int iCookie) {
  // Removal leaves an empty entry behind; the list is compacted once half of it is empty, so
  // removing all callbacks of a large frame stays linear.
  Callback* cb = FindCallback(iCookie);
  if (!cb) return;
  std::vector<int>& cookies = cb->anySender ? _anySenderCookies : _cookiesBySender[cb->senderKey];
  cookies.erase(std::lower_bound(cookies.begin(), cookies.end(), iCookie));
  if (cookies.empty() && !cb->anySender) _cookiesBySender.erase(cb->senderKey);
  cb->function = nullptr;
  cb->sender.Set(nullptr);
  if (++_removedCallbacks * 2 > _callbacks.size()) {
    _callbacks.erase(std::remove_if(_callbacks.begin(), _callbacks.end(),
                                    [](const Callback& c) { return !c.function; }),
                     _callbacks.end());
    _removedCallbacks = 0;
  }
}

int ZORCommand::GetCallbackCount() const {
  return static_cast<int>(_callbacks.size() - _removedCallbacks);
}

void ZORCommand::RequestDelayedDestruction() {
  if (_destructionRequested) return;
  _destructionRequested = true;
  Pending().destructions.emplace_back(this);
}

void ZORCommandDeletion(ZORCommand* iCommand) {
  if (!iCommand) return;
  iCommand->Detach();
  iCommand->Release();
}

// ---------------------------------------------------------------------------------------------
int ZOREventLoop::ProcessPendingEvents() {
  int destroyed = 0;
  // Work posted while running waits for the next run.
  PendingWork batch;
  std::swap(batch, Pending());
  for (auto& work : batch.work) work();
  for (ZORBaseUnknown_WR& ref : batch.destructions) {
    if (auto* command = dynamic_cast<ZORCommand*>(ref.Peek())) {
      ZORCommandDeletion(command);
      ++destroyed;
    }
  }
  return destroyed;
}

int ZOREventLoop::GetPendingCount() {
  return static_cast<int>(Pending().destructions.size() + Pending().work.size());
}

void ZOREventLoop::Post(std::function<void()> iWork) {
  if (iWork) Pending().work.push_back(std::move(iWork));
}

// ---------------------------------------------------------------------------------------------
int ZOREventPublisher::Subscribe(const ZORString& iEvent, ZOREventCallback iCallback,
                                 void* iClientData) {
  int cookie = _nextCookie++;
  _subscribers.push_back(Subscriber{cookie, iEvent, std::move(iCallback), iClientData});
  return cookie;
}

void ZOREventPublisher::Unsubscribe(int iCookie) {
  _subscribers.erase(std::remove_if(_subscribers.begin(), _subscribers.end(),
                                    [iCookie](const Subscriber& s) { return s.cookie == iCookie; }),
                     _subscribers.end());
}

int ZOREventPublisher::Publish(const ZORString& iEvent, void* iEventData,
                               ZORNotification* iNotification) {
  std::vector<Subscriber> matching;
  for (const Subscriber& s : _subscribers)
    if (s.event == iEvent) matching.push_back(s);
  for (const Subscriber& s : matching)
    if (s.callback) s.callback(iEvent, iEventData, iNotification, s.clientData, s.cookie);
  return static_cast<int>(matching.size());
}
