// UI provider of table components: configures and builds the table frame (the older one when
// "QELFEA_OLD_TABLE" is defined).
#include "QELEFeaBCDataTableUI.h"

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "detail/QELFeaProviderFrame.h"

ZOR_IMPLEMENT_CLASS(QELEFeaBCDataTableUI, QELEFeaUIProviderAdaptor)

HRESULT QELEFeaBCDataTableUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                       const ZORListValZORString& iAttrNames,
                                       const ZORListValZORString& iExclAttrPathNames,
                                       ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataTableUI::GetFrame");
  ZORISamBasicComponent_var spBasicComp(GetExtendedObject());
  QELFEA_CHECK(spBasicComp != NULL_var);
  ZORISpecObject_var spBCSpec(spBasicComp);
  QELFEA_CHECK(spBCSpec != NULL_var);
  // The older, list-based frame when "QELFEA_OLD_TABLE" is defined, whatever its value; it
  // takes the spec object's resources.
  const bool older = ZORSwitches::Read().oldTable;
  QELFeaBaseEditFrame* pFrame = nullptr;
  if (older)
    pFrame = new QELFeaBCDataTableFrame(spBasicComp, iFather, iName, TRUE, FALSE);
  else
    pFrame = new QELFeaBCTableFrame(spBasicComp, iFather, iName, TRUE, FALSE);
  const ZORString resourceFile =
      older || GetResourceFile().IsEmpty() ? spBCSpec->GetResourceName() : GetResourceFile();
  // The failing step is recorded where it fails.
  return QELFeaConfigureAndBuildFrame(pFrame, iFather, resourceFile, iAttrNames, iExclAttrPathNames,
                                      oFrame);
}
