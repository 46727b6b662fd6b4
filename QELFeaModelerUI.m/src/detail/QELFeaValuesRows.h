// The values frame's rows: kept in creation order (row number k at index k - 1), found by the
// number their callbacks carry, by attribute name, or as the rows a reload names.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "QELFeaValuesRow.h"
#include "QELFeaValuesRowIndex.h"
#include "ZORBase.h"

class QELFeaValuesRows {
 public:
  using Row = QELFeaValuesRow;
  static constexpr size_t kNoRow = Row::kNoRow;
  // A row to reload, by index, with the sub-level names of its attribute.
  using ReloadTarget = std::pair<size_t, const ZORListValZORString*>;

  QELFeaValuesRows() = default;
  QELFeaValuesRows(const QELFeaValuesRows&) = delete;
  QELFeaValuesRows& operator=(const QELFeaValuesRows&) = delete;

  // Drops every row, with room for iNames attribute names and iRows rows (more rows may come:
  // the room only spares moving them).
  void Clear(size_t iNames, size_t iRows);
  size_t Size() const { return _rows.size(); }
  Row& operator[](size_t iIndex) { return _rows[iIndex]; }
  const Row& operator[](size_t iIndex) const { return _rows[iIndex]; }
  std::vector<Row>::iterator begin() { return _rows.begin(); }
  std::vector<Row>::iterator end() { return _rows.end(); }

  // A new row being created, last; it is found by name once indexed.
  Row& Push() { return _rows.emplace_back(); }
  // Drops the last row (its destructor undoes what it did); unindexes it first when indexed.
  void Pop();
  // Makes the last row findable by name (and, when an optional value, among OptionalRows).
  void IndexLast();

  // The row of the number a callback carries as client data, or null.
  Row* OfNumber(size_t iNumber) {
    return iNumber >= 1 && iNumber <= _rows.size() ? &_rows[iNumber - 1] : nullptr;
  }
  // The first row of iName, or kNoRow; the next ones follow Row::nextSameName.
  size_t First(const ZORString& iName) const { return _byName.First(iName); }
  // The row of iName whose principal widget is ipWidget, else its first row; null for none.
  Row* Showing(const ZORString& iName, const ZORBaseUnknown* ipWidget);
  // The indexes of the rows whose read-only state a switch governs.
  const std::vector<size_t>& OptionalRows() const { return _optionalRows; }

  // The rows a reload of iNames touches (iAll: every row), in row order, each once with the
  // sub-level names of its attribute (held by oSubNames or static).
  void ReloadTargets(const ZORListValZORString& iNames, bool iAll, ZORListValZORString& oFirstNames,
                     std::vector<ZORListValZORString>& oSubNames,
                     std::vector<ReloadTarget>& oTargets) const;

 private:
  std::vector<Row> _rows;
  // Attribute name -> its first and last rows; the rows between are chained.
  QELFeaValuesRowIndex _byName{_rows};
  std::vector<size_t> _optionalRows;
  size_t _indexed = 0;  // the rows before this one are indexed
};
