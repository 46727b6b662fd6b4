// Asking a nested component's provider for its command's frame, else for its frame.
#include "QELFeaNestedFrame.h"

HRESULT QELFeaAskNestedFrame(QELIFeaUIProvider* ipProvider, const ZORString& iResourceFile,
                             ZORCommand* ipOwner, ZORCommand* ipParent, const ZORString& iName,
                             const ZORListValZORString& iSubNames,
                             const ZORListValZORString& iExclSubNames, const ZORPathElement* ipPath,
                             QELFeaNestedFrame& oNested) {
  oNested = QELFeaNestedFrame();
  ipProvider->SetResourceFile(iResourceFile);
  const ZORString frameName = iName + "Frame";
  HRESULT rc = E_FAIL;
  ZORStateCommand* pCommand = nullptr;
  if (SUCCEEDED(ipProvider->GetCommand(iName + "Cmd", 0, ZORCommandModeShared, pCommand)) &&
      pCommand) {
    oNested.command = pCommand;
    pCommand->SetFather(ipOwner);
    oNested.editCommand = QELIFeaFeatureEditingCommand_var(pCommand);
    if (NULL_var != oNested.editCommand)
      rc = oNested.editCommand->GetFrame(frameName, iSubNames, iExclSubNames, oNested.frame);
  } else if (ipPath) {
    rc =
        ipProvider->GetFrame(ipParent, frameName, iSubNames, iExclSubNames, *ipPath, oNested.frame);
  } else {
    rc = ipProvider->GetFrame(ipParent, frameName, iSubNames, iExclSubNames, oNested.frame);
  }
  if (FAILED(rc)) oNested.frame = nullptr;
  return rc;
}
