// The UI notification that carries a feature.
#include "QELFeaFeatureUINotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaFeatureUINotification, ZORNotification)

void QELFeaFeatureUINotification::GetFeature(ZORBaseUnknown_var& oFeature) {
  oFeature = _spFeature;
}

void QELFeaFeatureUINotification::SetFeature(ZORBaseUnknown_var& iFeature) {
  _spFeature = iFeature;
}
