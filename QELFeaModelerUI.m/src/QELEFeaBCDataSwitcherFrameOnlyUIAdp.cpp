// The frame-only data switcher provider.
#include "QELEFeaBCDataSwitcherFrameOnlyUIAdp.h"

#include "QELFeaSibling.h"
#include "detail/QELFeaDataSwitcherFrameBuild.h"

// Gives a data switcher its edit frame but no command: a frame request goes to the shared builder
// with the extended object and this provider's resource file, and a command request is turned down
// whatever its arguments.
ZOR_IMPLEMENT_CLASS(QELEFeaBCDataSwitcherFrameOnlyUIAdp, QELEFeaUIProviderAdaptor)

HRESULT QELEFeaBCDataSwitcherFrameOnlyUIAdp::GetFrame(ZORCommand* iFather, const ZORString& iName,
                                                      const ZORListValZORString& iAttrNames,
                                                      const ZORListValZORString& iExclAttrPathNames,
                                                      ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataSwitcherFrameOnlyUIAdp::GetFrame");
  return QELFeaBuildDataSwitcherFrame(GetExtendedObject(), GetResourceFile(), iFather, iName,
                                      iAttrNames, iExclAttrPathNames, oFrame);
}

HRESULT QELEFeaBCDataSwitcherFrameOnlyUIAdp::GetCommand(const ZORString&, std::uint64_t,
                                                        ZORCommandMode, ZORStateCommand*&) {
  QELFEA_TRACE_SCOPE("QELEFeaBCDataSwitcherFrameOnlyUIAdp::GetCommand");
  // oCommand is left untouched here, so a caller must test the result before it uses the pointer.
  return E_NOTIMPL;
}
