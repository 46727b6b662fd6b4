// The table importer's limits on memory and the agreement of its two delimited-text paths.
//
// Files that would need far more memory than their size (ragged rows, huge cells, archives
// lying about their sizes) are refused with a message before the memory is taken; the threaded
// and the single-threaded reading of a text give the same table and messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "QELXlsxWriter.h"
#include "ZORSimTableImporter.h"
#include "ZORSimTableImporterInternal.h"

#if defined(__SANITIZE_ADDRESS__)
#define QEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_TEST_ASAN 1
#endif
#endif

namespace fs = std::filesystem;
using namespace ZORSimTableImport;

namespace {

// The outcome of an import: its result and its first failure ("line:column: description").
struct Outcome {
  bool ok = false;
  std::string failure;
  int rows = 0, columns = 0;
};

Outcome ImportHere(const std::string& iPath) {
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  ZORListValZORSimTableMessage_var messages;
  Outcome out;
  out.ok = SUCCEEDED(importer.ReadFile(messages));
  // A cell that is not a number refuses its column when the column is read.
  for (int c = 1; out.ok && c <= importer.GetNumberOfColumns(); ++c) {
    ZORRawColldouble values;
    out.ok = SUCCEEDED(importer.GetColumnData(ZORString(), c, values, messages));
  }
  for (const ZORSimTableMessage_var& m : messages)
    if (!m->IsAcceptable() && out.failure.empty())
      out.failure = std::to_string(m->GetLine()) + ":" + std::to_string(m->GetColumn()) + ": " +
                    m->GetDescription().str();
  out.rows = importer.GetNumberOfRows();
  out.columns = importer.GetNumberOfColumns();
  return out;
}

[[maybe_unused]] long VirtualBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kib = 0;
  while (status >> key) {
    if (key == "VmSize:") {
      status >> kib;
      break;
    }
    status.ignore(1 << 10, '\n');
  }
  return kib * 1024;
}

// The import in a child process allowed iMoreBytes of address space beyond what it holds at
// the start (no limit under the address sanitizer, which reserves its own); a child that does
// not come back (an exception escaping, a crash) is told as such.
Outcome ImportInChild(const std::string& iPath, long iMoreBytes) {
  int fds[2];
  if (pipe(fds) != 0) return {false, "no pipe"};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
#ifndef QEL_TEST_ASAN
    const rlimit limit{static_cast<rlim_t>(VirtualBytes() + iMoreBytes),
                       static_cast<rlim_t>(VirtualBytes() + iMoreBytes)};
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)iMoreBytes;
#endif
    try {
      const Outcome r = ImportHere(iPath);
      const std::string text = std::string(r.ok ? "1" : "0") + r.failure;
      const bool written = write(fds[1], text.data(), text.size()) == ssize_t(text.size());
      _exit(written ? 0 : 1);
    } catch (...) {
      _exit(2);  // never back into the test program
    }
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
    return {false, "the import did not come back"};
  return {text[0] == '1', text.substr(1)};
}

class ImportLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() /
           ("qel_limits_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  std::string Write(const std::string& iName, const std::string& iBytes) {
    const std::string path = Path(iName);
    std::ofstream(path, std::ios::binary) << iBytes;
    return path;
  }
  std::string Path(const std::string& iName) const { return (_dir / iName).string(); }
  fs::path _dir;
};

std::string Repeat(const std::string& iText, int iTimes) {
  std::string out;
  out.reserve(iText.size() * iTimes);
  for (int i = 0; i < iTimes; ++i) out += iText;
  return out;
}

// A row of iCount fields "1" joined by commas.
std::string Ones(int iCount) {
  std::string row = Repeat("1,", iCount);
  row.back() = '\n';
  return row;
}

// ---------------------------------------------------------------------------------------------
// Short rows then one row of 16384 cells would pad every new column up to the last row, a row
// of long texts would hold them all: the cells held and the texts of a row are counted against
// the file's size on every cell, before memory is taken.
TEST_F(ImportLimitsTest, ARaggedLastRowIsRefusedBeforeItsMemoryIsTaken) {
  const std::string csv = Write("ragged.csv", Repeat("1,\n", 20000) + Ones(16384));
  QELXlsxWriter writer;
  writer.SetPart("xl/worksheets/sheet1.xml",
                 "<worksheet><sheetData>" + Repeat("<row><c><v>1</v></c></row>", 25000) + "<row>" +
                     Repeat("<c><v>1</v></c>", 16384) + "</row></sheetData></worksheet>");
  const std::string xlsx = Path("ragged.xlsx");
  std::string error;
  ASSERT_TRUE(writer.Save(xlsx, error)) << error;
  ASSERT_LT(fs::file_size(xlsx), 8000u);
  // One long shared string in every cell of a header row: texts count as cells do.
  QELXlsxWriter texts;
  texts.BeginRow();
  for (int c = 0; c < 16384; ++c) texts.SharedString(std::string(32000, 'x'));
  texts.BeginRow();
  texts.Number(1);
  const std::string header = Path("header.xlsx");
  ASSERT_TRUE(texts.Save(header, error)) << error;

  struct Case {
    std::string path, failure;
  };
  for (const Case& c :
       {Case{csv, "20001:0: the file needs more memory than its size allows: row 20001"},
        Case{xlsx, "25001:0: the file needs more memory than its size allows: row 25001"},
        Case{header, "1:0: the file needs more memory than its size allows: row 1"}}) {
    SCOPED_TRACE(c.path);
    const Outcome r = ImportInChild(c.path, long(256) << 20);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, c.failure);
  }

  // A file whose short columns are padded within what its size allows still reads.
  const Outcome fine = ImportHere(Write("fine.csv", Repeat("1,\n", 1000) + Ones(100)));
  EXPECT_TRUE(fine.ok) << fine.failure;
  EXPECT_EQ(fine.rows, 1001);
  EXPECT_EQ(fine.columns, 100);
}

// Memory that runs out below what the file's size allows ends the import with a message naming
// the row, not with an exception.
TEST_F(ImportLimitsTest, MemoryRunningOutEndsTheImportWithAMessage) {
#ifdef QEL_TEST_ASAN
  GTEST_SKIP() << "an address-space limit does not apply under the address sanitizer";
#else
  const std::string path = Write("tall.csv", Repeat("1,\n", 300000) + Ones(64));
  const Outcome r = ImportInChild(path, long(48) << 20);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "300001:0: the file needs more memory than is available: row 300001");
#endif
}

// A file of holes after its first lines (256 MiB here; 2 GiB ones were copied twice before
// being refused for want of memory): one huge cell, refused without a copy.
TEST_F(ImportLimitsTest, ACellLargerThanAnySpreadsheetsIsRefusedWithTheLimitNamed) {
  const std::string path = Write("sparse.csv", "a;b\n1;2\n");
  ASSERT_EQ(truncate(path.c_str(), off_t(256) << 20), 0);
  const Outcome r = ImportInChild(path, (long(256) << 20) + (long(128) << 20));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "3:1: the cell holds more than 32767 bytes, the most a cell may hold");

  // The same in a spreadsheet's inline string, and a text of exactly the limit is a text.
  for (size_t size : {kMaxCellBytes + 1, kMaxCellBytes}) {
    QELXlsxWriter writer;
    writer.BeginRow();
    writer.Number(1);
    writer.BeginRow();
    writer.Number(2);
    writer.InlineString(std::string(size, 'x'));
    const std::string book = Path("long" + std::to_string(size) + ".xlsx");
    std::string error;
    ASSERT_TRUE(writer.Save(book, error)) << error;
    EXPECT_EQ(ImportHere(book).failure,
              size > kMaxCellBytes
                  ? "2:2: the cell holds more than 32767 bytes, the most a cell may hold"
                  : "2:2: cell B2: text \"" + std::string(40, 'x') + "...\" in a data row");
  }
}

// Lines are numbered in an int: a text of more lines (2 GiB of line feeds and more, a 64 MiB block
// of them mapped again and again) is refused before any is counted past the largest.
TEST_F(ImportLimitsTest, ATextOfMoreLinesThanCanBeNumberedIsRefused) {
  constexpr size_t kBlock = size_t(64) << 20, kTotal = (size_t(2) << 30) + kBlock;
  const int fd = memfd_create("lines", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kBlock), 0);
  void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(block, MAP_FAILED);
  std::memset(block, '\n', kBlock);
  std::memcpy(block, "1;2\n", 4);
  munmap(block, kBlock);
  char* view =
      static_cast<char*>(mmap(nullptr, kTotal, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(view, MAP_FAILED);
  for (size_t at = 0; at < kTotal; at += kBlock)
    ASSERT_NE(mmap(view + at, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), MAP_FAILED);
  close(fd);
  Report report(ZORUnicodeString("lines.csv"), true);
  TableData data;
  EXPECT_FALSE(ReadDelimited(std::string_view(view, kTotal), report, data));
  munmap(view, kTotal);
  ASSERT_EQ(report.Messages().Size(), 1);
  EXPECT_EQ(report.Messages()[1]->GetDescription().str(),
            "the file has more than 2147483647 lines");
}

// ---------------------------------------------------------------------------------------------
// Sets the uncompressed size both headers of an archive entry declare.
void DeclareSize(std::string& ioZip, const std::string& iName, uint32_t iSize) {
  auto put = [&](size_t iAt) { std::memcpy(&ioZip[iAt], &iSize, 4); };
  auto u16 = [&](size_t iAt) {
    return static_cast<size_t>(static_cast<unsigned char>(ioZip[iAt]) |
                               static_cast<unsigned char>(ioZip[iAt + 1]) << 8);
  };
  int found = 0;
  for (size_t p = 0; (p = ioZip.find("PK", p)) != std::string::npos; ++p) {
    if (ioZip.compare(p, 4, "PK\x03\x04") == 0 && ioZip.compare(p + 30, iName.size(), iName) == 0 &&
        u16(p + 26) == iName.size()) {
      put(p + 22);
      ++found;
    } else if (ioZip.compare(p, 4, "PK\x01\x02") == 0 &&
               ioZip.compare(p + 46, iName.size(), iName) == 0 && u16(p + 28) == iName.size()) {
      put(p + 24);
      ++found;
    }
  }
  ASSERT_EQ(found, 2);
}

// A sheet compressed beyond any plausible ratio is refused whatever sizes the archive declares.
TEST_F(ImportLimitsTest, TheCompressionRatioIsJudgedOnTheBytesInflated) {
  QELXlsxWriter writer;
  const std::string sheet = "xl/worksheets/sheet1.xml";
  writer.SetPart(sheet, "<worksheet><sheetData>" + Repeat("<row><c><v>1</v></c></row>", 400000) +
                            "</sheetData></worksheet>");
  const std::string honest = Path("honest.xlsx");
  std::string error;
  ASSERT_TRUE(writer.Save(honest, error)) << error;
  std::ifstream in(honest, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  DeclareSize(bytes, sheet, 5000);
  const std::string lying = Write("lying.xlsx", bytes);
  for (const std::string& path : {honest, lying}) {
    SCOPED_TRACE(path);
    const Outcome r = ImportHere(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure,
              "0:0: corrupt workbook: the archive entry xl/worksheets/sheet1.xml is compressed "
              "beyond any plausible ratio");
  }
}

// ---------------------------------------------------------------------------------------------
// Row numbers of a sheet are held as they are counted: past the largest, the workbook is refused.
TEST_F(ImportLimitsTest, SheetRowNumbersBeyondTheLargestAreRefused) {
  auto book = [&](const std::string& iName, const std::string& iRows) {
    QELXlsxWriter writer;
    writer.SetPart("xl/worksheets/sheet1.xml",
                   "<worksheet><sheetData>" + iRows + "</sheetData></worksheet>");
    const std::string path = Path(iName);
    std::string error;
    EXPECT_TRUE(writer.Save(path, error)) << error;
    return path;
  };
  const std::string prefix = "0:0: corrupt workbook: xl/worksheets/sheet1.xml:1: ";
  struct Case {
    const char* rows;
    const char* failure;  // empty: the sheet reads
  };
  const Case cases[] = {
      {"<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>",
       "row 2147483648 is out of range: rows are numbered up to 2147483647"},
      {"<row><c><v>1</v></c></row><row r=\"99999999999999999999\"><c><v>2</v></c></row>",
       "row 99999999999999999999 is out of range: rows are numbered up to 2147483647"},
      {"<row r=\"2147483646\"><c><v>1</v></c></row><row><c><v>2</v></c></row>", ""},
      {"<row r=\"-5\"><c><v>1</v></c></row><row r=\"x\"><c><v>2</v></c></row>", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const Outcome r = ImportHere(book("rows" + std::to_string(n++) + ".xlsx", c.rows));
    if (*c.failure) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.failure, prefix + c.failure);
    } else {
      EXPECT_TRUE(r.ok) << r.failure;
      EXPECT_EQ(r.rows, 2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The delimiter is judged from the first records, however long the comments before them.
TEST_F(ImportLimitsTest, ALongCommentPreambleDoesNotHideTheDelimiter) {
  const std::string preamble = Repeat("# measured on rig 4, see the log book\n", 2000);
  ASSERT_GT(preamble.size(), size_t(64) << 10);
  ZORSimTableImporter importer{
      ZORUnicodeString(Write("preamble.csv", preamble + "T;F\n1;2\n3;4\n"))};
  ZORListValZORSimTableMessage_var messages;
  ASSERT_EQ(importer.ReadFile(messages), S_OK);
  ASSERT_FALSE(messages.IsEmpty());
  EXPECT_EQ(messages[1]->GetDescription().str(),
            "fields are separated by semicolons; a decimal comma is accepted");
  EXPECT_EQ(importer.GetNumberOfColumns(), 2);
  EXPECT_EQ(importer.GetColumnName(2).str(), "F");
}

// ---------------------------------------------------------------------------------------------
// A reading as text: every message and every value, exactly.
std::string Reading(std::string_view iText, DelimitedPath iPath) {
  Report report(ZORUnicodeString("t.csv"), true);
  TableData data;
  const bool ok = ReadDelimited(iText, report, data, iPath);
  std::string out = ok ? "ok\n" : "failed\n";
  for (const ZORSimTableMessage_var& m : report.Messages())
    out += std::to_string(m->GetKind()) + " " + m->GetText().str() + "\n";
  out += std::to_string(data.rows) + " rows\n";
  for (size_t c = 0; c < data.columns.size(); ++c) {
    out += data.names[c] + " (" + data.units[c] + "):";
    for (double v : data.columns[c]) {
      char b[32];
      std::snprintf(b, sizeof b, " %a", v);
      out += b;
    }
    out += "\n";
  }
  return out;
}

// A large text with a byte-order mark at the start of a later line reads as a small one does:
// those bytes are text there.
TEST_F(ImportLimitsTest, AByteOrderMarkInsideALargeTextIsText) {
  std::string text = "\xEF\xBB\xBFT;F\n";
  for (int i = 1; i <= 150000; ++i)
    text +=
        (i == 100000 ? "\xEF\xBB\xBF" : "") + std::to_string(i) + ";" + std::to_string(i) + "\n";
  ASSERT_GT(text.size(), size_t(1) << 20);
  const Outcome r = ImportHere(Write("large_bom.csv", text));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure,
            "100001:1: text \"\xEF\xBB\xBF"
            "100000\" in a data row");
  EXPECT_EQ(Reading(text, DelimitedPath::Threads), Reading(text, DelimitedPath::OneThread));
}

// The two paths agree on texts built to reach their differences: byte-order marks, comments,
// blank and ragged lines, line ends, texts in data rows, too many errors, columns or bytes.
TEST_F(ImportLimitsTest, TheThreadedAndTheSingleThreadedReadingsAgree) {
  const std::vector<std::string> fixed = {
      "a;b\n1;2\n\xEF\xBB\xBF"
      "3;4\n5;6\n",
      "a;b\n1;2\n\xEF\xBB\xBF#3;4\n5;6\n",
      "a,b\r\n1,2\r\n\r\n  # c\r\n;\r\n3,4,5\r\n6\r\n",
      "1;2\n" + Repeat("x;1\n", 15),
      "1;2\n" + Ones(16385) + "3;4\n",
      "1,2\n" + Ones(20000),
      "1;2\n" + std::string(kMaxCellBytes + 1, 'x') + "\n",
      "T;F\n1;2\n3;4",
      "T;F\n",
  };
  for (const std::string& text : fixed) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(Reading(text, DelimitedPath::Threads), Reading(text, DelimitedPath::OneThread));
  }
  std::mt19937 random(7);
  const char* pieces[] = {"1",
                          "2,5",
                          "-3e2",
                          "x",
                          "",
                          " ",
                          "\xEF\xBB\xBF",
                          "\xEF\xBB\xBF"
                          "4",
                          "#",
                          "1e999",
                          "NA",
                          "\t7"};
  const char* delimiters[] = {";", ",", "\t"};
  for (int n = 0; n < 1000; ++n) {
    std::string text = random() % 2 ? "A (s);B\n" : "";
    const char* delimiter = delimiters[random() % 3];
    const int lines = 1 + static_cast<int>(random() % 40);
    for (int l = 0; l < lines; ++l) {
      const int fields = static_cast<int>(random() % 4);
      for (int f = 0; f <= fields; ++f)
        text += std::string(f ? delimiter : "") + pieces[random() % std::size(pieces)];
      text += random() % 4 ? "\n" : "\r\n";
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(Reading(text, DelimitedPath::Threads), Reading(text, DelimitedPath::OneThread));
  }
}

}  // namespace
