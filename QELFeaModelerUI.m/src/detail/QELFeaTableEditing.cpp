// Menu entries, the visible-column map, row counts, column titles, the table change of an added
// row, the XY plot, and the import and export file dialog.
#include "QELFeaTableEditing.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "QELFeaSibling.h"
#include "QELFeaTableFrameState.h"
#include "QELFeaTablePlotter.h"
#include "ZORDlg.h"
#include "ZORFmt.h"

// Gives the table frames their shared row and column work, from menu choices and row counts to
// titles, row insertion, plotting and the file dialog. Columns and rows count from 1.
// QELFeaMapVisibleColumns fills a map from visible position to table column by comparing attribute
// names, and QELFeaPlotTableColumns reads a map of that form to pick its two columns. The
// functions keep nothing between calls, so the map, the table and the open plot viewer belong to
// the caller and are passed in each time.
const char* QELFeaTableMenuEntryName(QELFeaTableMenuEntry iEntry) {
  switch (iEntry) {
    case QELFeaTableMenuEntry::AddRow:
      return "AddRow";
    case QELFeaTableMenuEntry::DeleteRow:
      return "DeleteRow";
    case QELFeaTableMenuEntry::DeleteRows:
      return "DeleteRows";
    case QELFeaTableMenuEntry::ClearRow:
      return "ClearRow";
    case QELFeaTableMenuEntry::ImportFile:
      return "ImportFile";
    case QELFeaTableMenuEntry::ExportToFile:
      return "ExportToFile";
    case QELFeaTableMenuEntry::XYPlot:
      return "XYPlot";
    case QELFeaTableMenuEntry::InsertRowAbove:
      return "InsertRowAbove";
    case QELFeaTableMenuEntry::InsertRowBelow:
      return "InsertRowBelow";
    case QELFeaTableMenuEntry::ClearRows:
      return "ClearRows";
    case QELFeaTableMenuEntry::SortAscending:
      return "SortAscending";
    case QELFeaTableMenuEntry::SortDescending:
      return "SortDescending";
  }
  // Reached only for a value outside the cases above; the caller then gets an empty name and not a
  // null pointer.
  return "";
}

std::vector<QELFeaTableMenuEntry> QELFeaSelectionMenuEntries(bool iEditRows, bool iKeyboard,
                                                             bool iFixedRows) {
  using Entry = QELFeaTableMenuEntry;
  std::vector<Entry> entries;
  if (!iEditRows) return entries;
  // Fixed rows can be emptied but not removed, so they get ClearRow alone. Otherwise DeleteRows
  // comes first, followed by ClearRows when iKeyboard is set.
  entries.push_back(iFixedRows ? Entry::ClearRow : Entry::DeleteRows);
  if (iKeyboard && !iFixedRows) entries.push_back(Entry::ClearRows);
  return entries;
}

std::vector<QELFeaTableMenuEntry> QELFeaStoredRowMenuEntries(bool iKeyboard) {
  using Entry = QELFeaTableMenuEntry;
  if (!iKeyboard) return {Entry::AddRow, Entry::DeleteRow};
  return {Entry::AddRow, Entry::DeleteRow, Entry::InsertRowAbove, Entry::InsertRowBelow,
          Entry::ClearRows};
}

// Returns the largest value count among the matched columns, 0 when none matches. With visible
// names B, A and table columns A, B, C the map receives 1 to 2 and 2 to 1. The map is not emptied
// first, so a name without a match leaves whatever entry its position already had.
int QELFeaMapVisibleColumns(ZORISimBCTable* iTable, const ZORListValZORString& iVisible,
                            QELFeaMapOfIntToInt& ioMap) {
  ZORListValZORString columnNames;
  iTable->GetColumnAttributeNames(columnNames);
  // The smaller of the two counts bounds the search, so neither a name nor a column beyond the
  // shorter one is read.
  const int n = std::min(iTable->GetNumberOfColumns(), columnNames.Size());
  int storedRows = 0;
  for (int i = 1; i <= iVisible.Size(); ++i)
    for (int j = 1; j <= n; ++j)
      if (columnNames[j] == iVisible[i]) {
        ioMap.Put(i, j);
        storedRows = std::max(storedRows, iTable->GetNumberOfValues(j));
        // When two table columns share a name, the first one is taken.
        break;
      }
  return storedRows;
}

int QELFeaLongestColumn(const ZORISimBCTable* iTable) {
  int rows = 0;
  for (int c = 1; c <= iTable->GetNumberOfColumns(); ++c)
    rows = std::max(rows, iTable->GetNumberOfValues(c));
  return rows;
}

int QELFeaReadDefaultRows(const ZORString& iResourceFile, int iLowest) {
  constexpr int kDefaultRows = 10;
  ZORString value;
  if (FAILED(ZORFmtVidCfg(iResourceFile).GetResource("DefaultNumRows", value))) return kDefaultRows;
  const std::string& text = value.str();
  int rows = 0;
  auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
  // The whole text must be one decimal number: "12 rows" stops before the end, " 12" fails on its
  // leading blank, and a value too large for an int sets ec. Each of these gives the default of
  // 10, as does a number below iLowest.
  if (text.empty() || ec != std::errc() || last != text.data() + text.size() || rows < iLowest)
    return kDefaultRows;
  // Empty rows cost as much as stored ones: a larger number is recorded and bounded.
  if (!QELFEA_TRY_CHECK(rows <= kQELFeaMaxDefaultRows)) return kQELFeaMaxDefaultRows;
  return rows;
}

HRESULT QELFeaPlotTableColumns(ZORISimBCTable* iTable, const QELFeaMapOfIntToInt& iMap, int iAbs,
                               int iOrd, bool iCloseEarly, ZORIPltVidPlot_var& ioViewer) {
  QELFEA_TRACE_SCOPE("QELFeaPlotTableColumns");
  QELFEA_CHECK(NULL != iTable);
  int absIndex = 1, ordIndex = 2;
  // A position the map does not hold falls back to table column 1 for the abscissa and 2 for the
  // ordinate.
  if (FAILED(iMap.Get(iAbs, absIndex))) absIndex = 1;
  if (FAILED(iMap.Get(iOrd, ordIndex))) ordIndex = 2;
  QELFeaTablePlotter tablePlotter{ZORISimBCTable_var(iTable)};
  // The curve data comes before any closing, so columns that cannot be plotted leave the present
  // viewer open even with iCloseEarly.
  QELFEA_CALL(tablePlotter.CreatePlotCurveData(absIndex, ordIndex));
  if (iCloseEarly && ioViewer) {
    ioViewer->Close();
    ioViewer = nullptr;
  }
  ZORIPltVidPlot_var spNewPlotViewer;
  QELFEA_CALL(tablePlotter.Plot(spNewPlotViewer));
  // Without iCloseEarly the old viewer is closed only here, once the new one exists, so a failed
  // Plot keeps it. With iCloseEarly it is already closed and ioViewer is null.
  if (ioViewer) ioViewer->Close();
  ioViewer = spNewPlotViewer;
  return S_OK;
}

ZORUnicodeString QELFeaTableColumnTitle(ZORISimBCTable* iTable, const ZORString& iAttrName,
                                        const ZORListValZORString& iColumnAttrNames,
                                        const ZORISpecObject_var& iEntity,
                                        bool iWithGrandparentKey) {
  ZORUnicodeString title, unit;
  const int colNo = iColumnAttrNames.Locate(iAttrName);
  ZORISpecObject_var spColumn;
  QELFeaObjectAccess access(iTable);
  // An object of this name under "Values" settles the title, even an empty one; the label keys
  // below are tried only when there is no such object.
  if (SUCCEEDED(access.GetObjectFromListByName("Values", ZORUnicodeString(iAttrName), spColumn,
                                               FALSE, TRUE)) &&
      spColumn) {
    ZORSimBCNlsServices::GetResourceValue(
        spColumn, iEntity, "Title", ZORSimBCNlsServices::GetResourceNamePrefix(spColumn), title);
  } else if (colNo > 0) {
    ZORISpecObject_var spSpec(iTable);
    ZORISpecObject_var spFather = spSpec && iWithGrandparentKey ? spSpec->GetFather() : nullptr;
    ZORISpecObject_var spGrandFather = spFather ? spFather->GetFather() : nullptr;
    if (spGrandFather) {
      // A grandparent named Load and an attribute Force give the key "Load.Force.Label". The plain
      // "Force.Label" is the fallback when this finds no title.
      const ZORString key = spGrandFather->GetName().ConvertToString() + "." + iAttrName + ".Label";
      ZORSimBCNlsServices::GetResourceValue(spSpec, iEntity, key, ZORUnicodeString(), title);
    }
    if (title.IsEmpty() && spSpec)
      ZORSimBCNlsServices::GetResourceValue(spSpec, iEntity, iAttrName + ".Label",
                                            ZORUnicodeString(), title);
  }
  // The name's place in iColumnAttrNames serves as the table column number, so that list must be
  // in the table's column order.
  if (colNo > 0) iTable->GetColumnUnit(colNo, unit);
  // "Time" with unit "s" becomes "Time (s)"; a unit without a title is not shown on its own.
  if (!title.IsEmpty() && !unit.IsEmpty()) title = title + " (" + unit + ")";
  return title;
}

HRESULT QELFeaInsertTableRowCopy(ZORISimBCTable* iTable, int iRow) {
  QELFEA_TRACE_SCOPE("QELFeaInsertTableRowCopy");
  QELFEA_CHECK(iTable != NULL);
  QELFEA_CHECK(iRow >= 1);
  // The host's table moves the doubles in place, as one edit.
  if (auto* pTable = dynamic_cast<ZORBCTableComponent*>(iTable)) return pTable->InsertRowCopy(iRow);
  for (int c = 1; c <= iTable->GetNumberOfColumns(); ++c) {
    const int n = iTable->GetNumberOfValues(c);
    if (n < iRow) {
      // A column too short to have row iRow is padded with empty values up to iRow + 1. With n = 2
      // and iRow = 4, k runs over 2, 3 and 4 and the length becomes 5, the same as a 4-row column
      // after its insertion.
      for (int k = n; k <= iRow; ++k) QELFEA_CALL(iTable->AppendValue(c, ZORUnicodeString()));
      continue;
    }
    // The stored values move as they are (a copy through text costs a conversion per cell).
    ZORRawColldouble values;
    QELFEA_CALL(iTable->GetColumnDoubleValues(c, values));
    std::vector<double>& items = values.Items();
    // The value is copied out before the insertion, which can reallocate the vector. Row iRow sits
    // at index iRow - 1, so inserting at index iRow puts the copy right below it: with iRow = 2,
    // 5, 7, 9 becomes 5, 7, 7, 9.
    const double copied = items[static_cast<size_t>(iRow) - 1];
    items.insert(items.begin() + iRow, copied);
    ZORString magnitude;
    QELFEA_CALL(iTable->GetColumnMagnitudeName(c, magnitude));
    if (!magnitude.IsEmpty()) {
      QELFEA_CALL(iTable->SetColumnDoubleValues(c, values));
      continue;
    }
    // An integer column: set as integers unless it holds empty cells, which only texts carry.
    if (std::none_of(items.begin(), items.end(), [](double v) { return v == ZOREmptyCellValue; })) {
      ZORRawCollint integers;
      integers.Items().assign(items.begin(), items.end());
      QELFEA_CALL(iTable->SetColumnIntegerValues(c, integers));
      continue;
    }
    // The insertion above changed only the local doubles, so the texts read here still have the
    // old length and need the copied row put in again.
    ZORListValZORUnicodeString texts;
    QELFEA_CALL(iTable->GetColumnValues(c, texts));
    texts.InsertAt(iRow + 1, texts[iRow]);
    QELFEA_CALL(iTable->SetColumnValues(c, texts));
  }
  return S_OK;
}

bool QELFeaAskForTableFile(bool iImport, ZORUnicodeString& oPath, bool* oExact) {
  ZORUnicodeString name;
  ZORFmtVidCfg("QELFeaBCTableFrame").GetNLSText("FileOpenLabel", name);
  auto* pDialog = new ZORDlgStdFile(ZORApplication::GetCurrentLayout(), name.ConvertToString(),
                                    ZORDlgStdFile::FileOpen);
  static const ZORUnicodeString kImportPatterns[] = {
      "*.xls;*.xlsx;*.csv;*.txt;*.tsv;*.tab;*.dat;*.prn", "*.xls;*.xlsx", "*.txt", "*.csv"};
  static const ZORUnicodeString kExportLabels[] = {"*.csv", "CSV, full precision"};
  static const ZORUnicodeString kExportPatterns[] = {"*.csv", "*.csv"};
  if (iImport)
    pDialog->SetFilterStrings(kImportPatterns, kImportPatterns, 4);
  else
    pDialog->SetFilterStrings(kExportLabels, kExportPatterns, 2);
  pDialog->SetFilterPosition(0);
  const bool chosen = pDialog->ShowModal() == 1;
  if (chosen) oPath = pDialog->GetSelection();
  // Filter position 1 is "CSV, full precision" in the export list but "*.xls;*.xlsx" in the import
  // list, so oExact has its meaning for an export only. A cancel sets it to false and leaves oPath
  // as it was.
  if (oExact) *oExact = chosen && pDialog->GetFilterPosition() == 1;
  // The path and the filter position are read before this, because the dialog is given up for
  // deletion here.
  ZORCommandDeletion(pDialog);
  return chosen;
}
