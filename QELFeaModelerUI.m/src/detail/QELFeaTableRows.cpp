// Empty rows inserted, cells cleared, rows sorted, and the check of increasing abscissas.
#include "QELFeaTableRows.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "QELFeaSibling.h"
#include "QELFeaUndoLog.h"

namespace {

// Exact comparison, no tolerance: a cell is empty just when it holds the marker itself, so 0 is an
// ordinary value.
bool IsEmpty(double iValue) {
  return iValue == ZOREmptyCellValue;
}

// Writes the doubles of column iColumn as the column's kind takes them: doubles for a column
// of a magnitude, integers for an integer column, its integer texts when it has empty cells.
HRESULT WriteColumn(ZORISimBCTable* iTable, int iColumn, const ZORRawColldouble& iValues) {
  // An empty magnitude name is what tells an integer column from a column of doubles here.
  ZORString magnitude;
  QELFEA_CALL(iTable->GetColumnMagnitudeName(iColumn, magnitude));
  if (!magnitude.IsEmpty()) return iTable->SetColumnDoubleValues(iColumn, iValues);
  const std::vector<double>& items = iValues.Items();
  // One empty cell switches the whole column to texts: {1, empty, 3} is written as "1", "", "3". A
  // column without values passes this test and takes the integer path.
  if (std::none_of(items.begin(), items.end(), IsEmpty)) {
    ZORRawCollint integers;
    integers.Items().assign(items.begin(), items.end());
    return iTable->SetColumnIntegerValues(iColumn, integers);
  }
  return iTable->SetColumnValues(iColumn, QELFeaIntegerTexts(items));
}

}  // namespace

// The cast to long long comes before to_string, which would otherwise print 12 as "12.000000". It
// drops a fraction, so 12.9 gives "12".
ZORListValZORUnicodeString QELFeaIntegerTexts(const std::vector<double>& iValues) {
  ZORListValZORUnicodeString texts;
  for (double value : iValues)
    texts.Append(IsEmpty(value) ? ZORUnicodeString()
                                : ZORUnicodeString(std::to_string(static_cast<long long>(value))));
  return texts;
}

// The old texts must be read before the write replaces them. The restore keeps its own copy of
// them but only the pointer to the table, so the table has to outlive the entry in ioUndo. A
// failed write pushes nothing.
HRESULT QELFeaWriteIntegerTexts(ZORISimBCTable* iTable, int iColumn,
                                const std::vector<double>& iValues, QELFeaUndoLog& ioUndo) {
  ZORListValZORUnicodeString before;
  iTable->GetColumnValues(iColumn, before);
  const HRESULT rc = iTable->SetColumnValues(iColumn, QELFeaIntegerTexts(iValues));
  if (SUCCEEDED(rc))
    ioUndo.Push([iTable, iColumn, before] { iTable->SetColumnValues(iColumn, before); });
  return rc;
}

HRESULT QELFeaInsertEmptyTableRow(ZORISimBCTable* iTable, int iRow) {
  QELFEA_TRACE_SCOPE("QELFeaInsertEmptyTableRow");
  QELFEA_CHECK(iTable != NULL);
  QELFEA_CHECK(iRow >= 1);
  // Opened before the loop and alive until the return, so that the writes of all columns fall into
  // one step.
  ZOREditGroup step(iTable, "Insert a row");
  for (int c = 1; c <= iTable->GetNumberOfColumns(); ++c) {
    // A column of 4 values is skipped for row 5, since its cells there are empty already. For row
    // 4 the marker goes in at index 3, the old fourth value becomes the fifth, and the column
    // grows by one.
    if (iTable->GetNumberOfValues(c) < iRow) continue;
    ZORRawColldouble values;
    QELFEA_CALL(iTable->GetColumnDoubleValues(c, values));
    values.Items().insert(values.Items().begin() + (iRow - 1), ZOREmptyCellValue);
    QELFEA_CALL(WriteColumn(iTable, c, values));
  }
  return S_OK;
}

HRESULT QELFeaClearTableCells(ZORISimBCTable* iTable, int iFirstRow, int iLastRow,
                              const std::vector<int>& iColumns) {
  QELFEA_TRACE_SCOPE("QELFeaClearTableCells");
  QELFEA_CHECK(iTable != NULL);
  ZOREditGroup step(iTable, "Clear cells");
  for (int c : iColumns) {
    if (c < 1 || c > iTable->GetNumberOfColumns()) continue;
    const int n = iTable->GetNumberOfValues(c);
    // The range is cut to the rows the column has: rows 0 to 9 of a column of 4 values clear rows
    // 1 to 4. A range wholly past the end leaves the column alone.
    const int last = std::min(iLastRow, n);
    if (std::max(iFirstRow, 1) > last) continue;
    ZORRawColldouble values;
    QELFEA_CALL(iTable->GetColumnDoubleValues(c, values));
    std::vector<double>& items = values.Items();
    bool changed = false;
    for (int r = std::max(iFirstRow, 1); r <= last; ++r) {
      // Looked at before the next line overwrites the cell. A column whose cells in the range were
      // all empty is then not written at all.
      changed = changed || !IsEmpty(items[static_cast<size_t>(r - 1)]);
      items[static_cast<size_t>(r - 1)] = ZOREmptyCellValue;
    }
    if (changed) QELFEA_CALL(WriteColumn(iTable, c, values));
  }
  return S_OK;
}

// Sorts a list of row indices by the key column first, then rearranges each column by that one
// list, which is what keeps the cells of a row together.
HRESULT QELFeaSortTableRows(ZORISimBCTable* iTable, int iColumn, bool iAscending) {
  QELFEA_TRACE_SCOPE("QELFeaSortTableRows");
  QELFEA_CHECK(iTable != NULL);
  const int columns = iTable->GetNumberOfColumns();
  QELFEA_CHECK(iColumn >= 1 && iColumn <= columns);
  int rows = 0;
  for (int c = 1; c <= columns; ++c) rows = std::max(rows, iTable->GetNumberOfValues(c));
  ZORRawColldouble keys;
  QELFEA_CALL(iTable->GetColumnDoubleValues(iColumn, keys));
  // Padded to the longest column, so that rows past the key column's end have an empty key and can
  // be compared like the others.
  keys.Items().resize(static_cast<size_t>(rows), ZOREmptyCellValue);
  const std::vector<double>& key = keys.Items();
  std::vector<int> order(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const double x = key[static_cast<size_t>(a)], y = key[static_cast<size_t>(b)];
    // Decided before the direction is looked at, so empty keys go last in a descending sort too.
    // Two empty keys compare as equal and keep their order. Keys {5, empty, 2, 5} give the order
    // {2, 0, 3, 1} ascending and {0, 3, 2, 1} descending.
    if (IsEmpty(x) || IsEmpty(y)) return !IsEmpty(x) && IsEmpty(y);
    return iAscending ? x < y : x > y;
  });
  // An order that is still 0, 1, 2... means the rows are sorted already; the return comes before
  // the edit group is opened.
  bool moved = false;
  for (int r = 0; r < rows && !moved; ++r) moved = order[static_cast<size_t>(r)] != r;
  if (!moved) return S_OK;
  ZOREditGroup step(iTable, "Sort the rows");
  for (int c = 1; c <= columns; ++c) {
    const int n = iTable->GetNumberOfValues(c);
    ZORRawColldouble values, sorted;
    QELFEA_CALL(iTable->GetColumnDoubleValues(c, values));
    std::vector<double>& items = values.Items();
    items.resize(static_cast<size_t>(rows), ZOREmptyCellValue);
    std::vector<double>& out = sorted.Items();
    out.reserve(static_cast<size_t>(rows));
    // order holds, for each new row, the old row that moves there.
    for (int r : order) out.push_back(items[static_cast<size_t>(r)]);
    // A shorter column keeps its length unless values moved past it.
    size_t length = out.size();
    while (length > static_cast<size_t>(n) && IsEmpty(out[length - 1])) --length;
    // With 3 rows and a column {7, 8}, the order {1, 0, 2} gives {8, 7, empty}, cut back to 2
    // values. The order {2, 0, 1} gives {empty, 7, 8}, which needs all 3.
    out.resize(length);
    if (out != std::vector<double>(items.begin(), items.begin() + n) || length != size_t(n))
      QELFEA_CALL(WriteColumn(iTable, c, sorted));
  }
  return S_OK;
}

// Columns count from 1, so 0 can stand for "no such column"; a failed magnitude query gives it as
// well.
int QELFeaIncreasingColumn(ZORISimBCTable* iTable, int iColumn) {
  if (!iTable || iColumn < 1 || iColumn > iTable->GetNumberOfColumns()) return 0;
  ZORString magnitude;
  if (FAILED(iTable->GetColumnMagnitudeName(iColumn, magnitude))) return 0;
  return magnitude == "TIME" || magnitude == "TEMPERATURE" ? iColumn : 0;
}

// Looks at the row directly before and no further. Values 1, 3, 3, 2 mark row 3 as a warning and
// row 4 as invalid, while in 5, empty, 3 the last row stays valid.
ZORFmtListCellValidity QELFeaAbscissaValidity(const ZORISimBCTable* iTable, int iColumn, int iRow) {
  if (!iTable || iColumn < 1 || iRow < 2 || iRow > iTable->GetNumberOfValues(iColumn))
    return ZORFmtListCellValid;
  double before = 0, value = 0;
  if (FAILED(iTable->GetDoubleValue(iRow - 1, iColumn, before)) ||
      FAILED(iTable->GetDoubleValue(iRow, iColumn, value)) || IsEmpty(before) || IsEmpty(value))
    return ZORFmtListCellValid;
  return value < before    ? ZORFmtListCellInvalid
         : value == before ? ZORFmtListCellWarning
                           : ZORFmtListCellValid;
}

// Repeats count here as well as decreases: {1, 3, 3, 2} gives rows 3 and 4. The index i counts
// from 0, hence the + 1.
std::vector<int> QELFeaNonIncreasingRows(const std::vector<double>& iValues) {
  std::vector<int> rows;
  for (size_t i = 1; i < iValues.size(); ++i)
    if (!IsEmpty(iValues[i - 1]) && !IsEmpty(iValues[i]) && iValues[i] <= iValues[i - 1])
      rows.push_back(static_cast<int>(i) + 1);
  return rows;
}

ZORUnicodeString QELFeaRowList(const std::vector<int>& iRows) {
  constexpr size_t kShown = 10;
  const size_t shown = std::min(iRows.size(), kShown);
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    // " and " goes before the last number only when the list is complete. With 12 rows the ten
    // shown are joined by commas and " and 2 more" follows.
    if (i) text += i + 1 == shown && shown == iRows.size() ? " and " : ", ";
    text += std::to_string(iRows[i]);
  }
  if (shown < iRows.size()) text += " and " + std::to_string(iRows.size() - shown) + " more";
  return ZORUnicodeString(text);
}
