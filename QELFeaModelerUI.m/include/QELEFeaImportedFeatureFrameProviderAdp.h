// Base of the providers (in other modules) that give frames for imported features. Besides
// its own feature, a derived provider takes the additional features it was handed into
// account when it builds its frame.
#pragma once

#include "QELIFea.h"
#include "ZORBase.h"

class QELEFeaImportedFeatureFrameProviderAdp : public ZORExtension {
  ZOR_DECLARE_CLASS(QELEFeaImportedFeatureFrameProviderAdp)
 public:
  QELEFeaImportedFeatureFrameProviderAdp() = default;
  ~QELEFeaImportedFeatureFrameProviderAdp() override = default;

  // Replaces the additional features by a copy of iFeatures.
  [[nodiscard]] virtual HRESULT AddAdditionalFeatures(ZORListValZORBaseUnknown_var& iFeatures);
  // The frame for the imported feature and the additional features, child of iFather.
  [[nodiscard]] virtual HRESULT GetImportedFeatureFrame(ZORCommand* iFather, const ZORString& iName,
                                                        ZORVidLayGrid*& oFrame) = 0;

 protected:
  // The features added by AddAdditionalFeatures.
  const ZORListValZORBaseUnknown_var& GetAdditionalFeatures() const { return _additionalFeatures; }

 private:
  ZORListValZORBaseUnknown_var _additionalFeatures;
};
