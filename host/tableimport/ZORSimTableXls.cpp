// Table importer: .xls workbooks (BIFF), the first worksheet read through libfreexl.
#include <freexl.h>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

std::string CellName(unsigned iRow, unsigned iColumn) {
  std::string letters;
  for (unsigned c = iColumn + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(iRow + 1);
}

void AddCell(TableBuilder& ioBuilder, unsigned iRow, unsigned iColumn,
             const FreeXL_CellValue& iCell) {
  const int column = static_cast<int>(iColumn) + 1;
  switch (iCell.type) {
    case FREEXL_CELL_INT:
      return ioBuilder.AddNumber(column, iCell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return ioBuilder.AddNumber(column, iCell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
      const std::string_view text = iCell.value.text_value ? iCell.value.text_value : "";
      double value;
      const NumberRead read = ReadNumber(text, false, value);
      const bool isText = iCell.type == FREEXL_CELL_TEXT || iCell.type == FREEXL_CELL_SST_TEXT;
      if (read == NumberRead::Number && isText) return ioBuilder.AddNumber(column, value, text);
      if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return ioBuilder.AddEmpty(column);
      const std::string cell = CellName(iRow, iColumn);
      if (read == NumberRead::OutOfRange) return ioBuilder.AddOutOfRange(column, text, cell);
      return ioBuilder.AddText(column, text, cell);
    }
    default:
      return ioBuilder.AddEmpty(column);
  }
}

struct Closer {
  const void* handle = nullptr;
  ~Closer() {
    if (handle) freexl_close(handle);
  }
};

}  // namespace

bool ReadXlsFile(const std::string& iPath, Report& ioReport, TableData& oData) {
  Closer xls;
  int rc = freexl_open(iPath.c_str(), &xls.handle);
  if (rc != FREEXL_OK) {
    xls.handle = nullptr;  // freexl frees what it opened when it fails
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0,
                 "not a readable .xls workbook (error " + std::to_string(rc) + ")");
    return false;
  }
  unsigned rows = 0;
  unsigned short columns = 0;
  rc = freexl_select_active_worksheet(xls.handle, 0);
  if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
  if (rc != FREEXL_OK) {
    ioReport.Add(
        ZORSimTableMessage::Fatal, 0, 0,
        "corrupt workbook: its first worksheet cannot be read (error " + std::to_string(rc) + ")");
    return false;
  }
  TableBuilder builder(ioReport, false);
  for (unsigned r = 0; r < rows; ++r) {
    builder.BeginRow(static_cast<int>(r) + 1);
    for (unsigned c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(xls.handle, r, static_cast<unsigned short>(c), &cell) != FREEXL_OK)
        continue;
      AddCell(builder, r, c, cell);
    }
    if (!builder.EndRow()) break;
  }
  return builder.Finish(oData);
}

}  // namespace ZORSimTableImport
