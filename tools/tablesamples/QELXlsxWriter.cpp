// A small .xlsx writer (libzip) for tests, benchmarks and the sample files.
#include "QELXlsxWriter.h"

#include <zip.h>

#include <charconv>
#include <vector>

namespace {

// Works in a single pass, so the ampersands it inserts are not escaped again. Bytes of multi-byte
// UTF-8 characters pass through unchanged.
std::string Escape(const std::string& iText) {
  std::string out;
  for (char c : iText) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string ShortestText(double iValue) {
  char buffer[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double,
  // whatever the locale: 0.1 stays "0.1". It adds no closing zero, hence the end pointer below.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, iValue);
  return std::string(buffer, r.ptr);
}

std::string ColumnLetters(int iColumn) {
  std::string letters;
  // Columns count from 1 and there is no zero digit, so 1 is subtracted before each division.
  // Column 28 gives B from 27 % 26 = 1, then c = 1 gives A in front: "AB".
  for (int c = iColumn; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

QELXlsxWriter::QELXlsxWriter(std::string iSheetPart) : _sheetPart(std::move(iSheetPart)) {}

void QELXlsxWriter::BeginRow(int iRow) {
  // Closes the row still open, so callers need not end rows themselves.
  EndRow();
  // Rows count from 1 here, so 0 or less means the row after the last.
  _row = iRow > 0 ? iRow : _row + 1;
  _column = 0;
  _inRow = true;
  _sheet += "<row r=\"" + std::to_string(_row) + "\">";
}

// Does nothing when no row is open, which lets both BeginRow and Save call it freely.
void QELXlsxWriter::EndRow() {
  if (_inRow) _sheet += "</row>";
  _inRow = false;
}

// iInner goes in as finished XML, so callers escape their text first. An empty type or style
// leaves that attribute out; a cell without a type is read as a number.
void QELXlsxWriter::Cell(const char* iType, const std::string& iInner, const char* iStyle) {
  // Raised before use because column letters start at 1, while BeginRow resets the count to 0.
  ++_column;
  _sheet += "<c r=\"" + ColumnLetters(_column) + std::to_string(_row) + "\"";
  if (*iStyle) _sheet += std::string(" s=\"") + iStyle + "\"";
  if (*iType) _sheet += std::string(" t=\"") + iType + "\"";
  _sheet += ">" + iInner + "</c>";
}

void QELXlsxWriter::Number(double iValue) {
  Cell("", "<v>" + ShortestText(iValue) + "</v>");
}

void QELXlsxWriter::SharedString(const std::string& iText) {
  // emplace leaves an existing entry alone and returns it, so repeated text reuses its index: a,
  // b, a gives 0, 1, 0. Each index equals the string's place in _strings, so the two must grow
  // together.
  auto [it, added] = _stringIndex.emplace(iText, static_cast<int>(_strings.size()));
  if (added) _strings.push_back(iText);
  Cell("s", "<v>" + std::to_string(it->second) + "</v>");
}

void QELXlsxWriter::InlineString(const std::string& iText) {
  Cell("inlineStr", "<is><t>" + Escape(iText) + "</t></is>");
}

void QELXlsxWriter::Formula(const std::string& iFormula, double iCachedValue) {
  Cell("", "<f>" + Escape(iFormula) + "</f><v>" + ShortestText(iCachedValue) + "</v>");
}

void QELXlsxWriter::FormulaText(const std::string& iFormula, const std::string& iCachedText) {
  // The type "str" means the value is the text itself, where "s" would make it an index into the
  // shared strings.
  Cell("str", "<f>" + Escape(iFormula) + "</f><v>" + Escape(iCachedText) + "</v>");
}

void QELXlsxWriter::Boolean(bool iValue) {
  Cell("b", iValue ? "<v>1</v>" : "<v>0</v>");
}

void QELXlsxWriter::Error(const std::string& iValue) {
  Cell("e", "<v>" + Escape(iValue) + "</v>");
}

void QELXlsxWriter::Date(double iSerial) {
  // Style 1 is the second entry of cellXfs in the styles part that Save writes.
  Cell("", "<v>" + ShortestText(iSerial) + "</v>", "1");
}

void QELXlsxWriter::Skip() {
  ++_column;
}

void QELXlsxWriter::SetPart(const std::string& iName, const std::string& iText) {
  // Kept until Save; a later call with the same name replaces the earlier text. The text is stored
  // as given, without escaping.
  _overrides[iName] = iText;
}

std::string QELXlsxWriter::BuildSharedStrings() const {
  std::string sst = std::string(kXmlHead) + "<sst xmlns=\"" + kMain + "\" count=\"" +
                    std::to_string(_strings.size()) + "\">";
  // Must keep the order of _strings, as cells refer to entries by position. Escaping happens here,
  // so the lookup in SharedString works on the raw text.
  for (const std::string& s : _strings) sst += "<si><t>" + Escape(s) + "</t></si>";
  return sst + "</sst>";
}

bool QELXlsxWriter::Save(const std::string& iPath, std::string& oError) {
  // Closes the last row, or the sheet's XML would be left unbalanced. Cells added after a save
  // need a new BeginRow.
  EndRow();
  // Drops the leading "xl/", which the sheet part's name must therefore have: "xl/a.xml" becomes
  // "a.xml". Relationship targets are resolved from the workbook's folder.
  const std::string sheetTarget = _sheetPart.substr(3);  // relative to xl/
  std::map<std::string, std::string> parts;
  parts["[Content_Types].xml"] =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/" +
      _sheetPart +
      "\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
  parts["_rels/.rels"] = std::string(kXmlHead) +
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                         "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                         kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  // The sheet is found through its relationship id, so rId7 must match the entry in the
  // relationships part below.
  parts["xl/workbook.xml"] = std::string(kXmlHead) + "<workbook xmlns=\"" + kMain +
                             "\" xmlns:r=\"" + kRel +
                             "\"><sheets><sheet name=\"Table\" sheetId=\"1\" r:id=\"rId7\"/>"
                             "</sheets></workbook>";
  parts["xl/_rels/workbook.xml.rels"] =
      std::string(kXmlHead) +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId2\" Type=\"" +
      kRel +
      "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" +
      kRel +
      "/styles\" Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId7\" Type=\"" +
      kRel + "/worksheet\" Target=\"" + sheetTarget + "\"/></Relationships>";
  parts["xl/sharedStrings.xml"] = BuildSharedStrings();
  // Style 0 plain, style 1 a date.
  parts["xl/styles.xml"] = std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMain +
                           "\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" "
                           "applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
  parts[_sheetPart] = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\"><sheetData>" +
                      _sheet + "</sheetData></worksheet>";
  // Comes after the built parts so that an override replaces the one of the same name, or adds a
  // new one.
  for (const auto& [name, text] : _overrides) parts[name] = text;

  int code = 0;
  zip_t* zip = zip_open(iPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    oError = "cannot create " + iPath;
    return false;
  }
  for (const auto& [name, text] : parts) {
    // The final 0 leaves the buffer with the caller. libzip reads it only at zip_close, so parts
    // must live and stay unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      // zip_file_add takes over the source only when it succeeds, so after a failure it is still
      // ours to free.
      if (source) zip_source_free(source);
      // Copied before zip_discard, which frees the archive that owns the message.
      oError = zip_strerror(zip);
      zip_discard(zip);
      return false;
    }
  }
  // The archive is written here, so disk errors show up at this point. A failed close leaves the
  // handle open, and it must still be discarded.
  if (zip_close(zip) != 0) {
    oError = zip_strerror(zip);
    zip_discard(zip);
    return false;
  }
  return true;
}
