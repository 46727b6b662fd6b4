// Command tree: fathers and children, callbacks, notification delivery, the event loop.
#include "ZORCommand.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

// Keeps a tree of commands in which a father owns its children, and carries notifications from a
// receiver up through its fathers until one has a matching callback. Callbacks are identified by
// growing cookies, which set both their storage order and their delivery order. Destruction can be
// put off: requests and posted work gather in one process-wide queue, which the event loop empties
// batch by batch. A separate publisher calls subscribers by event name and does not use the tree.
ZOR_IMPLEMENT_CLASS(ZORNotification, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORCommand, ZORBaseUnknown)

namespace {
// Shared by all commands and starting at 1, so 0 is free to mean that no callback was registered.
int NextCookie() {
  static int cookie = 0;
  return ++cookie;
}

struct PendingWork {
  // Weak references: a command that dies before the queue runs reads as empty and is skipped.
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

// Depth first, with the command itself before its children and children in the order they were
// added; the first match wins.
ZORCommand* ZORCommand::FindCommand(const ZORString& iName) {
  if (_name == iName) return this;
  for (ZORCommand* child : _children)
    if (ZORCommand* found = child->FindCommand(iName)) return found;
  return nullptr;
}

// The callbacks live in registration order, so sorted by cookie. Those of one sender address
// are chained through the list (in the same order) from a slot of an open-addressed table of
// chains; those for any sender form one more chain. A delivery walks the two chains that can
// match its sender; a removal unlinks its callback from its sender's few and leaves an empty
// entry, the list being compacted once half of it is empty, so that removing all callbacks of
// a large frame stays linear.
struct ZORCommand::Registry {
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Callback {
    int cookie;
    std::uint32_t next;     // the next live callback of the same sender address, or kNone
    const void* senderKey;  // the sender's address at registration; null for any sender
    ZORBaseUnknown_WR sender;
    ZORNotification* notification;
    ZORCallbackFunction function;  // empty once removed
    ZORCallbackData data;
  };
  struct Chain {
    const void* key = nullptr;  // null: a free slot
    std::uint32_t first = kNone, last = kNone;
  };

  std::vector<Callback> callbacks;
  std::vector<Chain> chains;  // empty or a power of two long, at most three quarters used
  size_t chainCount = 0;
  Chain anySender;
  size_t removed = 0;
  size_t front = 0;  // the callbacks before it are all removed
  static constexpr size_t kNear = 4;

  size_t Slot(const void* iKey) const {
    auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iKey));
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return static_cast<size_t>(v) & (chains.size() - 1);
  }
  Chain* FindChain(const void* iKey) {
    if (!iKey) return &anySender;
    if (chains.empty()) return nullptr;
    for (size_t slot = Slot(iKey);; slot = (slot + 1) & (chains.size() - 1)) {
      if (chains[slot].key == iKey) return &chains[slot];
      if (!chains[slot].key) return nullptr;
    }
  }
  Chain& ChainFor(const void* iKey) {
    if (Chain* chain = FindChain(iKey)) return *chain;
    if (4 * (chainCount + 1) > 3 * chains.size()) Grow();
    size_t slot = Slot(iKey);
    while (chains[slot].key) slot = (slot + 1) & (chains.size() - 1);
    ++chainCount;
    chains[slot].key = iKey;
    return chains[slot];
  }
  void Grow() {
    std::vector<Chain> old(chains.empty() ? 8 : 2 * chains.size());
    old.swap(chains);
    for (const Chain& chain : old) {
      if (!chain.key) continue;
      size_t slot = Slot(chain.key);
      while (chains[slot].key) slot = (slot + 1) & (chains.size() - 1);
      chains[slot] = chain;
    }
  }
  // Linear probing: the slots after the freed one that could sit in it move back.
  void EraseChain(Chain* ipChain) {
    if (ipChain == &anySender) {
      anySender = Chain();
      return;
    }
    const size_t mask = chains.size() - 1;
    size_t hole = static_cast<size_t>(ipChain - chains.data());
    for (size_t slot = (hole + 1) & mask; chains[slot].key; slot = (slot + 1) & mask) {
      const size_t home = Slot(chains[slot].key);
      if (((slot - home) & mask) < ((slot - hole) & mask)) continue;
      chains[hole] = chains[slot];
      hole = slot;
    }
    chains[hole] = Chain();
    --chainCount;
  }
  void Link(std::uint32_t iIndex) {
    Chain& chain = ChainFor(callbacks[iIndex].senderKey);
    if (chain.last == kNone)
      chain.first = iIndex;
    else
      callbacks[chain.last].next = iIndex;
    chain.last = iIndex;
  }
  // The index of the live callback with that cookie, or kNone. Removals mostly come near the
  // oldest live callback (a frame's rows going in order, each its few callbacks) or the newest
  // (an undo): those few are looked at before a search.
  std::uint32_t IndexOf(int iCookie) const {
    const size_t size = callbacks.size();
    auto live = [&](size_t k) { return callbacks[k].cookie == iCookie && callbacks[k].function; };
    for (size_t k = front; k < size && k < front + kNear; ++k)
      if (live(k)) return static_cast<std::uint32_t>(k);
    for (size_t k = size; k > front && k + kNear > size; --k)
      if (live(k - 1)) return static_cast<std::uint32_t>(k - 1);
    auto it = std::lower_bound(callbacks.begin(), callbacks.end(), iCookie,
                               [](const Callback& cb, int cookie) { return cb.cookie < cookie; });
    return it != callbacks.end() && it->cookie == iCookie && it->function
               ? static_cast<std::uint32_t>(it - callbacks.begin())
               : kNone;
  }
  void Add(int iCookie, ZORCommand* iSender, ZORNotification* iNotification,
           ZORCallbackFunction&& iCallback, ZORCallbackData iData) {
    callbacks.push_back(Callback{iCookie, kNone, static_cast<const void*>(iSender),
                                 ZORBaseUnknown_WR(iSender), iNotification, std::move(iCallback),
                                 iData});
    Link(static_cast<std::uint32_t>(callbacks.size() - 1));
  }
  void Remove(int iCookie) {
    const std::uint32_t index = IndexOf(iCookie);
    if (index == kNone) return;
    Callback& cb = callbacks[index];
    Chain* chain = FindChain(cb.senderKey);
    std::uint32_t previous = kNone;
    for (std::uint32_t k = chain->first; k != index; k = callbacks[k].next) previous = k;
    (previous == kNone ? chain->first : callbacks[previous].next) = cb.next;
    if (chain->last == index) chain->last = previous;
    if (chain->first == kNone) EraseChain(chain);
    cb.function = nullptr;
    cb.sender.Set(nullptr);
    cb.next = kNone;
    while (front < callbacks.size() && !callbacks[front].function) ++front;
    if (++removed * 2 > callbacks.size()) Compact();
  }
  void Compact() {
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                   [](const Callback& c) { return !c.function; }),
                    callbacks.end());
    removed = 0;
    front = 0;
    for (Chain& chain : chains) chain = Chain();
    chainCount = 0;
    anySender = Chain();
    for (size_t k = 0; k < callbacks.size(); ++k) {
      callbacks[k].next = kNone;
      Link(static_cast<std::uint32_t>(k));
    }
  }
  // Runs the callbacks matching (sender, notification) in registration order; false when none
  // matched.
  bool Dispatch(ZORCommand* iSender, ZORNotification* iNotification) {
    const Chain* bySender = FindChain(static_cast<const void*>(iSender));
    std::uint32_t a = bySender && bySender != &anySender ? bySender->first : kNone;
    std::uint32_t b = anySender.first;
    // Most deliveries match a few callbacks: their cookies stay inline.
    int inlineCookies[8];
    std::vector<int> moreCookies;
    size_t matched = 0;
    while (a != kNone || b != kNone) {
      const bool takeA = b == kNone || (a != kNone && a < b);
      const std::uint32_t k = takeA ? a : b;
      (takeA ? a : b) = callbacks[k].next;
      const Callback& cb = callbacks[k];
      // A sender destroyed since registration reads as empty: its address may be reused.
      const bool senderMatches =
          !cb.senderKey || cb.sender.Peek() == static_cast<ZORBaseUnknown*>(iSender);
      if (!senderMatches || (cb.notification && cb.notification != iNotification)) continue;
      if (matched < 8)
        inlineCookies[matched] = cb.cookie;
      else
        moreCookies.push_back(cb.cookie);
      ++matched;
    }
    for (size_t m = 0; m < matched; ++m) {
      // A callback may have been removed by an earlier one in this delivery.
      const std::uint32_t k = IndexOf(m < 8 ? inlineCookies[m] : moreCookies[m - 8]);
      if (k == kNone) continue;
      ZORCallbackFunction function = callbacks[k].function;  // the callback may remove itself
      ZORCallbackData data = callbacks[k].data;
      function(iSender, iNotification, data);
    }
    return matched != 0;
  }
};

void ZORCommand::SendNotification(ZORCommand* iReceiver, ZORNotification* iNotification) {
  if (!iReceiver || !iNotification) return;
  // Sender, notification and each receiver stay alive for the whole delivery, even when a
  // callback deletes them.
  ZORBaseUnknown_var keepSender(static_cast<ZORBaseUnknown*>(this));
  ZORBaseUnknown_var keepNotification(static_cast<ZORBaseUnknown*>(iNotification));
  ZORBaseUnknown_var keepReceiver;
  for (ZORCommand* receiver = iReceiver; receiver; receiver = receiver->_father) {
    keepReceiver = static_cast<ZORBaseUnknown*>(receiver);
    bool handled = receiver->AnalyseOwnNotification(this, iNotification);
    if (receiver->_registry && receiver->_registry->Dispatch(this, iNotification)) handled = true;
    if (handled) return;
  }
}

int ZORCommand::AddAnalyseNotificationCB(ZORCommand* iSender, ZORNotification* iNotification,
                                         ZORCallbackFunction iCallback, ZORCallbackData iData) {
  if (!iCallback) return 0;
  if (!_registry) _registry = std::make_unique<Registry>();
  const int cookie = NextCookie();
  _registry->Add(cookie, iSender, iNotification, std::move(iCallback), iData);
  return cookie;
}

void ZORCommand::RemoveAnalyseNotificationCB(int iCookie) {
  if (_registry) _registry->Remove(iCookie);
}

int ZORCommand::GetCallbackCount() const {
  return _registry ? static_cast<int>(_registry->callbacks.size() - _registry->removed) : 0;
}

void ZORCommand::RequestDelayedDestruction() {
  // A second request would queue the command twice, and its reference would be released twice if
  // it outlived the first.
  if (_destructionRequested) return;
  _destructionRequested = true;
  Pending().destructions.emplace_back(this);
}

void ZORCommandDeletion(ZORCommand* iCommand) {
  if (!iCommand) return;
  // Unlinking comes first, so the father no longer lists the command when its reference is
  // dropped. The command lives on while others hold references.
  iCommand->Detach();
  iCommand->Release();
}

// ---------------------------------------------------------------------------------------------
int ZOREventLoop::ProcessPendingEvents() {
  int destroyed = 0;
  // Work posted while running waits for the next run.
  PendingWork batch;
  // Swapping leaves an empty queue for whatever the work adds, so work that posts itself again
  // cannot keep this call running. Destructions requested by that work also wait for the next run.
  std::swap(batch, Pending());
  // Work runs before the destructions of the same batch, so it can still use commands about to go.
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
  // These cookies are counted per publisher, so two publishers may hand out the same number.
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
  // Copies let callbacks subscribe or unsubscribe without disturbing the loop. The selection is
  // fixed beforehand, so such changes take effect from the next Publish.
  std::vector<Subscriber> matching;
  for (const Subscriber& s : _subscribers)
    if (s.event == iEvent) matching.push_back(s);
  for (const Subscriber& s : matching)
    if (s.callback) s.callback(iEvent, iEventData, iNotification, s.clientData, s.cookie);
  // Counts matching subscribers, including those whose callback is empty and was not called.
  return static_cast<int>(matching.size());
}
