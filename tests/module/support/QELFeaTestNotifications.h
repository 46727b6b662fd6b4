// Records the UI notifications that reach a command, with their originating command, frame and
// widget, for tests that follow a notification up the frames.
#pragma once

#include <string>
#include <vector>

#include "QELFeaUINotification.h"
#include "ZORCommand.h"

struct Received {
  std::string kind, command, frame, widget;
};

inline std::string NameOf(ZORCommand* ipCommand) {
  return ipCommand ? ipCommand->GetName().str() : std::string("-");
}

// Appends each UI notification reaching ipTop to ioReceived (which must outlive ipTop's
// callbacks).
inline void RecordUINotifications(ZORCommand* ipTop, std::vector<Received>& ioReceived) {
  ipTop->AddAnalyseNotificationCB(
      nullptr, nullptr, [&ioReceived](ZORCommand*, ZORNotification* n, ZORCallbackData) {
        auto* ui = dynamic_cast<QELFeaUINotification*>(n);
        if (!ui) return;
        ioReceived.push_back({ui->IsA(), NameOf(ui->GetOriginatedCommand()),
                              NameOf(ui->GetOriginatedFrame()), NameOf(ui->GetOriginatedWidget())});
      });
}
