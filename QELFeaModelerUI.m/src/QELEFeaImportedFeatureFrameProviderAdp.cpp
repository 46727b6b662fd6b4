// The provider adaptor for frames of imported features.
#include "QELEFeaImportedFeatureFrameProviderAdp.h"

#include "QELFeaSibling.h"

// Keeps the additional features given to it; each call to AddAdditionalFeatures replaces the
// stored list with the new one.
ZOR_IMPLEMENT_CLASS(QELEFeaImportedFeatureFrameProviderAdp, ZORExtension)

HRESULT QELEFeaImportedFeatureFrameProviderAdp::AddAdditionalFeatures(
    ZORListValZORBaseUnknown_var& iFeatures) {
  QELFEA_TRACE_SCOPE("QELEFeaImportedFeatureFrameProviderAdp::AddAdditionalFeatures");
  _additionalFeatures = iFeatures;
  return S_OK;
}
