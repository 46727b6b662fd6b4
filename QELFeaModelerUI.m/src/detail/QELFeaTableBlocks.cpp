// The block helpers both table frames call.
#include "QELFeaTableBlocks.h"

#include <string>
#include <utility>

#include "QELFeaTableRows.h"

// Translates between the column numberings of a table and its view, and moves blocks of cells as
// text on top of that. Visible positions run from 1, the view column is one more because the index
// column comes first, and table column 0 means nothing is mapped. Rows come 0-based from the view,
// and the block and mark functions add 1 before the table or frame sees them. No state is kept
// between calls: each function works from the table, map and callbacks it is given.
int QELFeaMappedColumn(const QELFeaMapOfIntToInt& iMap, int iPosition) {
  int t = 0;
  return SUCCEEDED(iMap.Get(iPosition, t)) ? t : 0;
}

std::vector<QELFeaBlockColumn> QELFeaBlockColumnsOf(
    const QELFeaMapOfIntToInt& iMap, int iCount, const ZORListValZORString& iVisible,
    const std::function<ZORUnicodeString(int iViewColumn)>& iTitleOf,
    const std::function<bool(int iTableColumn)>& iReadOnly) {
  std::vector<QELFeaBlockColumn> columns;
  for (int i = 1; i <= iCount; ++i) {
    QELFeaBlockColumn& column = columns.emplace_back();
    column.tableColumn = QELFeaMappedColumn(iMap, i);
    // iVisible may be shorter than iCount; a position past its end keeps the attribute name that
    // emplace_back gave it.
    if (i <= iVisible.Size()) column.attrName = iVisible[i];
    column.title = iTitleOf(i + 1);
    column.readOnly = iReadOnly(column.tableColumn);
  }
  return columns;
}

HRESULT QELFeaPasteBlockText(ZORISimBCTable* iTable, const std::vector<QELFeaBlockColumn>& iColumns,
                             int iRow, int iColumn, const ZORUnicodeString& iText, int iMaxRows,
                             ZORUnicodeString& oMessage) {
  oMessage = ZORUnicodeString();
  std::string message;
  const HRESULT rc =
      QELFeaPasteTableBlock(iTable, iColumns, iRow, iColumn, iText.str(), iMaxRows, message);
  // S_FALSE counts as success here, so a cancelled paste goes back unchanged and without a
  // message, while each failure code becomes E_FAIL with its text.
  if (SUCCEEDED(rc)) return rc;
  oMessage = ZORUnicodeString(message);
  return E_FAIL;
}

HRESULT QELFeaCopyBlockText(ZORISimBCTable* iTable, const std::vector<QELFeaBlockColumn>& iColumns,
                            const ZORRawCollint& iRows, int iFirstColumn, int iColumnCount,
                            ZORUnicodeString& oText) {
  oText = ZORUnicodeString();
  QELFEA_CHECK(iTable != NULL);
  const int count = iColumnCount > 0 ? iColumnCount : static_cast<int>(iColumns.size());
  std::string text;
  QELFEA_CALL(QELFeaCopyTableBlock(iTable, iColumns, iRows.Items(), iFirstColumn, count, text));
  oText = ZORUnicodeString(std::move(text));
  return S_OK;
}

int QELFeaDataColumnOfView(int iViewColumn) {
  int column = 1, count = 0;
  QELFeaDataColumnsOfView(iViewColumn, 1, column, count);
  return column;
}

bool QELFeaBlockOfView(const ZORRawCollint& iRows, int iFirstViewColumn, int iViewColumnCount,
                       ZORRawCollint& oRows, int& oFirstColumn, int& oColumnCount) {
  QELFeaDataColumnsOfView(iFirstViewColumn, iViewColumnCount, oFirstColumn, oColumnCount);
  // The caller's list is replaced, not extended: view rows 0 and 2 come out as 1 and 3.
  oRows = ZORRawCollint();
  for (int r : iRows) oRows.Append(r + 1);
  return oColumnCount > 0 && !oRows.IsEmpty();
}

std::vector<int> QELFeaClearableColumns(int iFirstColumn, int iLastColumn,
                                        const std::function<int(int iViewColumn)>& iTableColumnOf,
                                        const std::function<bool(int iTableColumn)>& iLocked) {
  std::vector<int> columns;
  // The test for 0 comes first, so iLocked is asked only about columns that are mapped. The result
  // follows the order of the view, not of the table.
  for (int c = iFirstColumn; c <= iLastColumn; ++c)
    if (const int t = iTableColumnOf(c); t && !iLocked(t)) columns.push_back(t);
  return columns;
}

ZORFmtListCellValidity QELFeaAbscissaCellValidity(ZORISimBCTable* iTable,
                                                  const QELFeaMapOfIntToInt& iMap,
                                                  int iAbscissaPosition, int iColumn, int iRow) {
  int abscissa = 1;
  if (FAILED(iMap.Get(iAbscissaPosition, abscissa))) abscissa = 1;
  // The order of the tests matters: the table is asked whether the column must increase only once
  // the column is known to be the abscissa.
  if (!iColumn || iColumn != abscissa || !QELFeaIncreasingColumn(iTable, iColumn))
    return ZORFmtListCellValid;
  return QELFeaAbscissaValidity(iTable, iColumn, iRow + 1);
}
