// The importer's choices (delimiter, decimal separator, header rows, units) and its preview.
//
// Each case reads one text with some choices and compares what was imported, or the first
// failure; the preview shows the first rows as written and what was detected or chosen; a
// progress that cancels ends the read with nothing kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QELXlsxWriter.h"
#include "ZORSimTableImporter.h"

namespace fs = std::filesystem;

namespace {

using Columns = std::vector<std::vector<double>>;

// Checks that what the user chooses for an import overrides what the importer detects, in a full
// read, in the preview and when a read is cancelled. Choose builds a set of choices and ReadWith
// reads a file under them into plain vectors that a table of cases can compare. Choices have to be
// set on the importer before ReadFile or Preview runs. The current units belong to no single
// importer, so the fixture resets them before each test to keep the expected magnitudes
// independent of earlier tests.
struct ChoicesTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qel_choices_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ZORParmDictionary::ResetCurrentUnits();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  fs::path dir;
};

// Every column in iMagnitude ("" plain numbers), or the first failure's description.
struct Read {
  Columns columns;
  std::vector<std::string> names;
  std::string failure;
};
// One message list serves ReadFile and then each column, and is searched only at the end. The
// first failure is thus that of the file or of the leftmost refused column, even when later
// columns are read well.
Read ReadWith(const std::string& iPath, const ZORSimTableImportChoices& iChoices,
              const char* iMagnitude = "") {
  Read out;
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  importer.SetChoices(iChoices);
  ZORListValZORSimTableMessage_var messages;
  const bool read = SUCCEEDED(importer.ReadFile(messages));
  // After a refused file the loop does not run, which leaves columns and names empty.
  for (int c = 1; read && c <= importer.GetNumberOfColumns(); ++c) {
    ZORRawColldouble values;
    importer.GetColumnData(ZORString(iMagnitude), c, values, messages);
    // Taken whether or not the column was accepted: a refused column is expected to hand over no
    // values, written {} in the cases.
    out.columns.push_back(values.Items());
    out.names.push_back(importer.GetColumnName(c).str());
  }
  for (const ZORSimTableMessage_var& m : messages)
    if (!m->IsAcceptable() && out.failure.empty()) out.failure = m->GetDescription().str();
  return out;
}

// 0 leaves the delimiter or the decimal separator to detection, and -1 the header rows, since 0
// header rows is a choice in itself. Units go by column position; the list may be shorter than the
// table, and an empty entry keeps the header's unit.
ZORSimTableImportChoices Choose(char iDelimiter, char iDecimal, int iHeaderLines,
                                std::vector<ZORUnicodeString> iUnits = {}) {
  ZORSimTableImportChoices c;
  c.delimiter = iDelimiter;
  c.decimal = iDecimal;
  c.headerLines = iHeaderLines;
  c.units = std::move(iUnits);
  return c;
}

TEST_F(ChoicesTest, EachChoiceChangesWhatIsImported) {
  struct Case {
    const char* name;
    const char* text;
    ZORSimTableImportChoices choices;
    const char* magnitude;
    Columns columns;  // in the magnitude's stored unit
    std::vector<std::string> names;
    const char* failure;  // the first failure, or ""
  };
  // Values under TIME are expected in seconds: 1 min gives 60 and 1 h gives 3600. In the case with
  // units in the header, "h" replaces the "s" of column 1, while the empty entry leaves "min" for
  // column 2, so 2 becomes 120. With one header row chosen, "10,20" names the columns and the data
  // starts at 30 and 40.
  const Case cases[] = {
      {"all detected: semicolons and a decimal comma",
       "a;b\n1,5;2\n3;4\n",
       {},
       "",
       {{1.5, 3}, {2, 4}},
       {"a", "b"},
       ""},
      {"a decimal point chosen: \"1,5\" is text",
       "a;b\n1,5;2\n3;4\n",
       Choose(0, '.', -1),
       "",
       {{}, {2, 4}},
       {"a", "b"},
       "text \"1,5\" in a data row"},
      {"an ambiguous comma settled by choosing it decimal",
       "a;b\n1,500;2\n",
       Choose(0, ',', -1),
       "",
       {{1.5}, {2}},
       {"a", "b"},
       ""},
      {"an ambiguous comma left to detection",
       "a;b\n1,500;2\n",
       {},
       "",
       {},
       {},
       "\"1,500\" reads as 1.500 with a decimal comma or as 1500 with a thousands separator, and "
       "no number of the file tells which"},
      {"a delimiter chosen that detection does not try",
       "1|2\n3|4\n",
       Choose('|', 0, -1),
       "",
       {{1, 3}, {2, 4}},
       {"", ""},
       ""},
      {"commas chosen in a semicolon file: one field of text",
       "a;b\n1;2\n",
       Choose(',', 0, -1),
       "",
       {},
       {},
       "the file holds no row of numbers"},
      {"one header row chosen: the first numbers name the columns",
       "10,20\n30,40\n50,60\n",
       Choose(0, 0, 1),
       "",
       {{30, 50}, {40, 60}},
       {"10", "20"},
       ""},
      {"no header row chosen: the names are data",
       "t,p\n1,2\n",
       Choose(0, 0, 0),
       "",
       {{}, {}},
       {"", ""},
       "text \"t\" in a data row"},
      {"a unit chosen for a column without one",
       "t,u\n1,2\n",
       Choose(0, 0, -1, {ZORUnicodeString("min")}),
       "TIME",
       {{60}, {2}},
       {"t", "u"},
       ""},
      {"a unit chosen over the header's",
       "t (s),u (min)\n1,2\n",
       Choose(0, 0, -1, {ZORUnicodeString("h"), ZORUnicodeString()}),
       "TIME",
       {{3600}, {120}},
       {"t", "u"},
       ""},
      {"a unit chosen that the magnitude lacks",
       "t,u\n1,2\n",
       Choose(0, 0, -1, {ZORUnicodeString("mm")}),
       "TIME",
       {{}, {2}},
       {"t", "u"},
       "column 1 (t): \"mm\" is not a unit of TIME; its units are s, ms, min, h"},
      {"a decimal comma with comma delimiters",
       "1,5\n",
       Choose(',', ',', -1),
       "",
       {},
       {},
       "a decimal comma cannot be told from the commas between the fields: choose another "
       "delimiter or the decimal point"},
      {"a delimiter that cannot separate fields",
       "1x2\n",
       Choose('x', 0, -1),
       "",
       {},
       {},
       "\"x\" cannot separate fields: choose a comma, a semicolon, a tab, blanks, \"|\" or \":\""},
      {"a decimal separator that is none",
       "1;2\n",
       Choose(0, '/', -1),
       "",
       {},
       {},
       "\"/\" is not a decimal separator: choose \".\" or \",\""},
  };
  // Numbers the files, so each case reads a text of its own.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r =
        ReadWith(Write("t" + std::to_string(n++) + ".csv", c.text), c.choices, c.magnitude);
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.columns, c.columns);
    EXPECT_EQ(r.names, c.names);
  }
}

TEST_F(ChoicesTest, ThePreviewShowsTheFirstRowsAsWrittenAndWhatWasDetected) {
  std::string text = "Time (min);Pressure\n";
  // Line r of the data reads "r,5;2r", for example "19,5;38". With the header the file has 31
  // lines, more than the preview shows.
  for (int r = 1; r <= 30; ++r) text += std::to_string(r) + ",5;" + std::to_string(2 * r) + "\n";
  const std::string path = Write("history.csv", text);
  struct Case {
    const char* name;
    ZORSimTableImportChoices choices;
    char delimiter, decimal;
    int headerLines, dataRows;
    std::vector<std::string> names, units;
    bool readable;
  };
  // With two header rows the second one, "1,5;2", gives the names, no units are found, and 29 of
  // the 30 data rows remain. With tabs chosen no line reads as numbers, so all 31 lines count as
  // header and the preview is not readable.
  const Case cases[] = {
      {"detected", {}, ';', ',', 1, 30, {"Time", "Pressure"}, {"min", ""}, true},
      {"decimal point chosen",
       Choose(0, '.', -1),
       ';',
       '.',
       1,
       30,
       {"Time", "Pressure"},
       {"min", ""},
       true},
      {"two header rows chosen", Choose(0, 0, 2), ';', ',', 2, 29, {"1,5", "2"}, {"", ""}, true},
      {"tabs chosen: no row of numbers", Choose('\t', 0, -1), '\t', '.', 31, 0, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZORSimTableImporter importer{ZORUnicodeString(path)};
    importer.SetChoices(c.choices);
    // Preview needs no ReadFile before it.
    ZORSimTableImportPreview preview;
    // The return value and the readable flag have to agree.
    EXPECT_EQ(SUCCEEDED(importer.Preview(preview)), c.readable) << preview.report.str();
    EXPECT_EQ(preview.readable, c.readable);
    // The first 20 lines are shown even when the table cannot be read, so the user can see why.
    // ASSERT guards the indexing of rows 0 and 19 below.
    ASSERT_EQ(preview.rows.size(), 20u);
    // Split at semicolons a line has two fields; with tabs chosen the whole line is one field.
    const size_t width = c.delimiter == ';' ? 2 : 1;
    ASSERT_EQ(preview.rows[0].size(), width);
    EXPECT_EQ(preview.rows[0][0].str(), width == 2 ? "Time (min)" : "Time (min);Pressure");
    // Row 0 is the header, so row 19 is the data line with r = 19, with its decimal comma as
    // written and not as 19.5.
    EXPECT_EQ(preview.rows[19][0].str(), width == 2 ? "19,5" : "19,5;38");
    EXPECT_EQ(preview.delimiter, c.delimiter);
    EXPECT_EQ(preview.decimal, c.decimal);
    EXPECT_EQ(preview.headerLines, c.headerLines);
    EXPECT_EQ(preview.dataRows, c.dataRows);
    std::vector<std::string> names, units;
    for (const ZORUnicodeString& t : preview.names) names.push_back(t.str());
    for (const ZORUnicodeString& t : preview.units) units.push_back(t.str());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(units, c.units);
  }
}

TEST_F(ChoicesTest, AWorkbookPreviewAndItsHeaderRows) {
  QELXlsxWriter writer;
  writer.BeginRow();
  writer.SharedString("Time (s)");
  writer.SharedString("Force");
  writer.BeginRow();
  writer.Number(0.5);
  writer.Number(2);
  writer.BeginRow();
  writer.Number(1.5);
  writer.Number(3);
  const std::string path = (dir / "book.xlsx").string();
  std::string error;
  ASSERT_TRUE(writer.Save(path, error)) << error;
  ZORSimTableImporter importer{ZORUnicodeString(path)};
  ZORSimTableImportPreview preview;
  ASSERT_EQ(importer.Preview(preview), S_OK) << preview.report.str();
  // The book has fewer rows than the preview's 20, so all of them are shown.
  ASSERT_EQ(preview.rows.size(), 3u);
  EXPECT_EQ(preview.rows[0][0].str(), "Time (s)");
  EXPECT_EQ(preview.rows[2][0].str(), "1.5");
  // Cells of a workbook are not split from text, so no delimiter is reported.
  EXPECT_EQ(preview.delimiter, 0);
  EXPECT_EQ(preview.headerLines, 1);
  // Two header rows chosen: the first numbers name the columns.
  importer.SetChoices(Choose(0, 0, 2));
  // The same importer is previewed again, and the new choices must take effect without a new
  // object. Of three rows two are now header, which leaves one data row, and the second row's 0.5
  // becomes a name.
  ASSERT_EQ(importer.Preview(preview), S_OK) << preview.report.str();
  EXPECT_EQ(preview.headerLines, 2);
  EXPECT_EQ(preview.dataRows, 1);
  EXPECT_EQ(preview.names[0].str(), "0.5");
  // An .xls workbook is read in a child process, which sends the rows back too.
  ZORSimTableImporter xls{
      ZORUnicodeString(std::string(QEL_SOURCE_DIR) + "/examples/elastic_steel.xls")};
  ASSERT_EQ(xls.Preview(preview), S_OK) << preview.report.str();
  ASSERT_EQ(preview.rows.size(), 5u);
  EXPECT_EQ(preview.headerLines, 1);
  EXPECT_EQ(preview.rows[3][1].str(), "197");  // GPa
  // The choice has to reach the .xls reading as well: three of the five rows shown are then header
  // and two are data.
  xls.SetChoices(Choose(0, 0, 3));
  ASSERT_EQ(xls.Preview(preview), S_OK) << preview.report.str();
  EXPECT_EQ(preview.headerLines, 3);
  EXPECT_EQ(preview.dataRows, 2);
}

// Cancels at its n-th poll.
struct CancellingProgress : ZORProgress {
  explicit CancellingProgress(int iAt) : at(iAt) {}
  // Returning false asks the reader to stop. The count goes up before the comparison, so with at =
  // 1 the first poll cancels, and with at = 5 four polls pass and the fifth cancels.
  bool Step(double) override { return ++polls < at; }
  int at, polls = 0;
};

TEST_F(ChoicesTest, ACancelledReadKeepsNothing) {
  std::string text = "t;p\n";
  // The table has to be long enough for more than ten polls, or the case that cancels at the fifth
  // would prove nothing.
  for (int r = 0; r < 200000; ++r) text += std::to_string(r) + ";1,5\n";
  const std::string path = Write("long.csv", text);
  for (int at : {1, 5}) {
    SCOPED_TRACE(at);
    // Declared before the importer, which is given a pointer to it, so that it is destroyed after
    // the importer.
    CancellingProgress progress(at);
    ZORSimTableImporter importer{ZORUnicodeString(path)};
    importer.SetProgress(&progress);
    ZORListValZORSimTableMessage_var messages;
    EXPECT_EQ(importer.ReadFile(messages), E_FAIL);
    EXPECT_TRUE(importer.WasCancelled());
    // No poll may follow the one that answered false, so the read stops there and does not ask
    // again.
    EXPECT_EQ(progress.polls, at);
    // Rows read before the cancelling must not stay behind as a shorter table.
    EXPECT_EQ(importer.GetNumberOfColumns(), 0);
  }
  // Not cancelled: the progress is polled and everything read.
  CancellingProgress never(1 << 30);
  ZORSimTableImporter importer{ZORUnicodeString(path)};
  importer.SetProgress(&never);
  ZORListValZORSimTableMessage_var messages;
  EXPECT_EQ(importer.ReadFile(messages), S_OK);
  EXPECT_FALSE(importer.WasCancelled());
  EXPECT_GT(never.polls, 10);
  // The header line is not counted among the rows.
  EXPECT_EQ(importer.GetNumberOfRows(), 200000);
}

}  // namespace
