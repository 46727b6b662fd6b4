#include "QELFeaLazyTableRows.h"

#include "QELFeaBCTableModelRow.h"

void QELFeaMakeRowsWhenRead(ZORFmtVidListModel* iModel, QELFeaTableRowMaker iMake) {
  if (!iModel) return;
  iModel->SetItemMaker([make = std::move(iMake)](int iPosition) -> ZORFmtVidTableItemBase* {
    return make ? make(iPosition + 1) : nullptr;
  });
}

void QELFeaReleaseRowModel(ZORFmtVidListModel*& ioModel) {
  if (!ioModel) return;
  ioModel->SetItemMaker(nullptr);
  ioModel->Release();
  ioModel = nullptr;
}
