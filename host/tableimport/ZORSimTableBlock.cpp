// Table importer: blocks of tab-separated cells as a clipboard holds them.
#include "ZORSimTableBlock.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <thread>

#include "ZORDecimalShift.h"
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
  // The rows of [iBegin, iEnd) of iText; a byte-order mark at the text's start is skipped.
  RowReader(std::string_view iText, size_t iBegin, size_t iEnd)
      : _text(iText.substr(0, iEnd)), _pos(iBegin) {
    if (_pos == 0 && _text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
    _start = _pos;
  }
  size_t StartOfText() const { return _start; }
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
  size_t _start = 0;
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

// The data rows of [iBegin, iEnd) of the text, numbered from iFirstRow in messages.
struct Chunk {
  size_t begin = 0, end = 0;
  int firstRow = 1;
  int rows = 0;
  std::vector<std::vector<double>> cells;
  std::vector<std::vector<std::pair<int, std::string>>> texts;  // rows counted in the chunk
  bool ok = true;
  ZORSimTableBlockError error;
};

void ReadRows(std::string_view iText, size_t iAmbiguousAt, size_t iBudget, Chunk& ioChunk) try {
  RowReader reader(iText, ioChunk.begin, ioChunk.end);
  std::vector<Field> fields;
  int unclosed = 0;
  const size_t expectedRows = static_cast<size_t>(std::count(iText.begin() + ioChunk.begin,
                                                             iText.begin() + ioChunk.end, '\n')) +
                              1;
  std::vector<std::vector<double>>& cells = ioChunk.cells;
  int& rows = ioChunk.rows;
  auto refuse = [&](int iRow, int iColumn, std::string iReason) {
    ioChunk.ok = Refuse(ioChunk.error, iRow, iColumn, std::move(iReason));
  };
  while (reader.Next(fields, unclosed)) {
    const int row = ioChunk.firstRow + rows;
    if (unclosed) return refuse(row, unclosed, "a quoted cell is never closed");
    if (fields.size() > static_cast<size_t>(ZORSimTableImport::kMaxColumns))
      return refuse(
          row, 0,
          "the row has more than " + std::to_string(ZORSimTableImport::kMaxColumns) + " cells");
    if (fields.size() > cells.size()) {
      if (fields.size() * static_cast<size_t>(row) > iBudget)
        return refuse(row, 0, "the block holds too many cells");
      const size_t from = cells.size();
      cells.resize(fields.size());
      for (size_t c = from; c < cells.size(); ++c) {
        cells[c].reserve(std::min(expectedRows, iBudget / cells.size()));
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
      if (iAmbiguousAt >= f.start && iAmbiguousAt < f.end) {
        const std::string number(Trim(f.text));
        std::string point = number, whole = number;
        const size_t comma = number.find(',');
        if (comma != std::string::npos) {
          point[comma] = '.';
          whole.erase(comma, 1);
        }
        return refuse(row, column,
                      "\"" + number + "\" reads as " + point + " with a decimal comma or as " +
                          whole + " with a thousands separator, and no number of the block " +
                          "tells which");
      }
      double value = ZOREmptyCellValue;
      if (!Trim(f.text).empty()) switch (ZORSimTableImport::ReadNumber(f.text, true, value)) {
          case NumberRead::Number:
            break;
          case NumberRead::OutOfRange:
            return refuse(row, column, Quoted(f.text) + " is beyond the range of a number");
          case NumberRead::Text:
            return refuse(row, column, Quoted(f.text) + " is not a number");
        }
      if (value != ZOREmptyCellValue && ZORSimTableImport::NeedsItsText(Trim(f.text))) {
        if (ioChunk.texts.size() <= c) ioChunk.texts.resize(c + 1);
        ioChunk.texts[c].emplace_back(rows, std::string(Trim(f.text)));
      }
      cells[c].push_back(value);
    }
    ++rows;
  }
} catch (const std::bad_alloc&) {
  ioChunk.ok = Refuse(ioChunk.error, 0, 0, "the block needs more memory than is available");
}

constexpr size_t kParallelFrom = size_t(1) << 18;

// Rows split at line ends when no cell is quoted and every CR is part of a CRLF.
bool CanSplit(std::string_view iData) {
  if (std::memchr(iData.data(), '"', iData.size())) return false;
  for (size_t p = iData.find('\r'); p != std::string_view::npos; p = iData.find('\r', p + 1))
    if (p + 1 >= iData.size() || iData[p + 1] != '\n') return false;
  return true;
}

bool ReadBlock(std::string_view iText, ZORSimTableBlockThreads iThreads, ZORSimTableBlock& oBlock,
               ZORSimTableBlockError& oError) {
  RowReader reader(iText, 0, iText.size());
  std::vector<Field> fields;
  int unclosed = 0;
  if (!reader.Next(fields, unclosed)) return true;
  if (unclosed) return Refuse(oError, 1, unclosed, "a quoted cell is never closed");
  size_t dataStart = reader.StartOfText();  // where the data rows begin
  if (IsTitleLine(fields, !reader.AtEnd())) {
    oBlock.titled = true;
    for (const Field& f : fields) {
      oBlock.names.emplace_back();
      oBlock.units.emplace_back();
      ZORSimTableImport::SplitHeader(f.text, oBlock.names.back(), oBlock.units.back());
    }
    dataStart = reader.Position();
  }
  const std::string_view data = iText.substr(dataStart);
  const size_t ambiguous = ZORSimTableImport::FirstAmbiguousComma(data, '\t');
  const size_t ambiguousAt =
      ambiguous == std::string_view::npos ? ambiguous : dataStart + ambiguous;
  const size_t budget = ValueBudget(iText.size());
  // The chunks: one, or several split at line ends, read at once.
  size_t count = 1;
  if (iThreads == ZORSimTableBlockThreads::Several ||
      (iThreads == ZORSimTableBlockThreads::Automatic && data.size() >= kParallelFrom))
    count = iThreads == ZORSimTableBlockThreads::Several
                ? 4
                : std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  if (count > 1 && !CanSplit(data)) count = 1;
  std::vector<Chunk> chunks;
  size_t start = dataStart;
  for (size_t k = 1; k <= count && start < iText.size(); ++k) {
    size_t stop = k == count ? iText.size() : dataStart + data.size() * k / count;
    if (stop < iText.size()) {
      const size_t newline = iText.find('\n', std::max(stop, start));
      stop = newline == std::string_view::npos ? iText.size() : newline + 1;
    }
    Chunk& chunk = chunks.emplace_back();
    chunk.begin = start;
    chunk.end = stop;
    start = stop;
  }
  if (chunks.size() <= 1) {
    if (chunks.empty()) {
      Chunk& none = chunks.emplace_back();
      none.begin = none.end = iText.size();
    }
    ReadRows(iText, ambiguousAt, budget, chunks[0]);
  } else {
    std::vector<std::thread> threads;
    for (size_t k = 1; k < chunks.size(); ++k)
      threads.emplace_back(ReadRows, iText, ambiguousAt, budget, std::ref(chunks[k]));
    ReadRows(iText, ambiguousAt, budget, chunks[0]);
    for (std::thread& t : threads) t.join();
  }
  // Rows numbered across the chunks; the first refusal, in the block's order, wins.
  int rows = 0;
  size_t columns = 0;
  for (Chunk& chunk : chunks) {
    if (!chunk.ok) {
      oError = chunk.error;
      if (oError.row > 0) oError.row += rows;
      return false;
    }
    rows += chunk.rows;
    columns = std::max(columns, chunk.cells.size());
  }
  if (columns * static_cast<size_t>(rows) > budget)
    return Refuse(oError, 0, 0, "the block holds too many cells");
  if (chunks.size() == 1) {
    oBlock.cells = std::move(chunks[0].cells);
    oBlock.texts = std::move(chunks[0].texts);
  } else {
    int first = 0;
    for (Chunk& chunk : chunks) {
      if (oBlock.texts.size() < chunk.texts.size()) oBlock.texts.resize(chunk.texts.size());
      for (size_t c = 0; c < chunk.texts.size(); ++c)
        for (auto& [row, text] : chunk.texts[c])
          oBlock.texts[c].emplace_back(first + row, std::move(text));
      first += chunk.rows;
    }
    oBlock.cells.resize(columns);
    for (size_t c = 0; c < columns; ++c) {
      std::vector<double>& column = oBlock.cells[c];
      column.reserve(static_cast<size_t>(rows));
      for (const Chunk& chunk : chunks)
        if (c < chunk.cells.size())
          column.insert(column.end(), chunk.cells[c].begin(), chunk.cells[c].end());
        else
          column.insert(column.end(), static_cast<size_t>(chunk.rows), ZORSimTableBlockAbsent);
    }
  }
  oBlock.rows = rows;
  oBlock.columns = static_cast<int>(oBlock.cells.size());
  if (oBlock.titled) {
    oBlock.names.resize(oBlock.cells.size());
    oBlock.units.resize(oBlock.cells.size());
  }
  return true;
}

}  // namespace

bool ZORSimTableBlockShifted(const ZORSimTableBlock& iBlock, size_t iColumn, size_t iRow,
                             int iShift, double& oStored) {
  double value = 0.0;
  if (iColumn < iBlock.texts.size()) {
    const auto& texts = iBlock.texts[iColumn];
    const auto at = std::lower_bound(texts.begin(), texts.end(), static_cast<int>(iRow),
                                     [](const std::pair<int, std::string>& iKept, int iWanted) {
                                       return iKept.first < iWanted;
                                     });
    if (at != texts.end() && at->first == static_cast<int>(iRow)) {
      if (ZORSimTableImport::ReadNumber(at->second, true, value, iShift) != NumberRead::Number)
        return false;
      oStored = value;
      return true;
    }
  }
  if (!zorfeature::ShiftShortest(iBlock.cells[iColumn][iRow], iShift, value)) return false;
  oStored = value;
  return true;
}

bool ZORSimReadTableBlock(std::string_view iText, ZORSimTableBlock& oBlock,
                          ZORSimTableBlockError& oError, ZORSimTableBlockThreads iThreads) try {
  oBlock = ZORSimTableBlock();
  oError = ZORSimTableBlockError();
  if (ReadBlock(iText, iThreads, oBlock, oError)) return true;
  oBlock = ZORSimTableBlock();
  return false;
} catch (const std::bad_alloc&) {
  oBlock = ZORSimTableBlock();
  return Refuse(oError, 0, 0, "the block needs more memory than is available");
}
