#pragma once

#include "QELFeaUINotification.h"

// Sent when a value was written to the feature from a widget.
class QELFeaUIValueChangedNotification : public QELFeaUINotification {
  ZOR_DECLARE_CLASS(QELFeaUIValueChangedNotification)
 public:
  QELFeaUIValueChangedNotification() = default;
  //@{
  // Copies the originators.
  QELFeaUIValueChangedNotification(const QELFeaUIValueChangedNotification& iOther) = default;
  QELFeaUIValueChangedNotification& operator=(const QELFeaUIValueChangedNotification& iOther) =
      default;
  //@}
  ~QELFeaUIValueChangedNotification() override = default;
};
