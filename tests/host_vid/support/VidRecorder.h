// Records the notifications widgets send, in order, as "<sender name>:<kind>".
#pragma once

#include <string>
#include <vector>

#include "ZORVid.h"

class VidRecorder {
 public:
  // Listens on iRoot (an ancestor of the widgets) for iNotification sent by iSender.
  VidRecorder(ZORCommand* iRoot) : _root(iRoot) {}
  ~VidRecorder() {
    for (int cookie : _cookies) _root->RemoveAnalyseNotificationCB(cookie);
  }
  void Listen(ZORCommand* iSender, ZORNotification* iNotification) {
    _cookies.push_back(_root->AddAnalyseNotificationCB(
        iSender, iNotification, [this](ZORCommand* s, ZORNotification* n, ZORCallbackData) {
          auto* vid = dynamic_cast<ZORVidNotification*>(n);
          events.push_back(s->GetName().str() + ":" + (vid ? vid->GetKind().str() : "?"));
        }));
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }
  std::vector<std::string> events;

 private:
  ZORCommand* _root;
  std::vector<int> _cookies;
};
