// Table importer: delimited text (.csv, .txt): delimiter detection and quote-aware records.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <thread>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

constexpr char kBlanks = ' ';  // the delimiter "runs of blanks"
constexpr int kSampleRecords = 64;
constexpr size_t kSampleBytes = size_t(1) << 16;  // of records, blank and comment lines apart
constexpr size_t kMaxFields = static_cast<size_t>(kMaxColumns) + 1;  // one more tells too many

// One record: its first line and its fields (views into the text, or into the reader's copies
// of quoted fields whose doubled quotes were undone). Past kMaxFields fields, the last one
// stands for the rest.
struct Record {
  int line = 0;
  std::vector<std::string_view> fields;
};

class RecordReader {
 public:
  // iFileStart: the text starts the file, so a byte-order mark there is skipped (anywhere
  // else those bytes are text).
  RecordReader(std::string_view iText, char iDelimiter, bool iFileStart = true)
      : _text(iText), _delimiter(iDelimiter) {
    if (iFileStart && _text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
  }
  // False at the end of the text or on a quoted field that is never closed (see Unclosed).
  bool Next(Record& oRecord);
  int Unclosed() const { return _unclosedLine; }
  size_t Position() const { return _pos; }
  int Line() const { return _line; }

 private:
  bool AtEnd() const { return _pos >= _text.size(); }
  char Peek() const { return _text[_pos]; }
  bool IsLineEnd(char c) const { return c == '\n' || c == '\r'; }
  bool IsFieldBlank(char c) const { return c == ' ' || (c == '\t' && _delimiter != '\t'); }
  void SkipLineEnd();
  bool SkipBlankOrCommentLine();
  bool NextOnOneLine(Record& oRecord);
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
  if (_delimiter != kBlanks && NextOnOneLine(oRecord)) return true;
  oRecord.line = _line;
  oRecord.fields.clear();
  _copiesUsed = 0;
  if (_delimiter == kBlanks)
    while (IsFieldBlank(Peek())) ++_pos;
  size_t copiesAtLast = 0;
  for (;;) {
    std::string_view field;
    if (oRecord.fields.size() == kMaxFields) _copiesUsed = copiesAtLast;
    if (oRecord.fields.size() == kMaxFields - 1) copiesAtLast = _copiesUsed;
    if (!ReadField(field)) return false;
    if (oRecord.fields.size() < kMaxFields)
      oRecord.fields.push_back(field);
    else
      oRecord.fields.back() = field;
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

// The common record: one line without quotes or carriage returns inside, split with memchr.
// False (nothing read) for any other record.
bool RecordReader::NextOnOneLine(Record& oRecord) {
  const char* base = _text.data();
  const char* begin = base + _pos;
  const char* end = base + _text.size();
  const char* newline = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
  const char* lineEnd = newline ? newline : end;
  const char* contentEnd = lineEnd > begin && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
  const size_t length = static_cast<size_t>(contentEnd - begin);
  if (std::memchr(begin, '"', length) || std::memchr(begin, '\r', length)) return false;
  oRecord.line = _line;
  oRecord.fields.clear();
  for (const char* field = begin;;) {
    const char* d =
        oRecord.fields.size() + 1 < kMaxFields
            ? static_cast<const char*>(std::memchr(field, _delimiter, contentEnd - field))
            : nullptr;
    if (!d) {
      oRecord.fields.emplace_back(field, contentEnd - field);
      break;
    }
    oRecord.fields.emplace_back(field, d - field);
    field = d + 1;
  }
  _pos = newline ? static_cast<size_t>(newline - base) + 1 : _text.size();
  if (newline) ++_line;
  return true;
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
  int clean = 0, numeric = 0, agreeing = 0, multi = 0;
  auto operator<=>(const Score&) const = default;
};

// 0: a record without numbers; 1: numbers beside text (a text column); 2: numbers only.
int NumericRecord(const Record& iRecord, bool iDecimalComma) {
  bool number = false, text = false;
  for (std::string_view f : iRecord.fields) {
    double v;
    if (ReadNumber(f, iDecimalComma, v) != NumberRead::Text)
      number = true;
    else
      text |= f.find_first_not_of(" \t\r") != std::string_view::npos;
  }
  return number ? (text ? 1 : 2) : 0;
}

Score ScoreDelimiter(std::string_view iText, char iDelimiter) {
  RecordReader reader(iText, iDelimiter);
  Record record;
  Score score;
  int headerFields = -1;
  for (int n = 0; n < kSampleRecords && reader.Next(record); ++n) {
    // Trailing empty fields (a delimiter ending the line) are not counted against the header.
    int fields = static_cast<int>(record.fields.size());
    while (fields > 1 &&
           record.fields[fields - 1].find_first_not_of(" \t\r") == std::string_view::npos)
      --fields;
    const int numeric = NumericRecord(record, iDelimiter != ',');
    if (numeric == 0) {
      if (score.numeric == 0) headerFields = fields;
      continue;
    }
    score.clean += numeric == 2;
    ++score.numeric;
    score.agreeing += fields == headerFields;
    score.multi += record.fields.size() > 1;
  }
  return score;
}

struct Choice {
  char delimiter;
  bool single;  // every record read a single field
};

// The start of the text holding its first kSampleBytes of record lines: blank and comment lines
// before and among them are not counted.
std::string_view RecordSample(std::string_view iText) {
  auto lineEnd = [&](size_t iFrom, size_t iUntil) {
    const char* begin = iText.data() + iFrom;
    const char* end = iText.data() + iUntil;
    const char* p = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
    return p == end ? iUntil : static_cast<size_t>(p - iText.data()) + 1;
  };
  size_t p = 0, taken = 0;
  while (p < iText.size() && taken < kSampleBytes) {
    size_t first = p;
    while (first < iText.size() && (iText[first] == ' ' || iText[first] == '\t')) ++first;
    if (first == iText.size() || iText[first] == '#' || iText[first] == '\r' ||
        iText[first] == '\n') {
      p = lineEnd(first, iText.size());
      continue;
    }
    const size_t end = lineEnd(first, std::min(iText.size(), p + (kSampleBytes - taken)));
    taken += end - p;
    p = end;
  }
  return iText.substr(0, p);
}

Choice DetectDelimiter(std::string_view iText) {
  static constexpr std::array<char, 4> kCandidates = {'\t', ';', ',', kBlanks};
  const std::string_view sample = RecordSample(iText);
  Choice best{',', true};
  Score bestScore{-1, -1, -1, -1};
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
      if (iField.find_first_not_of(" \t\r") == std::string_view::npos)
        ioBuilder.AddEmpty(iColumn);
      else
        ioBuilder.AddText(iColumn, iField);
    }
  }
}

// The number of lines of the text, judged from its first 64 KiB.
size_t EstimateRows(std::string_view iText) {
  const std::string_view sample = iText.substr(0, kSampleBytes);
  if (sample.empty()) return 0;
  size_t lines = 1;
  for (char c : sample) lines += c == '\n';
  return static_cast<size_t>(static_cast<double>(iText.size()) / sample.size() * lines) + 16;
}

// Lines are numbered in an int: a text with more line ends is refused. Only a text that long can
// have them, so shorter ones are not counted.
constexpr size_t kMaxLineEnds = static_cast<size_t>(INT_MAX) - 1;

// The bytes of a word that are zero, each as its high bit.
constexpr uint64_t ZeroBytes(uint64_t iWord) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((iWord & kLow7) + kLow7) | iWord) & ~kLow7;
}

size_t CountLineEnds(std::string_view iText) {
  if (iText.size() <= kMaxLineEnds) return iText.size();
  // Line feeds and carriage returns, less the pairs "\r\n" (one line end each), a word at a time.
  constexpr uint64_t kLF = 0x0A0A0A0A0A0A0A0Aull, kCR = 0x0D0D0D0D0D0D0D0Dull;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(iText.data());
  const size_t n = iText.size();
  size_t count = 0, i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 < n; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      const uint64_t next = (word >> 8) | (static_cast<uint64_t>(p[i + 8]) << 56);
      const uint64_t cr = ZeroBytes(word ^ kCR);
      count +=
          std::popcount(ZeroBytes(word ^ kLF) | cr) - std::popcount(cr & ZeroBytes(next ^ kLF));
    }
  }
  for (; i < n; ++i) count += (p[i] == '\n') || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'));
  return count;
}

// A data row of numbers only (the common case) skips the general cell path.
bool ReadAllNumbers(const Record& iRecord, bool iDecimalComma, std::vector<double>& oNumbers) {
  oNumbers.resize(iRecord.fields.size());
  for (size_t i = 0; i < iRecord.fields.size(); ++i)
    if (ReadNumber(iRecord.fields[i], iDecimalComma, oNumbers[i]) != NumberRead::Number)
      return false;
  return true;
}

}  // namespace

namespace {

// One record into the builder; false when reading must stop.
bool FeedRecord(TableBuilder& ioBuilder, const Record& iRecord, bool iDecimalComma,
                std::vector<double>& ioNumbers) {
  if (ioBuilder.InData() && ReadAllNumbers(iRecord, iDecimalComma, ioNumbers))
    return ioBuilder.AddNumberRow(iRecord.line, ioNumbers.data(), ioNumbers.size(),
                                  iRecord.fields.data());
  ioBuilder.BeginRow(iRecord.line);
  for (size_t i = 0; i < iRecord.fields.size(); ++i)
    AddField(ioBuilder, static_cast<int>(i) + 1, iRecord.fields[i], iDecimalComma);
  return ioBuilder.EndRow();
}

// ---------------------------------------------------------------------------------------------
// Large texts without quotes or lone carriage returns are read by several threads once the
// header is behind: each reads the numbers of a run of whole lines; the rows are then handed
// to the builder in order, rows that are not all numbers going through the general path.
constexpr size_t kParallelFrom = size_t(1) << 20;
constexpr size_t kForcedChunks = 4;
constexpr size_t kWindowBytes = size_t(16) << 20;

// iForced: whatever the size of the text and the number of processors.
bool CanReadInParallel(std::string_view iText, char iDelimiter, bool iForced) {
  if (iText.empty() || iDelimiter == kBlanks) return false;
  if (!iForced && (iText.size() < kParallelFrom || std::thread::hardware_concurrency() < 2))
    return false;
  if (std::memchr(iText.data(), '"', iText.size())) return false;
  for (size_t p = iText.find('\r'); p != std::string_view::npos; p = iText.find('\r', p + 1))
    if (p + 1 >= iText.size() || iText[p + 1] != '\n') return false;
  return true;
}

struct Chunk {
  std::string_view text;
  std::vector<double> values;
  std::vector<int32_t> counts;  // per record: its number of values, -1 when not all numbers
  std::vector<int32_t> lines;   // per record: its line, counted from the chunk's first
  std::vector<std::string_view> others;  // the records that are not all numbers
  // Texts of values that need them (NeedsItsText) in columns that keep them: value index, text
  std::vector<std::pair<size_t, std::string_view>> kept;
  int lineCount = 0;
  bool outOfMemory = false;
};

void ReadChunkLines(Chunk& ioChunk, char iDelimiter, bool iDecimalComma,
                    const std::vector<char>& iKeeps);

// Runs on its own thread: nothing may escape it.
void ReadChunk(Chunk& ioChunk, char iDelimiter, bool iDecimalComma,
               const std::vector<char>& iKeeps) {
  try {
    ReadChunkLines(ioChunk, iDelimiter, iDecimalComma, iKeeps);
  } catch (const std::bad_alloc&) {
    ioChunk = Chunk();
    ioChunk.outOfMemory = true;
  }
}

void ReadChunkLines(Chunk& ioChunk, char iDelimiter, bool iDecimalComma,
                    const std::vector<char>& iKeeps) {
  std::vector<std::string_view> fields;
  const char* p = ioChunk.text.data();
  const char* const end = p + ioChunk.text.size();
  ioChunk.values.reserve(std::min(ioChunk.text.size() / 8, size_t(1) << 20));
  for (int line = 0; p < end; ++line) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* lineEnd = newline ? newline : end;
    const char* contentEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const char* first = p;
    while (first < contentEnd && (*first == ' ' || *first == '\t')) ++first;
    if (first < contentEnd && *first != '#') {
      fields.clear();
      for (const char* f = p;;) {
        const char* d = static_cast<const char*>(std::memchr(f, iDelimiter, contentEnd - f));
        fields.emplace_back(f, (d ? d : contentEnd) - f);
        if (!d || fields.size() == kMaxFields) break;  // too many: the general path tells
        f = d + 1;
      }
      const size_t mark = ioChunk.values.size(), keptMark = ioChunk.kept.size();
      bool numbers = fields.size() < kMaxFields;
      for (size_t i = 0; i < fields.size() && numbers; ++i) {
        double v;
        if (ReadNumber(fields[i], iDecimalComma, v) != NumberRead::Number) {
          numbers = false;
          break;
        }
        if (i < iKeeps.size() && iKeeps[i] && NeedsItsText(fields[i]))
          ioChunk.kept.emplace_back(ioChunk.values.size(), fields[i]);
        ioChunk.values.push_back(v);
      }
      if (!numbers) {
        ioChunk.values.resize(mark);
        ioChunk.kept.resize(keptMark);
        ioChunk.others.emplace_back(p, contentEnd - p);
      }
      ioChunk.counts.push_back(numbers ? static_cast<int32_t>(fields.size()) : -1);
      ioChunk.lines.push_back(line);
    }
    ioChunk.lineCount = line + (newline != nullptr);
    p = newline ? newline + 1 : end;
  }
}

std::vector<Chunk> SplitIntoChunks(std::string_view iText, bool iForced) {
  const size_t count =
      iForced ? kForcedChunks : std::min<size_t>(std::thread::hardware_concurrency(), 8);
  std::vector<Chunk> chunks;
  size_t start = 0;
  for (size_t k = 1; k <= count && start < iText.size(); ++k) {
    size_t stop = k == count ? iText.size() : iText.size() * k / count;
    if (stop < iText.size()) {
      const size_t newline = iText.find('\n', std::max(stop, start));
      stop = newline == std::string_view::npos ? iText.size() : newline + 1;
    }
    chunks.push_back({});
    chunks.back().text = iText.substr(start, stop - start);
    start = stop;
  }
  return chunks;
}

// False when reading must stop.
bool FeedChunk(TableBuilder& ioBuilder, const Chunk& iChunk, int iFirstLine, char iDelimiter,
               bool iDecimalComma) {
  size_t value = 0, other = 0, kept = 0;
  Record record;
  std::vector<double> numbers;
  for (size_t r = 0; r < iChunk.counts.size(); ++r) {
    const int line = iFirstLine + iChunk.lines[r];
    if (iChunk.counts[r] >= 0) {
      const size_t n = static_cast<size_t>(iChunk.counts[r]);
      for (; kept < iChunk.kept.size() && iChunk.kept[kept].first < value + n; ++kept)
        ioBuilder.KeepText(static_cast<int>(iChunk.kept[kept].first - value) + 1,
                           iChunk.kept[kept].second);
      if (!ioBuilder.AddNumberRow(line, iChunk.values.data() + value, n)) return false;
      value += n;
      continue;
    }
    RecordReader reader(iChunk.others[other++], iDelimiter, false);
    if (!reader.Next(record)) continue;
    record.line = line;
    if (!FeedRecord(ioBuilder, record, iDecimalComma, numbers)) return false;
  }
  return true;
}

// One window of whole lines read by the threads; false when reading must stop.
bool ReadWindow(TableBuilder& ioBuilder, std::string_view iText, int& ioLine, char iDelimiter,
                bool iDecimalComma, bool iForced) {
  std::vector<Chunk> chunks = SplitIntoChunks(iText, iForced);
  std::vector<std::thread> threads;
  threads.reserve(chunks.size());
  for (size_t k = 1; k < chunks.size(); ++k) {
    try {
      threads.emplace_back(ReadChunk, std::ref(chunks[k]), iDelimiter, iDecimalComma,
                           std::cref(ioBuilder.Keeps()));
    } catch (const std::system_error&) {
      ReadChunk(chunks[k], iDelimiter, iDecimalComma, ioBuilder.Keeps());
    }
  }
  ReadChunk(chunks[0], iDelimiter, iDecimalComma, ioBuilder.Keeps());
  for (std::thread& t : threads) t.join();
  for (const Chunk& chunk : chunks)
    if (chunk.outOfMemory) throw std::bad_alloc();
  for (const Chunk& chunk : chunks) {
    if (!FeedChunk(ioBuilder, chunk, ioLine, iDelimiter, iDecimalComma)) return false;
    ioLine += chunk.lineCount;
  }
  return true;
}

// The text goes by windows of whole lines, so that the values read ahead of the builder (which
// refuses a table past its limits) stay within one window's.
bool ReadInParallel(TableBuilder& ioBuilder, std::string_view iText, int iFirstLine,
                    char iDelimiter, bool iDecimalComma, bool iForced) {
  int line = iFirstLine;
  while (!iText.empty()) {
    size_t end = iText.find('\n', std::min(kWindowBytes, iText.size()) - 1);
    end = end == std::string_view::npos ? iText.size() : end + 1;
    if (!ReadWindow(ioBuilder, iText.substr(0, end), line, iDelimiter, iDecimalComma, iForced))
      return false;
    iText.remove_prefix(end);
  }
  return true;
}

}  // namespace

void AppendUtf8(std::string& ioText, uint32_t iCode) {
  if (iCode < 0x80) {
    ioText += static_cast<char>(iCode);
  } else if (iCode < 0x800) {
    ioText += static_cast<char>(0xC0 | (iCode >> 6));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else if (iCode < 0x10000) {
    ioText += static_cast<char>(0xE0 | (iCode >> 12));
    ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  } else {
    ioText += static_cast<char>(0xF0 | (iCode >> 18));
    ioText += static_cast<char>(0x80 | ((iCode >> 12) & 0x3F));
    ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
    ioText += static_cast<char>(0x80 | (iCode & 0x3F));
  }
}

namespace {

// UTF-16 after its byte-order mark into UTF-8; a lone surrogate becomes U+FFFD. Runs of four
// ASCII characters go a word at a time.
// oLength: the bytes written into the buffer returned (room for the worst case, not cleared).
std::unique_ptr<char[]> FromUtf16(std::string_view iBytes, bool iBigEndian, size_t& oLength) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(iBytes.data());
  const size_t units = iBytes.size() / 2;
  std::unique_ptr<char[]> out(new char[3 * units + 3]);
  char* o = out.get();
  const int hi = iBigEndian ? 0 : 1, lo = 1 - hi;
  auto unit = [&](size_t i) { return static_cast<uint32_t>(p[2 * i + hi] << 8 | p[2 * i + lo]); };
  const uint64_t notAscii = iBigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
  auto put = [&](uint32_t c) {
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i < units;) {
    if (std::endian::native == std::endian::little && i + 4 <= units) {
      uint64_t word;
      std::memcpy(&word, p + 2 * i, 8);
      if ((word & notAscii) == 0) {
        if (iBigEndian) word >>= 8;
        const uint32_t packed =
            static_cast<uint32_t>((word & 0xFF) | ((word >> 8) & 0xFF00) |
                                  ((word >> 16) & 0xFF0000) | ((word >> 24) & 0xFF000000));
        std::memcpy(o, &packed, 4);
        o += 4;
        i += 4;
        continue;
      }
    }
    uint32_t c = unit(i++);
    if (c >= 0xD800 && c < 0xDC00 && i < units && unit(i) >= 0xDC00 && unit(i) < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i++) - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    put(c);
  }
  if (iBytes.size() % 2) put(0xFFFD);
  oLength = static_cast<size_t>(o - out.get());
  return out;
}

// Whether the text is valid UTF-8 (ASCII a word at a time).
bool IsUtf8(std::string_view iText) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(iText.data());
  const size_t n = iText.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more;
    uint32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code < 0xE000))
      return false;
    i += more + 1;
  }
  return true;
}

// Windows-1252 (its 0x80-0x9F; the rest as Latin-1) into UTF-8.
std::string FromWindows1252(std::string_view iText) {
  static constexpr uint16_t k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(iText.size() + iText.size() / 8);
  for (char ch : iText) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out += ch;
    else
      AppendUtf8(out, c < 0xA0 ? k80[c - 0x80] : c);
  }
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// With a decimal comma, "1,500" may be 1.5 or 1500 (a thousands separator). The file settles it
// with a number whose comma can only be decimal ("1,5", "0,500", "1234,5", "1.234,5"); else
// the first such field is returned (its offset), npos when there is none or the file settles it.
size_t FirstAmbiguousComma(std::string_view iText, char iDelimiter) {
  auto boundary = [&](char c) {
    return c == iDelimiter || c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '"';
  };
  size_t first = std::string_view::npos;
  for (size_t comma = iText.find(','); comma != std::string_view::npos;
       comma = iText.find(',', comma + 1)) {
    size_t before = comma;
    while (before > 0 && IsDigit(iText[before - 1])) --before;
    size_t after = comma + 1;
    while (after < iText.size() && IsDigit(iText[after])) ++after;
    const size_t intDigits = comma - before, fracDigits = after - comma - 1;
    if (intDigits == 0 || fracDigits == 0) continue;
    size_t start = before;
    if (start > 0 && (iText[start - 1] == '-' || iText[start - 1] == '+')) --start;
    const bool dotted = start > 1 && iText[start - 1] == '.' && IsDigit(iText[start - 2]);
    if (!(start == 0 || boundary(iText[start - 1]) || dotted)) continue;
    if (!(after == iText.size() || boundary(iText[after]) || iText[after] == 'e' ||
          iText[after] == 'E'))
      continue;
    if (dotted || fracDigits != 3 || intDigits > 3 || iText[before] == '0')
      return std::string_view::npos;  // settled: a decimal comma
    if (first == std::string_view::npos) first = before;
  }
  return first;
}

namespace {

// Delimiters a person may choose: the four detected ones and two more seen in exports.
bool IsDelimiterChoice(char iDelimiter) {
  return std::strchr(",;\t |:", iDelimiter) != nullptr;
}

// The first records as written, for a preview, and whether their numbers use a decimal comma.
void TakeFirstRecords(std::string_view iText, char iDelimiter, bool iDecimalComma,
                      ReadFindings& ioFindings) {
  RecordReader reader(iText, iDelimiter);
  Record record;
  ioFindings.rows.clear();
  ioFindings.rowsTaken = true;
  ioFindings.decimal = '.';
  while (ioFindings.rows.size() < kPreviewRows && reader.Next(record)) {
    std::vector<std::string> row;
    for (std::string_view field : record.fields) {
      std::string_view t = field.substr(0, 256);
      while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
      double value;
      if (iDecimalComma && t.find(',') != std::string_view::npos &&
          ReadNumber(t, true, value) == NumberRead::Number)
        ioFindings.decimal = ',';
      row.emplace_back(t);
    }
    ioFindings.rows.push_back(std::move(row));
  }
}

}  // namespace

bool ReadDelimited(std::string_view iText, Report& ioReport, TableData& oData,
                   DelimitedPath iPath) try {
  // UTF-16 after its byte-order mark, and text that is not UTF-8 (Windows-1252), as UTF-8.
  const bool little = iText.substr(0, 2) == "\xFF\xFE", big = iText.substr(0, 2) == "\xFE\xFF";
  if (little || big) {
    ioReport.Information(std::string("the file is UTF-16 text (") + (little ? "little" : "big") +
                         "-endian)");
    size_t length = 0;
    const std::unique_ptr<char[]> text = FromUtf16(iText.substr(2), big, length);
    return ReadDelimited(std::string_view(text.get(), length), ioReport, oData, iPath);
  }
  if (!IsUtf8(iText)) {
    ioReport.Information("the file is not UTF-8: read as Windows-1252 (Latin-1) text");
    const std::string text = FromWindows1252(iText);
    return ReadDelimited(text, ioReport, oData, iPath);
  }
  if (CountLineEnds(iText) > kMaxLineEnds) {
    ioReport.Add(ZORSimTableMessage::Error, 0, 0,
                 "the file has more than " + std::to_string(kMaxLineEnds + 1) + " lines");
    oData = TableData();
    return false;
  }
  const ReadChoices& chosen = ioReport.choices;
  if (chosen.delimiter && !IsDelimiterChoice(chosen.delimiter)) {
    ioReport.Add(ZORSimTableMessage::Error, 0, 0,
                 "\"" + std::string(1, chosen.delimiter) +
                     "\" cannot separate fields: choose a comma, a semicolon, a tab, blanks, "
                     "\"|\" or \":\"");
    oData = TableData();
    return false;
  }
  if (chosen.decimal && chosen.decimal != '.' && chosen.decimal != ',') {
    ioReport.Add(ZORSimTableMessage::Error, 0, 0,
                 "\"" + std::string(1, chosen.decimal) +
                     "\" is not a decimal separator: choose \".\" or \",\"");
    oData = TableData();
    return false;
  }
  const Choice choice = chosen.delimiter ? Choice{chosen.delimiter, false} : DetectDelimiter(iText);
  const bool decimalComma = chosen.decimal ? chosen.decimal == ',' : choice.delimiter != ',';
  TakeFirstRecords(iText, choice.delimiter, decimalComma, ioReport.findings);
  ioReport.findings.delimiter = choice.delimiter;
  if (chosen.decimal) ioReport.findings.decimal = chosen.decimal;
  if (decimalComma && choice.delimiter == ',') {
    ioReport.Add(ZORSimTableMessage::Error, 0, 0,
                 "a decimal comma cannot be told from the commas between the fields: choose "
                 "another delimiter or the decimal point");
    oData = TableData();
    return false;
  }
  if (decimalComma && !chosen.decimal) {
    const size_t at = FirstAmbiguousComma(iText, choice.delimiter);
    if (at != std::string_view::npos) {
      const std::string_view head = iText.substr(0, at);
      const int line = 1 + static_cast<int>(std::count(head.begin(), head.end(), '\n'));
      const size_t lineStart = head.find_last_of('\n');
      const std::string_view before =
          head.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1);
      const int column =
          1 + static_cast<int>(
                  choice.single ? 0 : std::count(before.begin(), before.end(), choice.delimiter));
      size_t end = at;
      while (end < iText.size() && (IsDigit(iText[end]) || iText[end] == ',')) ++end;
      const std::string field(iText.substr(at, end - at));
      std::string point = field, whole = field;
      point[point.find(',')] = '.';
      whole.erase(whole.find(','), 1);
      ioReport.Add(ZORSimTableMessage::Error, line, column,
                   "\"" + field + "\" reads as " + point + " with a decimal comma or as " + whole +
                       " with a thousands separator, and no number of the file tells which");
      oData = TableData();
      return false;
    }
  }
  if (choice.single && !chosen.delimiter)
    ioReport.Information("one column: no delimiter found");
  else
    ioReport.Information(std::string("fields are separated by ") + DelimiterName(choice.delimiter) +
                         (decimalComma ? "; a decimal comma is accepted" : ""));
  TableBuilder builder(ioReport, true);
  builder.ExpectRows(EstimateRows(iText));
  builder.SetInputBytes(iText.size());
  RecordReader reader(iText, choice.delimiter);
  Record record;
  std::vector<double> numbers;
  bool more = true;
  while (more && !builder.InData() && reader.Next(record))
    more = FeedRecord(builder, record, decimalComma, numbers);
  const std::string_view rest = iText.substr(reader.Position());
  const bool forced = iPath == DelimitedPath::Threads;
  if (more && builder.InData() && iPath != DelimitedPath::OneThread &&
      CanReadInParallel(rest, choice.delimiter, forced))
    ReadInParallel(builder, rest, reader.Line(), choice.delimiter, decimalComma, forced);
  else
    while (more && reader.Next(record)) more = FeedRecord(builder, record, decimalComma, numbers);
  if (reader.Unclosed()) {
    ioReport.Add(ZORSimTableMessage::Error, reader.Unclosed(), 0,
                 "a quoted field opened on this line is never closed");
    oData = TableData();
    return false;
  }
  const bool read = builder.Finish(oData);
  oData.decimalComma = decimalComma;
  return read;
} catch (const std::bad_alloc&) {
  oData = TableData();
  ioReport.Add(ZORSimTableMessage::Error, 0, 0, "the file needs more memory than is available");
  return false;
}

}  // namespace ZORSimTableImport
