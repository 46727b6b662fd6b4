// A row of the older table frame's tree-list model: it shows one table row and reads and
// writes the component's table directly. Column 1 is the row number; column c shows the table
// column that visible position c - 1 maps to.
#pragma once

#include <memory>
#include <vector>

#include "QELFeaSibling.h"
#include "ZORFeature.h"
#include "ZORFmt.h"

class QELFeaBCTableRow : public ZORFmtTreeListRow {
  ZOR_DECLARE_CLASS(QELFeaBCTableRow)
 public:
  // iTable: the component's table as a plain object (the represented object); iColumnCount:
  // the number of visible data columns plus one; iColMap: visible position to table column.
  QELFeaBCTableRow(ZORFmtTreeListRow* iParent, ZORBaseUnknown* iTable, int iColumnCount,
                   const QELFeaMapOfIntToInt& iColMap, unsigned char iEditable);
  ~QELFeaBCTableRow() override;

  //@{
  // The table row (1-based) the list row shows.
  void SetRowNumber(int iRowNumber) { m_rowNumber = iRowNumber; }
  int GetRowNumber() const { return m_rowNumber; }
  //@}
  // The read-only state of the table's columns (entry t - 1 for table column t), shared with
  // the frame, which keeps it current; null: no column is read-only.
  void SetLockedColumns(std::shared_ptr<const std::vector<bool>> iLocked) {
    m_locked = std::move(iLocked);
  }

  // The fixed text "blabla": what a tree column would show; the list never shows it.
  [[nodiscard]] HRESULT BuildTreeIcon(ZORString& oIcon) override;
  [[nodiscard]] HRESULT BuildTreeLabel(ZORUnicodeString& oLabel) override;
  // Column 1: the row number; another column: the table's text at (row, mapped column), or a
  // single blank outside the table.
  [[nodiscard]] HRESULT BuildCellLabel(int iColumn, const ZORString& iColumnName,
                                       ZORUnicodeString& oLabel) override;
  [[nodiscard]] HRESULT BuildCellIcon(int iColumn, const ZORString& iColumnName,
                                      ZORString& oIcon) override;
  // Writes the text into the table at (row, mapped column); the table's result.
  [[nodiscard]] HRESULT UpdateCell(int iColumn, const ZORString& iColumnName,
                                   const ZORUnicodeString& iValue, int iFlags) override;
  // Data columns only, when the row is editable, the column not read-only and the row at most
  // one past the column's end.
  unsigned char IsCellEditable(int iColumn, const ZORString& iColumnName) override;
  [[nodiscard]] HRESULT GetComboChoices(int iColumn, const ZORString& iColumnName,
                                        ZORListValZORUnicodeString& oChoices) override;

 private:
  // The mapped table column of list column iColumn, 0 when none.
  int TableColumn(int iColumn) const;

  int m_rowNumber = 0;
  unsigned char m_editable;
  QELFeaMapOfIntToInt m_colMap{QELFeaMapDefault::kBucketCount, QELFeaMapDefault::kLoadFactor};
  std::shared_ptr<const std::vector<bool>> m_locked;
};
ZOR_DECLARE_VAR(QELFeaBCTableRow)
