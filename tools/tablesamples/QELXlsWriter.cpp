// A small .xls (BIFF8 in a compound file) writer for tests.
#include "QELXlsWriter.h"

#include <cstring>
#include <fstream>

namespace {

// Appends the low 16 bits, low byte first, so 0x0809 goes out as 09 08. Higher bits are dropped
// without notice, so callers keep counts and indexes below 65536.
void Put16(std::string& ioBytes, uint32_t iValue) {
  ioBytes += static_cast<char>(iValue & 0xFF);
  ioBytes += static_cast<char>((iValue >> 8) & 0xFF);
}
void Put32(std::string& ioBytes, uint32_t iValue) {
  Put16(ioBytes, iValue & 0xFFFF);
  Put16(ioBytes, iValue >> 16);
}
// Copies the double's bytes as they lie in memory, so the file's low-byte-first order relies on a
// little-endian machine.
void PutDouble(std::string& ioBytes, double iValue) {
  char bytes[8];
  std::memcpy(bytes, &iValue, 8);
  ioBytes.append(bytes, 8);
}
// The length field counts iData alone, not the four bytes of type and length before it. Nothing is
// split here: WorkbookStream cuts the shared strings to kMaxRecord itself before calling.
void Record(std::string& ioStream, uint16_t iType, const std::string& iData) {
  Put16(ioStream, iType);
  Put16(ioStream, static_cast<uint32_t>(iData.size()));
  ioStream += iData;
}

// UTF-8 to UTF-16 code units.
std::vector<uint16_t> Utf16(const std::string& iUtf8) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < iUtf8.size();) {
    const unsigned char c = static_cast<unsigned char>(iUtf8[i]);
    uint32_t code = c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 bits for 1, 2 or 3 following
    // bytes. For C3 A9, 0xC3 & 0x1F gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    if (more) code = c & (0x3F >> more);
    for (++i; more > 0 && i < iUtf8.size(); --more, ++i)
      code = (code << 6) | (static_cast<unsigned char>(iUtf8[i]) & 0x3F);
    if (code >= 0x10000) {
      // Codes past 16 bits become a surrogate pair. U+1F600 leaves 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      code -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(code));
    }
  }
  return out;
}

// An XLUnicodeString of two-byte characters.
std::string WideString(const std::string& iUtf8) {
  const std::vector<uint16_t> units = Utf16(iUtf8);
  std::string out;
  // The count is in UTF-16 units, not bytes or characters, so a surrogate pair counts as two.
  Put16(out, static_cast<uint32_t>(units.size()));
  out += '\x01';
  for (uint16_t u : units) Put16(out, u);
  return out;
}

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kXf = 0x00E0;
constexpr size_t kMaxRecord = 8224;

std::string Bof(uint16_t iKind) {
  std::string data;
  Put16(data, 0x0600);
  Put16(data, iKind);
  Put16(data, 0x0DBB);
  Put16(data, 0x07CC);
  Put32(data, 0);
  Put32(data, 0x06);
  return data;
}

}  // namespace

void QELXlsWriter::BeginRow(int iRow) {
  // A negative row means the one after the last. As _row starts at -1, a first call without an
  // argument gives row 0, and after BeginRow(4) the next is 5.
  _row = iRow >= 0 ? iRow : _row + 1;
  _column = 0;
}

// Puts the row and column in front of the data, then moves on one column. BeginRow has to come
// first, since _row is -1 until then. The data passed in starts with the style index, 0 or 1.
void QELXlsWriter::Cell(uint16_t iType, const std::string& iData) {
  std::string data;
  Put16(data, static_cast<uint32_t>(_row));
  Put16(data, static_cast<uint32_t>(_column++));
  data += iData;
  Record(_cells, iType, data);
}

void QELXlsWriter::Number(double iValue) {
  std::string data;
  Put16(data, 0);
  PutDouble(data, iValue);
  Cell(0x0203, data);
}

void QELXlsWriter::Rk(int32_t iValue) {
  std::string data;
  Put16(data, 0);
  // The integer sits in the upper 30 bits and bit 1 marks it as an integer, so 5 is stored as 22.
  // Values must lie between -2^29 and 2^29 - 1, or their top bits are lost.
  Put32(data, (static_cast<uint32_t>(iValue) << 2) | 2);
  Cell(0x027E, data);
}

void QELXlsWriter::SharedString(const std::string& iUtf8) {
  std::string data;
  Put16(data, 0);
  // The index is the list size before the push, so this line must stay ahead of push_back. Equal
  // strings are not merged; each call adds its own entry.
  Put32(data, static_cast<uint32_t>(_strings.size()));
  _strings.push_back(iUtf8);
  Cell(0x00FD, data);
}

void QELXlsWriter::Label(const std::string& iLatin1) {
  std::string data;
  Put16(data, 0);
  Put16(data, static_cast<uint32_t>(iLatin1.size()));
  data += '\0';
  data += iLatin1;
  Cell(0x0204, data);
}

void QELXlsWriter::Boolean(bool iValue) {
  std::string data;
  Put16(data, 0);
  data += static_cast<char>(iValue);
  data += '\0';
  Cell(0x0205, data);
}

void QELXlsWriter::Error(uint8_t iCode) {
  std::string data;
  Put16(data, 0);
  data += static_cast<char>(iCode);
  // Booleans and errors share one record type, and this last byte tells them apart: 0 for a
  // boolean, 1 for an error.
  data += '\x01';
  Cell(0x0205, data);
}

void QELXlsWriter::Date(double iSerial) {
  std::string data;
  Put16(data, 1);  // the style showing a date
  PutDouble(data, iSerial);
  Cell(0x0203, data);
}

// iResult must hold eight bytes: either a double or, when the last two are 0xFF, a tagged result
// whose first byte gives the kind: 0 text, 1 boolean, 2 error.
void QELXlsWriter::FormulaRecord(const uint8_t iResult[8]) {
  std::string data;
  Put16(data, 0);
  data.append(reinterpret_cast<const char*>(iResult), 8);
  Put16(data, 0);  // options
  Put32(data, 0);
  // The formula "=1" as parsed tokens (an integer token); readers take the cached result.
  Put16(data, 3);
  data += '\x1E';
  Put16(data, 1);
  Cell(0x0006, data);
}

void QELXlsWriter::Formula(double iCached) {
  uint8_t result[8];
  std::memcpy(result, &iCached, 8);
  FormulaRecord(result);
}

void QELXlsWriter::FormulaText(const std::string& iCachedUtf8) {
  const uint8_t result[8] = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  FormulaRecord(result);
  // The tagged result has no room for the text, so it follows in a record of its own. That record
  // must come directly after the formula, and it goes through Record rather than Cell because it
  // has no position and takes no column.
  Record(_cells, 0x0207, WideString(iCachedUtf8));
}

void QELXlsWriter::FormulaBoolean(bool iCached) {
  const uint8_t result[8] = {1, 0, static_cast<uint8_t>(iCached), 0, 0, 0, 0xFF, 0xFF};
  FormulaRecord(result);
}

void QELXlsWriter::FormulaError(uint8_t iCode) {
  const uint8_t result[8] = {2, 0, iCode, 0, 0, 0, 0xFF, 0xFF};
  FormulaRecord(result);
}

void QELXlsWriter::Skip() {
  // Writes no record, so the cell is simply absent and the next one lands a column further on.
  ++_column;
}

std::string QELXlsWriter::WorkbookStream() const {
  std::string globals;
  Record(globals, kBof, Bof(0x0005));
  // Style 0 plain, style 1 built-in format 14 (a date).
  for (uint16_t format : {0, 14}) {
    std::string xf;
    Put16(xf, 0);
    Put16(xf, format);
    xf.append(16, '\0');
    Record(globals, kXf, xf);
  }
  // The four bytes skipped are the record's type and length; the position is the first field of
  // its data. It is written as 0 now because the size of the globals is not yet known.
  const size_t sheetPosition = globals.size() + 4;  // BOUNDSHEET's position field, patched
  std::string sheet;
  Put32(sheet, 0);
  sheet += '\0';
  sheet += '\0';
  sheet += '\x05';
  sheet += '\0';
  sheet += "Table";
  Record(globals, 0x0085, sheet);
  // The shared strings, in parts of at most kMaxRecord bytes; characters that go on in the next
  // part are preceded there by their option byte.
  std::vector<std::string> parts(1);
  Put32(parts[0], static_cast<uint32_t>(_strings.size()));
  Put32(parts[0], static_cast<uint32_t>(_strings.size()));
  for (const std::string& s : _strings) {
    const std::vector<uint16_t> units = Utf16(s);
    // Five bytes are the length, the option byte and one character, so a string's header is never
    // cut and never parted from its first character.
    if (parts.back().size() + 5 > kMaxRecord) parts.emplace_back();
    Put16(parts.back(), static_cast<uint32_t>(units.size()));
    parts.back() += '\x01';
    for (uint16_t u : units) {
      // With 8224 bytes per part, a first string of 5000 units puts 4106 in the first part, after
      // 8 bytes of counts and 3 of header. The other 894 follow in a CONTINUE record of 1789
      // bytes.
      if (parts.back().size() + 2 > kMaxRecord) {
        parts.emplace_back();
        parts.back() += '\x01';
      }
      Put16(parts.back(), u);
    }
  }
  Record(globals, 0x00FC, parts[0]);
  for (size_t p = 1; p < parts.size(); ++p) Record(globals, kContinue, parts[p]);
  Record(globals, kEof, "");
  const uint32_t position = static_cast<uint32_t>(globals.size());
  // The worksheet's BOF comes right after the globals, so their final size is its offset. Patching
  // in place keeps that size unchanged.
  for (int i = 0; i < 4; ++i) globals[sheetPosition + i] = static_cast<char>(position >> (8 * i));
  std::string stream = globals;
  Record(stream, kBof, Bof(0x0010));
  stream += _cells;
  Record(stream, kEof, "");
  if (stream.size() < 4096) stream.resize(4096, '\0');  // held in sectors, not the mini stream
  return stream;
}

std::string QELXlsWriter::Bytes() const {
  constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
  std::string stream = WorkbookStream();
  // Taken before the padding to whole sectors, since the directory entry records this length.
  const uint32_t streamSize = static_cast<uint32_t>(stream.size());
  stream.resize((stream.size() + 511) / 512 * 512, '\0');
  const uint32_t streamSectors = static_cast<uint32_t>(stream.size() / 512);
  // Sectors: the allocation table (f sectors), the directory, then the stream.
  uint32_t fat = 1;
  while (fat * 128 < fat + 1 + streamSectors) ++fat;
  std::vector<uint32_t> table(fat * 128, kFree);
  for (uint32_t s = 0; s < fat; ++s) table[s] = kFatSector;
  table[fat] = kEnd;
  // Chains each stream sector to the next. The smallest stream, 4096 bytes, has 8 sectors: with
  // one table sector and the directory in sector 1, entries 2 to 8 point to 3 to 9 and entry 9
  // ends the chain.
  for (uint32_t s = 0; s < streamSectors; ++s)
    table[fat + 1 + s] = s + 1 < streamSectors ? fat + 2 + s : kEnd;
  std::string header;
  header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header.append(16, '\0');
  Put16(header, 0x003E);
  Put16(header, 0x0003);
  Put16(header, 0xFFFE);
  Put16(header, 9);
  Put16(header, 6);
  header.append(6, '\0');
  Put32(header, 0);
  Put32(header, fat);
  Put32(header, fat);  // the directory
  Put32(header, 0);
  Put32(header, 4096);
  Put32(header, kEnd);
  Put32(header, 0);
  Put32(header, kEnd);
  Put32(header, 0);
  // The table occupies sectors 0 to fat - 1, so each used slot holds its own index. These 109
  // slots bring the header to exactly 512 bytes.
  for (uint32_t i = 0; i < 109; ++i) Put32(header, i < fat ? i : kFree);
  std::string out = header;
  for (uint32_t v : table) Put32(out, v);
  auto entry = [](const std::string& iName, uint8_t iType, uint32_t iChild, uint32_t iStart,
                  uint32_t iSize) {
    std::string e;
    for (char c : iName) Put16(e, static_cast<unsigned char>(c));
    Put16(e, 0);
    e.resize(64, '\0');
    // The name length is in bytes and includes the closing zero: 18 for "Workbook".
    Put16(e, static_cast<uint32_t>(2 * (iName.size() + 1)));
    e += static_cast<char>(iType);
    e += '\x01';  // black
    Put32(e, kFree);
    Put32(e, kFree);
    Put32(e, iChild);
    e.append(16 + 4 + 16, '\0');
    Put32(e, iStart);
    Put32(e, iSize);
    Put32(e, 0);
    return e;
  };
  // The root's child is entry 1, the workbook below. It has no start sector because there is no
  // mini stream.
  out += entry("Root Entry", 5, 1, kEnd, 0);
  out += entry("Workbook", 2, kFree, fat + 1, streamSize);
  // Two blank entries fill the directory's sector of four, so the stream begins at sector fat + 1
  // as its entry says.
  out.append(2 * 128, '\0');
  out += stream;
  return out;
}

bool QELXlsWriter::Save(const std::string& iPath) const {
  std::ofstream out(iPath, std::ios::binary);
  const std::string bytes = Bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state that write does not clear, so one test here
  // covers opening and writing.
  return static_cast<bool>(out);
}
