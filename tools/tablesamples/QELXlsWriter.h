// A small .xls writer for tests: one BIFF8 worksheet in a compound file, with numbers (NUMBER
// and RK records), shared strings (split over CONTINUE records when long), inline labels,
// booleans, error values, dates and formulas with cached number, text, boolean or error results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QELXlsWriter {
 public:
  // Rows and columns from 0, cells in the order written.
  void BeginRow(int iRow = -1);
  void Number(double iValue);
  void Rk(int32_t iValue);  // an integer as an RK record
  void SharedString(const std::string& iUtf8);
  void Label(const std::string& iLatin1);  // a LABEL record of one-byte characters
  void Boolean(bool iValue);
  void Error(uint8_t iCode);  // 0x07 #DIV/0!, 0x2A #N/A
  void Date(double iSerial);  // a number in a style showing built-in format 14
  void Formula(double iCached);
  void FormulaText(const std::string& iCachedUtf8);
  void FormulaBoolean(bool iCached);
  void FormulaError(uint8_t iCode);
  void Skip();
  // The workbook as compound-file bytes, its stream held in sectors of 512 bytes.
  std::string Bytes() const;
  bool Save(const std::string& iPath) const;

 private:
  void Cell(uint16_t iType, const std::string& iData);
  void FormulaRecord(const uint8_t iResult[8]);
  std::string WorkbookStream() const;

  int _row = -1, _column = 0;
  std::string _cells;  // the worksheet's cell records
  std::vector<std::string> _strings;
};
