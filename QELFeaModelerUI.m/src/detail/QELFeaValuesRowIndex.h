// The values frame's rows by attribute name: the first and last row of each name, in a flat map
// that keeps no name of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QELFeaSibling.h"
#include "QELFeaValuesRow.h"
#include "ZORBase.h"

// Each entry is a name's first row (the key: a lookup compares the name of that row, which the
// caller goes on to read anyway) and its last row.
class QELFeaValuesRowIndex {
 public:
  static constexpr size_t kNoRow = QELFeaValuesRow::kNoRow;

  explicit QELFeaValuesRowIndex(const std::vector<QELFeaValuesRow>& iRows)
      : _byName(QELFeaFlatHash(), NameOfFirst{&iRows}) {}

  // Forgets every name, with room for iNames of them.
  void Clear(size_t iNames) { _byName.clear(iNames); }
  // The first row of iName, or kNoRow.
  size_t First(const ZORString& iName) const {
    const size_t at = _byName.position(iName);
    return at == Map::npos ? kNoRow : _byName.begin()[at].key;
  }
  // Makes iRow the last row of iName (iRow is the row iName now has at that position); answers
  // the previous last row, which iRow follows in the name's chain, or kNoRow for a new name.
  size_t Append(const ZORString& iName, size_t iRow) {
    const auto row = static_cast<std::uint32_t>(iRow);
    const auto [last, added] = _byName.try_emplace_as(iName, row, row);
    if (added) return kNoRow;
    const size_t previous = *last;
    *last = row;
    return previous;
  }
  // Takes back the last Append of iName: iPrevious (what that Append answered) becomes its
  // last row again, or the name goes when it had no row before.
  void Unappend(const ZORString& iName, size_t iPrevious) {
    if (iPrevious == kNoRow) {
      _byName.erase(iName);
      return;
    }
    if (std::uint32_t* last = _byName.find(iName)) *last = static_cast<std::uint32_t>(iPrevious);
  }

 private:
  struct NameOfFirst {
    const std::vector<QELFeaValuesRow>* rows;
    bool operator()(std::uint32_t iFirst, const ZORString& iName) const {
      return (*rows)[iFirst].name == iName;
    }
  };
  using Map = QELFeaFlatMap<std::uint32_t, std::uint32_t, QELFeaFlatHash, NameOfFirst>;
  Map _byName;
};
