// A connection holder: the callbacks one receiver registered, as (sender, cookie) pairs, removed
// from the receiver when the holder goes (or on request), like connections ending with their
// receiver.
#pragma once

#include <cstddef>

#include "QELFeaSmallVector.h"
#include "ZORCommand.h"

class QELFeaConnections {
 public:
  struct Connection {
    const ZORCommand* sender;  // compared only, never followed: it may be gone
    int cookie;
  };

  // iReceiver is the command the callbacks are registered on; it must outlive the holder.
  explicit QELFeaConnections(ZORCommand* iReceiver = nullptr) : _receiver(iReceiver) {}
  QELFeaConnections(const QELFeaConnections&) = delete;
  QELFeaConnections& operator=(const QELFeaConnections&) = delete;
  QELFeaConnections(QELFeaConnections&& ioOther) noexcept;
  QELFeaConnections& operator=(QELFeaConnections&& ioOther) noexcept;
  ~QELFeaConnections() { DisconnectAll(); }

  ZORCommand* GetReceiver() const { return _receiver; }

  // Registers iCallback on the receiver for iNotification sent by iSender and keeps it; answers
  // its cookie, or 0 (nothing registered) without a receiver, a sender or a notification.
  int Connect(ZORCommand* iSender, ZORNotification* iNotification, ZORCallbackFunction iCallback,
              ZORCallbackData iData = nullptr);
  // Takes over a callback registered on the receiver by other means; cookie 0 is ignored.
  void Adopt(const ZORCommand* iSender, int iCookie);
  // Removes the callbacks of iSender; the others stay.
  void Disconnect(const ZORCommand* iSender);
  // Removes every callback held.
  void DisconnectAll();
  // Forgets the callbacks without removing them (their receiver removes them itself).
  void Release() { _connections.clear(); }

  bool IsEmpty() const { return _connections.empty(); }
  size_t Size() const { return _connections.size(); }
  const Connection& operator[](size_t iIndex) const { return _connections[iIndex]; }

 private:
  ZORCommand* _receiver;
  // Most holders keep a row's few callbacks: those stay inline.
  QELFeaSmallVector<Connection, 3> _connections;
};
