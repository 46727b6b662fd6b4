// The data switcher provider: its frame, and its command outside simulation tasks.
#include "QELEFeaBCDataSwitcherUI.h"

#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "detail/QELFeaDataSwitcherFrameBuild.h"

// Supplies the edit frame of a data switcher through the shared builder, and creates its edit
// command unless the entity behind the basic component is a simulation task. Both requests start
// from the extended object, and neither stores anything in the provider.
ZOR_IMPLEMENT_CLASS(QELEFeaBCDataSwitcherUI, QELEFeaUIProviderAdaptor)

HRESULT QELEFeaBCDataSwitcherUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                          const ZORListValZORString& iAttrNames,
                                          const ZORListValZORString& iExclAttrPathNames,
                                          ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataSwitcherUI::GetFrame");
  return QELFeaBuildDataSwitcherFrame(GetExtendedObject(), GetResourceFile(), iFather, iName,
                                      iAttrNames, iExclAttrPathNames, oFrame);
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
  // The type of the defined entity decides, not that of the component itself: for a simulation
  // task the call ends with E_NOTIMPL before a command is created, and oCommand keeps its old
  // value.
  if (spEntitySpecObj->IsSubTypeOf("QELFeaSimulationTask")) return E_NOTIMPL;
  auto* pDataSwitcherCmd = new QELFeaBCDataSwitcherCmd(spBasicComp, iName, iFlags, iMode);
  QELFEA_CHECK(NULL != pDataSwitcherCmd);
  // The feature is set before oCommand is assigned, so the caller receives a command that already
  // has it.
  pDataSwitcherCmd->SetFeature(ZORISpecObject_var(spBasicComp));
  oCommand = pDataSwitcherCmd;
  return S_OK;
}
