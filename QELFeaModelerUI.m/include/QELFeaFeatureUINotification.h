#pragma once

#include "ZORBase.h"
#include "ZORCommand.h"

// A notification carrying a feature (held strongly until replaced or destroyed).
class QELFeaFeatureUINotification : public ZORNotification {
  ZOR_DECLARE_CLASS(QELFeaFeatureUINotification)
 public:
  QELFeaFeatureUINotification() : ZORNotification(0) {}
  ~QELFeaFeatureUINotification() override = default;

  // Assigns the held feature to oFeature (empty when none is held).
  void GetFeature(ZORBaseUnknown_var& oFeature);
  // Holds iFeature (one reference).
  void SetFeature(ZORBaseUnknown_var& iFeature);

 private:
  ZORBaseUnknown_var _spFeature;
};
