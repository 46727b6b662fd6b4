// Table importer: the file checks, the choice of reader by extension, and the columns in units.
#include "ZORSimTableImporter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "QELFeaSibling.h"
#include "ZORDecimalShift.h"
#include "ZORSimTableImporterInternal.h"

using namespace ZORSimTableImport;

// The importer's state between calls. The path, choices, scale and progress are inputs; each Read
// replaces the findings, the cancelled flag, the read flag and the data, and the column getters
// then work from the data without opening the file again.
struct ZORSimTableImporter::Impl {
  ZORUnicodeString path;
  bool reportInformation = true;
  ZORSimTableImportChoices choices;
  ZORProgress* progress = nullptr;
  bool cancelled = false;
  // Kept even when the read fails, unlike the data, so that Preview can still show the rows and
  // separators found in a file that makes no table.
  ReadFindings findings;
  ZORNveScale scale = ZORNveScaleNormal;
  // True only after a read that ended without a failure message; ReadColumn refuses to give values
  // while it is false.
  bool read = false;
  TableData data;
};

namespace {

enum class Format { Unknown, Delimited, Xlsx, Xls };

// Gives the extension in lower case with its dot, so "Table.CSV" yields ".csv" and Delimited.
// oExtension is filled for an unknown type too, because CheckFile quotes it in its message.
Format FormatOf(const std::string& iPath, std::string& oExtension) {
  const size_t slash = iPath.rfind('/');
  const size_t dot = iPath.rfind('.');
  oExtension.clear();
  // A dot before the last slash belongs to a folder name: "/runs.v2/table" has no extension,
  // rather than ".v2/table".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return Format::Unknown;
  for (char c : iPath.substr(dot)) oExtension += static_cast<char>(std::tolower(c));
  for (const char* text : {".csv", ".txt", ".tsv", ".tab", ".dat", ".prn"})
    if (oExtension == text) return Format::Delimited;
  if (oExtension == ".xlsx") return Format::Xlsx;
  if (oExtension == ".xls") return Format::Xls;
  return Format::Unknown;
}

// The file mapped into memory for the text reader.
class MappedFile {
 public:
  MappedFile(int iFd, size_t iSize) : _size(iSize) {
    // mmap refuses a length of zero, which is one reason CheckFile turns empty files away first.
    // The mapping stays valid after the descriptor is closed.
    _data = mmap(nullptr, iSize, PROT_READ, MAP_PRIVATE, iFd, 0);
    // MAP_FAILED is not a null pointer, so it is turned into null here; IsValid and the destructor
    // then need one test.
    if (_data == MAP_FAILED) _data = nullptr;
  }
  ~MappedFile() {
    if (_data) munmap(_data, _size);
  }
  // Not copyable, since two copies would unmap the same range twice.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool IsValid() const { return _data != nullptr; }
  // A view into the mapping: it ends with this object and has no terminating zero, so readers must
  // go by its size.
  std::string_view Text() const { return {static_cast<const char*>(_data), _size}; }

 private:
  void* _data = nullptr;
  size_t _size;
};

// Owns an open file descriptor and closes it at the end of the scope, on early returns too. A
// failed open leaves -1, which callers test through Get and the destructor skips.
class Descriptor {
 public:
  explicit Descriptor(const std::string& iPath) : _fd(open(iPath.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~Descriptor() {
    if (_fd >= 0) close(_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return _fd; }

 private:
  int _fd;
};

// Reads errno, so it must be called right after the system call that failed, before another call
// can change it.
std::string SystemError(const char* iWhat) {
  return std::string(iWhat) + ": " + std::strerror(errno);
}

// Checks that iPath names a readable, non-empty file of a known type; false with a message.
bool CheckFile(const std::string& iPath, Report& ioReport, Format& oFormat) {
  // Adds the Fatal message without line or column and returns false, so that each check below can
  // report and leave in one statement.
  auto fail = [&](const std::string& iText) {
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0, iText);
    return false;
  };
  if (iPath.empty()) return fail("no file was given");
  struct stat st;
  // A missing file gets its own plain message; other causes, such as a folder that may not be
  // searched, are told in the system's words.
  if (stat(iPath.c_str(), &st) != 0)
    return fail(errno == ENOENT ? "the file does not exist"
                                : SystemError("the file cannot be read"));
  if (S_ISDIR(st.st_mode)) return fail("this is a folder, not a file");
  // Must come before the file is opened below: opening a named pipe for reading, for instance,
  // would wait until something writes to it.
  if (!S_ISREG(st.st_mode)) return fail("this is not a regular file");
  std::string extension;
  oFormat = FormatOf(iPath, extension);
  // The extension has to be a known one before the content is looked at, so a workbook named
  // "table.bak" is refused here.
  if (oFormat == Format::Unknown)
    return fail("unknown file type" + (extension.empty() ? "" : " \"" + extension + "\"") +
                ": .csv, .txt, .tsv, .tab, .dat, .prn, .xlsx and .xls files can be imported");
  if (access(iPath.c_str(), R_OK) != 0) return fail(SystemError("the file cannot be read"));
  if (st.st_size == 0) return fail("the file is empty");
  // The content decides between the formats, the extension being a hint: a workbook of the
  // other kind, or a text file named as one.
  char head[8] = {};
  Descriptor fd(iPath);
  // A failed open or read gives -1, so both signature tests fail and the format stays the one of
  // the extension; the reader chosen then meets the error itself. A file shorter than a signature
  // is likewise left as named.
  const ssize_t n = fd.Get() >= 0 ? read(fd.Get(), head, sizeof head) : -1;
  const bool zip = n >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0;
  const bool compound = n >= 8 && std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
  const Format named = oFormat;
  // A file with neither signature keeps its named format. A workbook named "table.csv" goes to a
  // workbook reader instead of being parsed as text.
  if (zip) oFormat = Format::Xlsx;
  if (compound) oFormat = Format::Xls;
  if (oFormat != named)
    ioReport.Information(std::string("the file is ") +
                         (oFormat == Format::Xlsx ? "an .xlsx" : "an .xls") +
                         " workbook whatever its name says");
  return true;
}

bool ReadText(const std::string& iPath, Report& ioReport, TableData& oData) {
  Descriptor fd(iPath);
  struct stat st;
  // The size is taken from the open descriptor, not from CheckFile's earlier stat, so it belongs
  // to the very file that is mapped even if the path was replaced in between.
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0) {
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0, SystemError("the file cannot be read"));
    return false;
  }
  MappedFile file(fd.Get(), static_cast<size_t>(st.st_size));
  if (!file.IsValid()) {
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0, SystemError("the file cannot be read"));
    return false;
  }
  std::string_view text = file.Text();
  const size_t limit = ioReport.choices.maxTextBytes;
  if (limit > 0 && text.size() > limit) {
    // Cuts after the last line feed within the limit, so that a number split by the limit is not
    // read as a shorter one. With a limit of 10, "1;2\n3;4\n5;6\n" has its last line feed at index
    // 7 and keeps 8 bytes, two whole lines. Without a line feed there, the text stays whole.
    const size_t newline = text.substr(0, limit).rfind('\n');
    if (newline != std::string_view::npos) text = text.substr(0, newline + 1);
  }
  // The text still points into the mapping, which is released when this function returns.
  return ReadDelimited(text, ioReport, oData);
}

// The symbols of a magnitude's units, for a message: "Pa, kPa, MPa".
std::string UnitList(const ZORINveMagnitude& iMagnitude) {
  ZORListValZORINveUnit_var units;
  iMagnitude.ListUnits(units);
  std::string list;
  for (const ZORINveUnit_var& u : units) {
    if (!u || u->GetSymbol().IsEmpty()) continue;
    list += (list.empty() ? "" : ", ") + u->GetSymbol().str();
  }
  return list;
}

// Converts a file column into the magnitude's stored unit from its header unit (a common
// spelling of a symbol is a unit too). A column without a unit is read in iUnitOfUnitless when
// given, otherwise in the current unit of iScale, and the report says so; a header unit the
// magnitude lacks is an error. False after an error.
// A unit that is a power of ten of the stored unit converts each value from its text (the kept
// one, else the shortest text of the value read, which is the text's value when it has at most
// 15 digits): exact, where a product of the value read would round twice.
bool ConvertColumn(const ZORString& iMagnitudeName, const ZORINveUnit_var& iUnitOfUnitless,
                   int iFileColumn, const std::string& name, const std::string& unitText,
                   ZORNveScale iScale, const KeptTexts* iTexts, bool iDecimalComma,
                   ZORRawColldouble& ioValues, Report& ioReport) {
  if (iMagnitudeName.IsEmpty()) return true;  // integer columns: the numbers as they stand
  const std::string column =
      "column " + std::to_string(iFileColumn) + (name.empty() ? "" : " (" + name + ")");
  // An unknown magnitude is a warning and not an error: the column is still delivered,
  // unconverted.
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iMagnitudeName);
  if (!magnitude) {
    ioReport.Add(ZORSimTableMessage::Warning, 0, iFileColumn,
                 column + ": the magnitude " + iMagnitudeName.str() +
                     " is unknown; the values are taken as they stand");
    return true;
  }
  ZORINveUnit_var unit;
  if (!unitText.empty()) {
    unit = ZORParmDictionary::FindUnitSpelled(magnitude.get(), ZORUnicodeString(unitText));
    if (!unit) {
      const std::string units = UnitList(*magnitude);
      ioReport.Add(ZORSimTableMessage::Error, 0, iFileColumn,
                   column + ": \"" + unitText + "\" is not a unit of " + iMagnitudeName.str() +
                       (units.empty() ? "" : "; its units are " + units));
      return false;
    }
  } else {
    // The receiving column's unit goes before the magnitude's current unit. When neither exists,
    // the numbers are left as they stand without a message.
    unit = iUnitOfUnitless ? iUnitOfUnitless : magnitude->GetCurrentUnit(iScale);
    if (!unit) return true;
    const std::string symbol = unit->GetSymbol().str();
    // An empty column gets no message, as no number was read in the assumed unit.
    if (!symbol.empty() && !ioValues.IsEmpty())
      ioReport.Add(ZORSimTableMessage::Information, 0, iFileColumn,
                   column + " has no unit: read in " + symbol);
  }
  // A value in range as written may leave the range of a double once in the stored unit.
  std::vector<double>& values = ioValues.Items();
  // A shift of 0 sends the values through the unit's own ConvertToStored; any other shift moves
  // the decimal point of their text.
  const int shift = zorfeature::DecimalShiftOf(unit.get());
  // A cursor into the kept texts that only moves forward, which relies on their rows being in
  // ascending order. With texts for rows 2 and 5, row 2 uses the first; at row 3 the cursor steps
  // on to 5, which does not match, so the shortest text is used; row 5 matches again.
  size_t kept = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    // The marker of an empty cell must pass unchanged; converted, it would become an ordinary
    // number and the cell would no longer count as empty.
    if (values[i] == ZOREmptyCellValue) continue;
    double stored = HUGE_VAL;
    if (shift != 0) {
      while (iTexts && kept < iTexts->rows.size() && iTexts->rows[kept] < i) ++kept;
      NumberRead read;
      if (iTexts && kept < iTexts->rows.size() && iTexts->rows[kept] == i) {
        read = ReadNumber(iTexts->Text(kept), iDecimalComma, stored, shift);
      } else {
        read = zorfeature::ShiftShortest(values[i], shift, stored) ? NumberRead::Number
                                                                   : NumberRead::OutOfRange;
      }
      // A failed read is turned into infinity, so that the one test below catches both a text that
      // cannot be shifted and a product that overflows.
      if (read != NumberRead::Number) stored = HUGE_VAL;
    } else {
      stored = unit->ConvertToStored(values[i]);
    }
    if (!std::isfinite(stored)) {
      char text[32];
      // values[i] is replaced only after this test, so the message shows the number in the file's
      // unit. The shortest form of a double takes at most 24 characters, which fit the buffer. The
      // row is counted from 1 among the data rows and is not a line of the file.
      const std::string written(text, std::to_chars(text, text + sizeof text, values[i]).ptr);
      ioReport.Add(ZORSimTableMessage::Error, 0, iFileColumn,
                   column + ", row " + std::to_string(i + 1) + ": " + written + " " +
                       unit->GetSymbol().str() + " is beyond the range of a number once in " +
                       "the stored unit");
      // Rows before this one are already converted and later ones are not, so the caller must drop
      // the values; ReadColumn does.
      return false;
    }
    values[i] = stored;
  }
  return true;
}

void AppendAll(ZORListValZORSimTableMessage_var& ioTo, ZORListValZORSimTableMessage_var& iFrom) {
  for (ZORSimTableMessage_var& m : iFrom) ioTo.Append(m);
}

}  // namespace

ZORSimTableImporter::ZORSimTableImporter(const ZORUnicodeString& iPath,
                                         unsigned char iReportInformation)
    : _impl(std::make_unique<Impl>()) {
  _impl->path = iPath;
  _impl->reportInformation = iReportInformation != FALSE;
}

// Defined here, where Impl is complete: the unique_ptr in the header could not delete a type that
// is only declared there.
ZORSimTableImporter::~ZORSimTableImporter() = default;

// Used when a column is converted, not when the file is read, so a change applies to the next
// column asked for without reading again.
void ZORSimTableImporter::SetScale(ZORNveScale iScale) {
  _impl->scale = iScale;
}

// The delimiter, decimal and header choices take effect at the next read, while the chosen units
// are also consulted by each later column request.
void ZORSimTableImporter::SetChoices(const ZORSimTableImportChoices& iChoices) {
  _impl->choices = iChoices;
}

const ZORSimTableImportChoices& ZORSimTableImporter::GetChoices() const {
  return _impl->choices;
}

void ZORSimTableImporter::SetProgress(ZORProgress* iProgress) {
  _impl->progress = iProgress;
}

bool ZORSimTableImporter::WasCancelled() const {
  return _impl->cancelled;
}

// Runs the ordinary Read on at most the first 1,048,576 bytes of a text file. It replaces the
// importer's table with that part, so ReadFile must follow before columns are taken for a full
// import.
HRESULT ZORSimTableImporter::Preview(ZORSimTableImportPreview& oPreview) {
  QELFEA_TRACE_SCOPE("ZORSimTableImporter::Preview");
  constexpr size_t kPreviewBytes = size_t(1) << 20;
  ZORListValZORSimTableMessage_var messages;
  const HRESULT rc = Read(messages, kPreviewBytes);
  // Starts from an empty preview, so that rows and names from an earlier call do not pile up in
  // the same object.
  oPreview = ZORSimTableImportPreview();
  const ReadFindings& found = _impl->findings;
  for (const std::vector<std::string>& row : found.rows) {
    oPreview.rows.emplace_back();
    for (const std::string& cell : row) oPreview.rows.back().emplace_back(cell);
  }
  oPreview.delimiter = found.delimiter;
  oPreview.decimal = found.decimal;
  oPreview.headerLines = found.headerLines;
  oPreview.readable = SUCCEEDED(rc);
  // After a failed read the table is empty, so this is 0 and the loop below adds no names or
  // units, though the rows above may still be filled.
  oPreview.dataRows = GetNumberOfRows();
  for (int c = 1; c <= GetNumberOfColumns(); ++c) {
    oPreview.names.push_back(GetColumnName(c));
    oPreview.units.push_back(GetColumnUnit(c));
  }
  for (const ZORSimTableMessage_var& m : messages)
    if (m) oPreview.report += m->GetText() + ZORUnicodeString("\n");
  return rc;
}

HRESULT ZORSimTableImporter::ReadFile(ZORListValZORSimTableMessage_var& ioMessages) {
  return Read(ioMessages, 0);
}

// The common path of ReadFile and Preview: copies the choices into a report, checks the file, runs
// the one reader that fits its format, then keeps either a whole table or none. An iMaxTextBytes
// of 0 means no limit.
HRESULT ZORSimTableImporter::Read(ZORListValZORSimTableMessage_var& ioMessages,
                                  size_t iMaxTextBytes) {
  QELFEA_TRACE_SCOPE("ZORSimTableImporter::ReadFile");
  Report report(_impl->path, _impl->reportInformation);
  report.choices.delimiter = _impl->choices.delimiter;
  report.choices.decimal = _impl->choices.decimal;
  report.choices.headerLines = _impl->choices.headerLines;
  report.choices.maxTextBytes = iMaxTextBytes;
  for (const ZORUnicodeString& unit : _impl->choices.units)
    report.choices.units.push_back(unit.str());
  report.choices.progress = _impl->progress;
  const std::string& path = _impl->path.str();
  // The earlier table goes before the new one is read, so a failure cannot leave old columns
  // behind and the two never occupy memory together.
  _impl->data = TableData();
  Format format = Format::Unknown;
  bool ok = CheckFile(path, report, format);
  try {
    if (ok && format == Format::Delimited) ok = ReadText(path, report, _impl->data);
    if (ok && format == Format::Xlsx) ok = ReadXlsxFile(path, report, _impl->data);
    if (ok && format == Format::Xls) ok = ReadXlsFile(path, report, _impl->data);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes an ordinary failed import with a message; what was read so far
    // is released below.
    ok = false;
    report.Add(ZORSimTableMessage::Error, 0, 0, "the file needs more memory than is available");
  }
  // Both tests count: a reader may return true and still have reported a failure, and either one
  // discards the table.
  _impl->read = ok && !report.HasFailure();
  if (!_impl->read) _impl->data = TableData();
  _impl->cancelled = report.findings.cancelled;
  _impl->findings = std::move(report.findings);
  // Done after failures too, since the messages are what explains E_FAIL. They are added behind
  // those the caller's list already holds.
  AppendAll(ioMessages, report.Messages());
  return _impl->read ? S_OK : E_FAIL;
}

int ZORSimTableImporter::GetNumberOfColumns() const {
  return static_cast<int>(_impl->data.columns.size());
}

int ZORSimTableImporter::GetNumberOfRows() const {
  return _impl->data.rows;
}

ZORUnicodeString ZORSimTableImporter::GetColumnName(int iFileColumn) const {
  const auto& names = _impl->data.names;
  return iFileColumn >= 1 && iFileColumn <= static_cast<int>(names.size())
             ? ZORUnicodeString(names[iFileColumn - 1])
             : ZORUnicodeString();
}

// Needs both a refusal and no values: a column mixing numbers and text is refused too but is not a
// text column. A column merely empty has no refusal and answers false.
bool ZORSimTableImporter::IsTextColumn(int iFileColumn) const {
  const TableData& data = _impl->data;
  if (iFileColumn < 1 || iFileColumn > static_cast<int>(data.columns.size())) return false;
  return data.refusals[iFileColumn - 1].line != 0 && data.columns[iFileColumn - 1].empty();
}

ZORUnicodeString ZORSimTableImporter::GetColumnUnit(int iFileColumn) const {
  const auto& units = _impl->data.units;
  return iFileColumn >= 1 && iFileColumn <= static_cast<int>(units.size())
             ? ZORUnicodeString(units[iFileColumn - 1])
             : ZORUnicodeString();
}

HRESULT ZORSimTableImporter::GetColumnData(const ZORString& iMagnitudeName, int iFileColumn,
                                           ZORRawColldouble& oValues,
                                           ZORListValZORSimTableMessage_var& ioMessages) const {
  return GetColumnData(iMagnitudeName, nullptr, iFileColumn, oValues, ioMessages);
}

HRESULT ZORSimTableImporter::GetColumnData(const ZORString& iMagnitudeName,
                                           const ZORINveUnit_var& iUnitOfUnitless, int iFileColumn,
                                           ZORRawColldouble& oValues,
                                           ZORListValZORSimTableMessage_var& ioMessages) const {
  QELFEA_TRACE_SCOPE("ZORSimTableImporter::GetColumnData");
  return ReadColumn(iMagnitudeName, iUnitOfUnitless, iFileColumn, false, oValues, ioMessages);
}

HRESULT ZORSimTableImporter::TakeColumnData(const ZORString& iMagnitudeName,
                                            const ZORINveUnit_var& iUnitOfUnitless, int iFileColumn,
                                            ZORRawColldouble& oValues,
                                            ZORListValZORSimTableMessage_var& ioMessages) {
  QELFEA_TRACE_SCOPE("ZORSimTableImporter::TakeColumnData");
  return ReadColumn(iMagnitudeName, iUnitOfUnitless, iFileColumn, true, oValues, ioMessages);
}

// Serves the copying and the taking getters. The checks run from the file to the column to its
// cells, so the refusals are indexed only once the column number is known to be in range.
HRESULT ZORSimTableImporter::ReadColumn(const ZORString& iMagnitudeName,
                                        const ZORINveUnit_var& iUnitOfUnitless, int iFileColumn,
                                        bool iTake, ZORRawColldouble& oValues,
                                        ZORListValZORSimTableMessage_var& ioMessages) const {
  Report report(_impl->path, _impl->reportInformation);
  // Cleared first, so that the caller never finds old values beside an error.
  oValues.RemoveAll();
  const int columns = GetNumberOfColumns();
  if (!_impl->read) {
    report.Add(ZORSimTableMessage::Error, 0, 0, "the file was not read");
  } else if (iFileColumn < 1 || iFileColumn > columns) {
    report.Add(ZORSimTableMessage::Error, 0, iFileColumn,
               "column " + std::to_string(iFileColumn) + " was asked for; the file has " +
                   std::to_string(columns) + (columns == 1 ? " column" : " columns"));
  } else if (const Refusal& refusal = _impl->data.refusals[iFileColumn - 1]; refusal.line != 0) {
    // The refusal was recorded while reading, with the line and column of the offending cell; it
    // becomes an error only now that this column is asked for.
    report.Add(ZORSimTableMessage::Error, refusal.line, refusal.column, refusal.text);
  } else {
    // A const method can reach a changeable column because constness stops at the _impl pointer;
    // taking relies on this to move the values out. Once moved they are not put back, even if the
    // conversion then fails.
    std::vector<double>& column = _impl->data.columns[iFileColumn - 1];
    if (iTake)
      oValues.Items() = std::move(column);
    else
      oValues.Items() = column;
    const auto& chosenUnits = _impl->choices.units;
    const size_t c = static_cast<size_t>(iFileColumn - 1);
    // A chosen unit overrides the header's. With choices of "" and "MPa", column 1 keeps its
    // header unit, column 2 is read in MPa, and column 3, beyond the list, keeps its header unit.
    const std::string unit = c < chosenUnits.size() && !chosenUnits[c].IsEmpty()
                                 ? chosenUnits[c].str()
                                 : _impl->data.units[c];
    // The list of kept texts may be shorter than the columns; a column beyond it passes null and
    // is converted from its doubles.
    const auto& texts = _impl->data.texts;
    if (!ConvertColumn(iMagnitudeName, iUnitOfUnitless, iFileColumn, _impl->data.names[c], unit,
                       _impl->scale, c < texts.size() ? &texts[c] : nullptr,
                       _impl->data.decimalComma, oValues, report))
      oValues.RemoveAll();
  }
  AppendAll(ioMessages, report.Messages());
  return report.HasFailure() ? E_FAIL : S_OK;
}

namespace {
// One pointer for the whole program, without locking. Whoever sets an asker must set null before
// destroying it, or Get would hand out a dangling pointer.
ZORSimTableImportAsker* gAsker = nullptr;
}

void ZORSimTableImportAsker::Set(ZORSimTableImportAsker* iAsker) {
  gAsker = iAsker;
}

ZORSimTableImportAsker* ZORSimTableImportAsker::Get() {
  return gAsker;
}
