// What both table frames do alike: the menu entries, the visible-column map, the row counts,
// column titles, the table change of an added row, the XY plot, and the import and export file
// dialog.
#pragma once

#include <vector>

#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORPlt.h"

// The context-menu entries of the table frames. A new entry is added here, to the names in
// QELFeaTableEditing.cpp, and to each frame's table of handlers.
enum class QELFeaTableMenuEntry {
  AddRow,
  DeleteRow,
  DeleteRows,
  ClearRow,
  ImportFile,
  ExportToFile,
  XYPlot,
  InsertRowAbove,
  InsertRowBelow,
  ClearRows,
  SortAscending,
  SortDescending,
};
// The entry's name ("AddRow", ...): the name the menu shows it under and labels it by.
const char* QELFeaTableMenuEntryName(QELFeaTableMenuEntry iEntry);

// One entry of a frame's table of menu handlers.
template <class Handler>
struct QELFeaTableMenuBinding {
  QELFeaTableMenuEntry entry;
  Handler handler;
};
// The cell-menu entries of a selection of several rows while whole rows may be rewritten
// (iEditRows): rows of a fixed count (iFixedRows) are cleared, others deleted, and cleared by
// "ClearRows" too once the view has a current cell (iKeyboard). None without iEditRows.
std::vector<QELFeaTableMenuEntry> QELFeaSelectionMenuEntries(bool iEditRows, bool iKeyboard,
                                                             bool iFixedRows);
// The cell-menu entries of one stored row of a table whose rows may change: add and delete,
// with the keyboard's insert above, insert below and clear.
std::vector<QELFeaTableMenuEntry> QELFeaStoredRowMenuEntries(bool iKeyboard);

// The handler bound to iEntry in a frame's table; null when the frame offers no such entry.
template <class Handler, size_t N>
Handler QELFeaFindMenuHandler(const QELFeaTableMenuBinding<Handler> (&iTable)[N],
                              QELFeaTableMenuEntry iEntry) {
  for (const QELFeaTableMenuBinding<Handler>& binding : iTable)
    if (binding.entry == iEntry) return binding.handler;
  return nullptr;
}

// Puts (i, j) into ioMap for each visible position i whose attribute is the table's column j
// (the first of that name); positions without a column get no entry, and entries the map held
// for them stay. Answers the length of the longest mapped column.
int QELFeaMapVisibleColumns(ZORISimBCTable* iTable, const ZORListValZORString& iVisible,
                            QELFeaMapOfIntToInt& ioMap);

// The length of the table's longest column, visible or not (0 without columns).
int QELFeaLongestColumn(const ZORISimBCTable* iTable);

// The minimum of rows a frame's resource "DefaultNumRows" asks for: the number when it reads as
// a decimal integer of at least iLowest, else 10; a number above the largest accepted is
// recorded and bounded.
int QELFeaReadDefaultRows(const ZORString& iResourceFile, int iLowest);

// The XY plot of the visible positions iAbs and iOrd (table columns 1 and 2 when the map has
// none) in a new window that replaces ioViewer. The previous window closes once the new one is
// there, or with iCloseEarly as soon as the curve data exist (a plot that then fails leaves
// none open).
HRESULT QELFeaPlotTableColumns(ZORISimBCTable* iTable, const QELFeaMapOfIntToInt& iMap, int iAbs,
                               int iOrd, bool iCloseEarly, ZORIPltVidPlot_var& ioViewer);

// The title of the data column showing iAttrName: the "Title" of the column's object in the
// component's "Values" list, else (for a column name) the label key "<grandparent>.<name>.Label"
// when iWithGrandparentKey, then "<name>.Label"; the unit in parentheses when both are known.
ZORUnicodeString QELFeaTableColumnTitle(ZORISimBCTable* iTable, const ZORString& iAttrName,
                                        const ZORListValZORString& iColumnAttrNames,
                                        const ZORISpecObject_var& iEntity,
                                        bool iWithGrandparentKey);

// Adds a row below row iRow of every column: a copy of value iRow after it, or, in a column
// shorter than iRow, empty values up to iRow + 1. Stops at the first refused write.
[[nodiscard]] HRESULT QELFeaInsertTableRowCopy(ZORISimBCTable* iTable, int iRow);

// The import (iImport) or export file dialog, parented to the current layout and named with
// the text of "FileOpenLabel"; true with the chosen path, false when the user cancelled.
// Import offers every format read first, then each; export the semicolon text, then the
// full-precision one (oExact when chosen).
bool QELFeaAskForTableFile(bool iImport, ZORUnicodeString& oPath, bool* oExact = nullptr);
