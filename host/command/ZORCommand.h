// Host command tree: commands, notifications and their delivery, the delayed-destruction loop.
//
// Delivery: SendNotification(receiver, n) from a sender S goes to the receiver's own handling
// (AnalyseOwnNotification) and its callbacks registered for the pair (S, n). A receiver that
// handles neither passes the notification to its father, with the same sender, and so on up;
// a command without a father drops it.
//
// Ownership: a command constructed with a father, or given one later, is owned by that
// father (the father holds the creation reference and releases it when it is destroyed).
// A command without a father is owned by whoever created it. ZORCommandDeletion detaches
// a command from its father and drops that ownership reference.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ZORBase.h"

class ZORCommand;

// Base of all notifications. A receiver never deletes a notification it is handed; each
// sender owns the notifications it sends.
class ZORNotification : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORNotification)
 public:
  explicit ZORNotification(int iDelete = 0) : _deleteAfterDelivery(iDelete) {}
  ZORNotification(const ZORNotification& o)
      : ZORBaseUnknown(o), _deleteAfterDelivery(o._deleteAfterDelivery) {}
  ZORNotification& operator=(const ZORNotification& o) {
    _deleteAfterDelivery = o._deleteAfterDelivery;
    return *this;
  }
  ~ZORNotification() override = default;
  int GetDeleteFlag() const { return _deleteAfterDelivery; }

 private:
  int _deleteAfterDelivery;
};
ZOR_DECLARE_VAR(ZORNotification)

using ZORCallbackData = void*;
using ZORCallbackFunction =
    std::function<void(ZORCommand* iSender, ZORNotification* iNotification, ZORCallbackData iData)>;
// The event-subscriber form: (event name, event data, notification, client data, cookie).
using ZOREventCallback =
    std::function<void(const ZORString& iEvent, void* iEventData, ZORNotification* iNotification,
                       void* iClientData, int iCookie)>;

class ZORCommand : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORCommand)
 public:
  explicit ZORCommand(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ZORCommand(const ZORCommand&) = delete;
  ZORCommand& operator=(const ZORCommand&) = delete;
  ~ZORCommand() override;

  ZORCommand* GetFather() const { return _father; }
  // Moves the command under iFather (or out of the tree with null); the ownership reference
  // moves with it.
  virtual void SetFather(ZORCommand* iFather);
  const ZORString& GetName() const { return _name; }
  void SetName(const ZORString& iName) { _name = iName; }
  // Children in the order they were attached.
  const std::vector<ZORCommand*>& GetChildren() const { return _children; }
  // First descendant (depth first, this one included) with that name, or null.
  ZORCommand* FindCommand(const ZORString& iName);
  // A process-wide count that moves whenever a command joins or leaves a father: a walk of a
  // tree stays valid while it has not moved.
  static unsigned long GetTreeRevision();

  // Sends iNotification from this command to iReceiver (see the delivery rule above).
  void SendNotification(ZORCommand* iReceiver, ZORNotification* iNotification);

  // Registers a callback run when iNotification sent by iSender reaches this command. A null
  // sender or notification matches any. Answers a cookie, never 0.
  int AddAnalyseNotificationCB(ZORCommand* iSender, ZORNotification* iNotification,
                               ZORCallbackFunction iCallback, ZORCallbackData iData = nullptr);
  template <class T>
  int AddAnalyseNotificationCB(ZORCommand* iSender, ZORNotification* iNotification,
                               void (T::*iMember)(ZORCommand*, ZORNotification*, ZORCallbackData),
                               ZORCallbackData iData = nullptr) {
    T* self = dynamic_cast<T*>(this);
    if (!self) return 0;
    return AddAnalyseNotificationCB(
        iSender, iNotification,
        [self, iMember](ZORCommand* s, ZORNotification* n, ZORCallbackData d) {
          (self->*iMember)(s, n, d);
        },
        iData);
  }
  // Removes a registered callback; safe during delivery and for unknown cookies.
  void RemoveAnalyseNotificationCB(int iCookie);
  int GetCallbackCount() const;

  // Asks the event loop to destroy this command when it next runs.
  void RequestDelayedDestruction();
  bool IsDestructionRequested() const { return _destructionRequested; }

 protected:
  // Called when the father changes, for widgets to follow their parent.
  virtual void OnFatherChanged(ZORCommand* /*iOldFather*/) {}
  // The command's own handling of a notification reaching it in a delivery, run before its
  // registered callbacks (composite widgets relay their parts' notifications so, without a
  // callback each); true when it handled it, which ends the delivery as a matching callback
  // does.
  virtual bool AnalyseOwnNotification(ZORCommand* /*iSender*/, ZORNotification* /*iNotification*/) {
    return false;
  }

 private:
  friend void ZORCommandDeletion(ZORCommand*);
  // The registered callbacks and their index by sender; made with the first callback, so that
  // the many commands that register none (labels, grids, editors) carry one pointer for it.
  struct Registry;
  void Detach();

  ZORCommand* _father = nullptr;
  ZORString _name;
  std::vector<ZORCommand*> _children;
  std::unique_ptr<Registry> _registry;
  bool _destructionRequested = false;
};

// Detaches iCommand from its father and drops its ownership reference (deleting it unless
// someone else still holds a handle). Null is ignored.
void ZORCommandDeletion(ZORCommand* iCommand);

// The host's event loop, reduced to what runs between two user actions: delayed
// destructions. Tests run it with one call.
class ZOREventLoop {
 public:
  // Runs the pending work; answers how many commands were destroyed.
  static int ProcessPendingEvents();
  static int GetPendingCount();
  // Work to run once when the loop next runs.
  static void Post(std::function<void()> iWork);
};

// Publish/subscribe for named events (menus and keyboard of list views use it).
class ZOREventPublisher {
 public:
  int Subscribe(const ZORString& iEvent, ZOREventCallback iCallback, void* iClientData = nullptr);
  void Unsubscribe(int iCookie);
  // Runs every subscriber of iEvent; answers how many ran.
  int Publish(const ZORString& iEvent, void* iEventData = nullptr,
              ZORNotification* iNotification = nullptr);

 private:
  struct Subscriber {
    int cookie;
    ZORString event;
    ZOREventCallback callback;
    void* clientData;
  };
  std::vector<Subscriber> _subscribers;
  int _nextCookie = 1;
};
