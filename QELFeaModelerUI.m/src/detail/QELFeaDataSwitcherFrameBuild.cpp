// Building the data switcher frame for a provider.
#include "QELFeaDataSwitcherFrameBuild.h"

#include "QELFeaBCDataSwitcherFrame.h"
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
  auto* frame = new QELFeaBCDataSwitcherFrame(spBasicComp, iFather, iName);
  QELFEA_CHECK(NULL != frame);
  auto discard = [&](HRESULT iRc, const char* iCall) {
    if (iFather)
      ZORCommandDeletion(frame);
    else
      frame->Release();
    return QELFEA_RECORD_CALL(iRc, iCall);
  };
  frame->SetResourceFile(iResourceFile);
  if (HRESULT rc = frame->SetVisibleAttributes(iAttrNames); FAILED(rc))
    return discard(rc, "frame->SetVisibleAttributes(iAttrNames)");
  if (HRESULT rc = frame->SetExcludedAttributes(iExclAttrPathNames); FAILED(rc))
    return discard(rc, "frame->SetExcludedAttributes(iExclAttrPathNames)");
  if (HRESULT rc = frame->BuildWidgets(); FAILED(rc)) return discard(rc, "frame->BuildWidgets()");
  oFrame = frame;
  return S_OK;
}
