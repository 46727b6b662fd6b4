// Row changes both table frames make alike: an empty row inserted, cells cleared, the rows
// sorted by a column, and the check of an abscissa column (time, temperature) that must
// increase. Values move as the stored doubles; no cell goes through its text.
#pragma once

#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORFmt.h"

class QELFeaUndoLog;

// The texts an integer column takes for iValues: "12", empty for an empty cell.
ZORListValZORUnicodeString QELFeaIntegerTexts(const std::vector<double>& iValues);
// Writes iValues to integer column iColumn as those texts; once written, ioUndo holds the
// restore of the texts the column had.
[[nodiscard]] HRESULT QELFeaWriteIntegerTexts(ZORISimBCTable* iTable, int iColumn,
                                              const std::vector<double>& iValues,
                                              QELFeaUndoLog& ioUndo);

// Inserts an empty row at row iRow (1-based) of every column that reaches it; shorter columns
// stay as they are. One undo step.
HRESULT QELFeaInsertEmptyTableRow(ZORISimBCTable* iTable, int iRow);

// Empties the cells of rows iFirstRow..iLastRow (1-based) in the table columns iColumns that
// hold them. One undo step.
HRESULT QELFeaClearTableCells(ZORISimBCTable* iTable, int iFirstRow, int iLastRow,
                              const std::vector<int>& iColumns);

// Sorts the rows by table column iColumn, ascending or descending, every column moving with
// it; the order of equal values stays, and empty cells go last. Columns shorter than the
// longest one keep their length when their moved rows past it are empty. One undo step.
HRESULT QELFeaSortTableRows(ZORISimBCTable* iTable, int iColumn, bool iAscending);

// The table column iColumn when it is an abscissa that must increase (its magnitude is TIME or
// TEMPERATURE); 0 otherwise.
int QELFeaIncreasingColumn(ZORISimBCTable* iTable, int iColumn);
// The mark of row iRow (1-based) of such a column: invalid where its value is below the row
// before, a warning where it repeats it; valid for the first row and beside empty cells.
ZORFmtListCellValidity QELFeaAbscissaValidity(const ZORISimBCTable* iTable, int iColumn, int iRow);
// The rows (1-based) of iValues that do not increase on the row before.
std::vector<int> QELFeaNonIncreasingRows(const std::vector<double>& iValues);
// "3, 5 and 8" (at most the first ten, then "and N more").
ZORUnicodeString QELFeaRowList(const std::vector<int>& iRows);
