// Helpers the table view and the list share: which rows a dump prints.
#pragma once

#include <functional>
#include <string>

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

}  // namespace ZORFmtInternal
