// The table importer over its formats and errors.
//
// One table of cases per format, the units, and the file-level failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "QELXlsxWriter.h"
#include "ZORDecimalShift.h"
#include "ZORSimTableImporter.h"
#include "ZORSimTableImporterInternal.h"

namespace fs = std::filesystem;

namespace {

// The comparisons below use plain ==, so they rely on this marker comparing equal to itself. It
// stands for a gap with a value further down the column. Cells missing after the last value of a
// column are simply absent, which is why expected columns may differ in length.
constexpr double E = ZOREmptyCellValue;
using Columns = std::vector<std::vector<double>>;

// What one import gave. When ReadFile fails, rc and messages are filled and the three lists stay
// empty. Otherwise columns, names and units have one entry per column of the file, in file order,
// including a column whose reading failed.
struct Imported {
  HRESULT rc = S_OK;
  Columns columns;
  std::vector<std::string> names, units;
  ZORListValZORSimTableMessage_var messages;

  // The messages of one kind as "line:column: description".
  std::vector<std::string> Of(int iKind) const {
    // Messages keep the order in which the importer gave them, so tests may compare the whole list
    // or take front() as the first. A message about a whole line shows column 0, as in "3:0: line
    // has 1 field where 2 were expected"; one about the whole file shows "0:0".
    std::vector<std::string> out;
    for (const ZORSimTableMessage_var& m : messages)
      if (m->GetKind() == iKind)
        out.push_back(std::to_string(m->GetLine()) + ":" + std::to_string(m->GetColumn()) + ": " +
                      m->GetDescription().str());
    return out;
  }
  // Warnings and information count as acceptable: the cases that expect warnings also expect this
  // to be false.
  bool HasFailure() const {
    for (const ZORSimTableMessage_var& m : messages)
      if (!m->IsAcceptable()) return true;
    return false;
  }
};

// Reads a file and every column of it in the given magnitudes ("" for plain numbers).
Imported Import(const std::string& iPath, std::vector<std::string> iMagnitudes = {}) {
  // Both steps of a read add to the same message list: ReadFile, then one GetColumnData for each
  // column. A text cell in a data row may come to light only in the second step, so a test on rc
  // has to cover both.
  Imported out;
  ZORSimTableImporter importer{ZORUnicodeString(iPath)};
  out.rc = importer.ReadFile(out.messages);
  // Without a successful ReadFile there are no columns to ask for, and the messages gathered so
  // far already tell why.
  if (FAILED(out.rc)) return out;
  // Columns are numbered from 1 while iMagnitudes is indexed from 0. A list shorter than the file
  // is allowed: with {"TIME"} and three columns, columns 2 and 3 are read as plain numbers.
  for (int c = 1; c <= importer.GetNumberOfColumns(); ++c) {
    ZORRawColldouble values;
    const std::string magnitude =
        c <= static_cast<int>(iMagnitudes.size()) ? iMagnitudes[c - 1] : "";
    if (FAILED(importer.GetColumnData(ZORString(magnitude), c, values, out.messages)))
      out.rc = E_FAIL;
    // A failed column does not end the loop. Its entry is still pushed, so index i keeps meaning
    // column i + 1, and the messages of later columns are collected too.
    out.columns.push_back(values.Items());
    out.names.push_back(importer.GetColumnName(c).str());
    out.units.push_back(importer.GetColumnUnit(c).str());
  }
  return out;
}

// Gives each test a folder of its own and fresh current units. The units are state shared by the
// whole process, so a test that changes them must not influence the next one.
class ImporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test programs running at the same time out of
    // each other's files. The folder is removed first because an earlier run that ended abruptly
    // may have left one under the same process id.
    _dir = fs::temp_directory_path() /
           ("qel_import_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    ZORParmDictionary::ResetCurrentUnits();
  }
  void TearDown() override {
    fs::remove_all(_dir);
    // Needed on the way out as well, since tests outside this fixture do not go through SetUp and
    // would otherwise see the units left by the last test here.
    ZORParmDictionary::ResetCurrentUnits();
  }
  std::string Write(const std::string& iName, const std::string& iBytes) {
    const std::string path = (_dir / iName).string();
    // Binary mode keeps "\r\n", a lone "\r" and the byte-order mark exactly as given. The stream
    // is a temporary, so it is flushed and closed at the end of this statement, before the
    // importer opens the path. A second call with the same name replaces the earlier content.
    std::ofstream(path, std::ios::binary) << iBytes;
    return path;
  }
  std::string Path(const std::string& iName) const { return (_dir / iName).string(); }
  fs::path _dir;
};

// ---------------------------------------------------------------------------------------------
struct TextCase {
  const char* name;
  const char* file;
  std::string text;
  std::vector<std::string> magnitudes;
  Columns columns;                        // expected; empty when the read must fail
  std::vector<std::string> names, units;  // expected header, when given
  std::vector<std::string> warnings;      // expected warnings, "line:column: description"
  std::string error;                      // expected first error, "line:column: description"
};

// The expected values are in stored units when a magnitude is given: 1.5 under "Force (kN)" read
// as FORCE is 1500. Without magnitudes the numbers stand as written, whatever unit the header
// names.
std::vector<TextCase> TextCases() {
  // How gaps come out is best seen in "1,,3", "4,5,", ",,9": the first column is {1, 4} because
  // nothing follows the 4, the second is {E, 5}, the third {3, E, 9}. Line numbers in messages
  // count lines of the file, header, comment and blank lines included, so "T;F", "1;2", "3;abc"
  // fails at 3:2.
  return {
      {"comma, header with units",
       "a.csv",
       "Time (s),Force (kN)\n0,1.5\n1,2.5\n",
       {"TIME", "FORCE"},
       {{0, 1}, {1500, 2500}},
       {"Time", "Force"},
       {"s", "kN"},
       {},
       ""},
      {"semicolon and decimal comma",
       "b.csv",
       "X;Y\n1,5;-2,25\n3;4,0\n",
       {},
       {{1.5, 3}, {-2.25, 4}},
       {"X", "Y"},
       {"", ""},
       {},
       ""},
      {"tab", "c.txt", "1\t2\n3\t4\n", {}, {{1, 3}, {2, 4}}, {}, {}, {}, ""},
      {"runs of blanks, decimal comma",
       "d.txt",
       "  1,5    2\n3 \t 4,25   \n",
       {},
       {{1.5, 3}, {2, 4.25}},
       {},
       {},
       {},
       ""},
      {"BOM and CRLF",
       "e.CSV",
       "\xEF\xBB\xBF"
       "a,b\r\n1,2\r\n3,4\r\n",
       {},
       {{1, 3}, {2, 4}},
       {"a", "b"},
       {"", ""},
       {},
       ""},
      {"old Mac line ends", "f.csv", "a;b\r1;2\r3;4\r", {}, {{1, 3}, {2, 4}}, {}, {}, {}, ""},
      {"comments and blank lines",
       "g.csv",
       "# rig 4\n\nT;F\n  # mid\n1;2\n\n\n3;4\n",
       {},
       {{1, 3}, {2, 4}},
       {"T", "F"},
       {},
       {},
       ""},
      {"RFC 4180 quotes",
       "h.csv",
       "\"Gap, measured (mm)\",\"Say \"\"hi\"\"\"\n\"1\",2\n\" 3 \" , \"4\"\n",
       {"LENGTH", ""},
       {{0.001, 0.003}, {2, 4}},
       {"Gap, measured", "Say \"hi\""},
       {"mm", ""},
       {},
       ""},
      {"quoted header over two lines",
       "i.csv",
       "\"Force\n(N)\";T\n1;2\n",
       {"FORCE"},
       {{1}, {2}},
       {"Force", "T"},
       {"N", ""},
       {},
       ""},
      {"several header lines",
       "j.csv",
       "Rig 4, run 7\nDate: today\nT (s);F (N)\n1;2\n",
       {},
       {{1}, {2}},
       {"T", "F"},
       {"s", "N"},
       {},
       ""},
      {"columns of different lengths, as exported",
       "k.csv",
       "X;Y\n1;0.001\n2.5;\n",
       {},
       {{1, 2.5}, {0.001}},
       {"X", "Y"},
       {},
       {},
       ""},
      {"empty cells inside a column",
       "l.csv",
       "1,,3\n4,5,\n,,9\n",
       {},
       {{1, 4}, {E, 5}, {3, E, 9}},
       {},
       {},
       {},
       ""},
      {"ragged rows",
       "m.csv",
       "a,b\n1,2\n3\n4,5,6\n",
       {},
       {{1, 3, 4}, {2, E, 5}, {E, E, 6}},
       {},
       {},
       {"3:0: line has 1 field where 2 were expected",
        "4:0: line has 3 fields where 2 were expected"},
       ""},
      {"a line of empty fields",
       "n.csv",
       "1;2\n;\n3;4\n",
       {},
       {{1, 3}, {2, 4}},
       {},
       {},
       {"2:0: line holds no value and is skipped"},
       ""},
      {"exact numbers",
       "o.csv",
       "0.1;2.2250738585072014e-308;1.7976931348623157e308;0.30000000000000004;-0\n"
       "+7;.5;5.;1E-3;4.9e-324\n",
       {},
       {{0.1, 7},
        {2.2250738585072014e-308, 0.5},
        {1.7976931348623157e308, 5},
        {0.30000000000000004, 1e-3},
        {-0.0, 4.9e-324}},
       {},
       {},
       {},
       ""},
      {"one column",
       "p.txt",
       "Force (kN)\n1.5\n2\n",
       {"FORCE"},
       {{1500, 2000}},
       {"Force"},
       {"kN"},
       {},
       ""},
      {"text in a data row",
       "q.csv",
       "T;F\n1;2\n3;abc\n",
       {},
       {},
       {},
       {},
       {},
       "3:2: text \"abc\" in a data row"},
      {"number out of range",
       "r.csv",
       "1;2\n3;1e999\n",
       {},
       {},
       {},
       {},
       {},
       "2:2: number \"1e999\" out of range"},
      {"quote never closed",
       "s.csv",
       "1;2\n3;\"4\n5;6\n",
       {},
       {},
       {},
       {},
       {},
       "2:0: a quoted field opened on this line is never closed"},
      {"header without data",
       "t.csv",
       "T;F\n# nothing\n",
       {},
       {},
       {},
       {},
       {},
       "0:0: the file holds no row of numbers"},
      {"infinity is text",
       "u.csv",
       "1;2\n1;inf\n",
       {},
       {},
       {},
       {},
       {},
       "2:2: text \"inf\" in a data row"},
      {"decimal comma refused with a comma delimiter",
       "v.csv",
       "1.5,2\n\"1,5\",3\n",
       {},
       {},
       {},
       {},
       {},
       "2:1: text \"1,5\" in a data row"},
  };
}

// A first data row holding a placeholder ("-", "NA") besides numbers is a data row; a
// placeholder is an empty cell wherever it stands in the data.
TEST_F(ImporterTest, PlaceholdersAreEmptyCellsNotHeaderLines) {
  // A line with at least one number among its placeholders is data: "20;-" gives 20 and an empty
  // cell. The line "T;-" has no number, so it stays a header and "-" becomes a column name. In the
  // third case " na " shows that neither case nor surrounding blanks matter.
  const struct {
    const char* name;
    const char* text;
    Columns columns;
    std::vector<std::string> names;
  } cases[] = {
      {"below a header", "T;E\n20;-\n100;205000\n", {{20, 100}, {E, 205000}}, {"T", "E"}},
      {"no header", "20;NA;0.3\n100;205000;0.31\n", {{20, 100}, {E, 205000}, {0.3, 0.31}}, {}},
      {"later rows, any case", "T (s);E\n1;2\n-;5\n3; na \n", {{1, E, 3}, {2, 5}}, {"T", "E"}},
      {"a header of names and a placeholder", "T;-\n1;2\n", {{1}, {2}}, {"T", "-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported r = Import(Write("placeholders.csv", c.text));
    // Message lists count from 1, so messages[1] is the first message. It is looked at only when
    // the list is not empty, because a failure without any message must still be reported
    // properly.
    ASSERT_EQ(r.rc, S_OK) << (r.messages.IsEmpty() ? "" : r.messages[1]->GetText().str());
    EXPECT_EQ(r.columns, c.columns);
    if (!c.names.empty()) {
      EXPECT_EQ(r.names, c.names);
    }
    // A placeholder is a normal way to leave a cell empty, so it must not be reported as a ragged
    // or skipped line.
    EXPECT_TRUE(r.Of(ZORSimTableMessage::Warning).empty());
  }
}

TEST_F(ImporterTest, DelimitedText) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.name);
    const Imported r = Import(Write(c.file, c.text), c.magnitudes);
    // The error may come from ReadFile or from reading a column; Import gathers both in one list.
    // Only the first error is compared, so a case does not depend on what else is said after it.
    if (!c.error.empty()) {
      EXPECT_EQ(r.rc, E_FAIL);
      ASSERT_FALSE(r.Of(ZORSimTableMessage::Error).empty());
      EXPECT_EQ(r.Of(ZORSimTableMessage::Error).front(), c.error);
      continue;
    }
    ASSERT_EQ(r.rc, S_OK) << (r.messages.IsEmpty() ? "" : r.messages[1]->GetText().str());
    EXPECT_FALSE(r.HasFailure());
    // The sizes are asserted, not just expected, because the loops below index both tables by the
    // expected sizes.
    ASSERT_EQ(r.columns.size(), c.columns.size());
    for (size_t i = 0; i < c.columns.size(); ++i) {
      ASSERT_EQ(r.columns[i].size(), c.columns[i].size()) << "column " << i + 1;
      for (size_t k = 0; k < c.columns[i].size(); ++k) {
        EXPECT_EQ(r.columns[i][k], c.columns[i][k]) << "column " << i + 1 << " row " << k + 1;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own. The case "exact
        // numbers" holds "-0", which must come back as -0.0.
        EXPECT_EQ(std::signbit(r.columns[i][k]), std::signbit(c.columns[i][k]));
      }
    }
    if (!c.names.empty()) {
      EXPECT_EQ(r.names, c.names);
    }
    if (!c.units.empty()) {
      EXPECT_EQ(r.units, c.units);
    }
    // Compared even when the case lists none: an unexpected warning fails the case.
    EXPECT_EQ(r.Of(ZORSimTableMessage::Warning), c.warnings);
  }
}

TEST_F(ImporterTest, MessagesNameFileLineAndColumnAndTellTheDialect) {
  const std::string path = Write("rig.csv", "T (s);F (N)\n1;2\n3;x\n");
  const Imported bad = Import(path);
  // Exactly one error is required first, since the loop below would pass silently if there were
  // none.
  ASSERT_EQ(bad.Of(ZORSimTableMessage::Error).size(), 1u);
  for (const ZORSimTableMessage_var& m : bad.messages)
    if (m->GetKind() == ZORSimTableMessage::Error) {
      // GetText is the full form shown to a user: the file, line and column, then the description.
      // Of() leaves the file out, so this is where its presence is checked.
      EXPECT_EQ(m->GetText().str(), path + ":3:2: text \"x\" in a data row");
    }

  const Imported good = Import(Write("ok.csv", "Rig\nT (s);F (N)\n1,5;2\n"));
  const auto info = good.Of(ZORSimTableMessage::Information);
  // At least two, not exactly two: further information may follow. The order of the first two is
  // fixed, the dialect before the header lines.
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[0], "0:0: fields are separated by semicolons; a decimal comma is accepted");
  EXPECT_EQ(info[1], "0:0: lines 1 to 2 are header lines; the column names come from line 2");

  // Without information messages a plain file reads without any message.
  ZORListValZORSimTableMessage_var messages;
  const std::string clean = Write("clean.csv", "T;F\n1;2\n");
  // FALSE as the second argument turns information messages off. The same kind of file would
  // otherwise report its delimiter, so an empty list shows that the switch works and that nothing
  // is wrong with the file.
  ZORSimTableImporter quietClean(ZORUnicodeString(clean), FALSE);
  EXPECT_EQ(quietClean.ReadFile(messages), S_OK);
  EXPECT_TRUE(messages.IsEmpty());
}

TEST_F(ImporterTest, WarningsOfOneSortAreListedUpToTenLines) {
  std::string text = "a;b\n1;2\n";
  for (int i = 0; i < 30; ++i) text += "1\n";
  const Imported r = Import(Write("many.csv", text));
  ASSERT_EQ(r.rc, S_OK);
  const auto warnings = r.Of(ZORSimTableMessage::Warning);
  ASSERT_EQ(warnings.size(), 11u);
  EXPECT_EQ(warnings[0], "3:0: line has 1 field where 2 were expected");
  EXPECT_EQ(warnings[10], "13:0: more ragged lines follow; they are not listed");
  EXPECT_EQ(r.columns[0].size(), 31u);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ImporterTest, Units) {
  ZORINveMagnitude_var pressure = ZORParmDictionary::FindMagnitude("PRESSURE");
  ASSERT_TRUE(pressure);
  // The current unit decides how a column without a unit in its header is read: 1.5 under a bare
  // "P" becomes 1.5e6. The column "P (bar)" is not affected, since its own unit comes first: 2 bar
  // is 2e5.
  ASSERT_EQ(pressure->SetCurrentUnit(pressure->FindUnit("MPa")), S_OK);
  const std::string path = Write("units.csv", "P;P (bar);T (degC);N (mm);Q (kN)\n1.5;2;20;4;5\n");
  const Imported r = Import(path, {"PRESSURE", "PRESSURE", "TEMPERATURE", "", "NOSUCH"});
  // The unknown magnitude NOSUCH leads to a warning, not to a failure, so the import as a whole
  // still succeeds.
  ASSERT_EQ(r.rc, S_OK);
  EXPECT_DOUBLE_EQ(r.columns[0][0], 1.5e6);  // no unit: the current unit
  EXPECT_DOUBLE_EQ(r.columns[1][0], 2e5);    // a unit of the magnitude
  EXPECT_DOUBLE_EQ(r.columns[2][0], 293.15);
  EXPECT_EQ(r.columns[3][0], 4);  // plain numbers: no conversion whatever the header says
  EXPECT_EQ(r.columns[4][0], 5);  // an unknown magnitude: as they stand, a warning
  EXPECT_EQ(r.Of(ZORSimTableMessage::Warning),
            (std::vector<std::string>{
                "0:5: column 5 (Q): the magnitude NOSUCH is unknown; the values are taken as they "
                "stand"}));
  // Searched for instead of compared by position, because other information messages, such as the
  // one on the delimiter, share the list.
  const auto info = r.Of(ZORSimTableMessage::Information);
  EXPECT_NE(std::find(info.begin(), info.end(), "0:1: column 1 (P) has no unit: read in MPa"),
            info.end());
}

// Header units in their usual spellings, a unit-less column read in the unit the receiving
// column shows, and a unit the magnitude lacks: an error listing the magnitude's units, no values.
TEST_F(ImporterTest, HeaderUnitsInCommonSpellingsOrOfAnotherMagnitude) {
  // Several spellings of one unit must give the same stored value: a degree sign with C, the
  // single Celsius character and "degC" all turn 20 into 293.15. A degree sign alone names no unit
  // and is refused. In the last row the unit is right but the result is not: 1e308 MPa would be
  // 1e314 in the stored unit, more than a double can hold.
  const struct {
    const char* magnitude;
    const char* header;  // "" for no unit
    double value;
    double stored;           // expected when no error
    const char* error = "";  // expected error description
  } cases[] = {
      {"TEMPERATURE", "\u00b0C", 20, 293.15},
      {"TEMPERATURE", "\u2103", 20, 293.15},
      {"TEMPERATURE", "degC", 20, 293.15},
      {"TEMPERATURE", "\u00b0F", 68, 293.15},
      {"TEMPERATURE", "degF", 68, 293.15},
      {"TEMPERATURE", "K", 20, 20},
      {"PRESSURE", "N/mm\u00b2", 2, 2e6},
      {"PRESSURE", "N/mm^2", 2, 2e6},
      {"PRESSURE", "N/mm2", 2, 2e6},
      {"THERMAL_EXPANSION", "1/\u00b0C", 1.5e-5, 1.5e-5},
      {"THERMAL_EXPANSION", "1/K", 1.5e-5, 1.5e-5},
      {"LENGTH", "\u00b5m", 5, 5e-6},
      {"AREA", "mm\u00b2", 3, 3e-6},
      {"DENSITY", "kg/m\u00b3", 7850, 7850},
      {"MOMENT", "N\u00b7m", 2, 2},
      {"PRESSURE", "mm", 1, 0,
       "column 1 (X): \"mm\" is not a unit of PRESSURE; its units are Pa, kPa, MPa, GPa, N/mm2, "
       "bar, psi, ksi"},
      {"TEMPERATURE", "\u00b0", 1, 0,
       "column 1 (X): \"\u00b0\" is not a unit of TEMPERATURE; its units are K, degC, degF"},
      {"PRESSURE", "furlong", 1, 0,
       "column 1 (X): \"furlong\" is not a unit of PRESSURE; its units are Pa, kPa, MPa, GPa, "
       "N/mm2, bar, psi, ksi"},
      {"PRESSURE", "MPa", 1e308, 0,
       "column 1 (X), row 1: 1e+308 MPa is beyond the range of a number once in the stored "
       "unit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.magnitude) + " in " + c.header);
    // std::to_string writes six decimals, just enough for the smallest value used here: 1.5e-5
    // becomes "0.000015". A case with a smaller value or more digits would lose them before the
    // importer sees the text.
    ZORSimTableImporter importer{ZORUnicodeString(
        Write("unit.csv", std::string("X (") + c.header + ")\n" + std::to_string(c.value) + "\n"))};
    ZORListValZORSimTableMessage_var messages;
    ASSERT_EQ(importer.ReadFile(messages), S_OK);
    // Drops what ReadFile had to say, so that the counts below cover GetColumnData alone.
    messages.RemoveAll();
    ZORRawColldouble values;
    const HRESULT rc = importer.GetColumnData(c.magnitude, 1, values, messages);
    if (*c.error) {
      EXPECT_EQ(rc, E_FAIL);
      // A refused unit must leave no values behind, or a caller that overlooks the return code
      // would take unconverted numbers as stored ones.
      EXPECT_TRUE(values.IsEmpty());
      ASSERT_EQ(messages.Size(), 1);
      EXPECT_EQ(messages[1]->GetKind(), ZORSimTableMessage::Error);
      EXPECT_EQ(messages[1]->GetDescription().str(), c.error);
      continue;
    }
    ASSERT_EQ(rc, S_OK);
    EXPECT_TRUE(messages.IsEmpty());
    ASSERT_EQ(values.Size(), 1);
    // The tolerance is relative, one part in 10^12, because conversions such as 68 degF to 293.15
    // round on the way. Exact results are checked in the test on power-of-ten units.
    EXPECT_NEAR(values[1], c.stored, std::fabs(c.stored) * 1e-12);
  }

  // Without a unit: in the unit given for the receiving column, said as information.
  ZORINveMagnitude_var pressure = ZORParmDictionary::FindMagnitude("PRESSURE");
  ZORSimTableImporter importer{ZORUnicodeString(Write("bare.csv", "E\n210000\n"))};
  ZORListValZORSimTableMessage_var messages;
  ASSERT_EQ(importer.ReadFile(messages), S_OK);
  messages.RemoveAll();
  ZORRawColldouble values;
  // This form of GetColumnData also takes the unit of the receiving column, used here because the
  // header "E" names none: 210000 MPa is stored as 2.1e11.
  ASSERT_EQ(importer.GetColumnData("PRESSURE", pressure->FindUnit("MPa"), 1, values, messages),
            S_OK);
  EXPECT_EQ(values.Items(), (std::vector<double>{2.1e11}));
  ASSERT_EQ(messages.Size(), 1);
  EXPECT_EQ(messages[1]->GetKind(), ZORSimTableMessage::Information);
  EXPECT_EQ(messages[1]->GetDescription().str(), "column 1 (E) has no unit: read in MPa");
}

// Declared ahead of its definition because the next test already uses it in a failure text.
std::string FirstFailure(const Imported& r);

// A unit that is a power of ten of the stored one converts from the cell's digits: the value is
// the double nearest the text's exact value in the stored unit (a product of the value read in
// the unit rounds twice: 0.009 mm, a 17-digit MPa; without a unit in the header, read in MPa,
// up to 15 digits). Other units convert as before.
TEST_F(ImporterTest, PowerOfTenUnitsConvertFromTheDigits) {
  // from_chars rounds correctly, so it turns the exact decimal result in the table into the one
  // double the importer must produce. Writing the expected values as text keeps the 17th and later
  // digits visible.
  const auto read = [](const char* iText) {
    double v = 0.0;
    std::from_chars(iText, iText + std::strlen(iText), v);
    return v;
  };
  // The edges of the range are covered: 1.8e302 MPa would be 1.8e308, just past the largest
  // double, and is an error, while 2e-322 mm is 2e-325, less than half the smallest positive
  // double, and becomes 0 without an error. "0x1.8p+3" has no decimal digits to shift: it is 12,
  // and 12 ms is 0.012.
  const struct {
    const char* magnitude;
    const char* unit;    // in the header; "" for none (read in MPa, given for the column)
    const char* text;    // the cell
    const char* stored;  // its exact value in the stored unit, or "" for an error
    char delimiter = ',';
    bool chosen = false;  // the unit chosen for the column, the header without one
  } cases[] = {
      {"PRESSURE", "MPa", "0.12345678901234567", "123456.78901234567"},
      {"PRESSURE", "MPa", "0.1", "100000"},
      {"PRESSURE", "GPa", "210.00000000000003", "210000000000.00003"},
      {"LENGTH", "mm", "0.009", "9e-6"},
      {"LENGTH", "mm", "12.3456789012345678", "0.0123456789012345678"},
      {"FORCE", "kN", "-1.5e-3", "-1.5"},
      {"FORCE", "kN", "-7.0000000000000009E+2", "-700000.00000000009"},
      {"TIME", "ms", "0x1.8p+3", "0.012"},
      {"PRESSURE", "MPa", "1,2345678901234567e-3", "1234.5678901234567", ';'},
      {"PRESSURE", "MPa", "1.7976931348623157e302", "1.7976931348623157e308"},
      {"PRESSURE", "MPa", "1.8e302", ""},
      {"LENGTH", "mm", "4.9406564584124654e-321", "4.9406564584124654e-324"},
      {"LENGTH", "mm", "2e-322", "0"},
      {"PRESSURE", "", "0.633738179690749", "633738.179690749"},
      {"PRESSURE", "MPa", "0.12345678901234567", "123456.78901234567", ',', true},
  };
  ZORINveMagnitude_var pressure = ZORParmDictionary::FindMagnitude("PRESSURE");
  for (const auto& c : cases) {
    // The row of numbers only, and one going through the general path (a text cell).
    for (const char* second : {"1", "x"}) {
      // Each case runs twice, as the rows "0.1,1" and "0.1,x" do for the second case. The "x"
      // stands in column 2, which is never asked for, so it changes the way the row is read but
      // must not change the result of column 1.
      SCOPED_TRACE(std::string(c.text) + " " + c.unit + (*second == 'x' ? ", general path" : ""));
      const std::string d(1, c.delimiter);
      // When the unit is to be chosen, the header is a bare "X"; otherwise the header would supply
      // the unit and the choice would go untested.
      const std::string header =
          *c.unit && !c.chosen ? std::string("X (") + c.unit + ")" : std::string("X");
      ZORSimTableImporter importer{ZORUnicodeString(
          Write("p.csv", header + d + "Y\n" + c.text + d + second + "\n7" + d + "1\n"))};
      // The choices are set before ReadFile, and the unit list starts with the first column. The
      // call below passes no unit for this case, so MPa can come only from here.
      if (c.chosen) {
        ZORSimTableImportChoices choices;
        choices.units = {ZORUnicodeString(c.unit)};
        importer.SetChoices(choices);
      }
      ZORListValZORSimTableMessage_var messages;
      ASSERT_EQ(importer.ReadFile(messages), S_OK);
      ZORRawColldouble values;
      const HRESULT rc = importer.GetColumnData(
          c.magnitude, *c.unit ? nullptr : pressure->FindUnit("MPa"), 1, values, messages);
      if (!*c.stored) {
        EXPECT_EQ(rc, E_FAIL);
        continue;
      }
      ASSERT_EQ(rc, S_OK);
      // The second value is the 7 of the last row. Its presence shows that a first row with a text
      // cell was taken as data and not as a header line.
      ASSERT_EQ(values.Size(), 2);
      // Exact equality is intended: a result one unit off in the last place is just what reading
      // from the digits must avoid.
      EXPECT_EQ(values[1], read(c.stored));
      EXPECT_EQ(std::signbit(values[1]), std::signbit(read(c.stored)));
    }
  }
  // An .xlsx cell holds its number as text too: "2.0557473501925903" MPa is 2055747.3501925904
  // Pa, where the product of the double read gives 2055747.3501925902.
  {
    QELXlsxWriter writer("xl/worksheets/sheet1.xml");
    writer.BeginRow();
    writer.InlineString("P (MPa)");
    writer.BeginRow();
    writer.Number(2.0557473501925903);
    const std::string path = Path("p.xlsx");
    std::string error;
    ASSERT_TRUE(writer.Save(path, error)) << error;
    const Imported r = Import(path, {"PRESSURE"});
    ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
    EXPECT_EQ(r.columns[0], (std::vector<double>{2055747.3501925904}));
  }
  // A unit that is not a power of ten: the value read, converted.
  for (const char* unit : {"psi", "min", "degC"}) {
    const char* magnitude = std::string(unit) == "psi"   ? "PRESSURE"
                            : std::string(unit) == "min" ? "TIME"
                                                         : "TEMPERATURE";
    SCOPED_TRACE(unit);
    ZORSimTableImporter importer{
        ZORUnicodeString(Write("q.csv", std::string("X (") + unit + ")\n1.2345678901234567\n"))};
    ZORListValZORSimTableMessage_var messages;
    ASSERT_EQ(importer.ReadFile(messages), S_OK);
    ZORRawColldouble values;
    ASSERT_EQ(importer.GetColumnData(magnitude, 1, values, messages), S_OK);
    ASSERT_EQ(values.Size(), 1);
    // The expected value is the plain double put through the unit's own conversion, compared
    // exactly. These units have a factor or an offset that moving the decimal exponent cannot
    // express.
    EXPECT_EQ(values[1],
              ZORParmDictionary::FindMagnitude(magnitude)->FindUnit(unit)->ConvertToStored(
                  1.2345678901234567));
  }
}

TEST_F(ImporterTest, ColumnRequestsTheFileCannotAnswer) {
  ZORSimTableImporter importer{ZORUnicodeString(Write("two.csv", "1;2\n"))};
  ZORListValZORSimTableMessage_var messages;
  // Starts with a value in it, so that the check after the first call shows that a failed request
  // empties the list and does not merely leave it alone.
  ZORRawColldouble values{9.0};
  EXPECT_EQ(importer.GetColumnData("", 1, values, messages), E_FAIL);  // before ReadFile
  EXPECT_TRUE(values.IsEmpty());
  ASSERT_EQ(importer.ReadFile(messages), S_OK);
  messages.RemoveAll();
  EXPECT_EQ(importer.GetColumnData("", 3, values, messages), E_FAIL);
  ASSERT_EQ(messages.Size(), 1);
  EXPECT_EQ(messages[1]->GetKind(), ZORSimTableMessage::Error);
  EXPECT_EQ(messages[1]->GetColumn(), 3);
  EXPECT_EQ(messages[1]->GetDescription().str(), "column 3 was asked for; the file has 2 columns");
  // Column numbers start at 1, so 0 is refused just as 3 is in a file of two columns.
  EXPECT_EQ(importer.GetColumnData("", 0, values, messages), E_FAIL);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ImporterTest, FilesThatCannotBeRead) {
  const std::string fifo = Path("pipe.csv");
  // Opening a pipe that nobody writes to would block the reader, so the importer has to tell the
  // kind of file before it opens it for reading. Otherwise this test would hang instead of
  // failing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(_dir / "folder.csv");
  struct Case {
    std::string path;
    std::string description;
  };
  // The folder and the pipe carry a .csv ending, so it is not their name that gets them refused.
  // The .json file and the file without an ending hold a readable table, so there only the name
  // can be the reason.
  const std::vector<Case> cases = {
      {Path("missing.csv"), "the file does not exist"},
      {Path("folder.csv"), "this is a folder, not a file"},
      {fifo, "this is not a regular file"},
      {Write("table.json", "1;2\n"),
       "unknown file type \".json\": .csv, .txt, .tsv, .tab, .dat, .prn, .xlsx and .xls "
       "files can be imported"},
      {Write("noext", "1;2\n"),
       "unknown file type: .csv, .txt, .tsv, .tab, .dat, .prn, .xlsx and .xls files can be "
       "imported"},
      {Write("empty.csv", ""), "the file is empty"},
      {"", "no file was given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Imported r = Import(c.path);
    EXPECT_EQ(r.rc, E_FAIL);
    // A file-level failure is told once, as one fatal message, with no follow-up about missing
    // columns. It also names the path exactly as it was given, the empty one included.
    ASSERT_EQ(r.messages.Size(), 1);
    EXPECT_EQ(r.messages[1]->GetKind(), ZORSimTableMessage::Fatal);
    EXPECT_EQ(r.messages[1]->GetDescription().str(), c.description);
    EXPECT_EQ(r.messages[1]->GetFile().str(), c.path);
  }
}

// ---------------------------------------------------------------------------------------------
struct XlsxCase {
  const char* name;
  std::function<void(QELXlsxWriter&)> build;
  Columns columns;
  std::vector<std::string> names, units;
  std::string failure;  // expected first failure description (fatal or error)
};

// The order matters: the Xlsx test picks the sheet's place in the archive by the position of a
// case in this list. New cases belong at the end, or the index there has to move along.
std::vector<XlsxCase> XlsxCases() {
  auto header = [](QELXlsxWriter& w) {
    w.BeginRow();
    w.SharedString("Time (s)");
    w.InlineString("Force (kN)");
  };
  return {
      {"numbers, strings, formulas and empty cells",
       [&](QELXlsxWriter& w) {
         header(w);
         w.BeginRow();
         w.Number(0.1);
         // The stored result 2.5 differs on purpose from what the formula would give, 0.1 * 2 =
         // 0.2. Expecting 2.5 shows that the importer takes the result saved in the file and
         // calculates nothing.
         w.Formula("A2*2", 2.5);
         w.BeginRow();
         w.Skip();
         w.SharedString("3.25");  // a number stored as text
         // Rows absent from the sheet leave no gap in the table: 7 follows directly after the
         // entry of row 3. The skipped cell A3 does give an empty cell, since its row exists, and
         // so the first column is {0.1, E, 7}.
         w.BeginRow(6);           // rows 4 and 5 are missing
         w.Number(7);
       },
       {{0.1, E, 7}, {2.5, 3.25}},
       {"Time", "Force"},
       {"s", "kN"},
       ""},
      {"a text cell in a data row",
       [&](QELXlsxWriter& w) {
         header(w);
         w.BeginRow();
         w.Number(1);
         w.Number(2);
         w.BeginRow();
         w.Number(3);
         w.FormulaText("B2&\"x\"", "2x");
       },
       {},
       {},
       {},
       "cell B3: text \"2x\" in a data row"},
      {"a boolean in a data row",
       [&](QELXlsxWriter& w) {
         w.BeginRow();
         w.Number(1);
         w.BeginRow();
         w.Number(1);
         // Not taken as 1. The message names the cell, B2, and the value as a spreadsheet shows
         // it, TRUE.
         w.Boolean(true);
       },
       {},
       {},
       {},
       "cell B2: the boolean TRUE is not a number"},
      {"the sheet elsewhere, reached through the relationships",
       [&](QELXlsxWriter& w) {
         w.BeginRow();
         w.Number(4);
       },
       {{4}},
       {},
       {},
       ""},
      {"a document type declaration",
       [&](QELXlsxWriter& w) {
         // Replaces the shared strings by a part that declares an entity pointing at a file. The
         // declaration itself is what gets the workbook refused, so the expected message speaks of
         // it and not of any content.
         w.SetPart("xl/sharedStrings.xml",
                   "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY x SYSTEM "
                   "\"file:///etc/passwd\">]><sst><si><t>&x;</t></si></sst>");
       },
       {},
       {},
       {},
       "corrupt workbook: xl/sharedStrings.xml:1: document type declarations are refused"},
      {"a missing workbook part",
       [&](QELXlsxWriter& w) { w.SetPart("_rels/.rels", "<Relationships/>"); },
       {},
       {},
       {},
       "corrupt workbook: the archive names no workbook"},
      {"a shared string that does not exist",
       [&](QELXlsxWriter& w) {
         // The cell asks for string number 99, while this workbook is built without any shared
         // strings. An index outside the table must end as a message naming the cell.
         w.SetPart("xl/worksheets/sheet1.xml",
                   "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row>"
                   "</sheetData></worksheet>");
       },
       {},
       {},
       {},
       "corrupt workbook: xl/worksheets/sheet1.xml:1: cell A1 refers to a shared string that "
       "does not exist"},
      {"malformed XML",
       [&](QELXlsxWriter& w) { w.SetPart("xl/workbook.xml", "<workbook><sheets>"); },
       {},
       {},
       {},
       "corrupt workbook: xl/workbook.xml:1: no element found"},
      {"an entry compressed beyond any plausible ratio",
       [&](QELXlsxWriter& w) {
         // 64 << 20 is 67108864 blanks, which compress to a tiny fraction of that. The markup
         // around them is well formed, so the ratio is the only reason to refuse the entry.
         w.SetPart(
             "xl/worksheets/sheet1.xml",
             "<worksheet><sheetData>" + std::string(64 << 20, ' ') + "</sheetData></worksheet>");
       },
       {},
       {},
       {},
       "corrupt workbook: the archive entry xl/worksheets/sheet1.xml is compressed beyond any "
       "plausible ratio"},
  };
}

// Fatal messages and errors both count, unlike Of(Error), which leaves fatal ones out. The empty
// result means that nothing failed.
std::string FirstFailure(const Imported& r) {
  for (const ZORSimTableMessage_var& m : r.messages)
    if (!m->IsAcceptable()) return m->GetDescription().str();
  return "";
}

TEST_F(ImporterTest, Xlsx) {
  int n = 0;
  for (const XlsxCase& c : XlsxCases()) {
    SCOPED_TRACE(c.name);
    // Index 3 is the case "the sheet elsewhere": its sheet is stored under an unusual name, so it
    // can be found only by following the relationships. n is increased further down, when the file
    // name is made, and so still holds the index of the current case here.
    QELXlsxWriter writer(n == 3 ? "xl/data/values7.xml" : "xl/worksheets/sheet1.xml");
    c.build(writer);
    const std::string path = Path("book" + std::to_string(n++) + ".xlsx");
    std::string error;
    ASSERT_TRUE(writer.Save(path, error)) << error;
    const Imported r = Import(path, {"TIME", "FORCE"});
    if (!c.failure.empty()) {
      EXPECT_EQ(r.rc, E_FAIL);
      EXPECT_EQ(FirstFailure(r), c.failure);
      continue;
    }
    ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
    if (!c.names.empty()) {
      EXPECT_EQ(r.names, c.names);
      EXPECT_EQ(r.units, c.units);
      Columns expected = c.columns;
      // The second header is "Force (kN)", so 2.5 is expected as 2500 and 3.25 as 3250. The
      // empty-cell marker is no quantity and must come through unscaled.
      for (double& v : expected[1])
        if (v != E) v *= 1000;  // kN
      EXPECT_EQ(r.columns, expected);
    } else {
      EXPECT_EQ(r.columns, c.columns);
    }
  }
}

TEST_F(ImporterTest, CorruptArchives) {
  QELXlsxWriter writer;
  writer.BeginRow();
  writer.Number(1);
  std::string error;
  const std::string good = Path("good.xlsx");
  ASSERT_TRUE(writer.Save(good, error)) << error;
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Three kinds of damage: the signature of an archive with nothing valid behind it, a real
  // workbook cut to its first 200 bytes, which loses the directory at the end of the archive, and
  // plain text. The last shows that an .xlsx ending is not quietly read as delimited text.
  for (const std::string& broken :
       {std::string("PK\x03\x04 not really"), bytes.substr(0, 200), std::string("just text\n")}) {
    const Imported r = Import(Write("broken.xlsx", broken));
    EXPECT_EQ(r.rc, E_FAIL);
    ASSERT_EQ(r.messages.Size(), 1);
    EXPECT_EQ(r.messages[1]->GetKind(), ZORSimTableMessage::Fatal);
    // rfind with position 0 can match only at the very start, so this asks whether the description
    // begins with the phrase. What follows it may differ with the damage.
    EXPECT_EQ(r.messages[1]->GetDescription().str().rfind("not a readable .xlsx workbook", 0), 0u)
        << r.messages[1]->GetDescription();
  }
  const Imported xls = Import(Write("broken.xls", "just text, not a compound file"));
  EXPECT_EQ(xls.rc, E_FAIL);
  EXPECT_EQ(FirstFailure(xls).rfind("not a readable .xls workbook", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ImporterTest, Xls) {
  const std::string data = std::string(QEL_SOURCE_DIR) + "/tests/host_tableimport/data/";
  const Imported r = Import(data + "header_units.xls", {"TIME", "FORCE", ""});
  ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
  EXPECT_EQ(r.names, (std::vector<std::string>{"Time", "Force", "Count"}));
  EXPECT_EQ(r.units, (std::vector<std::string>{"s", "kN", ""}));
  // Time and Count are plain, Force is converted from kN to the stored unit. The third column has
  // two values beside three in the others: the cells missing at its end are left off, as in
  // delimited text.
  EXPECT_EQ(r.columns, (Columns{{0, 0.5, 1}, {1500, 2250, -125}, {1, 2}}));

  const Imported text = Import(data + "text_in_data.xls");
  EXPECT_EQ(text.rc, E_FAIL);
  // The position is given twice, as line and column and as the spreadsheet's own name: 3:2 is row
  // 3, column 2, which is B3.
  EXPECT_EQ(text.Of(ZORSimTableMessage::Error),
            (std::vector<std::string>{"3:2: cell B3: text \"n/a\" in a data row"}));

  const Imported numbers = Import(data + "numbers_as_text.xls");
  ASSERT_EQ(numbers.rc, S_OK) << FirstFailure(numbers);
  EXPECT_EQ(numbers.columns, (Columns{{1, 3.25}, {2.5, E, 4}}));
}

}  // namespace

namespace {

// The sample files of examples/ import as the tables they stand for.
TEST_F(ImporterTest, ExampleFiles) {
  const std::string examples = std::string(QEL_SOURCE_DIR) + "/examples/";
  // The displacements are in the stored unit, so 0.05e-3 stands for 0.05 mm. The times are
  // multiples of one half, which a double holds exactly, and are compared exactly; the
  // displacements are compared with DOUBLE_EQ.
  const Columns history = {{0, 0.5, 1, 1.5, 2}, {0, 0.05e-3, 0.125e-3, 0.25e-3, 0.5e-3}};
  for (const char* file : {"displacement_history.csv", "displacement_history.xlsx"}) {
    SCOPED_TRACE(file);
    const Imported r = Import(examples + file, {"TIME", "DISPLACEMENT"});
    ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_EQ(r.columns[0], history[0]);
    for (size_t i = 0; i < history[1].size(); ++i) EXPECT_DOUBLE_EQ(r.columns[1][i], history[1][i]);
  }
  const std::vector<std::string> steel = {"TEMPERATURE", "PRESSURE", "DIMENSIONLESS",
                                          "THERMAL_EXPANSION"};
  // The same expectations are applied to a delimited text and to an .xls workbook, so the two
  // samples have to be changed together.
  for (const char* file : {"elastic_steel_semicolon.txt", "elastic_steel.xls"}) {
    SCOPED_TRACE(file);
    const Imported r = Import(examples + file, steel);
    ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
    ASSERT_EQ(r.columns.size(), 4u);
    EXPECT_DOUBLE_EQ(r.columns[0][1], 373.15);
    EXPECT_DOUBLE_EQ(r.columns[1][1], 205e9);
    EXPECT_EQ(r.columns[2][3], 0.31);
    EXPECT_EQ(r.columns[3][0], 1.2e-5);
    EXPECT_EQ(r.names[1], "YoungModulus");
  }
}

}  // namespace

namespace {

// A crafted workbook on which libfreexl reads past a buffer (found by the fuzz target): the
// library runs in a child process, so the import ends with a message whatever it does.
TEST_F(ImporterTest, AWorkbookThatUpsetsTheXlsLibraryEndsWithAMessage) {
  const std::string data = std::string(QEL_SOURCE_DIR) + "/tests/host_tableimport/data/";
  const Imported r = Import(data + "library_overread.xls");
  // Either outcome passes, because it depends on how the library behaves on this file. Only two
  // things are fixed: the import returns, and a refusal comes with a description.
  if (r.rc == S_OK) return;  // read as a table: acceptable
  ASSERT_TRUE(r.HasFailure());
  EXPECT_FALSE(FirstFailure(r).empty());
}

}  // namespace

namespace {

// Decimals of up to 17 digits read exactly as the correctly rounded reading gives them.
TEST(NumberReading, ShortDecimalsReadExactlyAsFromChars) {
  // The seed is fixed, so a failure comes back on the next run with the same text. The same holds
  // for the shift test below.
  std::mt19937_64 random(42);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::string text = random() % 2 ? "-" : "";
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
    // The point may fall anywhere from before the first digit to after the last, so forms such as
    // ".25" and "25." occur too. About a third of the texts also get an exponent from -30 to 30.
    const size_t point = random() % (mantissa.size() + 1);
    text += mantissa.substr(0, point) + "." + mantissa.substr(point);
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    double expected = 0.0, read = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(ZORSimTableImport::ReadNumber(text, false, read),
              ZORSimTableImport::NumberRead::Number)
        << text;
    ASSERT_EQ(read, expected) << text;
    ASSERT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
}

// Shifted by a power of ten, a text reads as the text with its exponent moved would, and so does
// a double by its shortest text (ShiftShortest, mostly one exact product or quotient).
TEST(NumberReading, APowerOfTenShiftReadsAsTheTextWithItsExponentMoved) {
  std::mt19937_64 random(27);
  const auto fromChars = [](const std::string& iText) {
    double v = 0.0;
    std::from_chars(iText.data(), iText.data() + iText.size(), v);
    return v;
  };
  for (int i = 0; i < 200000; ++i) {
    // Shifts by powers of ten as between a unit and its stored one, in both directions. Up to 19
    // digits are used, more than a double can hold, so that reading first and scaling afterwards
    // would show up as a difference.
    const int shift = std::array{-9, -6, -3, -2, 3, 6, 9}[random() % 7];
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string mantissa = random() % 2 ? "-" : "";
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
    const int exponent = static_cast<int>(random() % 41) - 20;
    const std::string text = mantissa + "e" + std::to_string(exponent);
    double read = 0.0;
    ASSERT_EQ(ZORSimTableImport::ReadNumber(text, false, read, shift),
              ZORSimTableImport::NumberRead::Number)
        << text;
    // For "123e4" and a shift of -3 the reference is "123e1", rounded once by from_chars. The
    // shift never touches the digits, only the exponent.
    const double expected = fromChars(mantissa + "e" + std::to_string(exponent + shift));
    ASSERT_EQ(read, expected) << text << " shifted by " << shift;
    // The double read, by its shortest text.
    const double value = fromChars(text);
    char shortest[32];
    const char* end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    const std::string written(static_cast<const char*>(shortest), end);
    // The scientific format always writes an exponent, even for zero, so the search cannot miss.
    // For "1.5e+05" shifted by 3 the mantissa "1.5" is joined with 5 + 3 to give "1.5e8".
    const size_t e = written.find('e');
    const double exact = fromChars(written.substr(0, e) + "e" +
                                   std::to_string(std::stoi(written.substr(e + 1)) + shift));
    double shifted = 0.0;
    ASSERT_TRUE(zorfeature::ShiftShortest(value, shift, shifted)) << written;
    ASSERT_EQ(shifted, exact) << written << " shifted by " << shift;
    ASSERT_EQ(std::signbit(shifted), std::signbit(exact)) << written;
  }
}

}  // namespace

namespace {

// A large file is read by several threads past its header: rows, line numbers in messages and
// the rows that need the general path come out as they would one by one.
TEST_F(ImporterTest, ALargeFileReadsAsASmallOneWould) {
  std::string text = "# rig\nT;F\n";
  const int rows = 120000;
  for (int i = 1; i <= rows; ++i) {
    // Adds two lines, one blank and one comment, ahead of row 70000. The ";" ahead of row 90000
    // adds one more, and row 100000 gets a third field. They stand far apart so that line counts
    // have to be right deep inside the file, not just near its start.
    if (i == 70000) text += "\n# a comment deep inside\n";
    if (i == 90000) text += ";\n";
    text += std::to_string(i) + ";" + std::to_string(i) + ",5" + (i == 100000 ? ";7" : "") + "\r\n";
  }
  const Imported r = Import(Write("large.csv", text));
  ASSERT_EQ(r.rc, S_OK) << FirstFailure(r);
  ASSERT_EQ(r.columns.size(), 3u);
  // The blank line, the comment and the line of empty fields add no row, so row i is still found
  // at index i - 1.
  ASSERT_EQ(r.columns[0].size(), static_cast<size_t>(rows));
  for (int i = 1; i <= rows; ++i) {
    ASSERT_EQ(r.columns[0][i - 1], i);
    ASSERT_EQ(r.columns[1][i - 1], i + 0.5);
  }
  // Line of row i: i + 2 header lines, + 2 after the blank line and comment, + 1 after ";".
  EXPECT_EQ(r.Of(ZORSimTableMessage::Warning),
            (std::vector<std::string>{"90004:0: line holds no value and is skipped",
                                      "100005:0: line has 3 fields where 2 were expected"}));
  // The only value of the third column stands in row 100000. The 99999 rows above it are filled
  // with empty cells, and the 20000 rows after it add nothing.
  EXPECT_EQ(r.columns[2].size(), 100000u);
  EXPECT_EQ(r.columns[2].back(), 7);

  text.replace(text.find("\r\n110000;"), 9, "\r\n110000x;");
  const Imported bad = Import(Write("large_bad.csv", text));
  EXPECT_EQ(bad.rc, E_FAIL);
  EXPECT_EQ(bad.Of(ZORSimTableMessage::Error),
            (std::vector<std::string>{"110005:1: text \"110000x\" in a data row"}));
}

}  // namespace
