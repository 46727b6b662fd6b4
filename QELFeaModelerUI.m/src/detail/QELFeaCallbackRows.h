// The callbacks of a frame kept by row: each row's in its own connection holder, so that a
// row's callbacks go together (a data frame replaced) and every callback goes with the rows.
// Where the frame's fields name tables of cookies by row, the rows keep them as mirrors.
#pragma once

#include <initializer_list>
#include <vector>

#include "QELFeaConnections.h"
#include "ZORCommand.h"

class QELFeaCallbackRows {
 public:
  // iReceiver is the frame the callbacks are registered on; iMirrors the tables (one per kind
  // of callback, by row, 0 for none) that the rows write and nothing reads. Both must outlive
  // the rows.
  QELFeaCallbackRows(ZORCommand* iReceiver, std::initializer_list<std::vector<int>*> iMirrors);
  QELFeaCallbackRows(const QELFeaCallbackRows&) = delete;
  QELFeaCallbackRows& operator=(const QELFeaCallbackRows&) = delete;
  ~QELFeaCallbackRows() { Release(); }

  // Removes every callback, then makes iCount empty rows (and mirror tables of iCount zeros).
  void Reset(int iCount);
  // Removes every callback and drops the rows and the mirror tables.
  void Release();
  int Size() const { return static_cast<int>(_rows.size()); }

  // Registers iCallback for iNotification sent by iSender in row iRow, and writes its cookie
  // into the mirror of iKind at iRow unless that entry holds one already. A row outside the
  // rows keeps its callbacks aside (removed with all). Answers the cookie, or 0 when nothing
  // was registered (no sender or no notification).
  int Connect(int iRow, int iKind, ZORCommand* iSender, ZORNotification* iNotification,
              ZORCallbackFunction iCallback, ZORCallbackData iData = nullptr);
  // Removes the callbacks of row iRow and zeroes its mirrored cookies; a row outside is ignored.
  void Clear(int iRow);

 private:
  bool Holds(int iRow) const { return iRow >= 0 && iRow < Size(); }

  ZORCommand* _receiver;
  std::vector<std::vector<int>*> _mirrors;
  std::vector<QELFeaConnections> _rows;
  // Callbacks of rows outside the rows.
  QELFeaConnections _aside;
};

// The callback that runs iHandler of ipReceiver (a frame's or a command's handler).
template <class T>
ZORCallbackFunction QELFeaHandlerOf(T* ipReceiver,
                                    void (T::*iHandler)(ZORCommand*, ZORNotification*,
                                                        ZORCallbackData)) {
  return [ipReceiver, iHandler](ZORCommand* s, ZORNotification* n, ZORCallbackData d) {
    (ipReceiver->*iHandler)(s, n, d);
  };
}
