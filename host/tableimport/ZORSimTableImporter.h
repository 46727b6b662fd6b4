// Host table importer: tables of numbers from .csv/.txt, .xlsx and .xls files.
//
// Reads a table of numbers from a delimited text, .xlsx or .xls file and gives its columns as
// doubles in a magnitude's stored (SI) unit, with messages naming file, line and column.
//
// Delimited text: the delimiter is detected among comma, semicolon, tab and runs of blanks;
// fields may be quoted (a quote inside a quoted field is doubled); UTF-8 with or without a byte
// order mark, UTF-16 with one, other text as Windows-1252; LF, CRLF or CR line ends; lines starting
// with "#" are comments; blank lines are skipped; a decimal comma is accepted when the delimiter is
// not a comma. Leading lines that do not read as numbers are header lines; the last of them names
// the columns, "Name (unit)" giving a unit. The placeholders "-" and "NA" in a row of numbers are
// empty cells. Spreadsheets: the first worksheet; numbers, shared and inline strings, cached
// formula results and empty cells, with the same header rule. Numbers are read locale-free into the
// correctly rounded double of their text. In every format a data cell that is not a number (text,
// boolean, date, error value) refuses its column, named by its cell; columns not asked for may hold
// anything.
#pragma once

#include <memory>
#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"

// One message of an import. Kinds 3 (warning) and 4 (information) are acceptable; the others
// are failures: 1 the file could not be read at all, 2 its content cannot make a table.
class ZORSimTableMessage : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORSimTableMessage)
 public:
  static constexpr int Fatal = 1;
  static constexpr int Error = 2;
  static constexpr int Warning = 3;
  static constexpr int Information = 4;

  // iLine and iColumn are 1-based; 0 when the message does not concern one.
  ZORSimTableMessage(int iKind, const ZORUnicodeString& iFile, int iLine, int iColumn,
                     const ZORUnicodeString& iDescription);

  int GetKind() const { return _kind; }
  bool IsAcceptable() const { return _kind == Warning || _kind == Information; }
  const ZORUnicodeString& GetFile() const { return _file; }
  int GetLine() const { return _line; }
  int GetColumn() const { return _column; }
  const ZORUnicodeString& GetDescription() const { return _description; }
  // "file:line:column: description", the line and column left out when 0.
  const ZORUnicodeString& GetText() const { return _text; }

 private:
  int _kind;
  ZORUnicodeString _file;
  int _line;
  int _column;
  ZORUnicodeString _description;
  ZORUnicodeString _text;
};
ZOR_DECLARE_VAR(ZORSimTableMessage)
using ZORListValZORSimTableMessage_var = ZORListVal<ZORSimTableMessage_var>;

// What a person chose for an import; a choice left at its "detect" value follows the file.
struct ZORSimTableImportChoices {
  // Text files: the delimiter (',', ';', '\t', or ' ' for runs of blanks) and the decimal
  // separator ('.' or ','); 0: detected.
  char delimiter = 0;
  char decimal = 0;
  // The first N rows holding a value are header rows, the last of them naming the columns;
  // -1: detected.
  int headerLines = -1;
  // Per shown table column, in the panel's order, the 1-based file column it takes (0: that
  // table column is not imported and keeps its values); empty: by the header's names, else by
  // position. Read by the callers that map columns (the table frames' import).
  std::vector<int> columns;
  // Per file column, the unit its numbers are written in (empty text: the header's unit).
  std::vector<ZORUnicodeString> units;
  bool operator==(const ZORSimTableImportChoices&) const = default;
};

// A file as read with some choices, for a person to check and change them.
struct ZORSimTableImportPreview {
  static constexpr int kRows = 20;
  // The first rows holding a value, header rows included, each cell as written.
  std::vector<std::vector<ZORUnicodeString>> rows;
  char delimiter = 0;  // used (0 for a workbook)
  char decimal = 0;    // used: '.' or ',' (0 for a workbook)
  int headerLines = 0;
  int dataRows = 0;
  // Per file column, from the header (empty without one).
  std::vector<ZORUnicodeString> names, units;
  // False when the file makes no table with these choices; report tells why.
  bool readable = false;
  ZORUnicodeString report;  // the messages, one per line
};

class ZORSimTableImporter {
 public:
  // The format follows the content, the extension (case-insensitive) a hint: .csv, .txt, .tsv,
  // .tab, .dat, .prn (delimited text), .xlsx, .xls.
  // iReportInformation: also report information messages (the delimiter found, the header
  // lines, the unit a unit-less column is read in).
  explicit ZORSimTableImporter(const ZORUnicodeString& iPath,
                               unsigned char iReportInformation = TRUE);
  ~ZORSimTableImporter();
  ZORSimTableImporter(const ZORSimTableImporter&) = delete;
  ZORSimTableImporter& operator=(const ZORSimTableImporter&) = delete;

  // Reads the whole file and appends its messages. S_OK when the file makes a table (warnings
  // and information may have been added); E_FAIL after an error message, nothing being kept.
  HRESULT ReadFile(ZORListValZORSimTableMessage_var& ioMessages);

  // File column iFileColumn (1-based) as values of the magnitude iMagnitudeName in its stored
  // unit, converted from the column's header unit (its symbol or a common spelling of it), or,
  // when the header names none, from iUnitOfUnitless (the unit the receiving column shows) or
  // the magnitude's current unit when that is null, an information message saying which. An
  // empty magnitude name (integer columns) takes the numbers as they stand. Empty cells are
  // ZOREmptyCellValue; trailing empty cells are dropped. E_FAIL with an error message, and no
  // values, when the file was not read, has no such column, a cell of the column is not a number
  // (text, a boolean, a date, an error value: the message names the first), or the header unit
  // is not one of the magnitude (the message lists the magnitude's units).
  HRESULT GetColumnData(const ZORString& iMagnitudeName, const ZORINveUnit_var& iUnitOfUnitless,
                        int iFileColumn, ZORRawColldouble& oValues,
                        ZORListValZORSimTableMessage_var& ioMessages) const;
  HRESULT GetColumnData(const ZORString& iMagnitudeName, int iFileColumn, ZORRawColldouble& oValues,
                        ZORListValZORSimTableMessage_var& ioMessages) const;
  // As GetColumnData, handing over the importer's own values instead of a copy: the column then
  // holds no values (a later GetColumnData of it gives none).
  HRESULT TakeColumnData(const ZORString& iMagnitudeName, const ZORINveUnit_var& iUnitOfUnitless,
                         int iFileColumn, ZORRawColldouble& oValues,
                         ZORListValZORSimTableMessage_var& ioMessages);

  // The choices the next ReadFile, Preview and GetColumnData follow (all detected by default).
  void SetChoices(const ZORSimTableImportChoices& iChoices);
  const ZORSimTableImportChoices& GetChoices() const;
  // Progress polled while reading (not owned; null: none). A cancel ends ReadFile with E_FAIL
  // and an error message, nothing being kept, and WasCancelled answers true.
  void SetProgress(ZORProgress* iProgress);
  bool WasCancelled() const;
  // Reads the start of the file (the first MiB of a text file, a workbook whole) with the
  // choices and tells what was read and detected. E_FAIL when it makes no table.
  HRESULT Preview(ZORSimTableImportPreview& oPreview);

  // The unit scale whose current units apply to unit-less columns (normal by default).
  void SetScale(ZORNveScale iScale);

  // After a successful ReadFile: the columns found, their header names and units (empty when
  // the file has no header) and the number of data rows.
  int GetNumberOfColumns() const;
  int GetNumberOfRows() const;
  ZORUnicodeString GetColumnName(int iFileColumn) const;
  ZORUnicodeString GetColumnUnit(int iFileColumn) const;
  // The column's data cells hold no number, only text (or other values that are not numbers):
  // a column of names beside the numbers, which GetColumnData refuses.
  bool IsTextColumn(int iFileColumn) const;

 private:
  HRESULT Read(ZORListValZORSimTableMessage_var& ioMessages, size_t iMaxTextBytes);
  struct Impl;
  HRESULT ReadColumn(const ZORString& iMagnitudeName, const ZORINveUnit_var& iUnitOfUnitless,
                     int iFileColumn, bool iTake, ZORRawColldouble& oValues,
                     ZORListValZORSimTableMessage_var& ioMessages) const;
  std::unique_ptr<Impl> _impl;
};

// Shows an import's preview to a person before the file is imported (the studio's dialog); the
// table frames ask it when one is set. Headless programs set none and import at once.
class ZORSimTableImportAsker {
 public:
  virtual ~ZORSimTableImportAsker() = default;
  // iColumns: the titles of the table columns the import fills, in order. ioChoices: the
  // defaults on entry, the person's choices on return. False: cancelled, nothing is imported.
  virtual bool Ask(const ZORUnicodeString& iPath, const std::vector<ZORUnicodeString>& iColumns,
                   ZORSimTableImportChoices& ioChoices) = 0;
  // The asker in use, or null (the default). Not owned.
  static void Set(ZORSimTableImportAsker* iAsker);
  static ZORSimTableImportAsker* Get();
};
