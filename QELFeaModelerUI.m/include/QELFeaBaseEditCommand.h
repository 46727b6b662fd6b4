// Base of the editing commands: a feature state command that owns one edit frame. It
// forwards to its frame, switches selection analysis on and off, owns its own four UI
// notifications and answers "not provided" for what each concrete command implements.
#pragma once

#include <cstdint>
#include <memory>

#include "QELFeaSibling.h"
#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORCommand.h"
#include "ZORDialog.h"
#include "ZORVid.h"

class QELFeaUINotification;
class QELFeaUIFocusInNotification;
class QELFeaUIFocusOutNotification;
class QELFeaUIValueChangedNotification;
class QELFeaUIReloadResourcesNotification;

class QELFeaBaseEditCommand : public ZORSimFeatureCmd, public QELIFeaFeatureEditingCommand {
  ZOR_DECLARE_CLASS(QELFeaBaseEditCommand)
 public:
  // A command named iName with the dialog behaviour bits iBehavior, run in mode iMode.
  QELFeaBaseEditCommand(const ZORString& iName, std::uint64_t iBehavior, ZORCommandMode iMode);
  ~QELFeaBaseEditCommand() override;

  // QELIFeaFeatureEditingCommand
  [[nodiscard]] HRESULT GetFrame(const ZORString& iName, const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  [[nodiscard]] HRESULT EnableSelection() override;
  [[nodiscard]] HRESULT DisableSelection() override;
  unsigned char IsSelectionEnabled() override;
  [[nodiscard]] HRESULT SetAllowableSelectionTypes(const ZORRawCollint& iTypes,
                                                   const ZORListValZORString& iTypeNames) override;
  [[nodiscard]] HRESULT ManageSelection(ZORPathElement* iPath) override;
  [[nodiscard]] HRESULT ManageSelections(const ZORListPtrZORPathElement& iPaths) override;
  [[nodiscard]] HRESULT ClearSupport() override;
  [[nodiscard]] HRESULT GetFocusInNotification(ZORCommand*& oSender,
                                               ZORNotification*& oNotification) override;
  ZORNotification* GetFocusInNotification() override;
  ZORNotification* GetFocusOutNotification() override;
  [[nodiscard]] HRESULT GetValueChangedNotification(ZORCommand*& oSender,
                                                    ZORNotification*& oNotification) override;
  ZORNotification* GetValueChangedNotification() override;
  ZORNotification* GetReloadResourcesNotification() override;
  // Without a frame: FALSE and result 1.
  [[nodiscard]] HRESULT IsFrameVisible(unsigned char& oVisible) override;

 protected:
  // Fills the originators of iOutNotif when relaying ipInNotif (null: relaying nothing).
  [[nodiscard]] virtual HRESULT SetNotificationData(QELFeaUINotification& iOutNotif,
                                                    QELFeaUINotification* ipInNotif);

  // The command's frame, set by the derived command when it creates it in GetFrame. The
  // frame belongs to the widget tree; once destroyed it reads as null.
  ZORVidLayGrid* GetEditFrame() const;
  // Makes ipFrame the command's frame (held weakly).
  void SetEditFrame(ZORVidLayGrid* ipFrame);

  //@{
  // Fills iopOutNotification's originators (relaying ipInNotif's deepest ones, or naming this
  // command and ipWidget) and sends it to ipNotifReceiver.
  [[nodiscard]] HRESULT PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                   ZORNotification* iopOutNotification,
                                                   ZORNotification* ipInNotif);
  [[nodiscard]] HRESULT PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                   ZORNotification* iopOutNotification,
                                                   ZORVidWidget* ipWidget);
  //@}
  // Relays ipIn to the father as this command's ipOut, which keeps ipIn's deepest originators;
  // without a father nothing is sent. A failure is recorded: handlers return nothing.
  void RelayToFather(ZORNotification* ipOut, ZORNotification* ipIn);
  // Names this command, its frame and ipWidget as the originators of iOutNotif.
  [[nodiscard]] HRESULT SetNotificationData(QELFeaUINotification& iOutNotif,
                                            ZORVidWidget* ipWidget);
  // Empties the originators of iOutNotif.
  [[nodiscard]] HRESULT ResetNotificationData(QELFeaUINotification& iOutNotif);

 private:
  // The frame reference and the four notifications (see the source).
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
