// The bolt pretension panel: the values frame with the force locked by the method.
#include "BoltPretensionFrame.h"

#include "ZORFeature.h"

ZOR_IMPLEMENT_CLASS(BoltPretensionFrame, QELFeaBCValuesFrame)

BoltPretensionFrame::BoltPretensionFrame(const ZORISamBasicComponent_var& iComponent,
                                         ZORCommand* iFather, const ZORString& iName)
    : QELFeaBCValuesFrame(iComponent, iFather, iName), _component(iComponent) {}

HRESULT BoltPretensionFrame::ModifyForcedReadOnlyAndEditableLists(
    ZORListValZORString& ioForced, ZORListValZORString& ioEditable) const {
  int method = 0;
  if (FAILED(QELFeaObjectAccess(_component).GetInteger("Method", method))) return E_FAIL;
  // The base frame puts back what was forced last time and is no longer.
  if (method == kLock && !ioForced.Locate("Force")) {
    ioForced.Append("Force");
    ioEditable.RemoveValue("Force");
  }
  return S_OK;
}
