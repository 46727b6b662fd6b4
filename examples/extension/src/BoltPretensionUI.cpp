// The provider of bolt pretensions: creates, configures and builds their frame.
#include "BoltPretensionUI.h"

#include "BoltPretensionFrame.h"

ZOR_IMPLEMENT_CLASS(BoltPretensionUI, QELEFeaUIProviderAdaptor)

HRESULT BoltPretensionUI::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                   const ZORListValZORString& iAttrNames,
                                   const ZORListValZORString& iExclAttrPathNames,
                                   ZORVidLayGrid*& oFrame) {
  ZORISamBasicComponent_var component(GetExtendedObject());
  if (component == NULL_var) return E_FAIL;
  // With a father the frame belongs to it; without one the reference is ours until handed out.
  auto* frame = new BoltPretensionFrame(component, iFather, iName);
  frame->SetResourceFile(GetResourceFile());
  HRESULT rc = frame->SetVisibleAttributes(iAttrNames);
  if (SUCCEEDED(rc)) rc = frame->SetExcludedAttributes(iExclAttrPathNames);
  if (SUCCEEDED(rc)) rc = frame->BuildWidgets();
  if (FAILED(rc)) {
    // A frame that could not be built is not left in the father's tree.
    if (iFather)
      ZORCommandDeletion(frame);
    else
      frame->Release();
    return rc;
  }
  oFrame = frame;
  return S_OK;
}
