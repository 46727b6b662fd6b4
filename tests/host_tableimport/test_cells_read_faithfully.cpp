// Every format under one rule: a cell of an imported column that is not a number refuses the
// import naming the cell; columns not imported may hold anything; text in any encoding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "QELXlsWriter.h"
#include "QELXlsxWriter.h"
#include "ZORSimTableImporter.h"

namespace fs = std::filesystem;

namespace {

// Writes small tables to disk as text, .xlsx or .xls, reads them back through ZORSimTableImporter
// and compares each column with its expected values or its first failure. ReadAll does the reading
// for all tests and flattens the importer's answers into a Read; V and F build the expected
// columns, with E standing for an empty cell. Workbooks come from the project's own writers, so
// each case states its cells in code. ReadFile has to succeed before the columns are asked for,
// and a refused column leaves the others readable.
constexpr double E = ZOREmptyCellValue;

// One column as read: its values, or the first failure "line:column: description".
struct Column {
  std::vector<double> values;
  std::string failure;
  // Values are compared with ==, with no tolerance. The empty-cell value therefore has to equal
  // itself, which a NaN would not.
  bool operator==(const Column&) const = default;
};
// V and F each fill one member, so V({}), a column without values, stays distinct from a refused
// column.
Column V(std::vector<double> iValues) {
  return {std::move(iValues), {}};
}
Column F(std::string iFailure) {
  return {{}, std::move(iFailure)};
}
// GoogleTest finds this by its name and the argument's type and uses it in failure messages.
// to_string gives six decimals, so two values that differ further down print alike.
void PrintTo(const Column& c, std::ostream* os) {
  if (!c.failure.empty()) *os << "failure " << c.failure;
  for (double v : c.values) *os << (v == E ? std::string("E") : std::to_string(v)) << " ";
}

struct Read {
  std::string fileFailure;  // ReadFile's first failure
  std::vector<Column> columns;
  std::vector<std::string> names;
  std::vector<bool> textColumns;
  std::vector<std::string> information;
  std::vector<std::string> warnings;
};

std::string Where(const ZORSimTableMessage& m) {
  return std::to_string(m.GetLine()) + ":" + std::to_string(m.GetColumn()) + ": " +
         m.GetDescription().str();
}

// Runs ReadFile, sorts its messages by kind, then asks for each column in turn. Only the first
// message that is not acceptable is kept, for the file and for each column, so a case names one
// failure even where several cells are wrong.
Read ReadAll(const std::string& iPath) {
  Read out;
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  ZORListValZORSimTableMessage_var messages;
  const HRESULT rc = importer.ReadFile(messages);
  for (const ZORSimTableMessage_var& m : messages) {
    if (!m->IsAcceptable() && out.fileFailure.empty()) out.fileFailure = Where(*m);
    if (m->GetKind() == ZORSimTableMessage::Information)
      out.information.push_back(m->GetDescription().str());
    if (m->GetKind() == ZORSimTableMessage::Warning) out.warnings.push_back(Where(*m));
  }
  // The messages are gathered before this return, so a refused file still gives its failure and
  // warnings, with no columns.
  if (FAILED(rc)) return out;
  // The importer counts columns from 1, while the vectors filled here count from 0: column 3 lands
  // in columns[2].
  for (int c = 1; c <= importer.GetNumberOfColumns(); ++c) {
    ZORRawColldouble values;
    // A fresh list for each column keeps one column's failure from being charged to the next.
    ZORListValZORSimTableMessage_var columnMessages;
    Column column;
    if (FAILED(importer.GetColumnData(ZORString(), c, values, columnMessages)))
      for (const ZORSimTableMessage_var& m : columnMessages)
        if (!m->IsAcceptable() && column.failure.empty()) column.failure = Where(*m);
    // Values are taken only from a column without a failure, so whatever a refused column had
    // gathered does not reach the comparison.
    if (column.failure.empty()) column.values = values.Items();
    out.columns.push_back(column);
    out.names.push_back(importer.GetColumnName(c).str());
    out.textColumns.push_back(importer.IsTextColumn(c));
  }
  return out;
}

class CellRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() /
           ("qel_cells_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }
  // Binary mode keeps CR, byte-order marks and UTF-16 bytes as given. The unnamed stream closes
  // before the path is returned, so the importer sees the whole file.
  std::string Write(const std::string& iName, const std::string& iBytes) {
    const std::string path = (_dir / iName).string();
    std::ofstream(path, std::ios::binary) << iBytes;
    return path;
  }
  std::string Path(const std::string& iName) const { return (_dir / iName).string(); }
  fs::path _dir;
};

struct TextCase {
  const char* name;
  const char* file;
  std::string text;
  std::vector<Column> columns;  // empty: ReadFile fails with fileFailure
  // The default lets a case whose file is read leave the failure out.
  std::string fileFailure = {};
};

TEST_F(CellRuleTest, DelimitedText) {
  const TextCase cases[] = {
      {"a text column beside the numbers",
       "iris.csv",
       "sepal length,sepal width,species\n5.1,3.5,setosa\n4.9,3,versicolor\n",
       {V({5.1, 4.9}), V({3.5, 3}), F("2:3: text \"setosa\" in a data row")}},
      {"a text column and no header",
       "noheader.csv",
       "5.1,3.5,setosa\n4.9,3,versicolor\n",
       {V({5.1, 4.9}), V({3.5, 3}), F("1:3: text \"setosa\" in a data row")}},
      {"a text column first, semicolons",
       "names.txt",
       "Name;E (MPa)\nsteel;210000\nalu;70000\n",
       {F("2:1: text \"steel\" in a data row"), V({210000, 70000})}},
      {"CR CR LF line ends and a text column",
       "crcrlf.csv",
       "a,b,name\r\r\n1,2,x\r\r\n3,4,y\r\r\n",
       {V({1, 3}), V({2, 4}), F("3:3: text \"x\" in a data row")}},  // each CR ends a line
      {"text in the first data row of an imported column names its cell",
       "first.csv",
       "T;F\n1;x\n2;3\n",
       {V({1, 2}), F("2:2: text \"x\" in a data row")}},
      {"a number out of range refuses its column only",
       "range.csv",
       "T;F\n1;1e999\n2;3\n",
       {V({1, 2}), F("2:2: number \"1e999\" out of range")}},
      {"hexadecimal floats read exactly",
       "hex.txt",
       "0x1.8p+3\t-0x1p-2\n0x1.fffffffffffffp+1000\t0X1P0\n",
       {V({12, 0x1.fffffffffffffp+1000}), V({-0.25, 1})}},
      {"a hexadecimal integer is text",
       "hexint.csv",
       "a,b\n1,0x1F\n",
       {V({1}), F("2:2: text \"0x1F\" in a data row")}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadAll(Write(c.file, c.text));
    EXPECT_EQ(r.fileFailure, c.fileFailure);
    EXPECT_EQ(r.columns, c.columns);
  }
}

// Column b holds text in both rows and counts as a text column. Column c holds 2 and then "z": it
// stays a number column, yet is refused at the cell of the "z".
TEST_F(CellRuleTest, ATextColumnIsToldApartFromANumberColumnWithAStrayText) {
  const Read r = ReadAll(Write("mixed.csv", "a,b,c\n1,x,2\n3,y,z\n"));
  // ReadAll grows its vectors together, so this size also covers the index into columns below;
  // ASSERT stops the test before a bad access.
  ASSERT_EQ(r.textColumns.size(), 3u);
  EXPECT_EQ(r.textColumns, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(r.names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(r.columns[2], F("3:3: text \"z\" in a data row"));
}

struct XlsxCase {
  const char* name;
  // Fills the writer with the case's cells; the test owns the writer and saves it afterwards.
  std::function<void(QELXlsxWriter&)> build;
  std::vector<Column> columns;
};

TEST_F(CellRuleTest, Xlsx) {
  // A workbook failure gives the position twice, as line and column and as a cell name: 1:2 is
  // cell B1. The first three books have no header row, so their data begins in row 1.
  const XlsxCase cases[] = {
      {"a date in an imported column",
       [](QELXlsxWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.Date(45292);
         w.BeginRow();
         w.Number(2);
         w.Number(3);
       },
       {V({1, 2}), F("1:2: cell B1: a date or time, not a number (the cell holds 45292)")}},
      {"error values",
       [](QELXlsxWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.Number(2);
         w.BeginRow();
         // The error value sits in row 2 below a number, so column 1 is refused at A2 while column
         // 2 still gives 2 and 3.
         w.Error("#DIV/0!");
         w.Number(3);
       },
       {F("2:1: cell A2: the error value #DIV/0! is not a number"), V({2, 3})}},
      {"a boolean",
       [](QELXlsxWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.Boolean(false);
       },
       {V({1}), F("1:2: cell B1: the boolean FALSE is not a number")}},
      {"a text column beside numbers",
       [](QELXlsxWriter& w) {
         w.BeginRow();
         w.SharedString("x");
         w.SharedString("Species");
         w.BeginRow();
         w.Number(1.5);
         w.SharedString("setosa");
         w.BeginRow();
         // The second argument is the result stored with the formula, here 1.5 * 2 = 3, and is
         // what the column should give.
         w.Formula("A2*2", 3);
         w.FormulaText("B2", "setosa");
       },
       {V({1.5, 3}), F("2:2: cell B2: text \"setosa\" in a data row")}},
  };
  // Numbers the files, so each case reads a workbook of its own.
  int n = 0;
  for (const XlsxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new writer for each case, so that no rows carry over from the one before.
    QELXlsxWriter writer;
    c.build(writer);
    const std::string path = Path("book" + std::to_string(n++) + ".xlsx");
    std::string error;
    ASSERT_TRUE(writer.Save(path, error)) << error;
    const Read r = ReadAll(path);
    EXPECT_EQ(r.fileFailure, "");
    EXPECT_EQ(r.columns, c.columns);
  }
}

struct XlsCase {
  const char* name;
  std::function<void(QELXlsWriter&)> build;
  std::vector<Column> columns;
  // Left empty, the names are not compared.
  std::vector<std::string> names = {};
};

// .xls workbooks: formulas give their cached results, under the same rule as every format.
TEST_F(CellRuleTest, Xls) {
  // A BIFF8 record holds at most 8224 bytes of data, so 9000 characters cannot fit in one.
  const std::string longName(9000, 'n');  // its shared string goes on in a CONTINUE record
  const XlsCase cases[] = {
      {"formulas with cached numbers, a text column beside them",
       [](QELXlsWriter& w) {
         w.BeginRow();
         w.SharedString("Time (s)");
         w.SharedString("Force (N)");
         w.SharedString("Species");
         w.BeginRow();
         w.Formula(0.5);
         w.Number(1.25);
         w.SharedString("setosa");
         w.BeginRow();
         w.Rk(2);
         w.Formula(-3.5);
         w.FormulaText("versicolor");
       },
       {V({0.5, 2}), V({1.25, -3.5}), F("2:3: cell C2: text \"setosa\" in a data row")},
       {"Time", "Force", "Species"}},
      {"a formula's cached text that is a number",
       [](QELXlsWriter& w) {
         w.BeginRow();
         w.Number(1);
         // Stored as text but reads as a number, so the column accepts it as 2.5; "n/a" in the
         // next case does not and is refused.
         w.FormulaText("2.5");
       },
       {V({1}), V({2.5})}},
      {"a formula's cached text in an imported column",
       [](QELXlsWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.Number(2);
         w.BeginRow();
         w.Number(3);
         w.FormulaText("n/a");
       },
       {V({1, 3}), F("2:2: cell B2: text \"n/a\" in a data row")}},
      {"a formula's cached boolean and error",
       [](QELXlsWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.FormulaBoolean(true);
         // An .xls file stores an error value as a one-byte code; the message has to give its
         // text, #DIV/0! for 0x07 and, in the next case, #N/A for 0x2A.
         w.FormulaError(0x07);
       },
       {V({1}), F("1:2: cell B1: the boolean TRUE is not a number"),
        F("1:3: cell C1: the error value #DIV/0! is not a number")}},
      {"boolean, error and date cells",
       [](QELXlsWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.Boolean(false);
         w.Error(0x2A);
         w.Date(45292);
       },
       {V({1}), F("1:2: cell B1: the boolean FALSE is not a number"),
        F("1:3: cell C1: the error value #N/A is not a number"),
        F("1:4: cell D1: a date or time, not a number (the cell holds 45292)")}},
      {"a one-byte label and a shared string over a CONTINUE record",
       [&](QELXlsWriter& w) {
         w.BeginRow();
         // The literal is split because C is a hexadecimal digit: "\xB0C" would be read as one
         // escape. The unit in parentheses is not part of the expected name "T".
         w.Label(
             "T (\xB0"
             "C)");
         // longName is captured by reference; the cases run inside this test, while it is still
         // alive.
         w.SharedString(longName);
         // The last character takes two UTF-16 units, so the reader has to join a surrogate pair
         // to give back the same UTF-8.
         w.SharedString("\xC3\xA9tat \xF0\x9D\x9C\x8E");  // beyond the BMP
         w.BeginRow(4);
         w.Number(20);
         // Column 2 then has a name but no cell at all, and is expected as V({}) rather than as
         // one empty value.
         w.Skip();
         w.Number(7);
       },
       {V({20}), V({}), V({7})},
       {"T", longName, "\xC3\xA9tat \xF0\x9D\x9C\x8E"}},
  };
  int n = 0;
  for (const XlsCase& c : cases) {
    SCOPED_TRACE(c.name);
    QELXlsWriter writer;
    c.build(writer);
    const std::string path = Path("book" + std::to_string(n++) + ".xls");
    ASSERT_TRUE(writer.Save(path));
    const Read r = ReadAll(path);
    EXPECT_EQ(r.fileFailure, "");
    EXPECT_EQ(r.columns, c.columns);
    if (!c.names.empty()) {
      EXPECT_EQ(r.names, c.names);
    }
  }
}

// UTF-8 to UTF-16 with a byte-order mark.
std::string Utf16(const std::string& iUtf8, bool iBigEndian) {
  std::u16string units;
  // The loop has no step of its own: the inner loop moves i past the whole character. The input
  // has to be well-formed UTF-8, as nothing is checked.
  for (size_t i = 0; i < iUtf8.size();) {
    const unsigned char c = static_cast<unsigned char>(iUtf8[i]);
    // The lead byte tells how many bytes follow: none below 0xC0, one from 0xC0, two from 0xE0,
    // three from 0xF0.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask drops the length bits of the lead byte. For E2 82 AC two bytes follow, the mask is
    // 0x0F and the start is 2; adding six bits from each of the others gives 0x82 and then 0x20AC,
    // the euro sign.
    uint32_t code = more ? c & (0x3F >> more) : c;
    for (++i; more > 0; --more, ++i) code = (code << 6) | (iUtf8[i] & 0x3F);
    // Above 0xFFFF one unit is not enough: the 20 bits left after subtracting 0x10000 are split
    // ten and ten. 0x1D70E leaves 0xD70E, which gives 0xD835 and 0xDF0E.
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  // The mark is U+FEFF in the byte order of the units that follow; a reader tells the order from
  // it.
  std::string out = iBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += iBigEndian ? hi : lo;
    out += iBigEndian ? lo : hi;
  }
  return out;
}

struct EncodedCase {
  const char* name;
  const char* file;
  std::string bytes;
  std::vector<Column> columns;
  std::vector<std::string> names;
  std::string information;  // expected among the information messages, when given
};

TEST_F(CellRuleTest, EncodingsAndNames) {
  // One table for the first three cases; the Windows-1252 case spells the same cells in single
  // bytes, 0xB0 for the degree sign and 0x80 for the euro sign. The literal is split before the C
  // so that the escape does not take it in.
  const std::string table =
      "T (\xC2\xB0"
      "C)\tE \xE2\x82\xAC\r\n20\t1,5\r\n100\t2,25\r\n";
  // The comma is decimal here: "1,5" is 1.5 and "2,25" is 2.25, in every encoding.
  const std::vector<Column> columns = {V({20, 100}), V({1.5, 2.25})};
  const std::vector<std::string> names = {"T", "E \xE2\x82\xAC"};
  // With trailing tabs the header decides. "a\tb\tc\t" has a fourth, empty field and gives a
  // fourth column without values; where the header ends at "c", or there is none, the last tab of
  // a data row adds no column. Between two tabs the empty field is a cell and reads as E.
  const EncodedCase cases[] = {
      {"UTF-16 little-endian", "le.txt", Utf16(table, false), columns, names,
       "the file is UTF-16 text (little-endian)"},
      {"UTF-16 big-endian", "be.txt", Utf16(table, true), columns, names,
       "the file is UTF-16 text (big-endian)"},
      {"UTF-8 with a byte-order mark", "bom.csv", "\xEF\xBB\xBF" + table, columns, names, ""},
      {"Windows-1252", "latin.csv",
       "T (\xB0"
       "C)\tE \x80\n20\t1,5\n100\t2,25\n",
       columns, names, "the file is not UTF-8: read as Windows-1252 (Latin-1) text"},
      {"a .tsv", "t.tsv", "a\tb\n1\t2\n", {V({1}), V({2})}, {"a", "b"}, ""},
      {"a .tab", "t.tab", "a\tb\n1\t2\n", {V({1}), V({2})}, {"a", "b"}, ""},
      {"a .dat", "t.dat", "1 2\n3 4\n", {V({1, 3}), V({2, 4})}, {"", ""}, ""},
      {"a .prn", "t.PRN", "a;b\n1;2\n", {V({1}), V({2})}, {"a", "b"}, ""},
      {"trailing tabs: an empty field between tabs is an empty cell",
       "trailing.txt",
       "a\tb\tc\t\n1\t\t3\t\n4\t5\t6\t\n",
       {V({1, 4}), V({E, 5}), V({3, 6}), V({})},
       {"a", "b", "c", ""},
       "fields are separated by tabs; a decimal comma is accepted"},
      {"trailing tabs where the header has none",
       "trailing3.txt",
       "a\tb\tc\n1\t\t3\t\n4\t5\t6\t\n",
       {V({1, 4}), V({E, 5}), V({3, 6})},
       {"a", "b", "c"},
       "fields are separated by tabs; a decimal comma is accepted"},
      {"trailing tabs without a header",
       "trailing2.txt",
       "1\t\t3\t\n4\t5\t6\t\n",
       {V({1, 4}), V({E, 5}), V({3, 6})},
       {"", "", ""},
       "fields are separated by tabs; a decimal comma is accepted"},
  };
  for (const EncodedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadAll(Write(c.file, c.bytes));
    EXPECT_EQ(r.fileFailure, "");
    EXPECT_EQ(r.columns, c.columns);
    EXPECT_EQ(r.names, c.names);
    // An encoding other than UTF-8 is told as information and must not raise a warning.
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    if (!c.information.empty()) {
      // Looked for anywhere in the list, as other information may stand before or after it.
      EXPECT_NE(std::find(r.information.begin(), r.information.end(), c.information),
                r.information.end())
          << c.information;
    }
  }
}

// The content decides, not the extension: an .xlsx workbook named .csv and an .xls workbook named
// .xlsx both have to give their numbers.
TEST_F(CellRuleTest, AWorkbookNamedAsTextIsReadAsAWorkbook) {
  QELXlsxWriter writer;
  writer.BeginRow();
  writer.Number(4);
  std::string error;
  const std::string path = Path("book.csv");
  ASSERT_TRUE(writer.Save(path, error)) << error;
  const Read r = ReadAll(path);
  EXPECT_EQ(r.fileFailure, "");
  EXPECT_EQ(r.columns, (std::vector<Column>{V({4})}));
  QELXlsWriter xls;
  xls.BeginRow();
  xls.Number(5);
  ASSERT_TRUE(xls.Save(Path("book.xlsx")));
  EXPECT_EQ(ReadAll(Path("book.xlsx")).columns, (std::vector<Column>{V({5})}));
}

// With a decimal comma, "1,500" may be 1.5 or 1500: refused unless a number of the file settles
// that the comma is decimal.
TEST_F(CellRuleTest, ACommaThatReadsTwoWaysIsRefusedUnlessTheFileSettlesIt) {
  // In the first two cases ReadFile itself fails, so there are no columns, and the message quotes
  // the number without its sign. A comma is settled as decimal by "2,5", since a thousands group
  // has three digits; by "1.234,5", where the point does the grouping; and by "0,500", since no
  // grouped number starts with 0. Where commas separate fields, "1,500" is simply 1 and 500.
  const TextCase cases[] = {
      {"semicolons",
       "a.csv",
       "a;b\n1;2\n3;1,500\n",
       {},
       "3:2: \"1,500\" reads as 1.500 with a decimal comma or as 1500 with a thousands "
       "separator, and no number of the file tells which"},
      {"tabs, negative",
       "b.txt",
       "-2,250\t1\n",
       {},
       "1:1: \"2,250\" reads as 2.250 with a decimal comma or as 2250 with a thousands "
       "separator, and no number of the file tells which"},
      {"settled by one or two digits after a comma",
       "c.csv",
       "a;b\n1,500;2,5\n",
       {V({1.5}), V({2.5})}},
      {"settled by grouped thousands", "d.csv", "a;b\n1.234,5;1,500\n", {V({1234.5}), V({1.5})}},
      {"settled by a leading zero", "e.csv", "a;b\n0,500;1,500\n", {V({0.5}), V({1.5})}},
      {"commas as delimiters are not decimal commas",
       "f.csv",
       "1,500\n2,250\n",
       {V({1, 2}), V({500, 250})}},
      {"a comma in a text column is not a number",
       "g.csv",
       "n;v\nSmith, 123;2\n",
       {F("2:1: text \"Smith, 123\" in a data row"), V({2})}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadAll(Write(c.file, c.text));
    EXPECT_EQ(r.fileFailure, c.fileFailure);
    EXPECT_EQ(r.columns, c.columns);
  }
}

}  // namespace
