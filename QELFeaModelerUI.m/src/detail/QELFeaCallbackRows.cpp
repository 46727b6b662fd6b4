// Callbacks by row, with the cookie tables they mirror.
#include "QELFeaCallbackRows.h"

#include <utility>

QELFeaCallbackRows::QELFeaCallbackRows(ZORCommand* iReceiver,
                                       std::initializer_list<std::vector<int>*> iMirrors)
    : _receiver(iReceiver), _mirrors(iMirrors), _aside(iReceiver) {}

void QELFeaCallbackRows::Reset(int iCount) {
  Release();
  const size_t count = iCount > 0 ? static_cast<size_t>(iCount) : 0;
  _rows.reserve(count);
  for (size_t k = 0; k < count; ++k) _rows.emplace_back(_receiver);
  for (std::vector<int>* mirror : _mirrors) mirror->assign(count, 0);
}

void QELFeaCallbackRows::Release() {
  // Last row first, as an undo would.
  while (!_rows.empty()) _rows.pop_back();
  _aside.DisconnectAll();
  for (std::vector<int>* mirror : _mirrors) std::vector<int>().swap(*mirror);
}

int QELFeaCallbackRows::Connect(int iRow, int iKind, ZORCommand* iSender,
                                ZORNotification* iNotification, ZORCallbackFunction iCallback,
                                ZORCallbackData iData) {
  QELFeaConnections& row = Holds(iRow) ? _rows[static_cast<size_t>(iRow)] : _aside;
  const int cookie = row.Connect(iSender, iNotification, std::move(iCallback), iData);
  if (cookie && Holds(iRow) && iKind >= 0 && static_cast<size_t>(iKind) < _mirrors.size()) {
    int& entry = (*_mirrors[static_cast<size_t>(iKind)])[static_cast<size_t>(iRow)];
    if (entry == 0) entry = cookie;
  }
  return cookie;
}

void QELFeaCallbackRows::Clear(int iRow) {
  if (!Holds(iRow)) return;
  _rows[static_cast<size_t>(iRow)].DisconnectAll();
  for (std::vector<int>* mirror : _mirrors) (*mirror)[static_cast<size_t>(iRow)] = 0;
}
