// Helpers the table view and the list share: which rows a dump prints, and the drop of the
// rows their models made when read.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ZORVid.h"

namespace ZORFmtInternal {

// Calls iDumpRow for every row when there are at most 24, otherwise for the first and last
// five with a "... N more rows" line between them.
inline void DumpRows(int iRows, const std::string& iIndent, std::string& ioText,
                     const std::function<void(int)>& iDumpRow) {
  constexpr int kDumpAllRows = 24;
  constexpr int kDumpEdgeRows = 5;
  const bool all = iRows <= kDumpAllRows;
  for (int row = 0; row < iRows; ++row) {
    if (!all && row == kDumpEdgeRows) {
      ioText += iIndent + "... " + std::to_string(iRows - 2 * kDumpEdgeRows) + " more rows\n";
      row = iRows - kDumpEdgeRows;
    }
    iDumpRow(row);
  }
}

// Drops the made rows of a model that makes its rows when read: of the rows at ioMadePositions
// in ioSlots that iDroppable allows, all but the iKept used last (iLastUse) have their slot
// emptied, ioMadeCount lowered and are handed to iLetGo; ioMadePositions keeps the others.
template <class Row, class Droppable, class LastUse, class LetGo>
void DropOldestRows(std::vector<Row*>& ioSlots, std::vector<int>& ioMadePositions, int& ioMadeCount,
                    int iKept, Droppable iDroppable, LastUse iLastUse, LetGo iLetGo) {
  std::vector<unsigned long long> uses;
  for (int p : ioMadePositions)
    if (iDroppable(ioSlots[static_cast<size_t>(p)]))
      uses.push_back(iLastUse(ioSlots[static_cast<size_t>(p)]));
  if (uses.size() <= static_cast<size_t>(iKept)) return;
  auto keptFrom = uses.end() - iKept;
  std::nth_element(uses.begin(), keptFrom, uses.end());
  const unsigned long long oldestKept = *keptFrom;
  size_t kept = 0;
  for (int p : ioMadePositions) {
    Row*& row = ioSlots[static_cast<size_t>(p)];
    if (iDroppable(row) && iLastUse(row) < oldestKept) {
      Row* dropped = row;
      row = nullptr;
      --ioMadeCount;
      iLetGo(dropped);
    } else {
      ioMadePositions[kept++] = p;
    }
  }
  ioMadePositions.resize(kept);
}

}  // namespace ZORFmtInternal
