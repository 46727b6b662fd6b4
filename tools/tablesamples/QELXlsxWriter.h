// A small .xlsx writer for tests, benchmarks and the sample files: one worksheet of numbers,
// shared or inline strings, formulas with cached results and booleans; any part can be
// replaced to build malformed workbooks.
#pragma once

#include <map>
#include <string>
#include <vector>

class QELXlsxWriter {
 public:
  // iSheetPart: the worksheet's part name (the workbook reaches it through its relationships).
  explicit QELXlsxWriter(std::string iSheetPart = "xl/worksheets/sheet1.xml");

  // Rows are numbered from 1 in the order they are begun; iRow > 0 jumps to that row number.
  void BeginRow(int iRow = 0);
  void Number(double iValue);
  void SharedString(const std::string& iText);
  void InlineString(const std::string& iText);
  void Formula(const std::string& iFormula, double iCachedValue);
  void FormulaText(const std::string& iFormula, const std::string& iCachedText);
  void Boolean(bool iValue);
  void Error(const std::string& iValue);  // "#N/A", "#DIV/0!"
  void Date(double iSerial);              // a day number shown as a date (built-in format 14)
  void Skip();                            // leaves the next cell out

  // Replaces (or adds) a part of the archive with this text.
  void SetPart(const std::string& iName, const std::string& iText);
  // Writes the archive; false with a reason.
  bool Save(const std::string& iPath, std::string& oError);

 private:
  void Cell(const char* iType, const std::string& iInner, const char* iStyle = "");
  void EndRow();
  std::string BuildSharedStrings() const;

  std::string _sheetPart;
  std::string _sheet;
  int _row = 0, _column = 0;
  bool _inRow = false;
  std::map<std::string, int> _stringIndex;
  std::vector<std::string> _strings;
  std::map<std::string, std::string> _overrides;
};
