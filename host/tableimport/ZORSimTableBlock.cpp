// Table importer: blocks of tab-separated cells as a clipboard holds them.
#include "ZORSimTableBlock.h"

#include <algorithm>
#include <deque>
#include <new>

#include "ZORSimTableImporterInternal.h"

namespace {

using ZORSimTableImport::NumberRead;

// One cell: its text (quotes undone) and where it lies in the block, quotes included.
struct Field {
  std::string_view text;
  size_t start = 0, end = 0;
};

class RowReader {
 public:
  explicit RowReader(std::string_view iText) : _text(iText) {
    if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
  }
  bool AtEnd() const { return _pos >= _text.size(); }
  size_t Position() const { return _pos; }
  // The next row's cells; false at the end of the text. oUnclosed: the cell (1-based) whose
  // quote is never closed, 0 when none.
  bool Next(std::vector<Field>& oFields, int& oUnclosed);

 private:
  bool ReadQuoted(Field& ioField);
  static bool IsEnd(char c) { return c == '\t' || c == '\n' || c == '\r'; }

  std::string_view _text;
  size_t _pos = 0;
  std::deque<std::string> _copies;  // quoted cells with doubled quotes, kept for the row
  size_t _copiesUsed = 0;
};

bool RowReader::Next(std::vector<Field>& oFields, int& oUnclosed) {
  oFields.clear();
  oUnclosed = 0;
  _copiesUsed = 0;
  if (AtEnd()) return false;
  for (;;) {
    Field field;
    field.start = _pos;
    if (_pos < _text.size() && _text[_pos] == '"') {
      if (!ReadQuoted(field)) {
        oUnclosed = static_cast<int>(oFields.size()) + 1;
        return true;
      }
    } else {
      size_t p = _pos;
      while (p < _text.size() && !IsEnd(_text[p])) ++p;
      field.text = _text.substr(_pos, p - _pos);
      _pos = p;
    }
    field.end = _pos;
    oFields.push_back(field);
    if (AtEnd()) return true;
    const char c = _text[_pos++];
    if (c == '\t') {
      if (AtEnd()) {  // a tab ends the text: one more, empty, cell
        oFields.push_back(Field{std::string_view(), _pos, _pos});
        return true;
      }
      continue;
    }
    if (c == '\r' && _pos < _text.size() && _text[_pos] == '\n') ++_pos;
    return true;
  }
}

// A quoted cell from the opening quote at _pos; characters between its closing quote and the
// next tab or line end belong to it as written. False when the quote is never closed.
bool RowReader::ReadQuoted(Field& ioField) {
  const size_t open = _pos;
  size_t close = _text.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  const bool doubled = close + 1 < _text.size() && _text[close + 1] == '"';
  size_t after = close + 1;
  while (after < _text.size() && !IsEnd(_text[after])) ++after;
  if (!doubled && after == close + 1) {
    ioField.text = _text.substr(open + 1, close - open - 1);
    _pos = close + 1;
    return true;
  }
  if (_copiesUsed == _copies.size()) _copies.emplace_back();
  std::string& copy = _copies[_copiesUsed++];
  copy.clear();
  size_t p = open + 1;
  for (;;) {
    close = _text.find('"', p);
    if (close == std::string_view::npos) return false;
    copy.append(_text.substr(p, close - p));
    if (close + 1 < _text.size() && _text[close + 1] == '"') {
      copy += '"';
      p = close + 2;
      continue;
    }
    break;
  }
  after = close + 1;
  while (after < _text.size() && !IsEnd(_text[after])) ++after;
  copy.append(_text.substr(close + 1, after - close - 1));
  ioField.text = copy;
  _pos = after;
  return true;
}

std::string_view Trim(std::string_view iText) {
  while (!iText.empty() && (iText.front() == ' ' || iText.front() == '\t')) iText.remove_prefix(1);
  while (!iText.empty() && (iText.back() == ' ' || iText.back() == '\t')) iText.remove_suffix(1);
  return iText;
}

// A cell's text for a message: at most 40 bytes, cut at a character's start.
std::string Quoted(std::string_view iText) {
  std::string_view t = Trim(iText);
  std::string more;
  if (t.size() > 40) {
    size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t = t.substr(0, cut);
    more = "...";
  }
  return "\"" + std::string(t) + more + "\"";
}

bool Refuse(ZORSimTableBlockError& oError, int iRow, int iColumn, std::string iReason) {
  oError.row = iRow;
  oError.column = iColumn;
  oError.reason = std::move(iReason);
  return false;
}

// A title line: texts only, at least one of them, and more lines after it.
bool IsTitleLine(const std::vector<Field>& iFields, bool iMoreLines) {
  if (!iMoreLines) return false;
  bool text = false;
  for (const Field& f : iFields) {
    if (Trim(f.text).empty()) continue;
    double value = 0.0;
    if (ZORSimTableImport::ReadNumber(f.text, true, value) != NumberRead::Text) return false;
    text = true;
  }
  return text;
}

size_t ValueBudget(size_t iBytes) {
  using namespace ZORSimTableImport;
  return std::clamp(iBytes > kMaxValues ? kMaxValues : iBytes * kValuesPerByte, kMinValueBudget,
                    kMaxValues);
}

bool ReadBlock(std::string_view iText, ZORSimTableBlock& oBlock, ZORSimTableBlockError& oError) {
  RowReader reader(iText);
  std::vector<Field> fields;
  int unclosed = 0;
  if (!reader.Next(fields, unclosed)) return true;
  if (unclosed) return Refuse(oError, 1, unclosed, "a quoted cell is never closed");
  size_t dataStart = 0;  // where the data rows begin
  bool haveRow = true;
  if (IsTitleLine(fields, !reader.AtEnd())) {
    oBlock.titled = true;
    for (const Field& f : fields) {
      oBlock.names.emplace_back();
      oBlock.units.emplace_back();
      ZORSimTableImport::SplitHeader(f.text, oBlock.names.back(), oBlock.units.back());
    }
    dataStart = reader.Position();
    haveRow = reader.Next(fields, unclosed);
  }
  const size_t ambiguous = ZORSimTableImport::FirstAmbiguousComma(iText.substr(dataStart), '\t');
  const size_t ambiguousAt =
      ambiguous == std::string_view::npos ? ambiguous : dataStart + ambiguous;
  const size_t budget = ValueBudget(iText.size());
  const size_t expectedRows =
      static_cast<size_t>(std::count(iText.begin() + dataStart, iText.end(), '\n')) + 1;
  std::vector<std::vector<double>>& cells = oBlock.cells;
  int rows = 0;
  for (; haveRow; haveRow = reader.Next(fields, unclosed)) {
    const int row = rows + 1;
    if (unclosed) return Refuse(oError, row, unclosed, "a quoted cell is never closed");
    if (fields.size() > static_cast<size_t>(ZORSimTableImport::kMaxColumns))
      return Refuse(
          oError, row, 0,
          "the row has more than " + std::to_string(ZORSimTableImport::kMaxColumns) + " cells");
    if (fields.size() > cells.size()) {
      if (fields.size() * static_cast<size_t>(row) > budget)
        return Refuse(oError, row, 0, "the block holds too many cells");
      const size_t from = cells.size();
      cells.resize(fields.size());
      for (size_t c = from; c < cells.size(); ++c) {
        cells[c].reserve(std::min(expectedRows, budget / cells.size()));
        cells[c].assign(static_cast<size_t>(rows), ZORSimTableBlockAbsent);
      }
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c >= fields.size()) {
        cells[c].push_back(ZORSimTableBlockAbsent);
        continue;
      }
      const Field& f = fields[c];
      const int column = static_cast<int>(c) + 1;
      if (ambiguousAt >= f.start && ambiguousAt < f.end) {
        const std::string number(Trim(f.text));
        std::string point = number, whole = number;
        const size_t comma = number.find(',');
        if (comma != std::string::npos) {
          point[comma] = '.';
          whole.erase(comma, 1);
        }
        return Refuse(oError, row, column,
                      "\"" + number + "\" reads as " + point + " with a decimal comma or as " +
                          whole + " with a thousands separator, and no number of the block " +
                          "tells which");
      }
      double value = ZOREmptyCellValue;
      if (!Trim(f.text).empty()) switch (ZORSimTableImport::ReadNumber(f.text, true, value)) {
          case NumberRead::Number:
            break;
          case NumberRead::OutOfRange:
            return Refuse(oError, row, column, Quoted(f.text) + " is beyond the range of a number");
          case NumberRead::Text:
            return Refuse(oError, row, column, Quoted(f.text) + " is not a number");
        }
      cells[c].push_back(value);
    }
    ++rows;
  }
  oBlock.rows = rows;
  oBlock.columns = static_cast<int>(cells.size());
  if (oBlock.titled) {
    oBlock.names.resize(cells.size());
    oBlock.units.resize(cells.size());
  }
  return true;
}

}  // namespace

bool ZORSimReadTableBlock(std::string_view iText, ZORSimTableBlock& oBlock,
                          ZORSimTableBlockError& oError) try {
  oBlock = ZORSimTableBlock();
  oError = ZORSimTableBlockError();
  if (ReadBlock(iText, oBlock, oError)) return true;
  oBlock = ZORSimTableBlock();
  return false;
} catch (const std::bad_alloc&) {
  oBlock = ZORSimTableBlock();
  return Refuse(oError, 0, 0, "the block needs more memory than is available");
}
