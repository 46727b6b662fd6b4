// The notification plumbing shared by the base frame and the base command: the four UI
// notifications each owns, and the steps of packaging one before it is sent.
#pragma once

#include "ZORCommand.h"

class QELFeaUINotification;
class QELFeaUIFocusInNotification;
class QELFeaUIFocusOutNotification;
class QELFeaUIValueChangedNotification;
class QELFeaUIReloadResourcesNotification;
class ZORStateCommand;
class ZORVidLayCollection;
class ZORVidWidget;

// One notification of each kind, created on the first request and released with the slots.
class QELFeaUINotificationSlots {
 public:
  QELFeaUINotificationSlots() = default;
  QELFeaUINotificationSlots(const QELFeaUINotificationSlots&) = delete;
  QELFeaUINotificationSlots& operator=(const QELFeaUINotificationSlots&) = delete;
  ~QELFeaUINotificationSlots();

  ZORNotification* FocusIn();
  ZORNotification* FocusOut();
  ZORNotification* ValueChanged();
  ZORNotification* ReloadResources();

 private:
  QELFeaUIFocusInNotification* _focusIn = nullptr;
  QELFeaUIFocusOutNotification* _focusOut = nullptr;
  QELFeaUIValueChangedNotification* _valueChanged = nullptr;
  QELFeaUIReloadResourcesNotification* _reloadResources = nullptr;
};

namespace QELFeaUINotificationPlumbing {
// The UI notification whose originators are filled when iOut relays ipIn: iOut when it is a UI
// notification and ipIn is null or one too (oIn then receives ipIn as such); null when iOut
// goes unchanged.
QELFeaUINotification* RelayTarget(ZORNotification* iOut, ZORNotification* ipIn,
                                  QELFeaUINotification*& oIn);
// iOut as a UI notification, or null.
QELFeaUINotification* AsUINotification(ZORNotification* iOut);
void SetOriginators(QELFeaUINotification& ioNotif, ZORStateCommand* ipCommand,
                    ZORVidLayCollection* ipFrame, ZORVidWidget* ipWidget);
}  // namespace QELFeaUINotificationPlumbing
