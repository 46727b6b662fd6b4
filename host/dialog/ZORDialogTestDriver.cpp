// The test driver: user events sent to the dialog engine, the event loop run after each.
#include "ZORDialog.h"

// Plays the user's part: it passes each event to the engine, a command or an agent, then runs the
// event loop. Work posted during the event, such as the start of a new exclusive command, thus
// gets its turn before the call returns. Status codes are taken before that loop runs.
HRESULT ZORDialogTestDriver::Activate(ZORStateCommand* iCommand) {
  HRESULT rc = ZORDialogEngine::Get().Activate(iCommand);
  ProcessEvents();
  return rc;
}

// Without a receiver the sender notifies itself; without a sender only the event loop runs.
void ZORDialogTestDriver::Notify(ZORCommand* iSender, ZORNotification* iNotification,
                                 ZORCommand* iReceiver) {
  if (iSender) iSender->SendNotification(iReceiver ? iReceiver : iSender, iNotification);
  ProcessEvents();
}

void ZORDialogTestDriver::Valuate(ZORDialogAgent* iAgent, ZORNotification* iNotification) {
  if (iAgent) iAgent->Valuate(iNotification);
  ProcessEvents();
}

void ZORDialogTestDriver::Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORDialogEngine::Get().DispatchPick(iPoint, iPath);
  ProcessEvents();
}

void ZORDialogTestDriver::MovePointer(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  ZORDialogEngine::Get().DispatchPointerMove(iPoint, iPath);
  ProcessEvents();
}

HRESULT ZORDialogTestDriver::Cancel(ZORStateCommand* iCommand) {
  HRESULT rc = ZORDialogEngine::Get().Cancel(iCommand);
  ProcessEvents();
  return rc;
}

int ZORDialogTestDriver::ProcessEvents() {
  return ZOREventLoop::ProcessPendingEvents();
}
