#pragma once

#include "QELFeaUINotification.h"

// Sent when an editing widget, a nested frame or a nested command lost the focus or left its edit
// mode.
class QELFeaUIFocusOutNotification : public QELFeaUINotification {
  ZOR_DECLARE_CLASS(QELFeaUIFocusOutNotification)
 public:
  QELFeaUIFocusOutNotification() = default;
  //@{
  // Copies the originators.
  QELFeaUIFocusOutNotification(const QELFeaUIFocusOutNotification& iOther) = default;
  QELFeaUIFocusOutNotification& operator=(const QELFeaUIFocusOutNotification& iOther) = default;
  //@}
  ~QELFeaUIFocusOutNotification() override = default;
};
