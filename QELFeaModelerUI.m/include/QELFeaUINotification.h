// Base of the notifications that frames and editing commands send to their father: the class
// tells what happened, the fields tell which command, frame and widget originated it.
#pragma once

#include "ZORBase.h"
#include "ZORCommand.h"

class ZORStateCommand;
class ZORVidLayCollection;
class ZORVidWidget;

class QELFeaUINotification : public ZORNotification {
  ZOR_DECLARE_CLASS(QELFeaUINotification)
 public:
  QELFeaUINotification();
  //@{
  // Copies the originators (weak references still).
  QELFeaUINotification(const QELFeaUINotification& iOther);
  QELFeaUINotification& operator=(const QELFeaUINotification& iOther);
  //@}
  ~QELFeaUINotification() override;

  //@{
  // The command, frame and widget the notification originated from. Weak references: null
  // empties the field; an originator that is destroyed reads as null.
  void SetOriginatedCommand(ZORStateCommand* ipCommand);
  void SetOriginatedFrame(ZORVidLayCollection* ipFrame);
  void SetOriginatedWidget(ZORVidWidget* ipWidget);
  //@}

  //@{
  // The originator's implementation object (no reference added), or null.
  ZORStateCommand* GetOriginatedCommand() const;
  ZORVidLayCollection* GetOriginatedFrame() const;
  ZORVidWidget* GetOriginatedWidget() const;
  //@}

 private:
  ZORBaseUnknown_WR _originatedCommand;
  ZORBaseUnknown_WR _originatedFrame;
  ZORBaseUnknown_WR _originatedWidget;
};
