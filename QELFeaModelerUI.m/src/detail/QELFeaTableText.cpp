// The semicolon text a table is exported as, written through a replacing file.
#include "QELFeaTableText.h"

#include <charconv>
#include <cmath>

#include "ZORDecimalShift.h"
#include "ZORSystem.h"

namespace {

struct ExportColumn {
  ZORINveUnit_var unit;  // null: written unconverted
  int shift = 0;         // of the unit (zorfeature::DecimalShiftOf)
  // Kept as stored; AppendValue converts each value as it writes it.
  ZORRawColldouble values;
};

// The unit of the column's magnitude its unit text names (its symbol or a common spelling).
ZORINveUnit_var UnitOf(ZORISimBCTable* iTable, int iColumn) {
  // Any lookup that fails ends in null, which AppendValue takes as "write the stored value".
  ZORString magnitudeName;
  ZORUnicodeString unitText;
  if (FAILED(iTable->GetColumnMagnitudeName(iColumn, magnitudeName)) ||
      FAILED(iTable->GetColumnUnit(iColumn, unitText)))
    return nullptr;
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(magnitudeName);
  if (!magnitude) return nullptr;
  return ZORParmDictionary::FindUnitSpelled(magnitude.get(), unitText);
}

std::string Header(ZORISimBCTable* iTable, const ZORListValZORString& iNames) {
  std::string header;
  for (int c = 1; c <= iNames.Size(); ++c) {
    header += iNames[c].str();
    ZORUnicodeString unit;
    if (SUCCEEDED(iTable->GetColumnUnit(c, unit)) && !unit.IsEmpty())
      header += " (" + unit.str() + ")";
    // The last name ends the line instead of adding a separator: "Time (s);Pressure (MPa)" and a
    // line end.
    header += c < iNames.Size() ? ";" : "\n";
  }
  return header;
}

// The value in the column's unit that converts back to iStored: the converted value or one of
// its nearest neighbours (a conversion rounds twice); the converted value when none does.
double ExactInUnit(const ZORINveUnit& iUnit, double iStored) {
  const double shown = iUnit.Convert(iStored);
  double up = shown, down = shown;
  // The first pass tests the converted value itself, the next three the neighbours one, two and
  // three representable doubles away on either side, the upper one first.
  for (int step = 0; step < 4; ++step) {
    if (iUnit.ConvertToStored(up) == iStored) return up;
    if (iUnit.ConvertToStored(down) == iStored) return down;
    up = std::nextafter(up, HUGE_VAL);
    down = std::nextafter(down, -HUGE_VAL);
  }
  return shown;
}

void AppendValue(std::string& ioText, const ExportColumn& iColumn, int iRow, bool iExact) {
  // Returning without text leaves the field empty, because the caller adds the separator in any
  // case. Shorter columns are filled up to the longest this way.
  if (iRow > iColumn.values.Size()) return;
  double value = iColumn.values.Items()[iRow - 1];
  if (value == ZOREmptyCellValue) return;
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room.
  char buffer[32];
  if (iExact) {
    // A power-of-ten unit is handled on the digits of the text, with no multiplication that could
    // round. The other units need the search in ExactInUnit.
    if (iColumn.shift != 0) {
      ioText += zorfeature::WriteShifted(value, iColumn.shift);
    } else {
      if (iColumn.unit) value = ExactInUnit(*iColumn.unit, value);
      ioText.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
    return;
  }
  // Six significant digits: 1234567 becomes "1.23457e+06". to_chars ignores the locale, so the
  // decimal sign is a point everywhere.
  if (iColumn.unit) value = iColumn.unit->Convert(value);
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                               6);  // exactly printf's "%g"
  ioText.append(buffer, r.ptr);
}

}  // namespace

HRESULT QELFeaWriteTableText(ZORISimBCTable* iTable, const ZORUnicodeString& iPath,
                             std::string& oError, bool iExact) {
  ZORListValZORString names;
  const int n = iTable ? iTable->GetNumberOfColumns() : 0;
  if (!iTable || FAILED(iTable->GetColumnAttributeNames(names)) || names.Size() != n) {
    oError = "the table's columns and column names differ";
    return E_FAIL;
  }
  // All columns are read before the file is opened, so a column that cannot be read ends the
  // export before any output.
  std::vector<ExportColumn> columns(n);
  int rows = 0;
  for (int c = 1; c <= n; ++c) {
    columns[c - 1].unit = UnitOf(iTable, c);
    columns[c - 1].shift = zorfeature::DecimalShiftOf(columns[c - 1].unit.get());
    if (FAILED(iTable->GetColumnDoubleValues(c, columns[c - 1].values))) {
      oError = "column " + std::to_string(c) + " cannot be read";
      return E_FAIL;
    }
    rows = std::max(rows, columns[c - 1].values.Size());
  }
  ZORSysReplacingFile file(iPath, ZORSysReplacingFile::Durability::Replaced);
  if (FAILED(file.Open(oError))) return E_FAIL;
  const std::string& path = iPath.str();
  ZORProgressScope progress(ZORUnicodeString("Exporting " + path.substr(path.rfind('/') + 1)));
  std::string text = Header(iTable, names);
  constexpr size_t kChunk = 1 << 20;
  // The extra 4096 leaves room for the row that carries the text past the chunk size.
  text.reserve(kChunk + 4096);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= n; ++c) {
      AppendValue(text, columns[c - 1], r, iExact);
      text += c < n ? ';' : '\n';
    }
    // Tested after a whole row, so each chunk ends at a line end. Progress and cancelling are
    // handled only here: a table with less text than one chunk is written without asking.
    if (text.size() >= kChunk) {
      if (FAILED(file.Write(text, oError))) return E_FAIL;
      text.clear();
      // Cancelled: the file is not committed, an existing one stays as it was.
      if (!progress.Step(static_cast<double>(r) / rows)) return S_FALSE;
    }
  }
  // Commit runs only once the remaining text has been written; a failed write skips it.
  if (FAILED(file.Write(text, oError)) || FAILED(file.Commit(oError))) return E_FAIL;
  return S_OK;
}

double QELFeaExactInUnit(const ZORINveUnit& iUnit, double iStored) {
  return ExactInUnit(iUnit, iStored);
}

// Takes the same branches as AppendValue does for iExact, so both give the same text for a value.
// Keep the two in step. Unlike AppendValue it does not test for the empty-cell marker, so that is
// up to the caller.
std::string QELFeaExactText(const ZORINveUnit* iUnit, double iStored) {
  const int shift = zorfeature::DecimalShiftOf(iUnit);
  if (shift != 0) return zorfeature::WriteShifted(iStored, shift);
  const double value = iUnit ? ExactInUnit(*iUnit, iStored) : iStored;
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
