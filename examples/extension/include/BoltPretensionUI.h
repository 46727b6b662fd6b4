// The UI provider of "BoltPretension" components: builds a BoltPretensionFrame for the
// extended component.
#pragma once

#include "QELEFeaUIProviderAdaptor.h"

class BoltPretensionUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(BoltPretensionUI)
 public:
  using QELEFeaUIProviderAdaptor::GetFrame;
  // A built frame, child of iFather; on failure oFrame is untouched and no frame is left.
  HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                   const ZORListValZORString& iAttrNames,
                   const ZORListValZORString& iExclAttrPathNames, ZORVidLayGrid*& oFrame) override;
};
