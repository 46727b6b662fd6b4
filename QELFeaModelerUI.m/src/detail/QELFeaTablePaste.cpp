// Paste and copy of blocks of cells for both table frames.
#include "QELFeaTablePaste.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "QELFeaSibling.h"
#include "QELFeaTableRows.h"
#include "QELFeaTableText.h"
#include "QELFeaUndoLog.h"
#include "ZORDecimalShift.h"
#include "ZORSimTableBlock.h"

namespace {

// Pastes a block of text cells into a table and copies table cells out as tab-separated text. For
// a paste, Run parses the text into _block, Check tests that the block fits, Convert turns its
// cells into stored units in place, and Write merges them into copies of the columns and writes
// those that changed. A refusal before Write leaves the table untouched. A copy writes a title
// line, then fills one buffer with the rows, using several threads for large blocks. Both
// directions take their units from ShownUnit, so copied numbers are in the unit a paste assumes.
constexpr double kIntLimit = 2147483647.0;  // what an integer column holds either way of 0
constexpr double kIntegerRounding = 0.001;

std::string Number(double iValue) {
  // Without a format, to_chars writes the shortest text that reads back as the same double. That
  // is at most 24 characters, so 32 are enough.
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, iValue).ptr);
}

std::string Cell(int iRow, int iColumn) {
  // Builds the start of a message. A row of 0 or less means the title line, and a column of 0 or
  // less means the row as a whole.
  if (iRow <= 0) return "the title line, column " + std::to_string(iColumn) + ": ";
  if (iColumn <= 0) return "row " + std::to_string(iRow) + ": ";
  return "row " + std::to_string(iRow) + ", column " + std::to_string(iColumn) + ": ";
}

// The name a shown column goes by in messages: its title without unit, else its attribute.
std::string ShownName(const QELFeaBlockColumn& iColumn) {
  std::string title = iColumn.title.str();
  if (!title.empty() && title.back() == ')') {
    // Cuts from the last " (": "Young's modulus (MPa)" becomes "Young's modulus", while "f(x)" has
    // no space before its parenthesis and stays.
    const size_t open = title.rfind(" (");
    if (open != std::string::npos) title.resize(open);
  }
  return title.empty() ? iColumn.attrName.str() : title;
}

// The unit a table column shows its values in: the one its unit text names, else the
// magnitude's stored unit; null for an integer column or an unknown magnitude.
ZORINveUnit_var ShownUnit(ZORISimBCTable* iTable, int iColumn, ZORINveMagnitude_var& oMagnitude) {
  ZORString magnitudeName;
  ZORUnicodeString unitText;
  // Cleared first, so the early returns leave no old magnitude behind. Convert tests it to decide
  // whether a unit in the title line applies.
  oMagnitude = nullptr;
  if (FAILED(iTable->GetColumnMagnitudeName(iColumn, magnitudeName)) || magnitudeName.IsEmpty())
    return nullptr;
  oMagnitude = ZORParmDictionary::FindMagnitude(magnitudeName);
  if (!oMagnitude) return nullptr;
  iTable->GetColumnUnit(iColumn, unitText);
  ZORINveUnit_var unit =
      unitText.IsEmpty() ? nullptr : ZORParmDictionary::FindUnitSpelled(oMagnitude.get(), unitText);
  return unit ? unit : oMagnitude->GetSIUnit();
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, and equal NaN patterns as the
// same. Empty lists are answered first, as their data pointer may be null.
bool SameValues(const std::vector<double>& iA, const std::vector<double>& iB) {
  return iA.size() == iB.size() &&
         (iA.empty() || std::memcmp(iA.data(), iB.data(), iA.size() * sizeof(double)) == 0);
}

// One block column on its way into its table column.
struct Target {
  int tableColumn = 0;
  bool integers = false;
  std::vector<double> values;  // the column as it becomes
  // Stays false when the paste leaves the column as it was; Write then passes it over.
  bool changed = false;
};

class Paste {
 public:
  // The start row and column count from 1. The column list is held by reference and must outlive
  // the object.
  Paste(ZORISimBCTable* iTable, const std::vector<QELFeaBlockColumn>& iColumns, int iRow,
        int iColumn, int iMaxRows)
      : _table(iTable), _columns(iColumns), _row(iRow), _column(iColumn), _maxRows(iMaxRows) {}

  HRESULT Run(std::string_view iText, std::string& oMessage) {
    // Polled between the steps: a cancel before the write leaves the table as it was.
    ZORProgressScope progress(ZORUnicodeString("Pasting into the table"));
    ZORSimTableBlockError error;
    if (!ZORSimReadTableBlock(iText, _block, error)) {
      // The parser counts within the block, the message within the table: for a paste at row 5, an
      // error in block row 3 is reported as row 7. Rows of 0 or less pass unchanged, so Cell can
      // name the title line.
      const int row = error.row > 0 ? _row + error.row - 1 : error.row;
      const int column = error.column > 0 ? _column + error.column - 1 : 0;
      oMessage =
          (error.row == 0 && error.column == 0 ? std::string() : Cell(row, column)) + error.reason;
      return E_FAIL;
    }
    // A cancel gives S_FALSE and no message, so a caller can tell it from a refusal.
    if (!progress.Step(0.5)) return S_FALSE;
    // Check must come first: Convert looks up the shown columns without testing their range.
    if (!Check(oMessage) || !Convert(oMessage)) return E_FAIL;
    if (!progress.Step(0.8)) return S_FALSE;
    return Write(oMessage);
  }

 private:
  bool Fail(std::string& oMessage, std::string iWhy) {
    oMessage = std::move(iWhy);
    return false;
  }

  bool Check(std::string& oMessage) {
    const int shown = static_cast<int>(_columns.size());
    if (_block.rows == 0 || _block.columns == 0) return Fail(oMessage, "there is nothing to paste");
    // A block 4 columns wide pasted at column 3 ends at column 6, hence the - 1.
    const int lastColumn = _column + _block.columns - 1;
    if (lastColumn > shown)
      return Fail(oMessage, "the block is " + std::to_string(_block.columns) +
                                " columns wide: from column " + std::to_string(_column) +
                                " it would reach column " + std::to_string(lastColumn) +
                                ", and the table shows " + std::to_string(shown));
    // Summed as long long, since a start row plus a large row count could overflow an int before
    // the comparison.
    const long long lastRow = static_cast<long long>(_row) + _block.rows - 1;
    if (lastRow > _maxRows)
      return Fail(oMessage, "the block has " + std::to_string(_block.rows) + " rows: from row " +
                                std::to_string(_row) + " it would reach row " +
                                std::to_string(lastRow) + ", and the table holds at most " +
                                std::to_string(_maxRows));
    const int tableColumns = _table->GetNumberOfColumns();
    // Each column the block covers is tested, even one where the block holds no cell, before a
    // single value is converted.
    for (int k = 0; k < _block.columns; ++k) {
      const QELFeaBlockColumn& column = _columns[static_cast<size_t>(_column - 1 + k)];
      const std::string name = "column " + std::to_string(_column + k) + ": ";
      if (column.tableColumn < 1 || column.tableColumn > tableColumns)
        return Fail(oMessage, name + "it shows no column of the table");
      if (column.readOnly) return Fail(oMessage, name + ShownName(column) + " is read-only");
    }
    return true;
  }

  // Every cell into its column's stored unit, checked as the table would check it.
  bool Convert(std::string& oMessage) {
    _targets.resize(static_cast<size_t>(_block.columns));
    for (int k = 0; k < _block.columns; ++k) {
      Target& target = _targets[static_cast<size_t>(k)];
      const int shownColumn = _column + k;
      target.tableColumn = _columns[static_cast<size_t>(_column - 1 + k)].tableColumn;
      ZORINveMagnitude_var magnitude;
      ZORINveUnit_var unit = ShownUnit(_table, target.tableColumn, magnitude);
      ZORString magnitudeName;
      _table->GetColumnMagnitudeName(target.tableColumn, magnitudeName);
      target.integers = magnitudeName.IsEmpty();
      // A unit in the block's title line takes precedence over the one the table shows, so a block
      // copied from a table in another unit keeps its meaning.
      const std::string titleUnit =
          _block.titled ? _block.units[static_cast<size_t>(k)] : std::string();
      // Integer columns and unknown magnitudes have no magnitude here, so a unit in their title is
      // ignored. For others, an unknown unit refuses the paste rather than falling back to the
      // shown unit.
      if (!titleUnit.empty() && magnitude) {
        unit = ZORParmDictionary::FindUnitSpelled(magnitude.get(), ZORUnicodeString(titleUnit));
        if (!unit)
          return Fail(oMessage, Cell(0, shownColumn) +
                                    ZORParmDictionary::RefuseUnit(titleUnit, magnitude.get()));
      }
      std::vector<double>& cells = _block.cells[static_cast<size_t>(k)];
      // A shift other than 0 sends the cells through ZORSimTableBlockShifted, which works from the
      // block and the cell's position in it; a shift of 0 converts the parsed number with the
      // unit.
      const int shift = zorfeature::DecimalShiftOf(unit.get());
      for (size_t r = 0; r < cells.size(); ++r) {
        double& v = cells[r];
        // Absent and empty cells differ: in Write an absent one keeps the table's value, while an
        // empty one clears it. Neither needs converting.
        if (ZORSimTableBlockIsAbsent(v) || v == ZOREmptyCellValue) continue;
        const int row = _row + static_cast<int>(r);
        if (target.integers) {
          // For -4.9996 the sum is -5.0006, cut to -5, which is 0.0004 away and accepted. For
          // 2147483647.4 the cut value fits, but the distance of 0.4 refuses it as not whole.
          const double whole = std::trunc(v >= 0 ? v + kIntegerRounding : v - kIntegerRounding);
          if (std::fabs(whole) > kIntLimit)
            return Fail(oMessage, Cell(row, shownColumn) + Number(v) +
                                      " does not fit an integer column (at most " +
                                      Number(kIntLimit) + " either way of 0)");
          if (std::fabs(v - whole) > kIntegerRounding)
            return Fail(oMessage, Cell(row, shownColumn) + Number(v) +
                                      " is not a whole number, and the column holds integers");
          v = whole;
          continue;
        }
        if (!unit) continue;
        // Infinity stands for a failed conversion, so one isfinite test below catches both a
        // failure and an overflow.
        double stored = HUGE_VAL;
        if (shift == 0)
          stored = unit->ConvertToStored(v);
        else if (!ZORSimTableBlockShifted(_block, static_cast<size_t>(k), r, shift, stored))
          stored = HUGE_VAL;
        // A result equal to the empty-cell marker is refused too, because the table would show it
        // as an empty cell.
        if (!std::isfinite(stored) || stored == ZOREmptyCellValue)
          return Fail(oMessage, Cell(row, shownColumn) + Number(v) + " " + unit->GetSymbol().str() +
                                    " is beyond the range of a number once in the stored unit");
        v = stored;
      }
    }
    return true;
  }

  // The new columns, then one step writing those that change.
  HRESULT Write(std::string& oMessage) {
    // The first loop just reads: all new columns are worked out before the first write.
    for (size_t k = 0; k < _targets.size(); ++k) {
      Target& target = _targets[k];
      ZORRawColldouble before;
      _table->GetColumnDoubleValues(target.tableColumn, before);
      target.values = std::move(before.Items());
      // Copied after the move, so the old column is kept for the comparison below.
      const std::vector<double> old = target.values;
      const std::vector<double>& cells = _block.cells[k];
      for (size_t r = 0; r < cells.size(); ++r) {
        const double v = cells[r];
        if (ZORSimTableBlockIsAbsent(v)) continue;
        // Rows count from 1 and the list from 0: with a start row of 5, the first block cell goes
        // to index 4.
        const size_t at = static_cast<size_t>(_row - 1) + r;
        if (at >= target.values.size()) {
          if (v == ZOREmptyCellValue) continue;  // nothing to store past the end
          // Fills the gap with empty cells. In a column of 3 values, a number pasted at row 6
          // gives at = 5 and a length of 6, with rows 4 and 5 empty.
          target.values.resize(at + 1, ZOREmptyCellValue);
        }
        target.values[at] = v;
      }
      target.changed = !SameValues(old, target.values);
    }
    // Used when the table has no spec object to give a name.
    std::string name = "the table";
    if (ZORISpecObject_var spObject = ZORISpecObject_var(_table)) name = spObject->GetName().str();
    // Declared before the undo log and so destroyed after it, which keeps the steps back of a
    // failed paste inside the same group as the writes.
    ZOREditGroup step(_table, "Paste " + std::to_string(_block.rows) +
                                  (_block.rows == 1 ? " row into " : " rows into ") + name);
    QELFeaUndoLog undo;
    for (Target& target : _targets) {
      // Columns whose values stay the same are not written at all.
      if (!target.changed) continue;
      const int t = target.tableColumn;
      HRESULT rc = S_OK;
      if (target.integers) {
        rc = QELFeaWriteIntegerTexts(_table, t, target.values, undo);
      } else {
        ZORRawColldouble before;
        _table->GetColumnDoubleValues(t, before);
        // The move empties target.values, so a target can be written once. The old values are read
        // again just before, for the step back.
        rc = _table->SetColumnDoubleValues(t, ZORRawColldouble(std::move(target.values)));
        if (SUCCEEDED(rc))
          undo.Push([this, t, before] { _table->SetColumnDoubleValues(t, before); });
      }
      // Leaving here without Release makes the log put back the columns already written.
      if (FAILED(rc)) {
        oMessage = "the table refused the values of its column " + std::to_string(t) +
                   "; nothing was pasted";
        return E_FAIL;
      }
    }
    undo.Release();
    return S_OK;
  }

  ZORISimBCTable* _table;
  const std::vector<QELFeaBlockColumn>& _columns;
  int _row, _column, _maxRows;
  ZORSimTableBlock _block;
  std::vector<Target> _targets;
};

// A cell of the block as written: quoted when it holds a tab, a line end or a quote.
void AppendText(std::string& ioText, std::string_view iCell) {
  // Plain text goes in as it is. Otherwise the text is put in quotes and each quote inside is
  // doubled, so a"b becomes "a""b". The titles need this; the numbers hold none of these
  // characters.
  if (iCell.find_first_of("\t\r\n\"") == std::string_view::npos) {
    ioText.append(iCell);
    return;
  }
  ioText += '"';
  for (char c : iCell) {
    if (c == '"') ioText += '"';
    ioText += c;
  }
  ioText += '"';
}

struct CopyColumn {
  ZORINveUnit_var unit;  // null: as stored (integers, unknown magnitudes)
  int shift = 0;         // of the unit (zorfeature::DecimalShiftOf)
  bool integers = false;
  // Stays empty for a shown column outside the table, which WriteRows turns into empty cells.
  ZORRawColldouble values;
};

constexpr size_t kCellsPerThread = 16384;  // at least, for one more thread

// The most bytes one cell takes (the shortest text of a double, or an integer) with its tab.
constexpr size_t kCellBytes = 26;

// Rows iRows[iBegin .. iEnd) of the columns, one line each, written at oOut (room for
// kCellBytes per cell and a line end per row); the bytes written.
size_t WriteRows(const std::vector<CopyColumn>& iColumns, const std::vector<int>& iRows,
                 size_t iBegin, size_t iEnd, char* oOut) {
  // Row numbers count from 1, and the caller has dropped smaller ones, so r - 1 below cannot wrap.
  // The shared data is just read and the output goes to the caller's own stretch, so several calls
  // can run at once without a lock.
  char* p = oOut;
  for (size_t i = iBegin; i < iEnd; ++i) {
    const size_t r = static_cast<size_t>(iRows[i]);
    for (size_t k = 0; k < iColumns.size(); ++k) {
      // The tab comes before the tests that skip a cell, so a missing or empty value still holds
      // its place and later columns do not slide left.
      if (k > 0) *p++ = '\t';
      const CopyColumn& column = iColumns[k];
      // Columns may differ in length; a row past the end of this one gives an empty cell.
      if (r > column.values.Items().size()) continue;
      double v = column.values.Items()[r - 1];
      if (v == ZOREmptyCellValue) continue;
      if (column.integers) {
        // Written as an integer because the shortest text of the double 100000 would be 1e+05.
        p = std::to_chars(p, p + kCellBytes, static_cast<long long>(v)).ptr;
        continue;
      }
      // Goes by the shift where there is one, as Convert does on the way in.
      if (column.shift != 0) {
        p = zorfeature::WriteShifted(p, v, column.shift);
        continue;
      }
      if (column.unit) v = QELFeaExactInUnit(*column.unit, v);
      p = std::to_chars(p, p + kCellBytes, v).ptr;
    }
    *p++ = '\n';
  }
  return static_cast<size_t>(p - oOut);
}

}  // namespace

HRESULT QELFeaPasteTableBlock(ZORISimBCTable* iTable,
                              const std::vector<QELFeaBlockColumn>& iColumns, int iRow, int iColumn,
                              std::string_view iText, int iMaxRows, std::string& oMessage) {
  QELFEA_TRACE_SCOPE("QELFeaPasteTableBlock");
  oMessage.clear();
  QELFEA_CHECK(iTable != NULL);
  // The start cell is tested before the Paste object exists. The last row and column can be tested
  // once the text is parsed, in Check.
  if (iRow < 1 || iColumn < 1 || iColumn > static_cast<int>(iColumns.size())) {
    oMessage = "the table has no cell at row " + std::to_string(iRow) + ", column " +
               std::to_string(iColumn);
    return E_FAIL;
  }
  Paste paste(iTable, iColumns, iRow, iColumn, iMaxRows);
  return paste.Run(iText, oMessage);
}

HRESULT QELFeaCopyTableBlock(ZORISimBCTable* iTable, const std::vector<QELFeaBlockColumn>& iColumns,
                             const std::vector<int>& iRows, int iFirstColumn, int iColumnCount,
                             std::string& oText) {
  QELFEA_TRACE_SCOPE("QELFeaCopyTableBlock");
  oText.clear();
  QELFEA_CHECK(iTable != NULL);
  const int first = std::max(1, iFirstColumn);
  // The end is counted from the requested first column, not the bounded one: first column 0 with a
  // count of 3 gives columns 1 and 2.
  const int last = std::min(static_cast<int>(iColumns.size()), iFirstColumn + iColumnCount - 1);
  std::vector<CopyColumn> columns;
  const int tableColumns = iTable->GetNumberOfColumns();
  for (int i = first; i <= last; ++i) {
    const QELFeaBlockColumn& shown = iColumns[static_cast<size_t>(i - 1)];
    CopyColumn& column = columns.emplace_back();
    ZORUnicodeString unitText;
    // A shown column outside the table still gets its title and a place in each row, so the copied
    // block keeps its width.
    if (shown.tableColumn >= 1 && shown.tableColumn <= tableColumns) {
      ZORINveMagnitude_var magnitude;
      ZORString magnitudeName;
      iTable->GetColumnMagnitudeName(shown.tableColumn, magnitudeName);
      column.integers = magnitudeName.IsEmpty();
      column.unit = ShownUnit(iTable, shown.tableColumn, magnitude);
      column.shift = zorfeature::DecimalShiftOf(column.unit.get());
      iTable->GetColumnDoubleValues(shown.tableColumn, column.values);
      iTable->GetColumnUnit(shown.tableColumn, unitText);
    }
    std::string title = shown.title.str();
    // With no title, the attribute name and the column's unit text form one, so that the copied
    // block still says what unit its numbers are in.
    if (title.empty())
      title = shown.attrName.str() + (unitText.IsEmpty() ? "" : " (" + unitText.str() + ")");
    if (i > first) oText += '\t';
    AppendText(oText, title);
  }
  oText += '\n';
  // Works on a sorted copy without repeats or numbers below 1: {5, 2, 5, 0} becomes {2, 5}. The
  // text thus follows the table's order, not the order of selection.
  std::vector<int> rows(iRows);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(rows.begin(), std::lower_bound(rows.begin(), rows.end(), 1));
  // Written into one buffer with room for every row; large blocks by several threads, each a
  // run of rows.
  const size_t rowBytes = columns.size() * kCellBytes + 1;
  const size_t cells = rows.size() * columns.size();
  // 100000 cells give 6 parts, fewer on a machine with fewer threads, and 8 at most.
  // hardware_concurrency may answer 0, so it is raised to 1, which also keeps the upper bound from
  // falling below the lower.
  const size_t parts = std::clamp<size_t>(
      cells / kCellsPerThread, 1, std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  const std::unique_ptr<char[]> buffer(new char[rows.size() * rowBytes + 1]);
  std::vector<size_t> written(parts);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < parts; ++k) {
    // Neighbouring parts share a bound, so no row is lost or written twice: 10 rows in 3 parts
    // give 0 to 3, 3 to 6 and 6 to 10.
    const size_t begin = rows.size() * k / parts, end = rows.size() * (k + 1) / parts;
    // The bounds and k are captured by value because they change or end with each pass of the
    // loop. Each part has its own stretch of the buffer and its own entry in written.
    auto write = [&, begin, end, k] {
      written[k] = WriteRows(columns, rows, begin, end, buffer.get() + begin * rowBytes);
    };
    // The last part runs on the calling thread, so a small block starts no thread at all.
    if (k + 1 < parts)
      threads.emplace_back(write);
    else
      write();
  }
  // Must come before the lengths and the buffer are read, and before the locals the threads refer
  // to go away.
  for (std::thread& t : threads) t.join();
  size_t bytes = oText.size();
  for (size_t n : written) bytes += n;
  oText.reserve(bytes);
  // Each part is packed from the start of its stretch and usually leaves room unused, so the parts
  // are joined by their written lengths. The division comes before the multiplication, giving the
  // same start row as in the loop above.
  for (size_t k = 0; k < parts; ++k)
    oText.append(buffer.get() + rows.size() * k / parts * rowBytes, written[k]);
  return S_OK;
}
