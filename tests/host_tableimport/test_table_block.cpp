// The clipboard block reader: cells and titles as two spreadsheet programs put them on the
// clipboard (LF or CRLF, with or without a line end after the last row, quoted cells holding
// tabs, line ends and quotes), and the cell that refuses a block.
#include <gtest/gtest.h>

#include <charconv>

#include "ZORSimTableBlock.h"

namespace {

// A cell as text: "" empty, "-" absent, else the shortest number.
std::string Show(double iValue) {
  if (ZORSimTableBlockIsAbsent(iValue)) return "-";
  if (iValue == ZOREmptyCellValue) return "";
  char b[32];
  return std::string(b, std::to_chars(b, b + sizeof b, iValue).ptr);
}

// Rows of cells, row by row.
std::vector<std::vector<std::string>> Rows(const ZORSimTableBlock& iBlock) {
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(iBlock.rows));
  for (size_t r = 0; r < rows.size(); ++r)
    for (const std::vector<double>& column : iBlock.cells) rows[r].push_back(Show(column[r]));
  return rows;
}

}  // namespace

TEST(TableBlock, ReadsTheCellsAndTitlesOfBothClipboardFlavours) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> names, units;  // empty: no title line
  };
  const Case cases[] = {
      {"LF, last line end", "1\t2\n3\t4\n", {{"1", "2"}, {"3", "4"}}, {}, {}},
      {"CRLF, last line end", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}, {}, {}},
      {"no last line end", "1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}, {}, {}},
      {"one empty cell", "\n", {{""}}, {}, {}},
      {"a trailing empty cell", "1\t\n", {{"1", ""}}, {}, {}},
      {"titles with units, decimal commas",
       "Time (min)\tPressure (MPa)\r\n0,5\t1,25\r\n",
       {{"0.5", "1.25"}},
       {"Time", "Pressure"},
       {"min", "MPa"}},
      {"quoted titles with a tab, a line end and quotes",
       "\"Load\t\"\"A\"\"\"\t\"Pressure\n(kPa)\"\n1\t2\n",
       {{"1", "2"}},
       {"Load\t\"A\"", "Pressure"},
       {"", "kPa"}},
      {"quoted numbers", "\"1,5\"\t\"-2\"\n", {{"1.5", "-2"}}, {}, {}},
      {"a comma the block settles", "1,500\t2,5\n", {{"1.5", "2.5"}}, {}, {}},
      {"rows of different lengths", "1\t\t3\n4\n", {{"1", "", "3"}, {"4", "-", "-"}}, {}, {}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "7\n",
       {{"7"}},
       {},
       {}},
      {"an empty text", "", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZORSimTableBlock block;
    ZORSimTableBlockError error;
    ASSERT_TRUE(ZORSimReadTableBlock(c.text, block, error)) << error.reason;
    EXPECT_EQ(c.rows, Rows(block));
    EXPECT_EQ(!c.names.empty(), block.titled);
    if (!c.names.empty()) {
      std::vector<std::string> names = block.names;
      for (std::string& n : names)  // a line end before the unit stays in the name
        while (!n.empty() && n.back() == '\n') n.pop_back();
      EXPECT_EQ(c.names, names);
      EXPECT_EQ(c.units, block.units);
    }
  }
}

TEST(TableBlock, NamesTheCellThatRefusesTheBlock) {
  struct Case {
    const char* text;
    int row, column;
    const char* reason;
  };
  const Case cases[] = {
      {"1\tabc\n", 1, 2, "\"abc\" is not a number"},
      {"Time\n1\n\"2\n", 2, 1, "a quoted cell is never closed"},
      {"abc", 1, 1, "\"abc\" is not a number"},
      {"Time (s)\n1e999\n", 1, 1, "\"1e999\" is beyond the range of a number"},
      {"2\n1,500\n", 2, 1,
       "\"1,500\" reads as 1.500 with a decimal comma or as 1500 with a thousands separator, and "
       "no number of the block tells which"},
      {"1\t\"x\ty\"\n", 1, 2, "\"x\ty\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ZORSimTableBlock block;
    ZORSimTableBlockError error;
    EXPECT_FALSE(ZORSimReadTableBlock(c.text, block, error));
    EXPECT_EQ(c.row, error.row);
    EXPECT_EQ(c.column, error.column);
    EXPECT_EQ(c.reason, error.reason);
    EXPECT_EQ(0, block.rows);
  }
}

// A large block read by several threads gives what one thread gives: the same cells, rows of
// different lengths across the chunk boundaries, and a refusal late in the block naming the
// same row.
TEST(TableBlock, SeveralThreadsReadWhatOneThreadReads) {
  std::string text = "A (mm)\tB\tC\r\n";
  for (int r = 0; r < 40000; ++r)
    text += std::to_string(r) + "," + std::to_string(r % 10) + (r % 3 ? "\t7\r\n" : "\t\t8\r\n");
  for (const std::string& tail : {std::string(), std::string("1\tx\r\n")}) {
    SCOPED_TRACE(tail.empty() ? "read" : "refused");
    ZORSimTableBlock one, several;
    ZORSimTableBlockError oneError, severalError;
    const bool a = ZORSimReadTableBlock(text + tail, one, oneError, ZORSimTableBlockThreads::One);
    const bool b =
        ZORSimReadTableBlock(text + tail, several, severalError, ZORSimTableBlockThreads::Several);
    EXPECT_EQ(tail.empty(), a) << oneError.reason;
    EXPECT_EQ(a, b);
    EXPECT_EQ(Rows(one), Rows(several));
    EXPECT_EQ(oneError.row, severalError.row);
    EXPECT_EQ(oneError.column, severalError.column);
    if (!tail.empty()) {
      EXPECT_EQ(40001, severalError.row);
    }
  }
}
