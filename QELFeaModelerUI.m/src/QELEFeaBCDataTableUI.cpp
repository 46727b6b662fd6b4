// UI provider of table components: configures and builds the table frame (the older one when
// "QELFEA_OLD_TABLE" is defined).
#include "QELEFeaBCDataTableUI.h"

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "detail/QELFeaUnbuiltFrame.h"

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
  // A frame that could not be configured or built is not left in the father's tree.
  auto discard = [&](HRESULT iRc) { return QELFeaDiscardUnbuiltFrame(pFrame, iFather, iRc); };
  const ZORString resourceFile =
      older || GetResourceFile().IsEmpty() ? spBCSpec->GetResourceName() : GetResourceFile();
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->SetResourceFile(resourceFile)); FAILED(rc))
    return discard(rc);
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->SetVisibleAttributes(iAttrNames)); FAILED(rc))
    return discard(rc);
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->SetExcludedAttributes(iExclAttrPathNames)); FAILED(rc))
    return discard(rc);
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->BuildWidgets()); FAILED(rc)) return discard(rc);
  oFrame = pFrame;
  return S_OK;
}
