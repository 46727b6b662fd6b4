// Host table importer: a block of cells as spreadsheet programs put it on the clipboard.
//
// Cells are separated by tabs, rows by line ends (LF, CRLF or CR); a line end after the last row
// ends it and starts no row. A cell that starts with a double quote runs to the next quote that
// is not doubled, so it may hold tabs and line ends ("" inside it stands for one quote); a quote
// elsewhere is an ordinary character. A first line of texts only (no number), followed by more
// lines, is a title line: each "Name (unit)" gives its column a name and a unit. Numbers read as
// the importer reads them, locale-free and correctly rounded; a decimal comma is accepted, and a
// comma that reads two ways ("1,500": 1.5 or 1500) refuses the block unless another number in it
// can only be read with a decimal comma ("0,25", "1234,5"). An empty cell is ZOREmptyCellValue;
// a cell missing from a row shorter than the widest one is absent (ZORSimTableBlockIsAbsent).
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZORFeature.h"

// The value of a cell a short row does not have.
inline constexpr double ZORSimTableBlockAbsent = std::numeric_limits<double>::quiet_NaN();
inline bool ZORSimTableBlockIsAbsent(double iValue) {
  return iValue != iValue;
}

struct ZORSimTableBlock {
  int rows = 0;     // data rows (a title line not counted)
  int columns = 0;  // cells of the widest data row
  bool titled = false;
  // Per column, when titled: the title's name and unit (empty when it gives none).
  std::vector<std::string> names, units;
  // Per column, its `rows` cells top down: numbers as written, ZOREmptyCellValue, or absent.
  std::vector<std::vector<double>> cells;
  // Per column (maybe fewer), rows ascending (0-based): the texts of the cells whose number
  // alone does not give them back (more digits than a double keeps, hexadecimal).
  std::vector<std::vector<std::pair<int, std::string>>> texts;
};

// Where and why a block was refused: a data row and a column (1-based; row 0 is the title line,
// column 0 the whole row or block) and the reason ("\"abc\" is not a number").
struct ZORSimTableBlockError {
  int row = 0;
  int column = 0;
  std::string reason;
};

// The number of cell iRow of column iColumn (0-based, a number) in the stored unit of a unit
// whose values are 10^-iShift of it (zorfeature::DecimalShiftOf): the double nearest the
// cell's exact value times 10^iShift, converted from its digits. False beyond the range of a
// double.
bool ZORSimTableBlockShifted(const ZORSimTableBlock& iBlock, size_t iColumn, size_t iRow,
                             int iShift, double& oStored);

// How the rows are read: a large block without quoted cells by several threads (Automatic);
// One and Several force either way and give the same result on every text.
enum class ZORSimTableBlockThreads { Automatic, One, Several };

// Reads the block; false with the first cell that refuses it. A text of no cell at all (empty)
// reads as a block of no rows.
bool ZORSimReadTableBlock(std::string_view iText, ZORSimTableBlock& oBlock,
                          ZORSimTableBlockError& oError,
                          ZORSimTableBlockThreads iThreads = ZORSimTableBlockThreads::Automatic);
