// UI provider of table components ("ZORSimBCDataTable", "ZORSimBCDataLists"): builds a
// QELFeaBCTableFrame for the extended component.
#pragma once

#include "QELEFeaUIProviderAdaptor.h"

class QELEFeaBCDataTableUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(QELEFeaBCDataTableUI)
 public:
  QELEFeaBCDataTableUI() = default;
  ~QELEFeaBCDataTableUI() override = default;

  using QELEFeaUIProviderAdaptor::GetFrame;
  // A built table frame, child of iFather, with the menu and the frame's own names. Its
  // resource file is the provider's, else the component's resource name. On failure oFrame is
  // untouched and no frame is left under iFather. With "QELFEA_OLD_TABLE" defined the older,
  // list-based frame is asked for instead.
  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
};
