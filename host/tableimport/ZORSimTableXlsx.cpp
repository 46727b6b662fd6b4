// Table importer: .xlsx workbooks, the first worksheet.
//
// .xlsx workbooks, the archive read with libzip and each part streamed through expat; the first
// worksheet found through the workbook's relationships.
#include <expat.h>
#include <sys/stat.h>
#include <zip.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

// A failure of the archive or of one of its parts, told as a fatal message.
struct XlsxError {
  // Goes behind "corrupt workbook: " in the message ReadArchive reports.
  std::string text;
};

// The parser is created with '|' as namespace separator, so names arrive as "uri|row"; the part
// after the last bar is the local name. A name without a namespace has no bar and is returned
// whole.
std::string_view LocalName(const XML_Char* iName) {
  std::string_view n(iName);
  const size_t bar = n.rfind('|');
  return bar == std::string_view::npos ? n : n.substr(bar + 1);
}

// Expat passes names and values in turn, ended by a null. Matching the local name finds an
// attribute whatever its prefix, so "id" finds r:id. The value belongs to expat and must be copied
// to outlast the handler call.
const char* Attribute(const XML_Char** iAtts, std::string_view iLocal) {
  for (int i = 0; iAtts[i]; i += 2)
    if (LocalName(iAtts[i]) == iLocal) return iAtts[i + 1];
  return nullptr;
}

// Receives the events of one XML part.
// A handler stops the parser to fail (failure set) or because it has read enough (done).
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view iName, const XML_Char** iAtts) = 0;
  virtual void End(std::string_view) {}
  virtual void Text(const XML_Char*, int) {}
  // The bytes of the part inflated so far, told before they are parsed.
  virtual void Inflated(size_t) {}
  // Stops for good (not resumable): XML_Parse then returns an error, which Archive::Parse throws
  // with this text. Expat may still deliver an event or two after a stop, so a handler must bear
  // them.
  void Fail(std::string iText) {
    failure = std::move(iText);
    XML_StopParser(parser, XML_FALSE);
  }
  // Ends the parse early without an error: XML_Parse fails as it does after Fail, but
  // Archive::Parse looks at done first and returns normally.
  void Done() {
    done = true;
    XML_StopParser(parser, XML_FALSE);
  }
  // Set by Archive::Parse, which also frees the parser when it returns; Fail and Done may be
  // called only from within the parser's events.
  XML_Parser parser = nullptr;
  std::string failure;
  bool done = false;
};

// iBytes: the size of the archive, a bound on any entry's compressed bytes.
class Archive {
 public:
  // Takes over iZip: the destructor closes it without writing anything back. A copy would close it
  // twice, hence no copying.
  Archive(zip_t* iZip, size_t iBytes) : _zip(iZip), _bytes(iBytes) {}
  ~Archive() { zip_discard(_zip); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Lets a caller pass over an optional part; Parse throws for a missing one.
  bool Has(const std::string& iPart) const { return zip_name_locate(_zip, iPart.c_str(), 0) >= 0; }
  // Streams a part through expat; throws XlsxError.
  void Parse(const std::string& iPart, size_t iLimit, XmlHandler& ioHandler) const;

 private:
  zip_int64_t Check(const std::string& iPart, size_t iLimit, zip_stat_t& oStat) const;
  zip_t* _zip;
  size_t _bytes;
};

// The declared sizes refuse an entry early; the bytes inflated are judged again as they come.
zip_int64_t Archive::Check(const std::string& iPart, size_t iLimit, zip_stat_t& st) const {
  const zip_int64_t index = zip_name_locate(_zip, iPart.c_str(), 0);
  if (index < 0) throw XlsxError{"the workbook lacks its part " + iPart};
  zip_stat_init(&st);
  // libzip marks in valid which fields it filled in; both sizes are needed for the limits below.
  if (zip_stat_index(_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      !(st.valid & ZIP_STAT_COMP_SIZE))
    throw XlsxError{"the archive entry " + iPart + " cannot be read"};
  if (st.size > iLimit)
    throw XlsxError{"the archive entry " + iPart + " is too large (" + std::to_string(st.size) +
                    " bytes uncompressed)"};
  // Small entries are spared, since short repetitive parts compress very well. Above 1 MiB,
  // 2,000,000 bytes from 5,000 (ratio 400) are refused, while from 20,000 (ratio 100) they pass.
  if (st.size > kRatioCheckFrom &&
      static_cast<double>(st.size) > kMaxCompressionRatio * static_cast<double>(st.comp_size))
    throw XlsxError{"the archive entry " + iPart + " is compressed beyond any plausible ratio"};
  return index;
}

// Together with FileCloser, frees the parser and the entry also when an XlsxError leaves
// Archive::Parse.
struct ParserDeleter {
  void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Document type declarations (and with them every entity definition) are refused: no part of a
// workbook has one, and refusing them rules out entity expansion and external entities.
void XMLCALL RefuseDoctype(void* iData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  // The callbacks receive the parser itself (XML_UseParserAsHandlerArg), so the handler is fetched
  // from its user data.
  static_cast<XmlHandler*>(XML_GetUserData(static_cast<XML_Parser>(iData)))
      ->Fail("document type declarations are refused");
}

void Archive::Parse(const std::string& iPart, size_t iLimit, XmlHandler& ioHandler) const {
  zip_stat_t st;
  const zip_int64_t index = Check(iPart, iLimit, st);
  // The compressed size is only what the entry declares. Capped by the size of the whole archive,
  // an inflated claim cannot raise the number of bytes the ratio allows.
  const double compressed = static_cast<double>(std::min<zip_uint64_t>(st.comp_size, _bytes));
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(_zip, index, 0));
  if (!file) throw XlsxError{"the archive entry " + iPart + " cannot be opened"};
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS(nullptr, '|'));
  XML_Parser p = parser.get();
  ioHandler.parser = p;
  XML_SetUserData(p, &ioHandler);
  XML_UseParserAsHandlerArg(p);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetStartDoctypeDeclHandler(p, RefuseDoctype);
  XML_SetElementHandler(
      p,
      [](void* d, const XML_Char* n, const XML_Char** a) {
        static_cast<XmlHandler*>(XML_GetUserData(static_cast<XML_Parser>(d)))
            ->Start(LocalName(n), a);
      },
      [](void* d, const XML_Char* n) {
        static_cast<XmlHandler*>(XML_GetUserData(static_cast<XML_Parser>(d)))->End(LocalName(n));
      });
  XML_SetCharacterDataHandler(p, [](void* d, const XML_Char* s, int len) {
    static_cast<XmlHandler*>(XML_GetUserData(static_cast<XML_Parser>(d)))->Text(s, len);
  });
  size_t total = 0;
  // The buffer's size also keeps n within the int that XML_Parse takes.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0) throw XlsxError{"the archive entry " + iPart + " is corrupt"};
    // The limits are judged before the bytes are parsed, so an entry that declared too small a
    // size is stopped within one buffer of the limit.
    total += static_cast<size_t>(n);
    if (total > iLimit) throw XlsxError{"the archive entry " + iPart + " is too large"};
    if (total > kRatioCheckFrom && static_cast<double>(total) > kMaxCompressionRatio * compressed)
      throw XlsxError{"the archive entry " + iPart + " is compressed beyond any plausible ratio"};
    // Told before parsing, so that the builder's budget already counts the bytes of the rows about
    // to arrive.
    ioHandler.Inflated(total);
    // An empty read is the end of the entry. Expat must still be told so with a last call, as only
    // then does it report a document that breaks off with elements open.
    const bool last = n == 0;
    if (XML_Parse(p, buffer.data(), static_cast<int>(n), last) != XML_STATUS_OK) {
      if (ioHandler.done) return;
      // A handler's own reason comes first, because after a stop expat itself only knows that
      // parsing was aborted.
      throw XlsxError{
          iPart + ":" + std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
          (!ioHandler.failure.empty() ? ioHandler.failure : XML_ErrorString(XML_GetErrorCode(p)))};
    }
    if (last) return;
  }
}

// ---------------------------------------------------------------------------------------------
// Part names: a relationship target resolved against the folder of the part that holds it.
std::string Folder(const std::string& iPart) {
  // Keeps the slash at the end, so that a name can be appended directly: "xl/workbook.xml" gives
  // "xl/", and a part at the top gives an empty string.
  const size_t slash = iPart.rfind('/');
  return slash == std::string::npos ? std::string() : iPart.substr(0, slash + 1);
}

std::string Resolve(const std::string& iFolder, const std::string& iTarget) {
  // A target starting with '/' counts from the archive's root, any other from iFolder. With "xl/",
  // both "/xl/worksheets/sheet1.xml" and "../xl/./worksheets/sheet1.xml" become
  // "xl/worksheets/sheet1.xml".
  const std::string joined =
      !iTarget.empty() && iTarget[0] == '/' ? iTarget.substr(1) : iFolder + iTarget;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string piece = joined.substr(start, end - start);
    if (piece == "..") {
      // A ".." at the root is dropped, so the result never starts above it.
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& piece : parts) out += (out.empty() ? "" : "/") + piece;
  return out;
}

// The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels".
std::string RelationshipsOf(const std::string& iPart) {
  const std::string folder = Folder(iPart);
  return folder + "_rels/" + iPart.substr(folder.size()) + ".rels";
}

// The targets of a relationships part, by id and by type (the last segment of the type URI).
class Relationships : public XmlHandler {
 public:
  void Start(std::string_view iName, const XML_Char** iAtts) override {
    if (iName != "Relationship") return;
    const char* id = Attribute(iAtts, "Id");
    const char* type = Attribute(iAtts, "Type");
    const char* target = Attribute(iAtts, "Target");
    // An entry lacking one of the three is passed over; it matters only if it was the one looked
    // for, which then counts as absent.
    if (!id || !type || !target) return;
    std::string_view t(type);
    const size_t slash = t.rfind('/');
    // Keeping only the last segment makes the type match whichever namespace the file's flavor of
    // the format uses; a type without a slash is kept whole.
    entries.push_back({id, std::string(t.substr(slash == t.npos ? 0 : slash + 1)), target});
  }
  // The first match wins. The pointer leads into entries, so it holds only while this object lives
  // and parses nothing more.
  const std::string* ByType(std::string_view iType) const {
    for (const Entry& e : entries)
      if (e.type == iType) return &e.target;
    return nullptr;
  }
  const std::string* ById(std::string_view iId) const {
    for (const Entry& e : entries)
      if (e.id == iId) return &e.target;
    return nullptr;
  }

 private:
  struct Entry {
    std::string id, type, target;
  };
  std::vector<Entry> entries;
};

// The relationship id of the workbook's first sheet.
class Workbook : public XmlHandler {
 public:
  void Start(std::string_view iName, const XML_Char** iAtts) override {
    // First in document order. A sheet without a relationship id leaves firstSheet empty, so the
    // next one is taken.
    if (iName != "sheet" || !firstSheet.empty()) return;
    if (const char* id = Attribute(iAtts, "id")) firstSheet = id;
  }
  std::string firstSheet;
};

// Text of a cell as it streams by: past kMaxCellBytes only the one byte that tells so is kept.
void Collect(std::string& ioText, const XML_Char* s, int len) {
  // Also keeps the subtraction below from wrapping. With 32760 bytes held and 20 arriving, 8 are
  // added, and the size of 32768 marks the text as too long.
  if (ioText.size() > kMaxCellBytes) return;
  ioText.append(s, std::min(static_cast<size_t>(len), kMaxCellBytes + 1 - ioText.size()));
}

// The shared strings: the text of each item, phonetic runs left out.
class SharedStrings : public XmlHandler {
 public:
  void Start(std::string_view iName, const XML_Char**) override {
    // Every item gets an entry, even one without text, because cells refer to the strings by
    // position. The several t elements of a formatted text all append to the same entry.
    if (iName == "si")
      strings.emplace_back();
    else if (iName == "rPh")
      ++_phonetic;
    else if (iName == "t")
      _inText = !strings.empty() && _phonetic == 0;
  }
  void End(std::string_view iName) override {
    if (iName == "rPh")
      --_phonetic;
    else if (iName == "t")
      _inText = false;
  }
  void Text(const XML_Char* s, int len) override {
    if (_inText) Collect(strings.back(), s, len);
  }
  std::vector<std::string> strings;

 private:
  int _phonetic = 0;
  bool _inText = false;
};

// Which cell styles show a date or time: the number format of each style (cellXfs), a date
// format being a built-in one of dates and times or a format code with date or time fields.
class Styles : public XmlHandler {
 public:
  void Start(std::string_view iName, const XML_Char** iAtts) override {
    if (iName == "numFmt") {
      const char* id = Attribute(iAtts, "numFmtId");
      const char* code = Attribute(iAtts, "formatCode");
      // An xf is judged as it arrives, so the formats of the file must have come before cellXfs.
      if (id && code) _dateFormats.push_back({std::atoi(id), IsDateFormatCode(code)});
    } else if (iName == "cellXfs") {
      _inCellXfs = true;
    } else if (iName == "xf" && _inCellXfs) {
      const char* id = Attribute(iAtts, "numFmtId");
      // A style without a format still takes its place, or all later style numbers would shift.
      dates.push_back(id && IsDateFormat(std::atoi(id)));
    }
  }
  void End(std::string_view iName) override {
    if (iName == "cellXfs") _inCellXfs = false;
  }
  // A cell without a style, or with a number outside the list, is not taken for a date.
  bool IsDate(const char* iStyle) const {
    if (!iStyle) return false;
    const long s = std::atol(iStyle);
    return s >= 0 && static_cast<size_t>(s) < dates.size() && dates[s];
  }
  std::vector<bool> dates;  // per cell style

 private:
  bool IsDateFormat(int iId) const {
    // A format the file defines itself goes before the built-in meaning of the same id.
    for (const auto& [id, date] : _dateFormats)
      if (id == iId) return date;
    return IsBuiltInDateFormat(iId);
  }
  std::vector<std::pair<int, bool>> _dateFormats;
  bool _inCellXfs = false;
};

// ---------------------------------------------------------------------------------------------
// The worksheet's rows fed to the builder as they stream by.
class Sheet : public XmlHandler {
 public:
  // Strings and styles are held by reference: both must be completely read before the sheet is
  // parsed, and must outlive this object.
  Sheet(TableBuilder& ioBuilder, const std::vector<std::string>& iStrings, const Styles& iStyles)
      : _builder(ioBuilder), _strings(iStrings), _styles(iStyles) {}
  void Start(std::string_view iName, const XML_Char** iAtts) override;
  void End(std::string_view iName) override;
  void Text(const XML_Char* s, int len) override {
    if (_collect) Collect(_text, s, len);
  }
  void Inflated(size_t iBytes) override { _builder.SetInputBytes(iBytes); }
  // Set once the sheet has failed or has read enough; Start and End then ignore the events expat
  // may still deliver.
  bool stopped = false;

 private:
  void EndCell();
  static int ColumnOf(const char* iReference);

  TableBuilder& _builder;
  const std::vector<std::string>& _strings;
  const Styles& _styles;
  bool _date = false;  // the cell's style shows a date or time
  bool _inRow = false, _inCell = false, _inInline = false, _collect = false, _hasValue = false;
  long long _row = 0;  // never beyond INT_MAX
  // Column of the latest cell in the row, 1-based; 0 before the first one.
  int _column = 0;
  // Room for the longest cell type of the format, "inlineStr"; a longer one is cut and matches
  // none of the types tested.
  char _type[12] = {};
  std::string _text, _reference;
};

// Reads the letters up to the first other character: "AB7" gives 1 * 26 + 2 = 28. Without letters
// the result is 0, which Start takes as no position given. The cap keeps a long run of letters
// from overflowing, and still lies far beyond kMaxColumns.
int Sheet::ColumnOf(const char* iReference) {
  int column = 0;
  for (const char* p = iReference; *p; ++p) {
    const char c = *p;
    if (c >= 'A' && c <= 'Z')
      column = column * 26 + (c - 'A' + 1);
    else if (c >= 'a' && c <= 'z')
      column = column * 26 + (c - 'a' + 1);
    else
      break;
    if (column > 1 << 20) return 1 << 20;
  }
  return column;
}

void Sheet::Start(std::string_view iName, const XML_Char** iAtts) {
  if (stopped) return;
  if (iName == "row") {
    // Rows go on from the previous one, or from the number r gives when it is larger.
    long long row = _row + 1;
    const char* r = Attribute(iAtts, "r");
    if (r) {
      long long given = 0;
      const auto [end, ec] = std::from_chars(r, r + std::strlen(r), given);
      // A number too large even for long long is raised to the maximum, so that the range check
      // below refuses it; a hugely negative one stays 0 and is ignored.
      if (ec == std::errc::result_out_of_range && *r != '-') given = LLONG_MAX;
      // Row numbers only ever rise: after row 5, r="9" gives 9, while r="3" or an unreadable r
      // gives 6. Clearing r makes the message below show the counted row instead.
      if (end != r && given > row)
        row = given;
      else
        r = nullptr;
    }
    if (row > INT_MAX) {
      stopped = true;
      return Fail("row " + (r ? std::string(r).substr(0, 24) : std::to_string(row)) +
                  " is out of range: rows are numbered up to " + std::to_string(INT_MAX));
    }
    _row = row;
    _column = 0;
    _inRow = true;
    _builder.BeginRow(static_cast<int>(_row));
  } else if (iName == "c" && _inRow) {
    const char* r = Attribute(iAtts, "r");
    const int column = r ? ColumnOf(r) : 0;
    // Columns rise within a row in the same way: after C, a cell without a reference, or with one
    // at C or before, goes to column 4.
    _column = column > _column ? column : _column + 1;
    const char* t = Attribute(iAtts, "t");
    // A cell without a type is a number.
    std::snprintf(_type, sizeof _type, "%s", t ? t : "n");
    _date = _styles.IsDate(Attribute(iAtts, "s"));
    _reference = r ? r : "";
    _text.clear();
    _inCell = true;
    _hasValue = false;
  } else if (_inCell && (iName == "v" || (iName == "t" && _inInline))) {
    _collect = true;
    _hasValue = true;
  } else if (_inCell && iName == "is") {
    _inInline = true;
  }
}

void Sheet::End(std::string_view iName) {
  if (stopped) return;
  if (iName == "v" || iName == "t") {
    _collect = false;
  } else if (iName == "is") {
    _inInline = false;
  } else if (iName == "c" && _inCell) {
    EndCell();
    _inCell = false;
  } else if (iName == "row" && _inRow) {
    _inRow = false;
    // The builder has had enough: Done ends the parse without an exception, and its Finish then
    // decides the outcome.
    if (!_builder.EndRow()) {
      stopped = true;
      Done();
    }
  }
}

void Sheet::EndCell() {
  const std::string_view type(_type);
  // A cell may carry only a style, with neither v nor t.
  if (!_hasValue) return _builder.AddEmpty(_column);
  std::string_view text = _text;
  // For this type the value is a position in the shared strings. One without digits, or past the
  // end of the list, fails the whole workbook rather than one column.
  if (type == "s") {
    char* end = nullptr;
    const unsigned long index = std::strtoul(_text.c_str(), &end, 10);
    if (end == _text.c_str() || index >= _strings.size()) {
      stopped = true;
      return Fail("cell " + _reference + " refers to a shared string that does not exist");
    }
    text = _strings[index];
  }
  // Booleans, errors and dates are sorted out before any number is read, or a boolean's "1" would
  // enter its column as the number 1.
  if (type == "b")
    return _builder.AddNonNumber(_column, NonNumber::Boolean, text == "0" ? "FALSE" : "TRUE",
                                 _reference);
  if (type == "e") return _builder.AddNonNumber(_column, NonNumber::Error, text, _reference);
  if (type == "d") return _builder.AddNonNumber(_column, NonNumber::Date, text, _reference);
  double value;
  const NumberRead read = ReadNumber(text, false, value);
  // The style matters only for plain numbers: 45000 in a cell with a date format is a date, while
  // a string "45000" in the same style is the number.
  if (read == NumberRead::Number && type == "n" && _date)
    _builder.AddNonNumber(_column, NonNumber::Date, text, _reference);
  else if (read == NumberRead::Number)
    _builder.AddNumber(_column, value, text);
  else if (read == NumberRead::OutOfRange)
    _builder.AddOutOfRange(_column, text, _reference);
  else if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    _builder.AddEmpty(_column);
  else
    _builder.AddText(_column, text, _reference);
}

// ---------------------------------------------------------------------------------------------
std::string FirstSheetOf(const Archive& iArchive, std::string& oStringsPart,
                         std::string& oStylesPart) {
  // Follows the chain from the archive's root relationships to the workbook, to its first sheet's
  // id, and through the workbook's own relationships to that sheet's part. A missing link throws.
  Relationships root;
  iArchive.Parse("_rels/.rels", kMaxPartBytes, root);
  const std::string* workbookTarget = root.ByType("officeDocument");
  if (!workbookTarget) throw XlsxError{"the archive names no workbook"};
  const std::string workbookPart = Resolve("", *workbookTarget);
  Workbook workbook;
  iArchive.Parse(workbookPart, kMaxPartBytes, workbook);
  if (workbook.firstSheet.empty()) throw XlsxError{"the workbook has no worksheet"};
  Relationships rels;
  iArchive.Parse(RelationshipsOf(workbookPart), kMaxPartBytes, rels);
  const std::string* sheetTarget = rels.ById(workbook.firstSheet);
  if (!sheetTarget) throw XlsxError{"the workbook's first sheet has no part"};
  // Strings and styles are optional: an empty part name tells ReadArchive that the workbook has
  // none.
  const std::string* strings = rels.ByType("sharedStrings");
  oStringsPart = strings ? Resolve(Folder(workbookPart), *strings) : std::string();
  const std::string* styles = rels.ByType("styles");
  oStylesPart = styles ? Resolve(Folder(workbookPart), *styles) : std::string();
  return Resolve(Folder(workbookPart), *sheetTarget);
}

bool ReadArchive(zip_t* iZip, size_t iBytes, Report& ioReport, TableData& oData) {
  // Owns iZip from here on, so that every return below closes it.
  Archive archive(iZip, iBytes);
  TableBuilder builder(ioReport, false);
  try {
    std::string stringsPart, stylesPart;
    const std::string sheetPart = FirstSheetOf(archive, stringsPart, stylesPart);
    // Strings and styles are read first, because the sheet resolves each cell as it streams by and
    // cannot come back to it.
    SharedStrings strings;
    if (!stringsPart.empty() && archive.Has(stringsPart))
      archive.Parse(stringsPart, kMaxPartBytes, strings);
    Styles styles;
    if (!stylesPart.empty() && archive.Has(stylesPart))
      archive.Parse(stylesPart, kMaxPartBytes, styles);
    Sheet sheet(builder, strings.strings, styles);
    archive.Parse(sheetPart, kMaxSheetBytes, sheet);
  } catch (const XlsxError& e) {
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0, "corrupt workbook: " + e.text);
    // Drops whatever was filled in, so that a failed read leaves an empty table.
    oData = TableData();
    return false;
  } catch (const std::bad_alloc&) {
    ioReport.Add(ZORSimTableMessage::Error, 0, 0, "the file needs more memory than is available");
    oData = TableData();
    return false;
  }
  return builder.Finish(oData);
}

std::string ZipErrorText(zip_error_t& ioError) {
  // The text is copied first, as it may belong to the error that the next call releases.
  std::string text = zip_error_strerror(&ioError);
  zip_error_fini(&ioError);
  return text;
}

}  // namespace

bool ReadXlsxFile(const std::string& iPath, Report& ioReport, TableData& oData) {
  int code = 0;
  zip_t* zip = zip_open(iPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0,
                 "not a readable .xlsx workbook: " + ZipErrorText(error));
    return false;
  }
  struct stat st;
  // When the size is unknown, SIZE_MAX leaves the entries' declared compressed sizes uncapped.
  const size_t bytes = stat(iPath.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : SIZE_MAX;
  return ReadArchive(zip, bytes, ioReport, oData);
}

bool ReadXlsxBytes(const void* iBytes, std::size_t iSize, Report& ioReport, TableData& oData) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It is not copied either, so iBytes must stay valid
  // until ReadArchive returns.
  zip_source_t* source = zip_source_buffer_create(iBytes, iSize, 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!zip) {
    // The archive takes over the source only when opening succeeds; after a failure it is still
    // ours to free.
    if (source) zip_source_free(source);
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0,
                 "not a readable .xlsx workbook: " + ZipErrorText(error));
    return false;
  }
  // On this path nothing has released the error yet; on the failing one ZipErrorText did.
  zip_error_fini(&error);
  return ReadArchive(zip, iSize, ioReport, oData);
}

}  // namespace ZORSimTableImport
