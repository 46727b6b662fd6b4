// Table importer: .xls workbooks of BIFF8 (Excel 97 and later) read here: the compound-file
// container, the workbook globals (shared strings, number formats, cell styles, sheets) and the
// first worksheet's cells, formulas with their cached results (number, text, boolean, error).
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

// A failure of the container or its records, told as a "corrupt workbook" message.
struct BiffError {
  std::string text;
};

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// ---------------------------------------------------------------------------------------------
// The compound file: sectors chained by the allocation table, the directory, and a stream by
// name (from the mini stream when it is short).
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMaxSector = 0xFFFFFFFA;

class CompoundFile {
 public:
  CompoundFile(const uint8_t* iBytes, size_t iSize) : _bytes(iBytes), _size(iSize) {}
  static bool HasSignature(const uint8_t* iBytes, size_t iSize) {
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return iSize >= 512 && std::memcmp(iBytes, kSignature, 8) == 0;
  }
  void Open();
  // The stream of that name (case-insensitive, ASCII), false when there is none.
  bool Stream(std::string_view iName, std::string& oBytes) const;

 private:
  size_t SectorCount() const { return (_size - 512 + _sectorSize - 1) / _sectorSize; }
  const uint8_t* Sector(uint32_t iSector, size_t& oLength) const;
  std::vector<uint32_t> Chain(uint32_t iFirst, const std::vector<uint32_t>& iTable,
                              size_t iLimit) const;
  // The first iSize bytes of a chain (SIZE_MAX: all of it).
  std::string ReadChain(uint32_t iFirst, size_t iSize) const;

  const uint8_t* _bytes;
  size_t _size;
  size_t _sectorSize = 512;
  uint32_t _miniCutoff = 4096;
  std::vector<uint32_t> _fat, _miniFat;
  std::string _directory, _miniStream;
};

const uint8_t* CompoundFile::Sector(uint32_t iSector, size_t& oLength) const {
  const size_t offset = 512 + static_cast<size_t>(iSector) * _sectorSize;
  if (iSector > kMaxSector || offset >= _size)
    throw BiffError{"sector " + std::to_string(iSector) + " lies beyond the end of the file"};
  oLength = std::min(_sectorSize, _size - offset);
  return _bytes + offset;
}

// The sectors of a chain; a chain that loops or runs past the file is corrupt.
std::vector<uint32_t> CompoundFile::Chain(uint32_t iFirst, const std::vector<uint32_t>& iTable,
                                          size_t iLimit) const {
  std::vector<uint32_t> chain;
  for (uint32_t s = iFirst; s != kEndOfChain;) {
    if (s >= iTable.size() || chain.size() >= iLimit)
      throw BiffError{"a sector chain of the container is broken"};
    chain.push_back(s);
    s = iTable[s];
  }
  return chain;
}

std::string CompoundFile::ReadChain(uint32_t iFirst, size_t iSize) const {
  std::string out;
  out.reserve(std::min(iSize, _size));  // SIZE_MAX: the whole chain
  for (uint32_t s : Chain(iFirst, _fat, SectorCount())) {
    size_t length = 0;
    const uint8_t* p = Sector(s, length);
    out.append(reinterpret_cast<const char*>(p), length);
    if (out.size() >= iSize) break;
  }
  if (iSize == SIZE_MAX) return out;  // the whole chain
  if (out.size() < iSize) throw BiffError{"a stream ends before its size"};
  out.resize(iSize);
  return out;
}

void CompoundFile::Open() {
  const uint16_t shift = U16(_bytes + 0x1E);
  if (shift != 9 && shift != 12) throw BiffError{"the container's sector size is not valid"};
  _sectorSize = size_t(1) << shift;
  _miniCutoff = U32(_bytes + 0x38);
  // The allocation table's sectors: 109 in the header, then chained DIFAT sectors.
  std::vector<uint32_t> fatSectors;
  const size_t sectors = SectorCount();
  for (int i = 0; i < 109; ++i) {
    const uint32_t s = U32(_bytes + 0x4C + 4 * i);
    if (s <= kMaxSector) fatSectors.push_back(s);
  }
  uint32_t difat = U32(_bytes + 0x44);
  for (size_t steps = 0; difat <= kMaxSector; ++steps) {
    if (steps > sectors) throw BiffError{"the container's sector table chain loops"};
    size_t length = 0;
    const uint8_t* p = Sector(difat, length);
    if (length < _sectorSize) throw BiffError{"a sector of the container is cut short"};
    const size_t perSector = _sectorSize / 4 - 1;
    for (size_t i = 0; i < perSector; ++i) {
      const uint32_t s = U32(p + 4 * i);
      if (s <= kMaxSector) fatSectors.push_back(s);
    }
    difat = U32(p + 4 * perSector);
  }
  if (fatSectors.size() > sectors) throw BiffError{"the container's sector table is too large"};
  for (uint32_t s : fatSectors) {
    size_t length = 0;
    const uint8_t* p = Sector(s, length);
    for (size_t i = 0; i + 4 <= length; i += 4) _fat.push_back(U32(p + i));
  }
  _directory = ReadChain(U32(_bytes + 0x30), SIZE_MAX);
  if (_directory.size() < 128) throw BiffError{"the container has no directory"};
  // The mini stream (held by the root entry) and its allocation table.
  const uint32_t miniFatFirst = U32(_bytes + 0x3C);
  if (miniFatFirst <= kMaxSector) {
    std::string all;
    for (uint32_t s : Chain(miniFatFirst, _fat, sectors)) {
      size_t length = 0;
      const uint8_t* p = Sector(s, length);
      all.append(reinterpret_cast<const char*>(p), length);
    }
    for (size_t i = 0; i + 4 <= all.size(); i += 4)
      _miniFat.push_back(U32(reinterpret_cast<const uint8_t*>(all.data()) + i));
  }
  const uint8_t* root = reinterpret_cast<const uint8_t*>(_directory.data());
  const uint32_t rootSize = U32(root + 120);
  if (U32(root + 116) <= kMaxSector && rootSize > 0 && !_miniFat.empty())
    _miniStream = ReadChain(U32(root + 116), std::min<size_t>(rootSize, _size));
}

bool CompoundFile::Stream(std::string_view iName, std::string& oBytes) const {
  for (size_t e = 0; e + 128 <= _directory.size(); e += 128) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(_directory.data()) + e;
    if (entry[66] != 2) continue;  // not a stream
    const size_t nameBytes = std::min<size_t>(U16(entry + 64), 64);
    if (nameBytes < 2 || nameBytes / 2 - 1 != iName.size()) continue;
    bool same = true;
    for (size_t i = 0; i < iName.size() && same; ++i) {
      const uint16_t c = U16(entry + 2 * i);
      same = c < 128 && std::tolower(c) == std::tolower(static_cast<unsigned char>(iName[i]));
    }
    if (!same) continue;
    const uint32_t first = U32(entry + 116);
    const size_t size = U32(entry + 120);
    if (size > _size) throw BiffError{"a stream is larger than the file"};
    if (size >= _miniCutoff) {
      oBytes = ReadChain(first, size);
      return true;
    }
    oBytes.clear();
    for (uint32_t s : Chain(first, _miniFat, _miniFat.size())) {
      const size_t offset = static_cast<size_t>(s) * 64;
      if (offset + 64 > _miniStream.size()) throw BiffError{"a short stream lies beyond its store"};
      oBytes.append(_miniStream, offset, 64);
      if (oBytes.size() >= size) break;
    }
    if (oBytes.size() < size) throw BiffError{"a stream ends before its size"};
    oBytes.resize(size);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// BIFF records: a type, a length and data; a record may go on in CONTINUE records.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kBoundSheet = 0x0085,
                   kSst = 0x00FC, kFormat = 0x041E, kXf = 0x00E0, kNumber = 0x0203, kRk = 0x027E,
                   kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6,
                   kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;

struct Record {
  uint16_t type = 0;
  std::vector<std::string_view> parts;  // the record's data, then its CONTINUE records'
};

class Records {
 public:
  Records(std::string_view iStream, size_t iOffset) : _stream(iStream), _pos(iOffset) {}
  bool Next(Record& oRecord) {
    if (_pos + 4 > _stream.size()) return false;
    oRecord.type = U16(Byte(_pos));
    oRecord.parts.clear();
    oRecord.parts.push_back(Take());
    while (_pos + 4 <= _stream.size() && U16(Byte(_pos)) == kContinue && oRecord.type != kContinue)
      oRecord.parts.push_back(Take());
    return true;
  }

 private:
  const uint8_t* Byte(size_t iAt) const {
    return reinterpret_cast<const uint8_t*>(_stream.data()) + iAt;
  }
  std::string_view Take() {
    const size_t length = U16(Byte(_pos + 2));
    if (_pos + 4 + length > _stream.size()) throw BiffError{"a record runs past its stream"};
    const std::string_view data = _stream.substr(_pos + 4, length);
    _pos += 4 + length;
    return data;
  }
  std::string_view _stream;
  size_t _pos;
};

// Reads through a record and its CONTINUE parts. Characters of a string that go on in the next
// part are preceded there by a new option byte (whether they are one or two bytes each).
class RecordReader {
 public:
  explicit RecordReader(const Record& iRecord) : _parts(iRecord.parts) {}
  size_t Left() const {
    size_t n = _parts[_part].size() - _pos;
    for (size_t p = _part + 1; p < _parts.size(); ++p) n += _parts[p].size();
    return n;
  }
  uint8_t U8() {
    Ensure();
    return static_cast<uint8_t>(_parts[_part][_pos++]);
  }
  uint16_t U16v() {
    const uint8_t a = U8();
    return static_cast<uint16_t>(a | (U8() << 8));
  }
  uint32_t U32v() {
    const uint32_t a = U16v();
    return a | (static_cast<uint32_t>(U16v()) << 16);
  }
  void Skip(size_t iBytes) {
    while (iBytes > 0) {
      Ensure();
      const size_t n = std::min(iBytes, _parts[_part].size() - _pos);
      _pos += n;
      iBytes -= n;
    }
  }
  // An XLUnicodeString's body: iCount characters after the option byte iOptions.
  std::string Characters(size_t iCount, uint8_t iOptions) {
    std::string text;
    bool wide = iOptions & 1;
    uint16_t high = 0;
    for (size_t i = 0; i < iCount; ++i) {
      if (_pos == _parts[_part].size() && _part + 1 < _parts.size()) {
        ++_part;
        _pos = 0;
        wide = U8() & 1;
      }
      uint32_t c = wide ? U16v() : U8();
      if (c >= 0xD800 && c < 0xDC00) {
        high = static_cast<uint16_t>(c);
        continue;
      }
      if (c >= 0xDC00 && c < 0xE000)
        c = high ? 0x10000 + ((high - 0xD800u) << 10) + (c - 0xDC00) : 0xFFFD;
      high = 0;
      if (text.size() <= kMaxCellBytes) AppendUtf8(text, c);
    }
    return text;
  }
  // An XLUnicodeString (16-bit count), its rich-text runs and extension skipped.
  std::string String() {
    const size_t count = U16v();
    const uint8_t options = U8();
    const size_t runs = options & 0x08 ? U16v() : 0;
    const size_t extension = options & 0x04 ? U32v() : 0;
    std::string text = Characters(count, options);
    Skip(4 * runs);
    Skip(extension);
    return text;
  }

 private:
  void Ensure() {
    while (_pos >= _parts[_part].size()) {
      if (_part + 1 >= _parts.size()) throw BiffError{"a record is shorter than its content"};
      ++_part;
      _pos = 0;
    }
  }
  const std::vector<std::string_view>& _parts;
  size_t _part = 0, _pos = 0;
};

std::string ErrorText(uint8_t iCode) {
  switch (iCode) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return "#" + std::to_string(iCode);
  }
}

double RkValue(uint32_t iRk) {
  double value;
  if (iRk & 2) {
    value = static_cast<double>(static_cast<int32_t>(iRk) >> 2);
  } else {
    const uint64_t bits = static_cast<uint64_t>(iRk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return iRk & 1 ? value / 100 : value;
}

std::string CellName(uint32_t iRow, uint32_t iColumn) {
  std::string letters;
  for (uint32_t c = iColumn + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(iRow + 1);
}

// One cell of the sheet, kept until the sheet is read: records need not come in order.
struct SheetCell {
  uint32_t row, column;
  int kind;  // 0 number, 1 shared string, 2 text, 3 boolean, 4 error, 5 date
  double value;
  uint32_t index;  // shared string, or text in the sheet's texts
};

struct Workbook {
  std::vector<std::string> strings;
  std::vector<std::pair<int, bool>> formats;  // custom number format: id, shows a date
  std::vector<bool> dateStyles;               // per cell style
  int64_t firstSheet = -1;
};

bool IsDateStyle(const Workbook& iBook, uint16_t iStyle) {
  return iStyle < iBook.dateStyles.size() && iBook.dateStyles[iStyle];
}

void ReadGlobals(std::string_view iStream, Workbook& ioBook) {
  Records records(iStream, 0);
  Record r;
  if (!records.Next(r) || r.type != kBof || r.parts[0].size() < 4)
    throw BiffError{"the workbook stream does not begin with a BOF record"};
  std::vector<uint16_t> styleFormats;
  while (records.Next(r) && r.type != kEof) {
    RecordReader in(r);
    if (r.type == kBoundSheet && ioBook.firstSheet < 0 && in.Left() >= 8) {
      const uint32_t position = in.U32v();
      in.U8();
      if (in.U8() == 0) ioBook.firstSheet = position;  // a worksheet
    } else if (r.type == kSst && in.Left() >= 8) {
      in.U32v();
      const uint32_t unique = in.U32v();
      for (uint32_t i = 0; i < unique && in.Left() > 0; ++i) ioBook.strings.push_back(in.String());
    } else if (r.type == kFormat && in.Left() >= 5) {
      const int id = in.U16v();
      ioBook.formats.push_back({id, IsDateFormatCode(in.String())});
    } else if (r.type == kXf && in.Left() >= 4) {
      in.U16v();
      styleFormats.push_back(in.U16v());
    }
  }
  for (uint16_t id : styleFormats) {
    bool date = IsBuiltInDateFormat(id);
    for (const auto& [custom, isDate] : ioBook.formats)
      if (custom == id) date = isDate;
    ioBook.dateStyles.push_back(date);
  }
}

void ReadSheet(std::string_view iStream, const Workbook& iBook, std::vector<SheetCell>& oCells,
               std::vector<std::string>& oTexts) {
  Records records(iStream, static_cast<size_t>(iBook.firstSheet));
  Record r;
  if (!records.Next(r) || r.type != kBof) throw BiffError{"the first worksheet has no BOF record"};
  bool pendingString = false;  // a formula whose text result follows in STRING
  size_t pendingIndex = 0;
  auto number = [&](uint32_t row, uint32_t column, uint16_t style, double value) {
    oCells.push_back({row, column, IsDateStyle(iBook, style) ? 5 : 0, value, 0});
  };
  while (records.Next(r) && r.type != kEof) {
    RecordReader in(r);
    if (r.type == kBof) {  // an embedded substream (a chart): skipped to its end
      int depth = 1;
      while (depth > 0 && records.Next(r)) depth += r.type == kBof ? 1 : r.type == kEof ? -1 : 0;
      continue;
    }
    if (r.type == kString && pendingString) {
      oTexts.push_back(in.String());
      oCells[pendingIndex].index = static_cast<uint32_t>(oTexts.size() - 1);
      pendingString = false;
      continue;
    }
    pendingString = false;
    if (in.Left() < 6) continue;
    const uint32_t row = in.U16v(), column = in.U16v();
    switch (r.type) {
      case kNumber: {
        const uint16_t style = in.U16v();
        uint64_t bits = in.U32v();
        bits |= static_cast<uint64_t>(in.U32v()) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        number(row, column, style, value);
        break;
      }
      case kRk: {
        const uint16_t style = in.U16v();
        number(row, column, style, RkValue(in.U32v()));
        break;
      }
      case kMulRk: {
        for (uint32_t c = column; in.Left() >= 8; ++c) {
          const uint16_t style = in.U16v();
          number(row, c, style, RkValue(in.U32v()));
        }
        break;
      }
      case kLabelSst: {
        in.U16v();
        oCells.push_back({row, column, 1, 0.0, in.U32v()});
        break;
      }
      case kLabel:
      case kRString: {
        in.U16v();
        oTexts.push_back(in.String());
        oCells.push_back({row, column, 2, 0.0, static_cast<uint32_t>(oTexts.size() - 1)});
        break;
      }
      case kBoolErr: {
        in.U16v();
        const uint8_t value = in.U8();
        const bool error = in.U8() != 0;
        oCells.push_back({row, column, error ? 4 : 3, static_cast<double>(value), 0});
        break;
      }
      case kFormula: {
        const uint16_t style = in.U16v();
        uint8_t result[8];
        for (uint8_t& b : result) b = in.U8();
        if (result[6] != 0xFF || result[7] != 0xFF) {
          double value;
          std::memcpy(&value, result, sizeof value);
          number(row, column, style, value);
        } else if (result[0] == 0) {  // text, in the STRING record that follows
          oTexts.emplace_back();
          oCells.push_back({row, column, 2, 0.0, static_cast<uint32_t>(oTexts.size() - 1)});
          pendingString = true;
          pendingIndex = oCells.size() - 1;
        } else if (result[0] == 1 || result[0] == 2) {
          oCells.push_back(
              {row, column, result[0] == 1 ? 3 : 4, static_cast<double>(result[2]), 0});
        }  // 3: an empty text, an empty cell
        break;
      }
      default:
        break;
    }
    if (oCells.size() > kMaxValues) throw BiffError{"the worksheet holds too many cells"};
  }
}

}  // namespace

BiffRead ReadBiffBytes(const void* iBytes, size_t iSize, Report& ioReport, TableData& oData) try {
  const uint8_t* bytes = static_cast<const uint8_t*>(iBytes);
  if (!CompoundFile::HasSignature(bytes, iSize)) return BiffRead::NotBiff8;
  CompoundFile file(bytes, iSize);
  file.Open();
  std::string stream;
  if (!file.Stream("Workbook", stream)) return BiffRead::NotBiff8;  // BIFF5 keeps a "Book"
  if (stream.size() < 8 || U16(reinterpret_cast<const uint8_t*>(stream.data())) != kBof ||
      U16(reinterpret_cast<const uint8_t*>(stream.data()) + 4) != 0x0600)
    return BiffRead::NotBiff8;
  Workbook book;
  ReadGlobals(stream, book);
  if (book.firstSheet < 0 || static_cast<size_t>(book.firstSheet) >= stream.size())
    throw BiffError{"the workbook has no worksheet"};
  std::vector<SheetCell> cells;
  std::vector<std::string> texts;
  ReadSheet(stream, book, cells, texts);
  std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  TableBuilder builder(ioReport, false);
  builder.SetInputBytes(iSize);
  for (size_t i = 0; i < cells.size();) {
    const uint32_t row = cells[i].row;
    builder.BeginRow(static_cast<int>(row) + 1);
    for (; i < cells.size() && cells[i].row == row; ++i) {
      const SheetCell& c = cells[i];
      const int column = static_cast<int>(c.column) + 1;
      const std::string name = CellName(c.row, c.column);
      if (c.kind == 0) {
        builder.AddNumber(column, c.value);
        continue;
      }
      if (c.kind == 3) {
        builder.AddNonNumber(column, NonNumber::Boolean, c.value != 0 ? "TRUE" : "FALSE", name);
        continue;
      }
      if (c.kind == 4) {
        builder.AddNonNumber(column, NonNumber::Error, ErrorText(static_cast<uint8_t>(c.value)),
                             name);
        continue;
      }
      if (c.kind == 5) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", c.value);
        builder.AddNonNumber(column, NonNumber::Date, text, name);
        continue;
      }
      if (c.kind == 1 && c.index >= book.strings.size())
        throw BiffError{"cell " + name + " refers to a shared string that does not exist"};
      const std::string& text = c.kind == 1 ? book.strings[c.index] : texts[c.index];
      double value;
      const NumberRead read = ReadNumber(text, false, value);
      if (read == NumberRead::Number)
        builder.AddNumber(column, value, text);
      else if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        builder.AddEmpty(column);
      else if (read == NumberRead::OutOfRange)
        builder.AddOutOfRange(column, text, name);
      else
        builder.AddText(column, text, name);
    }
    if (!builder.EndRow()) break;
  }
  return builder.Finish(oData) ? BiffRead::Read : BiffRead::Failed;
} catch (const BiffError& e) {
  oData = TableData();
  ioReport.Add(ZORSimTableMessage::Fatal, 0, 0, "corrupt workbook: " + e.text);
  return BiffRead::Failed;
}

}  // namespace ZORSimTableImport
