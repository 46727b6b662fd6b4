// UI provider of value components ("ZORSimBCValues"): builds a QELFeaBCValuesFrame for the
// extended component.
#pragma once

#include "QELEFeaUIProviderAdaptor.h"

class QELEFeaBCValuesUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(QELEFeaBCValuesUI)
 public:
  QELEFeaBCValuesUI() = default;
  ~QELEFeaBCValuesUI() override = default;

  using QELEFeaUIProviderAdaptor::GetFrame;
  // A built values frame, child of iFather. On failure oFrame is untouched and no frame is
  // left under iFather.
  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
};
