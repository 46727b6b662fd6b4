// The UI provider of values components: creates, configures and builds their values frame.
#include "QELEFeaBCValuesUI.h"

#include "QELFeaBCValuesFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "detail/QELFeaUnbuiltFrame.h"

ZOR_IMPLEMENT_CLASS(QELEFeaBCValuesUI, QELEFeaUIProviderAdaptor)

HRESULT QELEFeaBCValuesUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                    const ZORListValZORString& iAttrNames,
                                    const ZORListValZORString& iExclAttrPathNames,
                                    ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCValuesUI::GetFrame");
  ZORISamBasicComponent_var spBasicComp(GetExtendedObject());
  QELFEA_CHECK(NULL_var != spBasicComp);

  // With a father the frame belongs to it; without one the reference is ours until handed out.
  auto* pFrame = new QELFeaBCValuesFrame(spBasicComp, iFather, iName);
  // A frame that could not be configured or built is not left in the father's tree.
  auto discard = [&](HRESULT iRc) { return QELFeaDiscardUnbuiltFrame(pFrame, iFather, iRc); };
  pFrame->SetResourceFile(GetResourceFile());
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->SetVisibleAttributes(iAttrNames)); FAILED(rc))
    return discard(rc);
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->SetExcludedAttributes(iExclAttrPathNames)); FAILED(rc))
    return discard(rc);
  if (HRESULT rc = QELFEA_TRY_CALL(pFrame->BuildWidgets()); FAILED(rc)) return discard(rc);
  oFrame = pFrame;
  return S_OK;
}
