// Configuring and building a provider's frame, and discarding one that fails.
#include "QELFeaProviderFrame.h"

#include "QELFeaSibling.h"

namespace {
HRESULT Configure(QELFeaBaseEditFrame& ioFrame, const ZORString& iResourceFile,
                  const ZORListValZORString& iAttrNames,
                  const ZORListValZORString& iExclAttrPathNames) {
  QELFEA_CALL(ioFrame.SetResourceFile(iResourceFile));
  QELFEA_CALL(ioFrame.SetVisibleAttributes(iAttrNames));
  QELFEA_CALL(ioFrame.SetExcludedAttributes(iExclAttrPathNames));
  QELFEA_CALL(ioFrame.BuildWidgets());
  return S_OK;
}
}  // namespace

HRESULT QELFeaConfigureAndBuildFrame(QELFeaBaseEditFrame* ipFrame, ZORCommand* iFather,
                                     const ZORString& iResourceFile,
                                     const ZORListValZORString& iAttrNames,
                                     const ZORListValZORString& iExclAttrPathNames,
                                     ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELFeaConfigureAndBuildFrame");
  QELFEA_CHECK(NULL != ipFrame);
  if (const HRESULT rc = Configure(*ipFrame, iResourceFile, iAttrNames, iExclAttrPathNames);
      FAILED(rc)) {
    // With a father the frame belongs to it; without one the reference is the provider's.
    if (iFather)
      ZORCommandDeletion(ipFrame);
    else
      ipFrame->Release();
    return rc;
  }
  oFrame = ipFrame;
  return S_OK;
}
