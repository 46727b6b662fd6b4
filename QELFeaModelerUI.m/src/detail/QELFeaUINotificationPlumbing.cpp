// The four UI notifications of a frame or command and the packaging steps they share.
#include "QELFeaUINotificationPlumbing.h"

#include <utility>

#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUINotification.h"
#include "QELFeaUIReloadResourcesNotification.h"
#include "QELFeaUIValueChangedNotification.h"

namespace {
// Creates, hands out and releases the four UI notifications and prepares one for sending. An
// accessor fills its slot on the first call and returns the same object afterwards, without adding
// a reference for the caller. The functions in the namespace keep no state: RelayTarget picks the
// notification to fill and SetOriginators fills it.
template <class T>
ZORNotification* GetOrCreate(T*& ioSlot) {
  if (!ioSlot) ioSlot = new T;
  return ioSlot;
}

template <class T>
void ReleaseSlot(T*& ioSlot) {
  // The slot is cleared before Release, so it never points to a released object.
  if (T* held = std::exchange(ioSlot, nullptr)) held->Release();
}
}  // namespace

QELFeaUINotificationSlots::~QELFeaUINotificationSlots() {
  ReleaseSlot(_focusIn);
  ReleaseSlot(_focusOut);
  ReleaseSlot(_valueChanged);
  ReleaseSlot(_reloadResources);
}

ZORNotification* QELFeaUINotificationSlots::FocusIn() {
  return GetOrCreate(_focusIn);
}
ZORNotification* QELFeaUINotificationSlots::FocusOut() {
  return GetOrCreate(_focusOut);
}
ZORNotification* QELFeaUINotificationSlots::ValueChanged() {
  return GetOrCreate(_valueChanged);
}
ZORNotification* QELFeaUINotificationSlots::ReloadResources() {
  return GetOrCreate(_reloadResources);
}

namespace QELFeaUINotificationPlumbing {

QELFeaUINotification* AsUINotification(ZORNotification* iOut) {
  return dynamic_cast<QELFeaUINotification*>(iOut);
}

QELFeaUINotification* RelayTarget(ZORNotification* iOut, ZORNotification* ipIn,
                                  QELFeaUINotification*& oIn) {
  oIn = dynamic_cast<QELFeaUINotification*>(ipIn);
  QELFeaUINotification* out = AsUINotification(iOut);
  // An ipIn of another kind gives null, while a null ipIn still gives out, with oIn null.
  return out && (!ipIn || oIn) ? out : nullptr;
}

// All three are set together because the slots reuse their objects, and an originator left out
// would remain from the previous sending.
void SetOriginators(QELFeaUINotification& ioNotif, ZORStateCommand* ipCommand,
                    ZORVidLayCollection* ipFrame, ZORVidWidget* ipWidget) {
  ioNotif.SetOriginatedCommand(ipCommand);
  ioNotif.SetOriginatedFrame(ipFrame);
  ioNotif.SetOriginatedWidget(ipWidget);
}

}  // namespace QELFeaUINotificationPlumbing
