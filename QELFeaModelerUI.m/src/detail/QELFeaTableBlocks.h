// What both table frames do alike around a block of cells: the columns a block reaches, the
// paste and copy of its text, the translation of the view's columns, the columns Delete
// empties, the sort by a view column and the abscissa mark of a cell. Each frame passes what
// differs: its view's titles and column names, its read-only rule.
#pragma once

#include <functional>
#include <vector>

#include "QELFeaSibling.h"
#include "QELFeaTablePaste.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORFmt.h"

// The table column iMap gives visible position iPosition; 0 for none.
int QELFeaMappedColumn(const QELFeaMapOfIntToInt& iMap, int iPosition);

// The columns of visible positions 1..iCount: the table column iMap gives (0: none), the
// attribute name of iVisible at that position, the title iTitleOf gives for the view column
// (the position + 1, after the index column), read-only as iReadOnly says of the table column.
std::vector<QELFeaBlockColumn> QELFeaBlockColumnsOf(
    const QELFeaMapOfIntToInt& iMap, int iCount, const ZORListValZORString& iVisible,
    const std::function<ZORUnicodeString(int iViewColumn)>& iTitleOf,
    const std::function<bool(int iTableColumn)>& iReadOnly);

// QELFeaPasteTableBlock with the frame's texts: oMessage empty on success or a cancel (S_FALSE),
// else the reason.
[[nodiscard]] HRESULT QELFeaPasteBlockText(ZORISimBCTable* iTable,
                                           const std::vector<QELFeaBlockColumn>& iColumns, int iRow,
                                           int iColumn, const ZORUnicodeString& iText, int iMaxRows,
                                           ZORUnicodeString& oMessage);

// QELFeaCopyTableBlock of rows iRows (1-based), iColumnCount columns from iFirstColumn (every
// column when iColumnCount is not positive); oText empty on failure (E_FAIL without a table).
[[nodiscard]] HRESULT QELFeaCopyBlockText(ZORISimBCTable* iTable,
                                          const std::vector<QELFeaBlockColumn>& iColumns,
                                          const ZORRawCollint& iRows, int iFirstColumn,
                                          int iColumnCount, ZORUnicodeString& oText);

// The data column (from 1) of view column iViewColumn (the index column counts as the first).
int QELFeaDataColumnOfView(int iViewColumn);

// The block of the view's rows iRows (0-based) and view columns from iFirstViewColumn on as
// the frame numbers it: rows from 1, data columns from 1. False when no row or no data column
// remains.
bool QELFeaBlockOfView(const ZORRawCollint& iRows, int iFirstViewColumn, int iViewColumnCount,
                       ZORRawCollint& oRows, int& oFirstColumn, int& oColumnCount);

// The table columns of view columns iFirstColumn..iLastColumn that Delete may empty: those
// iTableColumnOf maps to a table column that iLocked does not refuse.
std::vector<int> QELFeaClearableColumns(int iFirstColumn, int iLastColumn,
                                        const std::function<int(int iViewColumn)>& iTableColumnOf,
                                        const std::function<bool(int iTableColumn)>& iLocked);

// The mark of row iRow (0-based) of table column iColumn: the abscissa check when the column is
// the one at the plot's abscissa position iAbscissaPosition (table column 1 when iMap has none)
// and must increase; valid otherwise.
ZORFmtListCellValidity QELFeaAbscissaCellValidity(ZORISimBCTable* iTable,
                                                  const QELFeaMapOfIntToInt& iMap,
                                                  int iAbscissaPosition, int iColumn, int iRow);

// The cell marks of a frame's view: iMark of the frame while it lives (the view may outlive it),
// valid after.
template <class Frame>
std::function<ZORFmtListCellValidity(int, int)> QELFeaWeakCellValidity(
    Frame* iFrame, ZORFmtListCellValidity (Frame::*iMark)(int, int) const) {
  ZORBaseUnknown_WR weak(static_cast<ZORBaseUnknown*>(iFrame));
  return [weak, iMark](int iRow, int iColumn) {
    ZORBaseUnknown_var frame = weak.GetStrong();
    auto* pFrame = ZORCast<Frame>(frame.get());
    return pFrame ? (pFrame->*iMark)(iRow, iColumn) : ZORFmtListCellValid;
  };
}
