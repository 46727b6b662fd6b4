// Building the data switcher frame for a provider.
#include "QELFeaDataSwitcherFrameBuild.h"

#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaSibling.h"
#include "QELFeaUnbuiltFrame.h"
#include "ZORFeature.h"

// Creates a data switcher frame under the given father, configures it and builds its widgets,
// handing it out only when every step succeeded. The resource file and both attribute lists are
// set before BuildWidgets runs.
HRESULT QELFeaBuildDataSwitcherFrame(ZORBaseUnknown* ipExtended, const ZORString& iResourceFile,
                                     ZORCommand* iFather, const ZORString& iName,
                                     const ZORListValZORString& iAttrNames,
                                     const ZORListValZORString& iExclAttrPathNames,
                                     ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELFeaBuildDataSwitcherFrame");
  ZORISamBasicComponent_var spBasicComp(ipExtended);
  QELFEA_CHECK(NULL_var != spBasicComp);
  auto* frame = new QELFeaBCDataSwitcherFrame(spBasicComp, iFather, iName);
  frame->SetResourceFile(iResourceFile);
  HRESULT rc = QELFEA_TRY_CALL(frame->SetVisibleAttributes(iAttrNames));
  // Each step runs only if the previous one succeeded, so rc keeps the first failure.
  if (SUCCEEDED(rc)) rc = QELFEA_TRY_CALL(frame->SetExcludedAttributes(iExclAttrPathNames));
  if (SUCCEEDED(rc)) rc = QELFEA_TRY_CALL(frame->BuildWidgets());
  // The frame was already created with iFather, so a failure has to discard it there too.
  if (FAILED(rc)) return QELFeaDiscardUnbuiltFrame(frame, iFather, rc);
  oFrame = frame;
  return S_OK;
}
