#pragma once

#include "QELFeaUINotification.h"

// Sent when the content of a frame changed so that its parents must reload labels and resources.
class QELFeaUIReloadResourcesNotification : public QELFeaUINotification {
  ZOR_DECLARE_CLASS(QELFeaUIReloadResourcesNotification)
 public:
  QELFeaUIReloadResourcesNotification() = default;
  //@{
  // Copies the originators.
  QELFeaUIReloadResourcesNotification(const QELFeaUIReloadResourcesNotification& iOther) = default;
  QELFeaUIReloadResourcesNotification& operator=(
      const QELFeaUIReloadResourcesNotification& iOther) = default;
  //@}
  ~QELFeaUIReloadResourcesNotification() override = default;
};
