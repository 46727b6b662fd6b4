// Material table rows: the table row with 135 cells and its property meta-class.
#include "QELFeaMaterialTableRow.h"

#include "ZORVid.h"

ZOR_IMPLEMENT_CLASS(QELFeaMaterialTableRow, QELFeaBCTableModelRow)

namespace {
constexpr int kMaterialCells = 135;
}

QELFeaMaterialTableRow::QELFeaMaterialTableRow(ZORISimBCTable_var& iTable, unsigned char iFlag)
    : QELFeaBCTableModelRow(iTable, iFlag) {
  SetMaxColumns(kMaterialCells);
}

QELFeaMaterialTableRow::~QELFeaMaterialTableRow() = default;

ZORBaseUnknown* fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder() {
  auto* pMeta = new ZORVidPropertyMetaClass("QELFeaMaterialTableRow", "QELFeaBCTableModelRow", [] {
    ZORISimBCTable_var spNoTable;
    return static_cast<ZORBaseUnknown*>(new QELFeaMaterialTableRow(spNoTable, TRUE));
  });
  // Cells 1 to 35 as the base row publishes them, then 36 to 135 and "Id" again.
  QELFeaBCTableModelRow::AddCellProperties(*pMeta, 1, 35);
  QELFeaBCTableModelRow::AddCellProperties(*pMeta, 36, kMaterialCells);
  return pMeta;
}
