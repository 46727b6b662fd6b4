// The data switcher provider: its frame, and its command outside simulation tasks.
#include "QELEFeaBCDataSwitcherUI.h"

#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"

ZOR_IMPLEMENT_CLASS(QELEFeaBCDataSwitcherUI, QELEFeaUIProviderAdaptor)

// Shared with the frame-only adaptor: a built switcher frame, or nothing left under iFather.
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

HRESULT QELEFeaBCDataSwitcherUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                          const ZORListValZORString& iAttrNames,
                                          const ZORListValZORString& iExclAttrPathNames,
                                          ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataSwitcherUI::GetFrame");
  QELFEA_CALL(QELFeaBuildDataSwitcherFrame(GetExtendedObject(), GetResourceFile(), iFather, iName,
                                           iAttrNames, iExclAttrPathNames, oFrame));
  return S_OK;
}

HRESULT QELEFeaBCDataSwitcherUI::GetCommand(const ZORString& iName, std::uint64_t iFlags,
                                            ZORCommandMode iMode, ZORStateCommand*& oCommand) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataSwitcherUI::GetCommand");
  ZORISamBasicComponent_var spBasicComp(GetExtendedObject());
  QELFEA_CHECK(NULL_var != spBasicComp);
  ZORISpecObject_var spEntity;
  QELFEA_CALL(spBasicComp->GetDefinedEntity(spEntity));
  ZORISpecObject_var spEntitySpecObj(spEntity);
  QELFEA_CHECK(NULL_var != spEntitySpecObj);
  if (spEntitySpecObj->IsSubTypeOf("QELFeaSimulationTask")) return E_NOTIMPL;
  auto* pDataSwitcherCmd = new QELFeaBCDataSwitcherCmd(spBasicComp, iName, iFlags, iMode);
  QELFEA_CHECK(NULL != pDataSwitcherCmd);
  pDataSwitcherCmd->SetFeature(ZORISpecObject_var(spBasicComp));
  oCommand = pDataSwitcherCmd;
  return S_OK;
}
