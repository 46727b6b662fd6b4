// Table importer: messages, locale-free number reading and the row-by-row table builder.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>

#include "ZORDecimalShift.h"
#include "ZORSimTableImporterInternal.h"

// Turns cells handed over row by row into columns of numbers with names and units, and gathers
// messages on what was skipped or refused. A row is opened by BeginRow, filled by the Add methods
// and closed by EndRow, while AddNumberRow takes a complete row of numbers at once. For EndRow,
// rows containing text are headers until the first row that has a value and no text; after that,
// text is an error. False from either row method tells the caller to stop reading. Finish hands
// the table over, or an empty one if there was an error or no data row.
ZOR_IMPLEMENT_CLASS(ZORSimTableMessage, ZORBaseUnknown)

ZORSimTableMessage::ZORSimTableMessage(int iKind, const ZORUnicodeString& iFile, int iLine,
                                       int iColumn, const ZORUnicodeString& iDescription)
    : _kind(iKind), _file(iFile), _line(iLine), _column(iColumn), _description(iDescription) {
  std::string text = iFile.str();
  // Line and column numbers start at 1, and 0 leaves them out: "a.csv:12:3: ..." with both,
  // "a.csv: ..." with neither. A column is shown only together with a line.
  if (iLine > 0) text += ":" + std::to_string(iLine);
  if (iLine > 0 && iColumn > 0) text += ":" + std::to_string(iColumn);
  text += ": " + iDescription.str();
  _text = ZORUnicodeString(std::move(text));
}

namespace ZORSimTableImport {

namespace {
constexpr double kEmpty = ZOREmptyCellValue;
constexpr int kListedLines = 10;  // warnings of one sort listed one by one
constexpr int kMaxErrors = 10;    // errors reported before reading stops
constexpr size_t kReservedColumns = 64;
constexpr size_t kMaxReserved = size_t(1) << 26;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A cell's text for a message: trimmed, quoted, cut when long.
std::string QuoteCell(std::string_view iText) {
  return ZORQuote(Trim(iText), ZORQuoteForm::Cell);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void Report::Add(int iKind, int iLine, int iColumn, const std::string& iDescription) {
  if (iKind == ZORSimTableMessage::Information && !_information) return;
  // Every kind other than a warning or an information counts as a failure.
  if (iKind != ZORSimTableMessage::Warning && iKind != ZORSimTableMessage::Information) ++_failures;
  _messages.Append(ZORSimTableMessage_var::Adopt(
      new ZORSimTableMessage(iKind, _file, iLine, iColumn, ZORUnicodeString(iDescription))));
}

void Report::Information(const std::string& iDescription) {
  Add(ZORSimTableMessage::Information, 0, 0, iDescription);
}

// ---------------------------------------------------------------------------------------------
NumberRead ReadNumber(std::string_view iText, bool iDecimalComma, double& oValue, int iShift) {
  std::string_view t = Trim(iText);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.front() == '+' || t.size() > 400) return NumberRead::Text;
  char buffer[401];
  if (iDecimalComma && t.find(',') != std::string_view::npos) {
    const size_t comma = t.find(',');
    const size_t dot = t.find('.');
    if (dot != std::string_view::npos) {
      // "1.234,5": points grouping the digits before the decimal comma by three.
      const size_t digits = dot - (t.front() == '-');
      if (dot > comma || digits < 1 || digits > 3) return NumberRead::Text;
      for (size_t i = dot; i < comma; i += 4)
        if (t[i] != '.' || i + 4 > comma ||
            !std::all_of(t.begin() + i + 1, t.begin() + i + 4,
                         [](char c) { return c >= '0' && c <= '9'; }))
          return NumberRead::Text;
    }
    size_t n = 0;
    for (char c : t)
      if (c != '.') buffer[n++] = c == ',' ? '.' : c;
    t = std::string_view(buffer, n);
  }
  // from_chars would take "inf", "nan" and hexadecimal-looking texts only in forms we refuse
  // here: a number starts with a digit, a sign or a point.
  const char first = t.front() == '-' && t.size() > 1 ? t[1] : t.front();
  if (!(first >= '0' && first <= '9') && first != '.') return NumberRead::Text;
  double value = 0.0;
  const size_t sign = t.front() == '-';
  if (t.size() > sign + 2 && t[sign] == '0' && (t[sign + 1] == 'x' || t[sign + 1] == 'X') &&
      t.find_first_of("pP") != std::string_view::npos) {
    // A hexadecimal number with a binary exponent ("0x1.8p+3", as C's %a writes it): exact.
    const char* begin = t.data() + sign + 2;
    const auto [end, ec] =
        std::from_chars(begin, t.data() + t.size(), value, std::chars_format::hex);
    if (end != t.data() + t.size() || end == begin || *begin == '-') return NumberRead::Text;
    if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
    if (ec != std::errc() || !std::isfinite(value)) return NumberRead::Text;
    if (iShift != 0) {
      // The text's value is the double itself: one division or product by a power of ten
      // that a double holds exactly rounds correctly.
      const double power = std::pow(10.0, std::abs(iShift));
      value = iShift < 0 ? value / power : value * power;
      if (!std::isfinite(value)) return NumberRead::OutOfRange;
    }
    oValue = sign ? -value : value;
    return NumberRead::Number;
  }
  // One pass of std::from_chars (correctly rounded, and as fast as a short-decimal path on
  // short numbers: reading those first made every long number be read twice).
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (end != t.data() + t.size()) return NumberRead::Text;
  if (ec == std::errc::result_out_of_range) return NumberRead::OutOfRange;
  if (ec != std::errc() || !std::isfinite(value)) return NumberRead::Text;
  if (iShift != 0 && !zorfeature::ReadShifted(t, iShift, value)) return NumberRead::OutOfRange;
  oValue = value;
  return NumberRead::Number;
}

bool MayBeScaled(std::string_view iUnit) {
  if (iUnit.empty()) return false;
  ZORListValZORString names;
  ZORParmDictionary::ListMagnitudeNames(names);
  const ZORUnicodeString unit{std::string(iUnit)};
  for (int i = 1; i <= names.Size(); ++i) {
    ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(names[i]);
    if (!magnitude) continue;
    ZORINveUnit_var u = ZORParmDictionary::FindUnitSpelled(magnitude.get(), unit);
    if (u && zorfeature::DecimalShiftOf(u.get()) != 0) return true;
  }
  return false;
}

bool IsBuiltInDateFormat(int iId) {
  return (iId >= 14 && iId <= 22) || (iId >= 27 && iId <= 36) || (iId >= 45 && iId <= 47) ||
         (iId >= 50 && iId <= 58);
}

bool IsDateFormatCode(std::string_view iCode) {
  bool quoted = false, bracket = false;
  for (size_t i = 0; i < iCode.size(); ++i) {
    const char c = iCode[i];
    if (quoted) {
      quoted = c != '"';
    } else if (bracket) {
      if (c == ']') bracket = false;
      if ((c == 'h' || c == 'H' || c == 'm' || c == 'M' || c == 's' || c == 'S') && i > 0 &&
          iCode[i - 1] == '[')
        return true;  // [h], [mm], [ss]: elapsed time
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracket = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == ';') {
      return false;  // the format of positive numbers decides
    } else if (std::strchr("dDmMyYhHsS", c)) {
      return true;
    }
  }
  return false;
}

void SplitHeader(std::string_view iText, std::string& oName, std::string& oUnit) {
  std::string_view t = Trim(iText);
  oUnit.clear();
  if (t.size() >= 2 && t.back() == ')') {
    // The last opening parenthesis counts: "Stress (max) (MPa)" gives the name "Stress (max)" and
    // the unit "MPa". Without a closing one at the end, the whole text is the name.
    const size_t open = t.rfind('(');
    if (open != std::string_view::npos) {
      oUnit = std::string(Trim(t.substr(open + 1, t.size() - open - 2)));
      t = Trim(t.substr(0, open));
    }
  }
  oName = std::string(t);
}

// ---------------------------------------------------------------------------------------------
TableBuilder::TableBuilder(Report& ioReport, bool iCheckFieldCounts)
    : _report(ioReport), _checkFieldCounts(iCheckFieldCounts), _valueBudget(kMinValueBudget) {
  _cells.reserve(16);
}

void TableBuilder::SetInputBytes(size_t iBytes) {
  _valueBudget = std::clamp(iBytes > kMaxValues ? kMaxValues : iBytes * kValuesPerByte,
                            kMinValueBudget, kMaxValues);
}

void TableBuilder::BeginRow(int iLine) {
  _line = iLine;
  _cells.clear();
  _capturing = !_report.findings.rowsTaken && _report.findings.rows.size() < kPreviewRows;
  _captured.clear();
  _wide = false;
  _rowTextBytes = 0;
  _textsOverBudget = false;
}

// A cell's text as held. The texts of a row count against the budget as cells of 8 bytes: past
// it nothing more is held and the row is refused when it ends.
std::string TableBuilder::Held(std::string_view iText) {
  _rowTextBytes += iText.size();
  _textsOverBudget |= _stored + (_leadingBytes + _rowTextBytes) / sizeof(double) > _valueBudget;
  return _textsOverBudget ? std::string() : std::string(iText);
}

// Cells beyond the last column are not kept: the row is refused when it ends.
bool TableBuilder::Beyond(int iColumn) {
  _wide |= iColumn > kMaxColumns;
  return iColumn > kMaxColumns;
}

// The first rows are kept as written, for a preview.
void TableBuilder::Capture(int iColumn, std::string_view iText) {
  if (!_capturing) return;
  if (_captured.size() < static_cast<size_t>(iColumn)) _captured.resize(iColumn);
  _captured[iColumn - 1] = std::string(Trim(iText.substr(0, 256)));
}

namespace {
std::string Shortest(double iValue) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, iValue).ptr);
}
}  // namespace

// The text of a number is kept only while it may still belong to a header row.
// In data rows, only the texts a column keeps (KeepsTexts).
void TableBuilder::AddNumber(int iColumn, double iValue, std::string_view iText) {
  if (Beyond(iColumn)) return;
  Capture(iColumn, iText.empty() ? std::string_view(Shortest(iValue)) : iText);
  const std::string_view trimmed = Trim(iText);
  const bool keep = !_inData || (KeepsTexts(iColumn) && NeedsItsText(trimmed));
  _cells.push_back({iColumn, 1, iValue, keep ? Held(trimmed) : std::string(), {}});
}

void TableBuilder::SetKeeps() {
  const auto& chosen = _report.choices.units;
  const size_t n = std::max(_headerTexts.size(), chosen.size());
  _keeps.assign(n, 0);
  std::map<std::string, bool> known;
  for (size_t c = 0; c < n; ++c) {
    std::string name, unit;
    if (c < chosen.size() && !chosen[c].empty())
      unit = chosen[c];
    else if (c < _headerTexts.size())
      SplitHeader(_headerTexts[c], name, unit);
    auto [it, added] = known.try_emplace(unit, false);
    if (added) it->second = MayBeScaled(unit);
    _keeps[c] = it->second;
  }
}

void TableBuilder::Keep(int iColumn, size_t iRow, std::string_view iText) {
  if (!NeedsItsText(iText)) return;
  if (_data.texts.size() < static_cast<size_t>(iColumn)) _data.texts.resize(iColumn);
  KeptTexts& kept = _data.texts[iColumn - 1];
  // A cell given twice in a row (a workbook may): the first one is the value kept.
  if (!kept.rows.empty() && kept.rows.back() >= iRow) return;
  kept.Add(iRow, iText);
}

void TableBuilder::KeepText(int iColumn, std::string_view iText) {
  if (KeepsTexts(iColumn)) Keep(iColumn, static_cast<size_t>(_data.rows), Trim(iText));
}

void TableBuilder::AddText(int iColumn, std::string_view iText, std::string_view iCell) {
  if (Beyond(iColumn)) return;
  Capture(iColumn, iText);
  const bool tooLong = iText.size() > kMaxCellBytes;
  _cells.push_back({iColumn, tooLong ? 4 : 2, 0.0, tooLong ? "" : Held(iText), std::string(iCell)});
}

void TableBuilder::AddOutOfRange(int iColumn, std::string_view iText, std::string_view iCell) {
  if (Beyond(iColumn)) return;
  Capture(iColumn, iText);
  const bool tooLong = iText.size() > kMaxCellBytes;
  _cells.push_back({iColumn, tooLong ? 4 : 3, 0.0, tooLong ? "" : Held(iText), std::string(iCell)});
}

void TableBuilder::AddEmpty(int iColumn) {
  if (Beyond(iColumn)) return;
  _cells.push_back({iColumn, 0, 0.0, {}, {}});
}

void TableBuilder::AddNonNumber(int iColumn, NonNumber iKind, std::string_view iText,
                                std::string_view iCell) {
  if (Beyond(iColumn)) return;
  Capture(iColumn, iText);
  const int kind = iKind == NonNumber::Boolean ? 5 : iKind == NonNumber::Date ? 6 : 7;
  _cells.push_back({iColumn, kind, 0.0, Held(iText.substr(0, 256)), std::string(iCell)});
}

namespace {
// Leading rows holding text are kept until a row of numbers only tells where the data starts,
// at most this many (or this many cells).
constexpr size_t kLeadingRows = 64;
constexpr size_t kLeadingCells = size_t(1) << 16;
}  // namespace

bool TableBuilder::EndRow() {
  if (!CheckSize() || !Poll()) return false;
  if (_capturing && std::any_of(_captured.begin(), _captured.end(),
                                [](const std::string& t) { return !t.empty(); }))
    _report.findings.rows.push_back(std::move(_captured));
  ReadPlaceholdersAsEmpty(_cells, _inData);
  bool anyValue = false, anyText = false;
  for (const Cell& c : _cells) {
    anyValue |= c.kind != 0;
    anyText |= IsTextLike(c);
  }
  if (!_inData && !anyValue) return true;  // nothing yet: a row of empty fields
  // A chosen number of header rows: those rows name the columns, every later one is data.
  if (!_inData && _report.choices.headerLines >= 0) {
    if (_headerLines < _report.choices.headerLines) {
      EndHeaderRow(_cells);
      return _errors < kMaxErrors;
    }
    StartData();
    ReadPlaceholdersAsEmpty(_cells, true);
    EndDataRow(_cells);
    return _errors < kMaxErrors;
  }
  if (!_inData && anyText) {
    _leadingCells += _cells.size();
    _leadingBytes += _rowTextBytes;
    _leading.push_back({_line, std::move(_cells)});
    _cells.clear();
    if (_leading.size() >= kLeadingRows || _leadingCells >= kLeadingCells) StartData();
    return _errors < kMaxErrors;
  }
  if (!anyValue) {
    CountedWarning(_skipped, _line, "holds no value and is skipped", "skipped");
    return true;
  }
  if (!_inData) StartData();
  EndDataRow(_cells);
  return _errors < kMaxErrors;
}

// The leading rows kept up to the last one without a number are header rows, the rest data
// rows (whose text cells refuse their columns).
void TableBuilder::StartData() {
  size_t firstDataRow = 0;
  for (size_t r = _leading.size(); r-- > 0 && firstDataRow == 0;) {
    bool anyNumber = false;
    for (const Cell& c : _leading[r].cells) anyNumber |= c.kind == 1 || c.kind == 3;
    if (!anyNumber) firstDataRow = r + 1;
  }
  const int line = _line;
  for (size_t r = 0; r < firstDataRow; ++r) {
    _line = _leading[r].line;
    EndHeaderRow(_leading[r].cells);
  }
  ReportHeaderLines();
  SetKeeps();
  _inData = true;
  for (size_t r = firstDataRow; r < _leading.size(); ++r) {
    _line = _leading[r].line;
    ReadPlaceholdersAsEmpty(_leading[r].cells, true);
    EndDataRow(_leading[r].cells);
  }
  _line = line;
  _leading.clear();
  _leading.shrink_to_fit();
  _leadingCells = 0;
  _leadingBytes = 0;
}

// A placeholder ("-" or "NA") stands for a missing value: in a data row it is an
// empty cell, and a leading row holding numbers besides placeholders is a data row, not a header.
void TableBuilder::ReadPlaceholdersAsEmpty(std::vector<Cell>& ioCells, bool iData) {
  auto isPlaceholder = [](const Cell& c) {
    if (c.kind != 2) return false;
    std::string t(Trim(c.text));
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t == "-" || t == "NA";
  };
  bool anyNumber = false, anyOtherText = false;
  for (const Cell& c : ioCells) {
    anyNumber |= c.kind == 1;
    anyOtherText |= c.kind >= 2 && !isPlaceholder(c);
  }
  if (!iData && (!anyNumber || anyOtherText)) return;
  for (Cell& c : ioCells)
    if (isPlaceholder(c)) {
      c.kind = 0;
      c.text.clear();
    }
}

void TableBuilder::EndHeaderRow(const std::vector<Cell>& iCells) {
  if (_headerLines++ == 0) _firstHeaderLine = _line;
  _lastHeaderLine = _line;
  _headerTexts.assign(MaxColumn(iCells), std::string());
  for (const Cell& c : iCells) _headerTexts[c.column - 1] = std::string(c.text);
  _expectedFields = static_cast<int>(_headerTexts.size());
}

void TableBuilder::ReportHeaderLines() {
  _report.findings.headerLines = _headerLines;
  const char* word = _checkFieldCounts ? "line" : "row";
  if (_headerLines == 1)
    _report.Information(std::string(word) + " " + std::to_string(_firstHeaderLine) +
                        " is a header " + word + " naming the columns");
  else if (_headerLines > 1)
    _report.Information(std::string(word) + "s " + std::to_string(_firstHeaderLine) + " to " +
                        std::to_string(_lastHeaderLine) + " are header " + word +
                        "s; the column names come from " + word + " " +
                        std::to_string(_lastHeaderLine));
}

// iFilled: the last field that is not empty; empty fields past the expected ones (a trailing
// delimiter) do not make a row ragged.
void TableBuilder::CheckFieldCount(int iFields, int iFilled) {
  if (!_checkFieldCounts) return;
  if (_expectedFields == 0) _expectedFields = iFields;
  if (iFields < _expectedFields || (iFields > _expectedFields && iFilled > _expectedFields))
    CountedWarning(_ragged, _line,
                   "has " + std::to_string(iFields) + (iFields == 1 ? " field" : " fields") +
                       " where " + std::to_string(_expectedFields) + " were expected",
                   "ragged");
}

// Columns are filled up to the row of their last value; the gaps are empty cells, counted with
// the values against the budget before any is made. False when the table is refused.
bool TableBuilder::Append(int iColumn, double iValue, size_t iRow) try {
  auto& columns = _data.columns;
  if (columns.size() < static_cast<size_t>(iColumn)) {
    const size_t first = columns.size();
    columns.resize(iColumn);
    // Room for the expected rows in the first columns (never more than 2^26 values in all).
    const size_t room =
        std::min({_rowsHint, kMaxReserved / kReservedColumns, _valueBudget / kReservedColumns});
    for (size_t c = first; c < columns.size() && c < kReservedColumns; ++c)
      columns[c].reserve(room);
  }
  std::vector<double>& column = columns[iColumn - 1];
  if (column.size() > iRow) return true;  // a column given twice in one row
  const size_t added = iRow - column.size() + 1;
  if (_stored + added > _valueBudget)
    return Refuse(_valueBudget < kMaxValues
                      ? "the file needs more memory than its size allows: row " +
                            std::to_string(_line)
                      : "the table is too large to import: more than " +
                            std::to_string(kMaxValues) + " cells");
  if (added > 1) column.resize(iRow, kEmpty);
  column.push_back(iValue);
  _stored += added;
  return true;
} catch (const std::bad_alloc&) {
  return Refuse("the file needs more memory than is available: row " + std::to_string(_line));
}

void TableBuilder::EndDataRow(std::vector<Cell>& ioCells) {
  int filled = 0;
  for (const Cell& c : ioCells)
    if (c.kind != 0) filled = std::max(filled, c.column);
  CheckFieldCount(MaxColumn(ioCells), filled);
  const size_t row = static_cast<size_t>(_data.rows);
  for (const Cell& c : ioCells) {
    if (c.kind == 1) {
      if (!Append(c.column, c.value, row)) return;
      if (!c.text.empty() && KeepsTexts(c.column)) Keep(c.column, row, c.text);
    } else if (c.kind >= 2) {
      RefuseColumn(c);
    }
  }
  ++_data.rows;
}

// The first cell of a column that is not a number is kept: the column is refused when read.
void TableBuilder::RefuseColumn(const Cell& iCell) {
  auto& refusals = _data.refusals;
  if (refusals.size() < static_cast<size_t>(iCell.column)) refusals.resize(iCell.column);
  Refusal& r = refusals[iCell.column - 1];
  if (r.line != 0) return;
  const std::string where = iCell.cell.empty() ? "" : "cell " + iCell.cell + ": ";
  std::string what;
  switch (iCell.kind) {
    case 3:
      what = "number " + QuoteCell(iCell.text) + " out of range";
      break;
    case 5:
      what = "the boolean " + std::string(iCell.text) + " is not a number";
      break;
    case 6:
      what = "a date or time, not a number (the cell holds " + std::string(iCell.text) + ")";
      break;
    case 7:
      what = "the error value " + std::string(iCell.text) + " is not a number";
      break;
    default:
      what = "text " + QuoteCell(iCell.text) + " in a data row";
  }
  r = {_line, iCell.column, where + what};
}

bool TableBuilder::Poll() {
  constexpr size_t kPollRows = 4096;
  ZORProgress* progress = _report.choices.progress;
  if (!progress || ++_rowsPolled % kPollRows != 0) return true;
  const double done =
      _rowsHint > 0 ? std::min(1.0, static_cast<double>(_data.rows) / _rowsHint) : 0.0;
  if (progress->Step(done)) return true;
  _report.findings.cancelled = true;
  return Refuse("the import was cancelled");
}

bool TableBuilder::AddNumberRow(int iLine, const double* iNumbers, size_t iCount,
                                const std::string_view* iTexts) {
  _line = iLine;
  if (!Poll()) return false;
  if (!_report.findings.rowsTaken && _report.findings.rows.size() < kPreviewRows) {
    std::vector<std::string> row;
    for (size_t c = 0; c < iCount && c < static_cast<size_t>(kMaxColumns); ++c)
      row.push_back(Shortest(iNumbers[c]));
    _report.findings.rows.push_back(std::move(row));
  }
  if (iCount > static_cast<size_t>(kMaxColumns)) {
    _cells.clear();
    _wide = true;
    return CheckSize();
  }
  const int fields = static_cast<int>(iCount);
  CheckFieldCount(fields, fields);
  const size_t row = static_cast<size_t>(_data.rows);
  for (int c = 0; c < fields; ++c)
    if (!Append(c + 1, iNumbers[c], row)) return false;
  if (iTexts)
    for (int c = 0; c < fields; ++c)
      if (KeepsTexts(c + 1)) Keep(c + 1, row, Trim(iTexts[c]));
  ++_data.rows;
  return true;
}

int TableBuilder::MaxColumn(const std::vector<Cell>& iCells) {
  int n = 0;
  for (const Cell& c : iCells) n = std::max(n, c.column);
  return n;
}

// Refuses rows wider than any spreadsheet and cells longer than any spreadsheet's.
bool TableBuilder::CheckSize() {
  if (_wide) return Refuse("more than " + std::to_string(kMaxColumns) + " columns");
  for (const Cell& c : _cells)
    if (c.kind == 4)
      return Refuse("the cell holds more than " + std::to_string(kMaxCellBytes) +
                        " bytes, the most a cell may hold",
                    c.column);
  if (_textsOverBudget)
    return Refuse("the file needs more memory than its size allows: row " + std::to_string(_line));
  return true;
}

bool TableBuilder::Refuse(const std::string& iWhy, int iColumn) {
  _report.Add(ZORSimTableMessage::Error, _line, iColumn, iWhy);
  _errors = kMaxErrors;
  _sizeRefused = true;
  return false;
}

void TableBuilder::CountedWarning(int& ioCount, int iLine, const std::string& iWhat,
                                  const char* iMore) {
  const char* word = _checkFieldCounts ? "line" : "row";
  // The first ten are listed, the eleventh gives the closing notice, and later ones only raise the
  // count.
  if (++ioCount <= kListedLines)
    _report.Add(ZORSimTableMessage::Warning, iLine, 0, std::string(word) + " " + iWhat);
  else if (ioCount == kListedLines + 1)
    _report.Add(ZORSimTableMessage::Warning, iLine, 0,
                std::string("more ") + iMore + " " + word + "s follow; they are not listed");
}

bool TableBuilder::Finish(TableData& oData) {
  if (!_inData && !_leading.empty() && _errors < kMaxErrors) StartData();
  if (_errors == 0 && _data.rows == 0)
    _report.Add(ZORSimTableMessage::Error, 0, 0, "the file holds no row of numbers");
  if (_errors > 0 || _data.rows == 0) {
    oData = TableData();
    return false;
  }
  for (auto& column : _data.columns)
    while (!column.empty() && column.back() == kEmpty) column.pop_back();
  const size_t n = std::max({_data.columns.size(), _headerTexts.size(), _data.refusals.size()});
  _data.columns.resize(n);
  _data.refusals.resize(n);
  _data.names.resize(n);
  _data.units.resize(n);
  for (size_t i = 0; i < _headerTexts.size(); ++i)
    SplitHeader(_headerTexts[i], _data.names[i], _data.units[i]);
  oData = std::move(_data);
  _data = TableData();
  return true;
}

}  // namespace ZORSimTableImport
