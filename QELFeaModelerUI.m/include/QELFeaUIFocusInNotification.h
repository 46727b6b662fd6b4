#pragma once

#include "QELFeaUINotification.h"

// Sent when an editing widget, a nested frame or a nested command got the focus.
class QELFeaUIFocusInNotification : public QELFeaUINotification {
  ZOR_DECLARE_CLASS(QELFeaUIFocusInNotification)
 public:
  QELFeaUIFocusInNotification() = default;
  //@{
  // Copies the originators.
  QELFeaUIFocusInNotification(const QELFeaUIFocusInNotification& iOther) = default;
  QELFeaUIFocusInNotification& operator=(const QELFeaUIFocusInNotification& iOther) = default;
  //@}
  ~QELFeaUIFocusInNotification() override = default;
};
