// Building the data switcher frame for a provider.
#include "QELFeaDataSwitcherFrameBuild.h"

#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaProviderFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"

HRESULT QELFeaBuildDataSwitcherFrame(ZORBaseUnknown* ipExtended, const ZORString& iResourceFile,
                                     ZORCommand* iFather, const ZORString& iName,
                                     const ZORListValZORString& iAttrNames,
                                     const ZORListValZORString& iExclAttrPathNames,
                                     ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELFeaBuildDataSwitcherFrame");
  ZORISamBasicComponent_var spBasicComp(ipExtended);
  QELFEA_CHECK(NULL_var != spBasicComp);
  return QELFeaConfigureAndBuildFrame(new QELFeaBCDataSwitcherFrame(spBasicComp, iFather, iName),
                                      iFather, iResourceFile, iAttrNames, iExclAttrPathNames,
                                      oFrame);
}
