// The values frame's rows and their lookups.
#include "QELFeaValuesRows.h"

#include <algorithm>

#include "QELFeaAttributePath.h"

// The index compares names through _rows, so it is emptied while the rows it refers to still
// exist.
void QELFeaValuesRows::Clear(size_t iNames, size_t iRows) {
  _byName.Clear(iNames);
  _optionalRows.clear();
  _indexed = 0;
  _rows.clear();
  // Gives back the room of a larger former panel, which clear() alone would keep, before reserving
  // for the new one.
  _rows.shrink_to_fit();
  _rows.reserve(iRows);
}

// Needs a last row that has its name and optional position set and is not indexed yet.
void QELFeaValuesRows::IndexLast() {
  const size_t index = _rows.size() - 1;
  Row& row = _rows[index];
  const size_t previous = _byName.Append(row.name, index);
  // With rows 0 and 2 of one name, indexing row 2 answers 0, and row 0 then points to 2.
  if (previous != kNoRow) _rows[previous].nextSameName = index;
  if (row.optional) _optionalRows.push_back(index);
  _indexed = _rows.size();
}

void QELFeaValuesRows::Pop() {
  const size_t index = _rows.size() - 1;
  // False for a row dropped between Push and IndexLast: no lookup knows it, so only the vector
  // shrinks.
  if (_indexed == _rows.size()) {
    const Row& row = _rows[index];
    if (row.optional) _optionalRows.pop_back();
    // The chain only runs forward, so the predecessor is found from its start: for rows 0, 2 and
    // 5, popping 5 stops with previous at 2.
    size_t previous = kNoRow;
    for (size_t k = First(row.name); k != kNoRow && k != index; k = _rows[k].nextSameName)
      previous = k;
    // The last row ends its name's chain.
    if (previous != kNoRow) _rows[previous].nextSameName = kNoRow;
    // Must come before pop_back, as the index finds the name by reading it from a row.
    _byName.Unappend(row.name, previous);
    _indexed = index;
  }
  _rows.pop_back();
}

QELFeaValuesRow* QELFeaValuesRows::Showing(const ZORString& iName, const ZORBaseUnknown* ipWidget) {
  Row* first = nullptr;
  for (size_t k = First(iName); k != kNoRow; k = _rows[k].nextSameName) {
    if (_rows[k].widget == ipWidget) return &_rows[k];
    if (!first) first = &_rows[k];
  }
  return first;
}

void QELFeaValuesRows::ReloadTargets(const ZORListValZORString& iNames, bool iAll,
                                     ZORListValZORString& oFirstNames,
                                     std::vector<ZORListValZORString>& oSubNames,
                                     std::vector<ReloadTarget>& oTargets) const {
  // Static because the targets keep its address after the call.
  static const ZORListValZORString kWhole;
  oTargets.clear();
  if (iAll) {
    for (size_t row = 0; row < _indexed; ++row) oTargets.emplace_back(row, &kWhole);
    return;
  }
  auto addRows = [&](const ZORString& iFirst, const ZORListValZORString* iSubs) {
    for (size_t row = First(iFirst); row != kNoRow; row = _rows[row].nextSameName)
      oTargets.emplace_back(row, iSubs);
  };
  if (QELFeaAttributePath::AnyHasSubLevel(iNames)) {
    // Each nested frame gets the sub-level names of its attribute.
    QELFeaAttributePath::ParseNames(iNames, oFirstNames, oSubNames);
    // The name list counts from 1, the vector of sub-names from 0.
    for (int loc = 1; loc <= oFirstNames.Size(); ++loc)
      addRows(oFirstNames[loc], &oSubNames[static_cast<size_t>(loc - 1)]);
  } else {
    for (const ZORString& name : iNames) addRows(name, &kWhole);
  }
  // Names given in display order need no sorting.
  if (!std::is_sorted(oTargets.begin(), oTargets.end()))
    std::sort(oTargets.begin(), oTargets.end());
  // A name listed twice reloads its rows once.
  oTargets.erase(std::unique(oTargets.begin(), oTargets.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 oTargets.end());
}
