// Table importer: delimited text (.csv, .txt): delimiter detection and quote-aware records.
#include <array>
#include <deque>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

constexpr char kBlanks = ' ';  // the delimiter "runs of blanks"
constexpr int kSampleRecords = 64;

// One record: its first line and its fields (views into the text, or into the reader's copies
// of quoted fields whose doubled quotes were undone).
struct Record {
  int line = 0;
  std::vector<std::string_view> fields;
};

class RecordReader {
 public:
  RecordReader(std::string_view iText, char iDelimiter) : _text(iText), _delimiter(iDelimiter) {
    if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
  }
  // False at the end of the text or on a quoted field that is never closed (see Unclosed).
  bool Next(Record& oRecord);
  int Unclosed() const { return _unclosedLine; }

 private:
  bool AtEnd() const { return _pos >= _text.size(); }
  char Peek() const { return _text[_pos]; }
  bool IsLineEnd(char c) const { return c == '\n' || c == '\r'; }
  bool IsFieldBlank(char c) const { return c == ' ' || (c == '\t' && _delimiter != '\t'); }
  void SkipLineEnd();
  bool SkipBlankOrCommentLine();
  bool ReadField(std::string_view& oField);
  bool ReadQuoted(std::string_view& oField);

  std::string_view _text;
  char _delimiter;
  size_t _pos = 0;
  int _line = 1;
  int _unclosedLine = 0;
  std::deque<std::string> _copies;
  size_t _copiesUsed = 0;
};

void RecordReader::SkipLineEnd() {
  if (AtEnd()) return;
  if (Peek() == '\r' && _pos + 1 < _text.size() && _text[_pos + 1] == '\n') ++_pos;
  ++_pos;
  ++_line;
}

// Skips one blank or comment line; false when the line holds a record.
bool RecordReader::SkipBlankOrCommentLine() {
  size_t p = _pos;
  while (p < _text.size() && (_text[p] == ' ' || _text[p] == '\t')) ++p;
  if (p < _text.size() && !IsLineEnd(_text[p]) && _text[p] != '#') return false;
  while (p < _text.size() && !IsLineEnd(_text[p])) ++p;
  _pos = p;
  SkipLineEnd();
  return true;
}

bool RecordReader::Next(Record& oRecord) {
  while (!AtEnd() && SkipBlankOrCommentLine()) {
  }
  if (AtEnd()) return false;
  oRecord.line = _line;
  oRecord.fields.clear();
  _copiesUsed = 0;
  if (_delimiter == kBlanks)
    while (IsFieldBlank(Peek())) ++_pos;
  for (;;) {
    std::string_view field;
    if (!ReadField(field)) return false;
    oRecord.fields.push_back(field);
    if (AtEnd()) return true;
    if (IsLineEnd(Peek())) {
      SkipLineEnd();
      return true;
    }
    ++_pos;  // the delimiter (for blanks: the first of the run)
    if (_delimiter == kBlanks) {
      while (!AtEnd() && IsFieldBlank(Peek())) ++_pos;
      if (AtEnd()) return true;
      if (IsLineEnd(Peek())) {
        SkipLineEnd();
        return true;
      }
    }
  }
}

// Reads one field and stops on its delimiter, a line end or the end of the text.
bool RecordReader::ReadField(std::string_view& oField) {
  const bool blanks = _delimiter == kBlanks;
  size_t p = _pos;
  while (p < _text.size() && IsFieldBlank(_text[p])) ++p;
  if (p < _text.size() && _text[p] == '"') {
    _pos = p;
    return ReadQuoted(oField);
  }
  const size_t start = _pos;
  const char* data = _text.data();
  const size_t size = _text.size();
  while (p < size) {
    const char c = data[p];
    if (c == '\n' || c == '\r' || (blanks ? (c == ' ' || c == '\t') : c == _delimiter)) break;
    ++p;
  }
  _pos = p;
  oField = _text.substr(start, p - start);
  return true;
}

bool RecordReader::ReadQuoted(std::string_view& oField) {
  const int firstLine = _line;
  const size_t quoteStart = _pos;
  size_t p = ++_pos;
  std::string* copy = nullptr;
  size_t runStart = p;
  for (;;) {
    const size_t q = _text.find('"', p);
    if (q == std::string_view::npos) {
      _unclosedLine = firstLine;
      _pos = _text.size();
      return false;
    }
    for (size_t i = p; i < q; ++i) _line += _text[i] == '\n';
    if (q + 1 < _text.size() && _text[q + 1] == '"') {  // a doubled quote
      if (!copy) {
        if (_copiesUsed == _copies.size()) _copies.emplace_back();
        copy = &_copies[_copiesUsed++];
        copy->clear();
      }
      copy->append(_text.substr(runStart, q + 1 - runStart));
      p = runStart = q + 2;
      continue;
    }
    if (copy) {
      copy->append(_text.substr(runStart, q - runStart));
      oField = *copy;
    } else {
      oField = _text.substr(runStart, q - runStart);
    }
    _pos = q + 1;
    break;
  }
  // Blanks may follow the closing quote; other text makes the whole field read as written.
  const bool blanks = _delimiter == kBlanks;
  bool garbage = false;
  while (!AtEnd() && !IsLineEnd(Peek()) &&
         !(blanks ? IsFieldBlank(Peek()) : Peek() == _delimiter)) {
    garbage |= !IsFieldBlank(Peek());
    ++_pos;
  }
  if (garbage) oField = _text.substr(quoteStart, _pos - quoteStart);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Delimiter detection: each candidate reads the first records; the one under which most
// records read as numbers wins, then the one whose data records have as many fields as the
// last header record, then the one giving more than one field. Ties go to the earlier candidate.
struct Score {
  int numeric = 0, agreeing = 0, multi = 0;
  auto operator<=>(const Score&) const = default;
};

bool IsNumericRecord(const Record& iRecord, bool iDecimalComma) {
  bool any = false;
  for (std::string_view f : iRecord.fields) {
    double v;
    const NumberRead r = ReadNumber(f, iDecimalComma, v);
    if (r == NumberRead::Text) {
      for (char c : f)
        if (c != ' ' && c != '\t' && c != '\r') return false;
      continue;
    }
    any = true;
  }
  return any;
}

Score ScoreDelimiter(std::string_view iText, char iDelimiter) {
  RecordReader reader(iText, iDelimiter);
  Record record;
  Score score;
  int headerFields = -1;
  for (int n = 0; n < kSampleRecords && reader.Next(record); ++n) {
    const int fields = static_cast<int>(record.fields.size());
    if (!IsNumericRecord(record, iDelimiter != ',')) {
      if (score.numeric == 0) headerFields = fields;
      continue;
    }
    ++score.numeric;
    score.agreeing += fields == headerFields;
    score.multi += fields > 1;
  }
  return score;
}

struct Choice {
  char delimiter;
  bool single;  // every record read a single field
};

Choice DetectDelimiter(std::string_view iText) {
  static constexpr std::array<char, 4> kCandidates = {'\t', ';', ',', kBlanks};
  const std::string_view sample = iText.substr(0, 1 << 16);
  Choice best{',', true};
  Score bestScore{-1, -1, -1};
  for (char d : kCandidates) {
    const Score s = ScoreDelimiter(sample, d);
    if (s > bestScore) {
      bestScore = s;
      best = {d, s.multi == 0};
    }
  }
  return best;
}

const char* DelimiterName(char iDelimiter) {
  switch (iDelimiter) {
    case '\t':
      return "tabs";
    case ';':
      return "semicolons";
    case ',':
      return "commas";
    default:
      return "blanks";
  }
}

void AddField(TableBuilder& ioBuilder, int iColumn, std::string_view iField, bool iDecimalComma) {
  double value;
  switch (ReadNumber(iField, iDecimalComma, value)) {
    case NumberRead::Number:
      ioBuilder.AddNumber(iColumn, value, iField);
      break;
    case NumberRead::OutOfRange:
      ioBuilder.AddOutOfRange(iColumn, iField);
      break;
    case NumberRead::Text: {
      bool empty = true;
      for (char c : iField) empty &= c == ' ' || c == '\t' || c == '\r';
      if (empty)
        ioBuilder.AddEmpty(iColumn);
      else
        ioBuilder.AddText(iColumn, iField);
    }
  }
}

}  // namespace

bool ReadDelimited(std::string_view iText, Report& ioReport, TableData& oData) {
  const Choice choice = DetectDelimiter(iText);
  const bool decimalComma = choice.delimiter != ',';
  if (choice.single)
    ioReport.Information("one column: no delimiter found");
  else
    ioReport.Information(std::string("fields are separated by ") + DelimiterName(choice.delimiter) +
                         (decimalComma ? "; a decimal comma is accepted" : ""));
  TableBuilder builder(ioReport, true);
  RecordReader reader(iText, choice.delimiter);
  Record record;
  while (reader.Next(record)) {
    builder.BeginRow(record.line);
    for (size_t i = 0; i < record.fields.size(); ++i)
      AddField(builder, static_cast<int>(i) + 1, record.fields[i], decimalComma);
    if (!builder.EndRow()) break;
  }
  if (reader.Unclosed()) {
    ioReport.Add(ZORSimTableMessage::Error, reader.Unclosed(), 0,
                 "a quoted field opened on this line is never closed");
    oData = TableData();
    return false;
  }
  return builder.Finish(oData);
}

}  // namespace ZORSimTableImport
