// Private parts of the table importer shared by its readers (not part of its interface).
//
// The message report, the row-by-row table builder shared by the readers, locale-free number
// reading, and the three readers (also the fuzz entry points).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZORSimTableImporter.h"

namespace ZORSimTableImport {

// The choices of one read, and what it found (for a preview).
struct ReadChoices {
  char delimiter = 0;              // 0: detected
  char decimal = 0;                // 0: detected
  int headerLines = -1;            // -1: detected
  size_t maxTextBytes = 0;         // a text file is read up to its last whole line within; 0: whole
  std::vector<std::string> units;  // chosen per file column, empty: the header's
  ZORProgress* progress = nullptr;
};
inline constexpr size_t kPreviewRows = ZORSimTableImportPreview::kRows;
struct ReadFindings {
  std::vector<std::vector<std::string>> rows;  // the first rows as written
  char delimiter = 0, decimal = 0;
  int headerLines = 0;
  bool cancelled = false;
  bool rowsTaken = false;  // rows filled by the reader itself: the builder keeps none
};

// Messages of one read, with a cap on repeated warnings so a huge file cannot flood them.
class Report {
 public:
  Report(ZORUnicodeString iFile, bool iReportInformation)
      : _file(std::move(iFile)), _information(iReportInformation) {}
  ReadChoices choices;
  ReadFindings findings;
  void Add(int iKind, int iLine, int iColumn, const std::string& iDescription);
  void Information(const std::string& iDescription);
  bool HasFailure() const { return _failures > 0; }
  int Failures() const { return _failures; }
  ZORListValZORSimTableMessage_var& Messages() { return _messages; }

 private:
  ZORUnicodeString _file;
  bool _information;
  int _failures = 0;
  ZORListValZORSimTableMessage_var _messages;
};

// The first cell of a column that is not a number (text, a boolean, a date, an error value,
// a number out of range): the column cannot be imported. Line 0: none.
struct Refusal {
  int line = 0;
  int column = 0;
  std::string text;  // the message: "cell B5: text \"abc\" in a data row"
};

// The texts of a column's numbers that its value alone does not give back exactly (more digits
// than a double keeps, a hexadecimal number), for a column that may be read in a unit that is a
// power of ten of the stored one: converted from the text, such a value is exact (ConvertColumn).
struct KeptTexts {
  std::vector<size_t> rows;    // 0-based, ascending
  std::vector<size_t> starts;  // into chars; one more than rows
  std::string chars;
  void Add(size_t iRow, std::string_view iText) {
    if (starts.empty()) starts.push_back(0);
    rows.push_back(iRow);
    chars.append(iText);
    starts.push_back(chars.size());
  }
  std::string_view Text(size_t i) const {
    return std::string_view(chars).substr(starts[i], starts[i + 1] - starts[i]);
  }
};

// What a read produced: per column its header name and unit and its numbers as written in the
// file (ZOREmptyCellValue for an empty cell, trailing empty cells dropped), and the first cell
// that is not a number.
struct TableData {
  std::vector<std::string> names;
  std::vector<std::string> units;
  std::vector<std::vector<double>> columns;
  std::vector<Refusal> refusals;
  std::vector<KeptTexts> texts;  // per column, may be shorter than columns
  bool decimalComma = false;     // of the kept texts
  int rows = 0;
};

// Spreadsheet values that are not numbers, whatever a spreadsheet shows for them.
enum class NonNumber { Boolean, Date, Error };

enum class NumberRead { Number, Text, OutOfRange };
// The whole of iText (blanks around it allowed, a leading '+' too) read as a finite number;
// with iDecimalComma a ',' stands for the decimal point.
// iShift: the value times 10^iShift, converted from the text's digits (exact, correctly
// rounded); OutOfRange when that leaves the range of a double.
NumberRead ReadNumber(std::string_view iText, bool iDecimalComma, double& oValue, int iShift = 0);
// A number's text its double does not give back (more than 15 characters, or hexadecimal).
inline bool NeedsItsText(std::string_view iTrimmed) {
  return iTrimmed.size() > 15 || iTrimmed.find_first_of("xX") != std::string_view::npos;
}
// Whether a column headed with iUnit (or chosen in it) may be read in a unit that is a power of
// ten of its magnitude's stored unit: a unit that is one in some magnitude. A column without a
// unit keeps no texts (a file of bare numbers would hold them twice): read in such a unit, its
// numbers of up to 15 digits convert exactly, longer ones from the value read.
bool MayBeScaled(std::string_view iUnit);

// With a decimal comma, "1,500" may be 1.5 or 1500 (a thousands separator). The text settles
// it with a number whose comma can only be decimal ("1,5", "0,500", "1234,5", "1.234,5");
// else the offset of the first such number, npos when there is none or the text settles it.
size_t FirstAmbiguousComma(std::string_view iText, char iDelimiter);

// "Name (unit)" split into its name and unit; no unit without the parentheses at the end.
void SplitHeader(std::string_view iText, std::string& oName, std::string& oUnit);

// Builds the table row by row. A row is a list of cells; leading rows holding text are header
// rows, the last one naming the columns, up to the first row of numbers only (or, when none
// comes within the first rows, up to the last row without a number: a text column beside the
// numbers). In data rows a cell that is not a number refuses its column, not the file.
class TableBuilder {
 public:
  // iCheckFieldCounts: rows whose number of fields differs from the header's (or the first
  // data row's) are reported as ragged (delimited text; spreadsheets leave cells out freely).
  TableBuilder(Report& ioReport, bool iCheckFieldCounts);

  void BeginRow(int iLine);
  // Cells of the current row, columns 1-based. The texts are copied: they may go at once.
  void AddNumber(int iColumn, double iValue, std::string_view iText = {});
  void AddText(int iColumn, std::string_view iText, std::string_view iCell = {});
  void AddOutOfRange(int iColumn, std::string_view iText, std::string_view iCell = {});
  void AddEmpty(int iColumn);
  // A boolean, date or error value; iText as a spreadsheet shows it ("TRUE", "#N/A").
  void AddNonNumber(int iColumn, NonNumber iKind, std::string_view iText, std::string_view iCell);
  // Ends the row; false once so many errors were reported that reading should stop.
  bool EndRow();
  // How many rows the reader expects (room is made for them as columns appear).
  void ExpectRows(size_t iRows) { _rowsHint = iRows; }
  // The bytes of input read so far: the cells held (gaps included) may reach kValuesPerByte
  // times as many, and at least kMinValueBudget.
  void SetInputBytes(size_t iBytes);
  // Once data rows started: a whole row of numbers, columns 1..size, in one call.
  bool InData() const { return _inData; }
  // False when the row is refused (too wide, or the table too large) and reading should stop.
  // iTexts: the fields as written, or null; only those of columns that keep their texts
  // (KeepsTexts) are looked at.
  bool AddNumberRow(int iLine, const double* iNumbers, size_t iCount,
                    const std::string_view* iTexts = nullptr);
  // A number's text kept for the current row (the threaded reader, whose fields are gone).
  void KeepText(int iColumn, std::string_view iText);
  // Whether column iColumn (1-based) keeps the texts of its numbers (KeptTexts); known once the
  // data rows started. Columns past the header and the chosen units have no unit.
  bool KeepsTexts(int iColumn) const {
    return iColumn >= 1 && static_cast<size_t>(iColumn) <= _keeps.size() && _keeps[iColumn - 1];
  }
  const std::vector<char>& Keeps() const { return _keeps; }
  // Polls the progress every few thousand rows; false once cancelled (refused).
  bool Poll();
  // The table; an error when it holds no data row. False after any error.
  bool Finish(TableData& oData);

 private:
  struct Cell {
    int column;
    // 0 empty, 1 number, 2 text, 3 out of range, 4 text beyond kMaxCellBytes, 5 boolean,
    // 6 date, 7 error value
    int kind;
    double value;
    std::string text;  // as written; for numbers only before the data rows
    std::string cell;  // the spreadsheet cell ("B7"), empty for text files
  };
  struct Row {
    int line;
    std::vector<Cell> cells;
  };
  static bool IsTextLike(const Cell& iCell) { return iCell.kind == 2 || iCell.kind >= 5; }
  void ReadPlaceholdersAsEmpty(std::vector<Cell>& ioCells, bool iData);
  void EndHeaderRow(const std::vector<Cell>& iCells);
  void EndDataRow(std::vector<Cell>& ioCells);
  void StartData();
  void RefuseColumn(const Cell& iCell);
  void CheckFieldCount(int iFields, int iFilled);
  bool Append(int iColumn, double iValue, size_t iRow);
  bool Beyond(int iColumn);
  std::string Held(std::string_view iText);
  bool Refuse(const std::string& iWhy, int iColumn = 0);
  void CountedWarning(int& ioCount, int iLine, const std::string& iWhat, const char* iMore);
  void ReportHeaderLines();
  static int MaxColumn(const std::vector<Cell>& iCells);
  bool CheckSize();
  void Capture(int iColumn, std::string_view iText);

  void SetKeeps();
  void Keep(int iColumn, size_t iRow, std::string_view iText);

  Report& _report;
  std::vector<char> _keeps;  // per header column
  bool _capturing = false;
  std::vector<std::string> _captured;
  size_t _rowsPolled = 0;
  bool _checkFieldCounts;
  int _line = 0;
  std::vector<Cell> _cells;
  std::vector<Row> _leading;  // leading rows holding text, header or data not yet known
  size_t _leadingCells = 0, _leadingBytes = 0;
  bool _inData = false;
  int _headerLines = 0, _firstHeaderLine = 0, _lastHeaderLine = 0;
  std::vector<std::string> _headerTexts;
  int _expectedFields = 0;
  int _ragged = 0, _skipped = 0, _errors = 0;
  size_t _stored = 0;
  size_t _rowsHint = 0;
  size_t _valueBudget;
  bool _wide = false;  // the current row has a cell beyond kMaxColumns
  size_t _rowTextBytes = 0;
  bool _textsOverBudget = false;
  bool _sizeRefused = false;
  TableData _data;
};

// Readers. Each feeds a builder and reports into ioReport; false after an error.
// Delimited text held in memory (the whole file). Past the header, large texts are read by
// several threads (Automatic); OneThread and Threads force either way, whatever the size, and
// give the same result as Automatic on every text.
enum class DelimitedPath { Automatic, OneThread, Threads };
bool ReadDelimited(std::string_view iText, Report& ioReport, TableData& oData,
                   DelimitedPath iPath = DelimitedPath::Automatic);
// An .xlsx workbook from a file, or from bytes in memory.
bool ReadXlsxFile(const std::string& iPath, Report& ioReport, TableData& oData);
bool ReadXlsxBytes(const void* iBytes, std::size_t iSize, Report& ioReport, TableData& oData);
// An .xls workbook: BIFF8 read here (ReadBiffBytes), older versions through libfreexl, both in
// a child process.
bool ReadXlsFile(const std::string& iPath, Report& ioReport, TableData& oData);
// The same read in the calling process, which a crafted file may crash (the fuzz target).
bool ReadXlsFileInProcess(const std::string& iPath, Report& ioReport, TableData& oData);
// A BIFF8 workbook in a compound file, from bytes in memory. NotBiff8: no message added, the
// bytes are not a compound file holding a BIFF8 workbook stream.
enum class BiffRead { Read, Failed, NotBiff8 };
BiffRead ReadBiffBytes(const void* iBytes, std::size_t iSize, Report& ioReport, TableData& oData);

// Number formats that show dates or times: the built-in ones (14-22, 27-36, 45-47, 50-58) and
// format codes with date or time fields outside quoted texts, escapes and brackets ([h] counts).
bool IsBuiltInDateFormat(int iId);
// Appends the UTF-8 bytes of the code point iCode (the text readers' one encoder).
void AppendUtf8(std::string& ioText, uint32_t iCode);
bool IsDateFormatCode(std::string_view iCode);

// Limits on a table: columns, bytes in one cell, cells held (gaps of short columns included),
// and the cells held per byte of input beyond a floor.
inline constexpr int kMaxColumns = 16384;
inline constexpr std::size_t kMaxCellBytes = 32767;
inline constexpr std::size_t kMaxValues = std::size_t(1) << 28;
inline constexpr std::size_t kValuesPerByte = 16;
inline constexpr std::size_t kMinValueBudget = std::size_t(1) << 22;

// Limits on archive entries of an .xlsx: larger or more compressed entries are refused; the
// ratio is judged on the bytes actually inflated.
inline constexpr std::size_t kMaxSheetBytes = std::size_t(2) << 30;
inline constexpr std::size_t kMaxPartBytes = std::size_t(256) << 20;
inline constexpr double kMaxCompressionRatio = 200.0;
inline constexpr std::size_t kRatioCheckFrom = std::size_t(1) << 20;

}  // namespace ZORSimTableImport
