// The UI provider of values components: creates, configures and builds their values frame.
#include "QELEFeaBCValuesUI.h"

#include "QELFeaBCValuesFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "detail/QELFeaProviderFrame.h"

ZOR_IMPLEMENT_CLASS(QELEFeaBCValuesUI, QELEFeaUIProviderAdaptor)

HRESULT QELEFeaBCValuesUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                    const ZORListValZORString& iAttrNames,
                                    const ZORListValZORString& iExclAttrPathNames,
                                    ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCValuesUI::GetFrame");
  ZORISamBasicComponent_var spBasicComp(GetExtendedObject());
  QELFEA_CHECK(NULL_var != spBasicComp);
  // The failing step is recorded where it fails.
  return QELFeaConfigureAndBuildFrame(new QELFeaBCValuesFrame(spBasicComp, iFather, iName), iFather,
                                      GetResourceFile(), iAttrNames, iExclAttrPathNames, oFrame);
}
