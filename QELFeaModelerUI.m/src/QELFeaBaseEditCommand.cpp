// The base edit command: frame forwarding, selection switches and the four UI notifications.
#include "QELFeaBaseEditCommand.h"

#include <memory>

#include "QELFeaUINotification.h"
#include "detail/QELFeaUINotificationPlumbing.h"

// Links an edit frame to the command tree: frame updates go down to the frame, the selection
// switches go to the framework's own selection analysis, and UI notifications go out to a receiver
// or to the father command. The frame is held by one weak reference, so code that needs it asks
// GetEditFrame and must cope with null. An outgoing UI notification is stamped with its
// originators by SetNotificationData before it is sent. GetFrame and the methods that would handle
// a selection's content answer E_NOTIMPL.
ZOR_IMPLEMENT_CLASS(QELFeaBaseEditCommand, ZORSimFeatureCmd)

struct QELFeaBaseEditCommand::Impl {
  // Weak: the frame belongs to the widget tree.
  ZORBaseUnknown_WR frame;
  QELFeaUINotificationSlots notifications;
};

QELFeaBaseEditCommand::QELFeaBaseEditCommand(const ZORString& iName, std::uint64_t iBehavior,
                                             ZORCommandMode iMode)
    : ZORSimFeatureCmd(iName, iBehavior, iMode), _impl(std::make_unique<Impl>()) {}

QELFeaBaseEditCommand::~QELFeaBaseEditCommand() = default;

// Gives null once the frame has been destroyed, because the weak reference then reads as empty,
// and also when the object held is not a ZORVidLayGrid. Ask again for each use instead of keeping
// the pointer.
ZORVidLayGrid* QELFeaBaseEditCommand::GetEditFrame() const {
  return dynamic_cast<ZORVidLayGrid*>(_impl->frame.Peek());
}

void QELFeaBaseEditCommand::SetEditFrame(ZORVidLayGrid* ipFrame) {
  _impl->frame.Set(ipFrame);
}

HRESULT QELFeaBaseEditCommand::GetFrame(const ZORString&, const ZORListValZORString&,
                                        const ZORListValZORString&, ZORVidLayGrid*&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::GetFrame");
  return E_NOTIMPL;
}

// The interface is asked of the frame on each call. A missing frame and a frame without
// QELIFeaFeatureEditingFrame end in the same check, so the caller cannot tell the two cases apart.
HRESULT QELFeaBaseEditCommand::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::UpdateFrame");
  QELIFeaFeatureEditingFrame_var spEditFrame(GetEditFrame());
  QELFEA_CHECK(NULL_var != spEditFrame);
  return QELFEA_TRY_CALL(spEditFrame->UpdateFrame(iAttrNames));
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

// Hands out the frame's own notification with the frame as sender, for callers that want to listen
// to the frame. The overload without arguments returns a different object, the one this command
// sends itself.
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
  return _impl->notifications.FocusIn();
}

ZORNotification* QELFeaBaseEditCommand::GetFocusOutNotification() {
  return _impl->notifications.FocusOut();
}

ZORNotification* QELFeaBaseEditCommand::GetValueChangedNotification() {
  return _impl->notifications.ValueChanged();
}

ZORNotification* QELFeaBaseEditCommand::GetReloadResourcesNotification() {
  return _impl->notifications.ReloadResources();
}

// Without a frame the result is S_FALSE, which SUCCEEDED still accepts. Compare with S_OK to tell
// a hidden frame (S_OK and FALSE) from an absent one (S_FALSE and FALSE).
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

// Relays an incoming notification: its originators are carried over to the outgoing one, then that
// one is sent. When RelayTarget gives no target, the stamping is skipped and the notification goes
// out as it is.
HRESULT QELFeaBaseEditCommand::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                          ZORNotification* iopOutNotification,
                                                          ZORNotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  QELFeaUINotification* pInNotif = nullptr;
  if (QELFeaUINotification* pOutNotif =
          QELFeaUINotificationPlumbing::RelayTarget(iopOutNotification, ipInNotif, pInNotif))
    QELFEA_CALL(SetNotificationData(*pOutNotif, pInNotif));
  // Must come after the stamping, since the receiver reads the originators from the notification
  // it is handed.
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                          ZORNotification* iopOutNotification,
                                                          ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  if (QELFeaUINotification* pOutNotif =
          QELFeaUINotificationPlumbing::AsUINotification(iopOutNotification))
    QELFEA_CALL(SetNotificationData(*pOutNotif, ipWidget));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

// Does nothing when the command has no father. The method returns void, so a failed relay is not
// reported to the caller.
void QELFeaBaseEditCommand::RelayToFather(ZORNotification* ipOut, ZORNotification* ipIn) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::RelayToFather");
  if (ZORCommand* pFather = GetFather())
    QELFEA_TRY_CALL(PackageAndSendNotification(pFather, ipOut, ipIn));
}

// Keeps the originators of the incoming notification, so the first sender stays known along a
// chain of relays. Without an incoming notification this command becomes the originator, with no
// frame and no widget.
HRESULT QELFeaBaseEditCommand::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                   QELFeaUINotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::SetNotificationData");
  if (!ipInNotif) {
    QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, this, nullptr, nullptr);
    return S_OK;
  }
  // Read everything first: the incoming and outgoing notification may be the same object.
  ZORStateCommand* pCommand = ipInNotif->GetOriginatedCommand();
  ZORVidLayCollection* pFrame = ipInNotif->GetOriginatedFrame();
  ZORVidWidget* pWidget = ipInNotif->GetOriginatedWidget();
  if (!pCommand) {
    const bool bothFocusIn = ipInNotif->IsAKindOf("QELFeaUIFocusInNotification") &&
                             iOutNotif.IsAKindOf("QELFeaUIFocusInNotification");
    // A missing command is filled in with this one in two cases. Focus-in relayed as focus-in from
    // frame F leaves with this command and F; a value change from F keeps a null command and F;
    // with neither command nor frame, this command is named so that the origin is not empty.
    if (bothFocusIn || !pFrame) pCommand = this;
  }
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, pCommand, pFrame, pWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditCommand::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                   ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::SetNotificationData");
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, this, nullptr, ipWidget);
  return S_OK;
}

// Clears the three originators. A notification object is reused between sends, so old pointers
// would otherwise stay in it.
HRESULT QELFeaBaseEditCommand::ResetNotificationData(QELFeaUINotification& iOutNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditCommand::ResetNotificationData");
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, nullptr, nullptr, nullptr);
  return S_OK;
}
