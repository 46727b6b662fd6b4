// The connection holder: callbacks kept as (sender, cookie) and removed from their receiver.
#include "QELFeaConnections.h"

#include <utility>

QELFeaConnections::QELFeaConnections(QELFeaConnections&& ioOther) noexcept
    : _receiver(ioOther._receiver), _connections(std::move(ioOther._connections)) {
  ioOther._connections.clear();
}

QELFeaConnections& QELFeaConnections::operator=(QELFeaConnections&& ioOther) noexcept {
  if (this == &ioOther) return *this;
  DisconnectAll();
  _receiver = ioOther._receiver;
  _connections = std::move(ioOther._connections);
  ioOther._connections.clear();
  return *this;
}

int QELFeaConnections::Connect(ZORCommand* iSender, ZORNotification* iNotification,
                               ZORCallbackFunction iCallback, ZORCallbackData iData) {
  if (!_receiver || !iSender || !iNotification) return 0;
  const int cookie =
      _receiver->AddAnalyseNotificationCB(iSender, iNotification, std::move(iCallback), iData);
  Adopt(iSender, cookie);
  return cookie;
}

void QELFeaConnections::Adopt(const ZORCommand* iSender, int iCookie) {
  if (iCookie) _connections.push_back(Connection{iSender, iCookie});
}

void QELFeaConnections::Disconnect(const ZORCommand* iSender) {
  size_t kept = 0;
  for (size_t k = 0; k < _connections.size(); ++k) {
    const Connection c = _connections[k];
    if (c.sender != iSender)
      _connections[kept++] = c;
    else if (_receiver)
      _receiver->RemoveAnalyseNotificationCB(c.cookie);
  }
  _connections.resize_down(kept);
}

void QELFeaConnections::DisconnectAll() {
  // Last first, as an undo would.
  while (!_connections.empty()) {
    const int cookie = _connections.back().cookie;
    _connections.pop_back();
    if (_receiver) _receiver->RemoveAnalyseNotificationCB(cookie);
  }
}
