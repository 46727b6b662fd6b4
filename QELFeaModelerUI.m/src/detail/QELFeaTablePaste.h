// Paste and copy of blocks of cells, shared by both table frames: a block of tab-separated text
// (as a clipboard holds it) written into the shown columns from a cell on, and shown rows and
// columns written out as such a block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"

// One data column the panel shows, in the panel's order.
struct QELFeaBlockColumn {
  int tableColumn = 0;     // the table column it shows; 0: none
  bool readOnly = false;   // its cells refuse edits
  ZORString attrName;      // the column's attribute name
  ZORUnicodeString title;  // its title ("Time (s)"); may be empty
};

// Pastes the block iText with its first cell at table row iRow and shown column iColumn
// (1-based). A title line converts its columns from the units it names ("Time (min)"); other
// columns are read in the unit their table column shows. Rows are added as needed up to row
// iMaxRows. One step of the edit history, and nothing written when the block changes nothing.
// E_FAIL, the table untouched and no step recorded, with oMessage naming the table cell that
// refuses the block ("row 3, column 2: \"abc\" is not a number"): a block wider than the
// columns from iColumn on, one reaching past iMaxRows, a cell that is not a number, a unit
// of another quantity, a fraction or too large a number for an integer column, a read-only
// column. S_FALSE, the table untouched and nothing to say, when the person cancelled the
// paste's progress.
HRESULT QELFeaPasteTableBlock(ZORISimBCTable* iTable,
                              const std::vector<QELFeaBlockColumn>& iColumns, int iRow, int iColumn,
                              std::string_view iText, int iMaxRows, std::string& oMessage);

// The table rows iRows (1-based, any order: written in ascending order, each once) of the shown
// columns iFirstColumn .. iFirstColumn + iColumnCount - 1 as a block: a title line ("Time
// (s)\tPressure (MPa)"), then one line per row, each value in the unit its column shows as the
// shortest text that reads back to it (and pasted back, to the same stored value). Empty cells
// and rows past a column's end are empty cells; a text holding a tab, a line end or a quote
// is quoted. Columns outside the shown ones are left out.
HRESULT QELFeaCopyTableBlock(ZORISimBCTable* iTable, const std::vector<QELFeaBlockColumn>& iColumns,
                             const std::vector<int>& iRows, int iFirstColumn, int iColumnCount,
                             std::string& oText);

// The data columns (1-based visible positions) that view columns [iFirstViewColumn,
// iFirstViewColumn + iViewColumnCount) cover, view column 1 being the index column.
inline void QELFeaDataColumnsOfView(int iFirstViewColumn, int iViewColumnCount, int& oFirst,
                                    int& oCount) {
  oFirst = iFirstViewColumn <= 1 ? 1 : iFirstViewColumn - 1;
  oCount = iFirstViewColumn + iViewColumnCount - 2 - oFirst + 1;
}
