// libFuzzer target: the clipboard block reader on arbitrary bytes. A block read has one column
// of cells per column, each of the block's rows, titles for every column when titled, and no
// cell that is not a number, an empty cell or an absent one; a refused block holds nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZORSimTableBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableBlock block;
  ZORSimTableBlockError error;
  const bool read = ZORSimReadTableBlock(
      std::string_view(reinterpret_cast<const char*>(iData), iSize), block, error);
  if (!read) {
    if (block.rows != 0 || !block.cells.empty() || error.reason.empty()) std::abort();
    return 0;
  }
  if (static_cast<int>(block.cells.size()) != block.columns) std::abort();
  if (block.titled &&
      (block.names.size() != block.cells.size() || block.units.size() != block.cells.size()))
    std::abort();
  for (const std::vector<double>& column : block.cells) {
    if (static_cast<int>(column.size()) != block.rows) std::abort();
    for (double v : column)
      if (!ZORSimTableBlockIsAbsent(v) && v != ZOREmptyCellValue && !std::isfinite(v)) std::abort();
  }
  return 0;
}
