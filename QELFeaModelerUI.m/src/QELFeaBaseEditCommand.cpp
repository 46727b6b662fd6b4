#include "QELFeaBaseEditCommand.h"

#include <utility>

#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUIReloadResourcesNotification.h"
#include "QELFeaUIValueChangedNotification.h"

ZOR_IMPLEMENT_CLASS(QELFeaBaseEditCommand, ZORSimFeatureCmd)

namespace {
template <class T>
ZORNotification* GetOrCreate(T*& ioSlot) {
  if (!ioSlot) ioSlot = new T;
  return ioSlot;
}

template <class T>
void ReleaseSlot(T*& ioSlot) {
  if (T* held = std::exchange(ioSlot, nullptr)) held->Release();
}
}  // namespace

QELFeaBaseEditCommand::QELFeaBaseEditCommand(const ZORString& iName, std::uint64_t iBehavior,
                                             ZORCommandMode iMode)
    : ZORSimFeatureCmd(iName, iBehavior, iMode) {}

QELFeaBaseEditCommand::~QELFeaBaseEditCommand() {
  _frame.Set(nullptr);
  ReleaseSlot(_pFocusInNotification);
  ReleaseSlot(_pFocusOutNotification);
  ReleaseSlot(_pValueChangedNotification);
  ReleaseSlot(_pReloadResourcesNotification);
}

ZORVidLayGrid* QELFeaBaseEditCommand::GetEditFrame() const {
  return dynamic_cast<ZORVidLayGrid*>(_frame.Peek());
}

void QELFeaBaseEditCommand::SetEditFrame(ZORVidLayGrid* ipFrame) {
  _frame.Set(ipFrame);
}

HRESULT QELFeaBaseEditCommand::GetFrame(const ZORString&, const ZORListValZORString&,
                                        const ZORListValZORString&, ZORVidLayGrid*&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::GetFrame");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditCommand::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::UpdateFrame");
  QELIFeaFeatureEditingFrame_var spEditFrame(GetEditFrame());
  QELFEA_CHECK(NULL_var != spEditFrame);
  const HRESULT rc = spEditFrame->UpdateFrame(iAttrNames);
  return QELFEA_RECORD_CALL(rc, "spEditFrame->UpdateFrame(iAttrNames)");
}

HRESULT QELFeaBaseEditCommand::EnableSelection() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::EnableSelection");
  AnalyseSelection();
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::DisableSelection() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::DisableSelection");
  IgnoreSelection();
  return S_OK;
}

unsigned char QELFeaBaseEditCommand::IsSelectionEnabled() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::IsSelectionEnabled");
  return IsAnalysingSelection() ? TRUE : FALSE;
}

HRESULT QELFeaBaseEditCommand::SetAllowableSelectionTypes(const ZORRawCollint&,
                                                          const ZORListValZORString&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::SetAllowableSelectionTypes");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditCommand::ManageSelection(ZORPathElement*) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::ManageSelection");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditCommand::ManageSelections(const ZORListPtrZORPathElement&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::ManageSelections");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditCommand::ClearSupport() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::ClearSupport");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditCommand::GetFocusInNotification(ZORCommand*& oSender,
                                                      ZORNotification*& oNotification) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::GetFocusInNotification");
  ZORVidLayGrid* pFrame = GetEditFrame();
  QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
  QELFEA_CHECK(NULL_var != spEditFrame);
  oSender = pFrame;
  oNotification = spEditFrame->GetFocusInNotification();
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::GetValueChangedNotification(ZORCommand*& oSender,
                                                           ZORNotification*& oNotification) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::GetValueChangedNotification");
  ZORVidLayGrid* pFrame = GetEditFrame();
  QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
  QELFEA_CHECK(NULL_var != spEditFrame);
  oSender = pFrame;
  oNotification = spEditFrame->GetValueChangedNotification();
  return S_OK;
}

ZORNotification* QELFeaBaseEditCommand::GetFocusInNotification() {
  return GetOrCreate(_pFocusInNotification);
}

ZORNotification* QELFeaBaseEditCommand::GetFocusOutNotification() {
  return GetOrCreate(_pFocusOutNotification);
}

ZORNotification* QELFeaBaseEditCommand::GetValueChangedNotification() {
  return GetOrCreate(_pValueChangedNotification);
}

ZORNotification* QELFeaBaseEditCommand::GetReloadResourcesNotification() {
  return GetOrCreate(_pReloadResourcesNotification);
}

HRESULT QELFeaBaseEditCommand::IsFrameVisible(unsigned char& oVisible) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::IsFrameVisible");
  ZORVidLayGrid* pFrame = GetEditFrame();
  if (!pFrame) {
    oVisible = FALSE;
    return S_FALSE;
  }
  oVisible = pFrame->GetVisibleFlag() ? TRUE : FALSE;
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                          ZORNotification* iopOutNotification,
                                                          ZORNotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  auto* pOutNotif = dynamic_cast<QELFeaUINotification*>(iopOutNotification);
  auto* pInNotif = dynamic_cast<QELFeaUINotification*>(ipInNotif);
  if (pOutNotif && (!ipInNotif || pInNotif)) QELFEA_CALL(SetNotificationData(*pOutNotif, pInNotif));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                          ZORNotification* iopOutNotification,
                                                          ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  if (auto* pOutNotif = dynamic_cast<QELFeaUINotification*>(iopOutNotification))
    QELFEA_CALL(SetNotificationData(*pOutNotif, ipWidget));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                   QELFeaUINotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::SetNotificationData");
  if (!ipInNotif) {
    iOutNotif.SetOriginatedCommand(this);
    iOutNotif.SetOriginatedFrame(nullptr);
    iOutNotif.SetOriginatedWidget(nullptr);
    return S_OK;
  }
  // Read everything first: the incoming and outgoing notification may be the same object.
  ZORStateCommand* pCommand = ipInNotif->GetOriginatedCommand();
  ZORVidLayCollection* pFrame = ipInNotif->GetOriginatedFrame();
  ZORVidWidget* pWidget = ipInNotif->GetOriginatedWidget();
  if (!pCommand) {
    const bool bothFocusIn = ipInNotif->IsAKindOf("QELFeaUIFocusInNotification") &&
                             iOutNotif.IsAKindOf("QELFeaUIFocusInNotification");
    if (bothFocusIn || !pFrame) pCommand = this;
  }
  iOutNotif.SetOriginatedCommand(pCommand);
  iOutNotif.SetOriginatedFrame(pFrame);
  iOutNotif.SetOriginatedWidget(pWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                   ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::SetNotificationData");
  iOutNotif.SetOriginatedCommand(this);
  iOutNotif.SetOriginatedFrame(nullptr);
  iOutNotif.SetOriginatedWidget(ipWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::ResetNotificationData(QELFeaUINotification& iOutNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::ResetNotificationData");
  iOutNotif.SetOriginatedCommand(nullptr);
  iOutNotif.SetOriginatedFrame(nullptr);
  iOutNotif.SetOriginatedWidget(nullptr);
  return S_OK;
}
