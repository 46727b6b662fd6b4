// libFuzzer target: the clipboard block reader on arbitrary bytes. A block read has one column
// of cells per column, each of the block's rows, titles for every column when titled, and no
// cell that is not a number, an empty cell or an absent one; a refused block holds nothing.
// Read by several threads, the bytes give the same block or the same refusal. Each number reads
// again as itself from its kept text or its value, and converts by a power of ten or refuses.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZORDecimalShift.h"
#include "ZORSimTableBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableBlock block;
  ZORSimTableBlockError error;
  const std::string_view text(reinterpret_cast<const char*>(iData), iSize);
  const bool read = ZORSimReadTableBlock(text, block, error, ZORSimTableBlockThreads::One);
  ZORSimTableBlock several;
  ZORSimTableBlockError severalError;
  if (ZORSimReadTableBlock(text, several, severalError, ZORSimTableBlockThreads::Several) != read ||
      several.rows != block.rows || several.columns != block.columns ||
      several.names != block.names || several.units != block.units ||
      severalError.row != error.row || severalError.column != error.column ||
      severalError.reason != error.reason)
    std::abort();
  for (size_t c = 0; c < block.cells.size(); ++c)
    for (size_t r = 0; r < block.cells[c].size(); ++r) {
      const double a = block.cells[c][r], b = several.cells[c][r];
      if (!(a == b || (ZORSimTableBlockIsAbsent(a) && ZORSimTableBlockIsAbsent(b)))) std::abort();
    }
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
  if (several.texts.size() != block.texts.size() || several.texts != block.texts) std::abort();
  for (size_t c = 0; c < block.cells.size(); ++c)
    for (size_t r = 0; r < block.cells[c].size(); ++r) {
      const double v = block.cells[c][r];
      if (ZORSimTableBlockIsAbsent(v) || v == ZOREmptyCellValue) continue;
      double again = 0.0;
      if (!ZORSimTableBlockShifted(block, c, r, 0, again) || again != v) std::abort();
      for (int shift : {-3, 6}) {
        if (ZORSimTableBlockShifted(block, c, r, shift, again) && !std::isfinite(again))
          std::abort();
        // The short path of a double's shortest text agrees with reading the text.
        char text[32];
        const char* end =
            std::to_chars(text, text + sizeof text, v, std::chars_format::scientific).ptr;
        double slow = 0.0, fast = 0.0;
        const bool read = zorfeature::ReadShifted(std::string_view(text, end - text), shift, slow);
        if (zorfeature::ShiftShortest(v, shift, fast) != read || (read && fast != slow))
          std::abort();
      }
    }
  return 0;
}
