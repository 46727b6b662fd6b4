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
  struct Impl;
  HRESULT ReadColumn(const ZORString& iMagnitudeName, const ZORINveUnit_var& iUnitOfUnitless,
                     int iFileColumn, bool iTake, ZORRawColldouble& oValues,
                     ZORListValZORSimTableMessage_var& ioMessages) const;
  std::unique_ptr<Impl> _impl;
};
