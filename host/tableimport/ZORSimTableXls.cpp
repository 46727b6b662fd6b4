// Table importer: .xls workbooks, the first worksheet read in a child process (BIFF8 by our own
// reader, older versions through libfreexl), so that a crafted file that upsets the library
// cannot touch the application.
#include <freexl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ZORSimTableImporterInternal.h"

namespace ZORSimTableImport {

namespace {

// Names a cell as a spreadsheet shows it, from 0-based indexes. Columns count in letters without a
// zero, hence the c - 1 in each step: column 27 starts as c = 28, gives 'B' (27 % 26 = 1), then c
// = 1 gives 'A', so row 6, column 27 is "AB7".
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
      // A null text pointer is read as an empty text, which ends as an empty cell below.
      const std::string_view text = iCell.value.text_value ? iCell.value.text_value : "";
      double value;
      const NumberRead read = ReadNumber(text, false, value);
      const bool isText = iCell.type == FREEXL_CELL_TEXT || iCell.type == FREEXL_CELL_SST_TEXT;
      // A text cell holding just a number counts as that number, and its text goes along so that
      // the builder can keep digits a double would lose. A date cell shown as "2024" also reads as
      // a number, but isText keeps it a date.
      if (read == NumberRead::Number && isText) return ioBuilder.AddNumber(column, value, text);
      if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return ioBuilder.AddEmpty(column);
      const std::string cell = CellName(iRow, iColumn);
      if (!isText) return ioBuilder.AddNonNumber(column, NonNumber::Date, text, cell);
      if (read == NumberRead::OutOfRange) return ioBuilder.AddOutOfRange(column, text, cell);
      return ioBuilder.AddText(column, text, cell);
    }
    default:
      return ioBuilder.AddEmpty(column);
  }
}

// Closes the workbook on every way out of ReadXlsHere; a null handle means there is nothing to
// close.
struct Closer {
  const void* handle = nullptr;
  ~Closer() {
    if (handle) freexl_close(handle);
  }
};

// ---------------------------------------------------------------------------------------------
// What the child sends back: its messages, then the table.
class Packer {
 public:
  // Copies the value's raw bytes. Sender and receiver are the same program on either side of a
  // fork, so sizes and byte order agree. Callers name T to fix the width, which must match the
  // variable Unpack reads into.
  template <class T>
  void Put(const T& iValue) {
    bytes.append(reinterpret_cast<const char*>(&iValue), sizeof iValue);
  }
  void Put(const std::string& iText) {
    Put<uint64_t>(iText.size());
    bytes += iText;
  }
  std::string bytes;
};

// Takes values off the front of the bytes in the order Packer put them. Each Get checks what is
// left before taking, and returns false when it is too little. The bytes are only viewed, so they
// must outlive this object.
class Unpacker {
 public:
  explicit Unpacker(std::string_view iBytes) : _bytes(iBytes) {}
  template <class T>
  bool Get(T& oValue) {
    if (_bytes.size() < sizeof oValue) return false;
    std::memcpy(&oValue, _bytes.data(), sizeof oValue);
    _bytes.remove_prefix(sizeof oValue);
    return true;
  }
  bool Get(std::string& oText) {
    uint64_t n = 0;
    if (!Get(n) || _bytes.size() < n) return false;
    oText.assign(_bytes.data(), n);
    _bytes.remove_prefix(n);
    return true;
  }
  bool Get(std::vector<double>& oValues) {
    uint64_t n = 0;
    // Dividing the bytes left avoids the overflow n * sizeof(double) could have with a huge n: 20
    // bytes left allow at most 2 doubles.
    if (!Get(n) || _bytes.size() / sizeof(double) < n) return false;
    oValues.resize(n);
    if (n > 0)
      std::memcpy(oValues.data(), _bytes.data(), n * sizeof(double));  // data() may be null
    _bytes.remove_prefix(n * sizeof(double));
    return true;
  }

 private:
  std::string_view _bytes;
};

// Unpack reads these fields back in exactly this order and width, so a change here needs the same
// change there.
std::string Pack(bool iOk, Report& iReport, const TableData& iData) {
  Packer p;
  p.Put<uint8_t>(iOk);
  p.Put<uint64_t>(iReport.Messages().Size());
  for (const ZORSimTableMessage_var& m : iReport.Messages()) {
    p.Put<int32_t>(m->GetKind());
    p.Put<int32_t>(m->GetLine());
    p.Put<int32_t>(m->GetColumn());
    p.Put(m->GetDescription().str());
  }
  const ReadFindings& found = iReport.findings;
  p.Put<int32_t>(found.headerLines);
  p.Put<uint64_t>(found.rows.size());
  for (const std::vector<std::string>& row : found.rows) {
    p.Put<uint64_t>(row.size());
    for (const std::string& cell : row) p.Put(cell);
  }
  p.Put<int32_t>(iData.rows);
  p.Put<uint64_t>(iData.columns.size());
  // Names, units and refusals are indexed by column too, so each must be at least as long as
  // columns.
  for (size_t c = 0; c < iData.columns.size(); ++c) {
    p.Put(iData.names[c]);
    p.Put(iData.units[c]);
    p.Put<uint64_t>(iData.columns[c].size());
    // The count and then the raw doubles: the layout that Unpacker's Get for a vector of doubles
    // expects.
    p.bytes.append(reinterpret_cast<const char*>(iData.columns[c].data()),
                   iData.columns[c].size() * sizeof(double));
    p.Put<int32_t>(iData.refusals[c].line);
    p.Put<int32_t>(iData.refusals[c].column);
    p.Put(iData.refusals[c].text);
  }
  return p.bytes;
}

// The return value tells whether the bytes were complete and plausible; oOk is whether the child's
// read succeeded. On false, ioReport and oData may be partly filled, so the caller must drop both.
bool Unpack(std::string_view iBytes, Report& ioReport, TableData& oData, bool& oOk) {
  Unpacker u(iBytes);
  uint8_t ok = 0;
  uint64_t count = 0;
  if (!u.Get(ok) || !u.Get(count)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    int32_t kind, line, column;
    std::string text;
    if (!u.Get(kind) || !u.Get(line) || !u.Get(column) || !u.Get(text)) return false;
    ioReport.Add(kind, line, column, text);
  }
  ReadFindings& found = ioReport.findings;
  int32_t headerLines = 0;
  if (!u.Get(headerLines) || !u.Get(count) || count > kPreviewRows) return false;
  found.headerLines = headerLines;
  found.rows.assign(count, {});
  for (std::vector<std::string>& row : found.rows) {
    uint64_t cells = 0;
    if (!u.Get(cells) || cells > static_cast<uint64_t>(kMaxColumns)) return false;
    row.resize(cells);
    for (std::string& cell : row)
      if (!u.Get(cell)) return false;
  }
  int32_t rows = 0;
  if (!u.Get(rows) || !u.Get(count)) return false;
  oData = TableData();
  oData.rows = rows;
  oData.names.resize(count);
  oData.units.resize(count);
  oData.columns.resize(count);
  oData.refusals.resize(count);
  for (uint64_t c = 0; c < count; ++c) {
    Refusal& r = oData.refusals[c];
    if (!u.Get(oData.names[c]) || !u.Get(oData.units[c]) || !u.Get(oData.columns[c]) ||
        !u.Get(r.line) || !u.Get(r.column) || !u.Get(r.text))
      return false;
  }
  oOk = ok != 0;
  return true;
}

// A pipe may take only part of the bytes at a time, so writing goes on from where it stopped; a
// call interrupted by a signal is repeated.
bool WriteAll(int iFd, const std::string& iBytes) {
  size_t done = 0;
  while (done < iBytes.size()) {
    const ssize_t n = write(iFd, iBytes.data() + done, iBytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads until every write end of the pipe is closed. A read error also ends it, with the bytes so
// far; whether they are complete is for Unpack to find out.
std::string ReadAll(int iFd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(iFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

bool ReadXlsHere(const std::string& iPath, Report& ioReport, TableData& oData);

}  // namespace

bool ReadXlsFile(const std::string& iPath, Report& ioReport, TableData& oData) {
  int fds[2];
  if (pipe(fds) != 0) return ReadXlsHere(iPath, ioReport, oData);
  // Empties the stdio buffers before they are duplicated by the fork, so that pending output
  // cannot be written by both processes.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return ReadXlsHere(iPath, ioReport, oData);
  }
  if (child == 0) {
    close(fds[0]);
    // The child needs a report of its own: what it writes to memory after the fork is not seen by
    // the parent, so all results travel through the pipe.
    Report report(ZORUnicodeString(), true);
    report.choices = ioReport.choices;
    report.choices.progress = nullptr;
    TableData data;
    const bool ok = ReadXlsHere(iPath, report, data);
    // Exit code 0 means that the whole result was sent, even when the read itself failed: that is
    // the ok inside it. _exit skips the exit handlers and static destructors inherited from the
    // application.
    _exit(WriteAll(fds[1], Pack(ok, report, data)) ? 0 : 1);
  }
  // The parent must close its own write end first, or ReadAll would wait forever for the end of
  // the pipe.
  close(fds[1]);
  // Read before waiting for the child: a result larger than the pipe's buffer blocks the child
  // until someone reads, and waiting first would hang both.
  const std::string bytes = ReadAll(fds[0]);
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool ok = false;
  // Unpacked into a separate report, so that messages from a result that breaks off halfway do not
  // reach the caller.
  Report received(ZORUnicodeString(), true);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Unpack(bytes, received, oData, ok)) {
    oData = TableData();
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0,
                 "corrupt workbook: the .xls reader failed on this file");
    return false;
  }
  for (const ZORSimTableMessage_var& m : received.Messages())
    ioReport.Add(m->GetKind(), m->GetLine(), m->GetColumn(), m->GetDescription().str());
  ioReport.findings.rows = std::move(received.findings.rows);
  ioReport.findings.headerLines = received.findings.headerLines;
  return ok;
}

bool ReadXlsFileInProcess(const std::string& iPath, Report& ioReport, TableData& oData) {
  return ReadXlsHere(iPath, ioReport, oData);
}

namespace {

bool ReadXlsHere(const std::string& iPath, Report& ioReport, TableData& oData) {
  {
    // The inner block frees this copy of the file before freexl opens it. NotBiff8 has added no
    // message, so the second reader starts with a clean report.
    std::ifstream in(iPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const BiffRead read = ReadBiffBytes(bytes.data(), bytes.size(), ioReport, oData);
    if (read != BiffRead::NotBiff8) return read == BiffRead::Read;
  }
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
  // A worksheet holds at most 65536 rows of 256 columns; a crafted file declares billions.
  if (rows > 65536 || columns > 256) {
    ioReport.Add(ZORSimTableMessage::Fatal, 0, 0,
                 "corrupt workbook: its first worksheet declares " + std::to_string(rows) +
                     " rows and " + std::to_string(columns) +
                     " columns (a worksheet holds at most 65536 rows of 256 columns)");
    return false;
  }
  TableBuilder builder(ioReport, false);
  struct stat st;
  // The file size sets how many cells the builder may hold; with 0, when stat fails, its minimum
  // budget remains.
  builder.SetInputBytes(stat(iPath.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0);
  for (unsigned r = 0; r < rows; ++r) {
    builder.BeginRow(static_cast<int>(r) + 1);
    for (unsigned c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      // A cell that cannot be fetched is left out as a gap, and the row goes on.
      if (freexl_get_cell_value(xls.handle, r, static_cast<unsigned short>(c), &cell) != FREEXL_OK)
        continue;
      AddCell(builder, r, c, cell);
    }
    // Reading stops early after too many errors; Finish still runs and returns false after any
    // error.
    if (!builder.EndRow()) break;
  }
  return builder.Finish(oData);
}

}  // namespace

}  // namespace ZORSimTableImport
