// Rows of the older table frame: cell labels, editability and write-back on the table.
#include "QELFeaBCTableRow.h"

#include <string>

// Draws one row of a boundary-condition table and writes cell edits back to the table object that
// GetObject returns. Column 1 shows the row number; other display columns are translated by
// TableColumn to a table column before a value is read, written or judged editable.
ZOR_IMPLEMENT_CLASS(QELFeaBCTableRow, ZORFmtTreeListRow)

namespace {
constexpr const char* kFixedText = "blabla";
}

QELFeaBCTableRow::QELFeaBCTableRow(ZORFmtTreeListRow* iParent, ZORBaseUnknown* iTable,
                                   int iColumnCount, const QELFeaMapOfIntToInt& iColMap,
                                   unsigned char iEditable)
    : ZORFmtTreeListRow(iParent, iTable, iColumnCount), m_editable(iEditable), m_colMap(iColMap) {}

QELFeaBCTableRow::~QELFeaBCTableRow() = default;

// The map is keyed from zero, so display column 3 is looked up under key 2. An unmapped column
// gives 0, which the callers' range tests reject because table columns start at 1.
int QELFeaBCTableRow::TableColumn(int iColumn) const {
  int t = 0;
  if (FAILED(m_colMap.Get(iColumn - 1, t))) t = 0;
  return t;
}

HRESULT QELFeaBCTableRow::BuildTreeIcon(ZORString& oIcon) {
  oIcon = kFixedText;
  return S_OK;
}

HRESULT QELFeaBCTableRow::BuildTreeLabel(ZORUnicodeString& oLabel) {
  oLabel = kFixedText;
  return S_OK;
}

HRESULT QELFeaBCTableRow::BuildCellIcon(int, const ZORString&, ZORString& oIcon) {
  oIcon = kFixedText;
  return S_OK;
}

HRESULT QELFeaBCTableRow::BuildCellLabel(int iColumn, const ZORString&, ZORUnicodeString& oLabel) {
  if (iColumn == 1) {
    oLabel = ZORUnicodeString(std::to_string(m_rowNumber));
    return S_OK;
  }
  // The blank stays when the column is unmapped or the row has no value yet; that still counts as
  // success.
  oLabel = " ";
  auto* pTable = ZORCast<ZORISimBCTable>(GetObject());
  const int t = TableColumn(iColumn);
  if (pTable && t >= 1 && t <= pTable->GetNumberOfColumns() && m_rowNumber >= 1 &&
      m_rowNumber <= pTable->GetNumberOfValues(t))
    pTable->GetValue(m_rowNumber, t, oLabel);
  return S_OK;
}

HRESULT QELFeaBCTableRow::UpdateCell(int iColumn, const ZORString&, const ZORUnicodeString& iValue,
                                     int) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableRow::UpdateCell");
  auto* pTable = ZORCast<ZORISimBCTable>(GetObject());
  const int t = TableColumn(iColumn);
  if (!pTable || t < 1 || t > pTable->GetNumberOfColumns()) return S_OK;
  return QELFEA_TRY_CALL(pTable->SetValue(m_rowNumber, t, iValue));
}

unsigned char QELFeaBCTableRow::IsCellEditable(int iColumn, const ZORString&) {
  if (iColumn == 1) return FALSE;
  const int t = TableColumn(iColumn);
  // Table columns count from 1 and the lock flags from 0: column 4 tests flag 3.
  if (m_locked && t >= 1 && t <= static_cast<int>(m_locked->size()) && (*m_locked)[t - 1])
    return FALSE;
  auto* pTable = ZORCast<ZORISimBCTable>(GetObject());
  if (!pTable) return m_editable;
  // One row past the last value is accepted too: with 3 values, rows 1 to 4 can be edited.
  return m_editable && m_rowNumber <= pTable->GetNumberOfValues(t) + 1;
}

HRESULT QELFeaBCTableRow::GetComboChoices(int, const ZORString&,
                                          ZORListValZORUnicodeString& oChoices) {
  oChoices.RemoveAll();
  return S_OK;
}
