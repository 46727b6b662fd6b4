// Table frame import and export.
//
// The dialogs, the mapping of visible columns, the integer rounding, the message boxes, an import
// that fails leaving the table unchanged, the export format, failures that keep an existing file,
// and export then import in every unit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "QELFeaBCTableFrame.h"
#include "QELXlsxWriter.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

// Makes the import and export steps callable from the tests directly, without opening a menu, and
// takes over the frame's constructors.
class Frame : public QELFeaBCTableFrame {
 public:
  using QELFeaBCTableFrame::ExportToFile;
  using QELFeaBCTableFrame::ImportFile;
  using QELFeaBCTableFrame::QELFeaBCTableFrame;
  using QELFeaBCTableFrame::ReadTableFromFile;
};

// The texts are borrowed pointers, so a name or unit built at run time has to outlive the call to
// Build.
struct ColumnSpec {
  const char* name;
  const char* magnitude;  // "" for an integer column
  const char* unit;
  std::vector<double> values;  // SI
};

// Marks an empty cell within a column of doubles. It compares equal to itself, which the
// comparisons of whole columns below rely on.
constexpr double E = ZOREmptyCellValue;

struct ImportExportTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qel_frame_io_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Current units are shared by the process; a column without a declared unit is exported in
    // them, so each test starts from the reset state.
    ZORParmDictionary::ResetCurrentUnits();
  }
  void TearDown() override {
    // Deleting root takes the frame with it, and this happens before the members, the model among
    // them, are destroyed.
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    fs::remove_all(dir);
  }
  // Replaces the model, the table and the frame. A test that calls it again deletes the old frame
  // first, since the old model goes away here. An empty iVisible shows the columns as declared;
  // otherwise the list gives both which columns are shown and their order.
  void Build(const std::vector<ColumnSpec>& iColumns, ZORListValZORString iVisible = {}) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history = b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    for (const ColumnSpec& c : iColumns) {
      if (*c.magnitude)
        history.Column(c.name, c.magnitude, c.unit, c.values);
      else
        history.IntegerColumn(c.name, c.values);
    }
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    frame = new Frame(ZORISamBasicComponent_var(component), root, "HistoryFrame", TRUE, FALSE);
    // The visible columns are set before the widgets are built from them.
    frame->SetVisibleAttributes(iVisible);
    // A failed ASSERT leaves Build but not the test that called it.
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    root->AddAnalyseNotificationCB(
        frame, frame->GetValueChangedNotification(),
        [this](ZORCommand*, ZORNotification*, ZORCallbackData) { ++changes; });
  }
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  // A file that cannot be opened reads as an empty text, so callers compare with the full expected
  // contents.
  static std::string Read(const std::string& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // iColumn counts from 1 in the order the columns were declared, whatever order the frame shows
  // them in. The values are in stored units.
  std::vector<double> Values(int iColumn) const {
    ZORRawColldouble values;
    table->GetColumnDoubleValues(iColumn, values);
    return values.Items();
  }
  // The message boxes shown, as (icon, informative text).
  std::vector<std::pair<int, std::string>> Boxes() const {
    // Covers everything since the driver was last reset, leaving out the file dialogs. Tests that
    // loop over cases reset the driver so that the first box belongs to the current case.
    std::vector<std::pair<int, std::string>> boxes;
    for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
      if (r.kind == "MessageBox") boxes.emplace_back(r.icon, r.informativeText.str());
    return boxes;
  }
  // Goes through the file dialog and the rebuild after it, whereas ReadTableFromFile takes a path
  // and leaves the dialog out.
  HRESULT Import(const std::string& iPath) {
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath));
    return frame->ImportFile();
  }
  // iFilter is the position of the filter picked in the dialog, from 0: position 1 selects the
  // full-precision text, and the default of -1 gives the semicolon text.
  HRESULT Export(const std::string& iPath, int iFilter = -1) {
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath), iFilter);
    return frame->ExportToFile();
  }

  fs::path dir;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  // Belongs to root once built. It is null before the first Build and after a test has deleted it,
  // which is how the loops below know whether there is one to delete.
  Frame* frame = nullptr;
  int changes = 0;
};

// The starting values all show as 9 (9 s, 9 MPa, a count of 9), so any value an import should not
// have written stands out. The columns differ in length on purpose: Time has two values, the
// others one.
const std::vector<ColumnSpec> kHistory = {
    {"Time", "TIME", "s", {9, 9}}, {"Pressure", "PRESSURE", "MPa", {9e6}}, {"Count", "", "", {9}}};

// ---- Import ---------------------------------------------------------------------------------
TEST_F(ImportExportTest, TheDialogsAskWithTheirNameStyleAndFilters) {
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "FileOpenLabel", "Choose a file");
  Build(kHistory);
  ZORDlgDriver::QueueCancel();
  EXPECT_EQ(frame->ImportFile(), S_OK);
  ZORDlgDriver::QueueCancel();
  // The two cancels report differently: an import gives S_OK, as it still rebuilds the list, and
  // an export gives S_FALSE.
  EXPECT_EQ(frame->ExportToFile(), S_FALSE);
  const auto& records = ZORDlgDriver::GetRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const ZORDlgRecord& r : records) {
    EXPECT_EQ(r.kind, "FileDialog");
    EXPECT_EQ(r.name, "Choose a file");
    EXPECT_EQ(r.style, 0x200u);
    EXPECT_TRUE(r.modal);
    EXPECT_EQ(r.filterPosition, 0);
    EXPECT_TRUE(r.cancelled);
  }
  // Every format read first, then each; the semicolon text, then the full-precision one.
  EXPECT_EQ(records[0].filters,
            (ZORListValZORUnicodeString{"*.xls;*.xlsx;*.csv;*.txt;*.tsv;*.tab;*.dat;*.prn",
                                        "*.xls;*.xlsx", "*.txt", "*.csv"}));
  // Both filters have the same pattern, so the extension cannot tell the two formats apart; the
  // position of the chosen filter does.
  EXPECT_EQ(records[1].filters, (ZORListValZORUnicodeString{"*.csv", "*.csv"}));
}

TEST_F(ImportExportTest, ACancelledImportRebuildsTheModelWithOneNotification) {
  Build(kHistory);
  // Kept just to compare addresses afterwards; the old model may be gone by then and is not to be
  // used.
  ZORFmtVidListModel* before = frame->GetTableWidget()->GetModel();
  ZORDlgDriver::QueueCancel();
  EXPECT_EQ(frame->ImportFile(), S_OK);
  EXPECT_NE(frame->GetTableWidget()->GetModel(), before);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
}

TEST_F(ImportExportTest, AFileWithoutMessagesReplacesTheTableByVisiblePosition) {
  // Visible order Count, Time: file column 1 goes to Count, column 2 to Time; Pressure is not
  // shown, so it keeps its values.
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ImportInfo.Title", "Imported");
  // Values takes declared positions, so Count is still column 3 and Time column 1 below, although
  // the frame shows them in the other order.
  Build(kHistory, {"Count", "Time"});
  ASSERT_EQ(Import(Write("plain.txt", "1 0.5\n2 1.5\n3 2.5\n")), S_OK);
  EXPECT_EQ(Values(3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(1), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
  // Information only (the delimiter, the unit of Time): an information box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgInformationIcon);
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, ZORUnicodeString("Imported"));
  // Two columns were written, yet the import is announced once.
  EXPECT_EQ(changes, 1);
}

TEST_F(ImportExportTest, ASpreadsheetWithoutHeaderIsReadInTheUnitsTheColumnsShow) {
  Build(kHistory);
  QELXlsxWriter writer;
  // Writes the rows 0, 2, 4 and 0.5, 2.5, 4, without a header line. The middle column is read as
  // MPa, so 2.5 is stored as 2.5e6.
  for (double t : {0.0, 0.5}) {
    writer.BeginRow();
    writer.Number(t);
    writer.Number(2 + t);
    writer.Number(4);
  }
  const std::string path = (dir / "plain.xlsx").string();
  std::string error;
  ASSERT_TRUE(writer.Save(path, error)) << error;
  ASSERT_EQ(Import(path), S_OK);
  EXPECT_EQ(Values(1), (std::vector<double>{0, 0.5}));
  EXPECT_EQ(Values(2), (std::vector<double>{2e6, 2.5e6}));  // no unit: the column's MPa
  EXPECT_EQ(Values(3), (std::vector<double>{4, 4}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgInformationIcon);
  // Column 3 is not mentioned: Count is an integer column and has no unit to assume.
  EXPECT_EQ(Boxes()[0].second, path + ": column 1 has no unit: read in s\n" + path +
                                   ": column 2 has no unit: read in MPa\n");
}

TEST_F(ImportExportTest, WarningsOnlyStillReplaceTheValuesAndListEveryMessage) {
  Build(kHistory);
  // T, P and N match none of the table's names, so the columns go by position. The unit in the
  // header wins over the one shown: 2 bar is stored as 2e5, although the column shows MPa. The
  // last line is one field short, so Count ends up with one value while the others get two.
  const std::string path = Write("ragged.csv", "T (s);P (bar);N\n1;2;3\n4;5\n");
  ASSERT_EQ(Import(path), S_OK);
  EXPECT_EQ(Values(1), (std::vector<double>{1, 4}));
  EXPECT_EQ(Values(2), (std::vector<double>{2e5, 5e5}));
  EXPECT_EQ(Values(3), (std::vector<double>{3}));
  ASSERT_EQ(Boxes().size(), 1u);
  // One warning among the messages is enough to turn the box from information into a warning; the
  // informational lines are still listed with it.
  EXPECT_EQ(Boxes()[0].first, ZORDlgWarningIcon);
  EXPECT_EQ(Boxes()[0].second,
            path + ": fields are separated by semicolons; a decimal comma is accepted\n" + path +
                ": line 1 is a header line naming the columns\n" + path +
                ":3: line has 2 fields where 3 were expected\n");
}

TEST_F(ImportExportTest, AnErrorLeavesTheTableUnchanged) {
  Build(kHistory);
  const std::string path = Write("bad.csv", "1;2;3\n4;oops;6\n");
  // Called without the dialog first, so the refusal is seen on its own. The bad cell is in the
  // second row, and the valid first row must not get into the table either.
  EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(path)), E_FAIL);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
  EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
  EXPECT_NE(Boxes()[0].second.find(path + ":2:2: text \"oops\" in a data row\n"),
            std::string::npos);
  // Through the dialog: the failure ends the import, nothing is rebuilt or notified.
  EXPECT_EQ(Import(path), E_FAIL);
  // Unlike a cancelled import, which notifies once, a failed one does not notify at all.
  EXPECT_EQ(changes, 0);
  // A file with fewer columns than the frame shows is an error too.
  EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(Write("two.csv", "1;2\n"))), E_FAIL);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
}

TEST_F(ImportExportTest, IntegerColumnsRoundToTheNearestWithinAThousandth) {
  Build({{"Time", "TIME", "s", {}}, {"Count", "", "", {}}});
  // 2.9996 is 0.0004 away from 3 and 2.0009 is 0.0009 away from 2, both within 0.001, so they are
  // rounded. Negative values round to the nearest too: -2.9996 gives -3 and not -2. The same
  // distance rule refuses 2.0011 in the next test.
  ASSERT_EQ(Import(Write("counts.csv", "0;2.9996\n1;-2.9996\n2;2.0009\n3;-0.0004\n4;7\n")), S_OK);
  EXPECT_EQ(Values(2), (std::vector<double>{3, -3, 2, 0, 7}));
  // Empty cells stay empty.
  ASSERT_EQ(Import(Write("gaps.csv", "0;1\n1;\n2;3\n")), S_OK);
  // The empty cell keeps its place in the column, so 3 stays in the third row beside Time 2.
  EXPECT_EQ(Values(2), (std::vector<double>{1, E, 3}));
}

// A value the receiving column cannot hold refuses the whole import, naming the column and the
// row: every column, the valid ones too, keeps what it held.
TEST_F(ImportExportTest, AValueAColumnCannotHoldRefusesTheWholeImport) {
  // The reason is searched for within the box, so a case may give just the part that matters. The
  // integer range is symmetric: -2147483648 is refused although 32 bits could hold it. In the last
  // case 1e300 is a valid number, but GPa to Pa multiplies it by 1e9, and 1e309 is beyond a
  // double. Rows count data only, so the line after a header is row 1.
  const struct {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"beyond an int", "1;2;1\n2;3;3000000000\n",
       "column 3, row 2: 3000000000 does not fit an integer column (at most 2147483647 either way "
       "of 0)"},
      {"far beyond", "1;2;1e300\n", "column 3, row 1: 1e+300 does not fit an integer column"},
      {"below", "1;2;-2147483648\n", "row 1: -2147483648 does not fit an integer column"},
      {"a fraction", "1;2;1\n2;3;2\n3;4;2.5\n",
       "column 3, row 3: 2.5 is not a whole number, and the column holds integers"},
      {"a fraction beyond the rounding", "1;2;2.0011\n", "row 1: 2.0011 is not a whole number"},
      {"out of range once converted", "Time (s);Pressure (GPa);Count\n1;1e300;1\n",
       "column 2 (Pressure), row 1: 1e+300 GPa is beyond the range of a number"},
  };
  Build(kHistory);
  // Nothing is restored between the cases, because a refusal has to leave the starting values; a
  // case that wrote something would also fail the ones after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZORDlgDriver::Reset();
    const std::string path = Write("refused.csv", c.text);
    EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(path)), E_FAIL);
    EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
    EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
    EXPECT_EQ(Values(3), (std::vector<double>{9}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
    EXPECT_NE(Boxes()[0].second.find(c.reason), std::string::npos) << Boxes()[0].second;
  }
  // The largest integers fit.
  ASSERT_EQ(frame->ReadTableFromFile(
                ZORUnicodeString(Write("largest.csv", "1;2;2147483647\n2;3;-2147483647\n"))),
            S_OK);
  EXPECT_EQ(Values(3), (std::vector<double>{2147483647, -2147483647}));
}

// A column without a unit is read in the unit its table column shows, and the box says so; a
// unit is recognised in its usual spellings.
TEST_F(ImportExportTest, AColumnWithoutUnitIsReadInTheUnitItsTableColumnShows) {
  Build({{"Temperature", "TEMPERATURE", "degC", {}},
         {"Modulus", "PRESSURE", "MPa", {}},
         {"Expansion", "THERMAL_EXPANSION", "1/K", {}}});
  const std::string path = Write("bare.csv", "20;210000;1.2e-05\n100;205000;1.25e-05\n");
  ASSERT_EQ(frame->ReadTableFromFile(ZORUnicodeString(path)), S_OK);
  // 20 degC is stored as 20 + 273.15 = 293.15 K, so a temperature is shifted and not just scaled.
  EXPECT_EQ(Values(1), (std::vector<double>{293.15, 373.15}));
  EXPECT_EQ(Values(2), (std::vector<double>{2.1e11, 2.05e11}));
  // 1/K is the stored unit already, so the numbers pass through as written.
  EXPECT_EQ(Values(3), (std::vector<double>{1.2e-05, 1.25e-05}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgInformationIcon);
  for (const char* line :
       {": column 1 has no unit: read in degC\n", ": column 2 has no unit: read in MPa\n",
        ": column 3 has no unit: read in 1/K\n"})
    EXPECT_NE(Boxes()[0].second.find(path + line), std::string::npos) << Boxes()[0].second;

  // The three headers name the same quantities. 68 degrees Fahrenheit is (68 - 32) * 5 / 9 = 20
  // degrees Celsius, N/mm2 equals MPa, and 1/degC equals 1/K because one degree is the same step
  // on both scales. The same stored values are therefore expected each time.
  const char* spellings[] = {"T (\u00b0C);E (N/mm\u00b2);A (1/\u00b0C)\n20;210000;1.2e-05\n",
                             "T (degC);E (N/mm^2);A (1/K)\n20;210000;1.2e-05\n",
                             "T (\u00b0F);E (N/mm2);A (1/K)\n68;210000;1.2e-05\n"};
  for (const char* text : spellings) {
    SCOPED_TRACE(text);
    ZORDlgDriver::Reset();
    ASSERT_EQ(frame->ReadTableFromFile(ZORUnicodeString(Write("spelled.csv", text))), S_OK);
    ASSERT_EQ(Values(1).size(), 1u);
    // Compared with a small tolerance, as the conversion from Fahrenheit may round in its last
    // digits; the other two columns have to match exactly.
    EXPECT_DOUBLE_EQ(Values(1)[0], 293.15);
    EXPECT_EQ(Values(2), (std::vector<double>{2.1e11}));
    EXPECT_EQ(Values(3), (std::vector<double>{1.2e-05}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].second.find("is not a unit"), std::string::npos) << Boxes()[0].second;
  }
}

// A header unit that is not one of the column's magnitude refuses the import and lists the
// units the column accepts.
TEST_F(ImportExportTest, AHeaderUnitOfAnotherMagnitudeRefusesTheImport) {
  Build(kHistory);
  // None of the header names matches a column, so Displacement falls on Pressure by position, and
  // its unit mm is then checked against the units of PRESSURE.
  const std::string path = Write("mm.csv", "T (s);Displacement (mm);N\n1;0.5;3\n");
  EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(path)), E_FAIL);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
  EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
  EXPECT_EQ(Values(3), (std::vector<double>{9}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
  // The whole line is compared, so adding a unit to PRESSURE or reordering its units means
  // updating this text.
  EXPECT_NE(Boxes()[0].second.find(path + ": column 2 (Displacement): \"mm\" is not a unit of "
                                          "PRESSURE; its units are Pa, kPa, MPa, GPa, N/mm2, "
                                          "bar, psi, ksi\n"),
            std::string::npos)
      << Boxes()[0].second;
}

// Header names that match the table's columns map the file's columns by name (case and units
// ignored); names matching only in part refuse the import; names matching none go by position.
TEST_F(ImportExportTest, HeaderNamesThatMatchTheColumnsMapThemByName) {
  // In "another order" the file's third column, 1 min, goes to Time as 60 s and its first goes to
  // Count. A text column is passed over when the table does not show it, wherever it stands, but a
  // text under a shown column is an error at its cell. As soon as one name matches, a name that
  // matches nothing, a missing column or a repeated one refuses the file.
  const struct {
    const char* name;
    const char* text;
    // An empty time marks a case that must be refused, so an accepted case needs at least one Time
    // value.
    std::vector<double> time, pressure, count;  // empty: refused, the table unchanged
    // An empty message means that the text of the box is not checked for that case.
    const char* message;
  } cases[] = {
      {"another order",
       "count;PRESSURE (MPa);Time (min)\n3;2;1\n",
       {60},
       {2e6},
       {3},
       ": the columns are taken by their names\n"},
      {"the same order", "Time;Pressure;Count\n1;2;3\n", {1}, {2e6}, {3}, ""},
      {"a column of names the table does not show",
       "Species;Time;Pressure;Count\nsetosa;1;2;3\n",
       {1},
       {2e6},
       {3},
       ""},
      {"a column of names beyond the shown ones, by position",
       "A;B;C;Species\n1;2;3;setosa\n",
       {1},
       {2e6},
       {3},
       ""},
      {"a text in a shown column names its cell",
       "Time;Pressure;Count\n1;x;3\n",
       {},
       {},
       {},
       ":2:2: text \"x\" in a data row\n"},
      {"no name matches: by position", "A;B;C\n1;2;3\n", {1}, {2e6}, {3}, ""},
      {"one name matches no column",
       "Time;Depth;Count\n1;2;3\n",
       {},
       {},
       {},
       ": the file's column 2 (Depth) names no column of the table; its columns are Time, "
       "Pressure, Count\n"},
      {"a shown column missing",
       "Time;Count\n1;3\n",
       {},
       {},
       {},
       ": the file has no column Pressure\n"},
      {"a column named twice",
       "Time;Pressure;time\n1;2;3\n",
       {},
       {},
       {},
       "column 3 (time) and column 1 of the file both name the table column Time"},
  };
  Build(kHistory);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZORDlgDriver::Reset();
    const std::string path = Write("named.csv", c.text);
    const HRESULT rc = frame->ReadTableFromFile(ZORUnicodeString(path));
    std::string box;
    // The boxes are joined so that a message is found whichever box carries it, and an empty
    // result is safe to search when none was shown.
    for (const auto& [icon, text] : Boxes()) box += text;
    if (*c.message) {
      EXPECT_NE(box.find(c.message), std::string::npos) << box;
    }
    if (c.time.empty()) {
      EXPECT_EQ(rc, E_FAIL);
      EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
      EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
      EXPECT_EQ(Values(3), (std::vector<double>{9}));
      // A refused case left the table as it was, so it skips the restoring at the end of the loop.
      continue;
    }
    EXPECT_EQ(rc, S_OK) << box;
    EXPECT_EQ(Values(1), c.time);
    EXPECT_EQ(Values(2), c.pressure);
    EXPECT_EQ(Values(3), c.count);
    // Back to the first values for the next case.
    table->SetColumnDoubleValues(1, ZORRawColldouble(std::vector<double>{9, 9}));
    table->SetColumnDoubleValues(2, ZORRawColldouble(std::vector<double>{9e6}));
    table->SetColumnValues(3, ZORListValZORUnicodeString{"9"});
  }
}

// ---- Export ---------------------------------------------------------------------------------
TEST_F(ImportExportTest, ExportWritesTheHeaderAndConvertedValues) {
  // The text is the complete expected file. Rows go down to the longest column, and shorter
  // columns leave empty fields, as in "2.5;". Values are converted from SI to the unit in the
  // header: 120 s in min is 2, and 293.15 K in degrees Celsius is 20. A unit that is not known
  // keeps its name in the header while the stored 0.5 is written as it is.
  struct Case {
    const char* name;
    std::vector<ColumnSpec> columns;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"columns of lengths 3 and 1",
       {{"Time", "TIME", "s", {1, 2.5, 3}}, {"Pressure", "PRESSURE", "MPa", {1e6}}},
       "Time (s);Pressure (MPa)\n1;1\n2.5;\n3;\n"},
      {"no values", {{"X", "LENGTH", "", {}}, {"Y", "LENGTH", "", {}}}, "X (m);Y (m)\n"},
      {"no declared unit: the current unit (SI here)",
       {{"X", "LENGTH", "", {1, 2.5}}, {"Y", "LENGTH", "", {0.001}}},
       "X (m);Y (m)\n1;0.001\n2.5;\n"},
      {"unknown unit: unconverted, the others converted",
       {{"Gap", "LENGTH", "furlong", {0.5}}, {"Depth", "LENGTH", "mm", {0.5}}},
       "Gap (furlong);Depth (mm)\n0.5;500\n"},
      {"a common spelling of a unit converts as its symbol",
       {{"T", "TEMPERATURE", "\u00b0C", {293.15}}, {"S", "STRESS", "N/mm\u00b2", {2e6}}},
       "T (\u00b0C);S (N/mm\u00b2)\n20;2\n"},
      {"integer column, empty cells",
       {{"N", "", "", {1, E, 3}}, {"T", "TIME", "min", {120}}},
       "N;T (min)\n1;2\n;\n3;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old frame goes first, since Build replaces the model it was made for.
    if (frame) {
      ZORCommandDeletion(frame);
      frame = nullptr;
    }
    Build(c.columns);
    const std::string path = (dir / "out.csv").string();
    ASSERT_EQ(Export(path), S_OK);
    EXPECT_EQ(Read(path), c.text);
  }
  // The driver is not reset in the loop, so this speaks for the whole list: even an unknown unit
  // is exported without a message.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImportExportTest, AColumnWhoseMagnitudeIsUnknownIsWrittenUnconverted) {
  Build({{"Time", "TIME", "min", {60}}, {"Pressure", "PRESSURE", "MPa", {2e6}}});
  // The magnitude is withdrawn after Build, so the column already has its MPa. The header still
  // says MPa, while the value is written as stored, 2e+06 and not 2; Time is still converted, 60 s
  // to 1 min.
  ZORParmDictionary::SetMagnitudeAvailable("PRESSURE", false);
  const std::string path = (dir / "out.csv").string();
  const HRESULT rc = Export(path);
  // Put back before anything is asserted, because a failed ASSERT would leave the test with the
  // magnitude still withdrawn for the tests after it.
  ZORParmDictionary::SetMagnitudeAvailable("PRESSURE", true);
  ASSERT_EQ(rc, S_OK);
  EXPECT_EQ(Read(path), "Time (min);Pressure (MPa)\n1;2e+06\n");
}

TEST_F(ImportExportTest, AFailedExportKeepsTheExistingFileAndSaysSo) {
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ExportError.Title", "Export failed");
  // The import title is defined too, so that an export failure shown under the wrong title would
  // be noticed.
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ImportError.Title", "Import failed");
  // 20000 rows of "1.25" and a line end make about 100000 bytes, far over the limit of 1024 set
  // below, so the write has to fail partway.
  std::vector<double> many(20000, 1.25);
  Build({{"Time", "TIME", "s", many}});
  const std::string path = Write("kept.csv", "old contents\n");
  // A file size limit makes the writes fail as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignoring it turns the
  // overrun into an ordinary write error that the export can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Lowering the soft limit alone leaves the hard one as it was, so the saved value can be set
  // again without special rights.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const HRESULT rc = Export(path);
  // The limit holds for the whole process, so it and the signal handler are restored before the
  // checks, which may write output themselves.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(rc, E_FAIL);
  EXPECT_EQ(Read(path), "old contents\n");
  int files = 0;
  // Counts the regular files in the folder; kept.csv should be the single one, so a partly written
  // file left beside it would make two.
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // A folder that does not exist: nothing is created.
  EXPECT_EQ(Export((dir / "missing" / "out.csv").string()), E_FAIL);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
  for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
    if (r.kind == "MessageBox") {
      EXPECT_EQ(r.title, ZORUnicodeString("Export failed"));
    }
  // The two failures are told apart by their text: the first comes while writing the contents, the
  // second when no file can be created in the folder.
  EXPECT_NE(Boxes()[0].second.find("cannot write " + path), std::string::npos) << Boxes()[0].second;
  EXPECT_NE(Boxes()[1].second.find("cannot create a file beside"), std::string::npos);
}

// Export then import gives back the same values, whatever unit the column shows.
TEST_F(ImportExportTest, ExportThenImportGivesBackTheValuesInEveryUnit) {
  for (const char* magnitudeName : {"LENGTH", "PRESSURE", "TEMPERATURE", "TIME", "FORCE"}) {
    ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(magnitudeName);
    ASSERT_TRUE(magnitude);
    ZORListValZORINveUnit_var units;
    magnitude->ListUnits(units);
    for (const ZORINveUnit_var& unit : units) {
      const std::string symbol = unit->GetSymbol().str();
      SCOPED_TRACE(std::string(magnitudeName) + " in " + symbol);
      std::vector<double> stored;
      // The numbers are chosen as shown in the unit and converted to stored ones. They have at
      // most five significant digits, so the six digits of the semicolon text lose nothing,
      // whatever the unit. Zero and a negative value also exercise units with an offset, such as
      // those of TEMPERATURE.
      for (double shown : {0.0, 1.5, -2.25, 1234.5}) stored.push_back(unit->ConvertToStored(shown));
      if (frame) {
        ZORCommandDeletion(frame);
        frame = nullptr;
      }
      // symbol lives until the end of this pass of the loop, longer than the pointer to it is
      // needed. N is shorter than Value, so its last two cells are exported empty.
      Build({{"Value", magnitudeName, symbol.c_str(), stored}, {"N", "", "", {1, 2}}});
      const std::string path = (dir / "round.csv").string();
      ASSERT_EQ(Export(path), S_OK);
      // Emptied first, so that the values compared below can have come from the file alone.
      table->DeleteAllValues();
      ASSERT_EQ(Import(path), S_OK);
      const std::vector<double> back = Values(1);
      ASSERT_EQ(back.size(), stored.size());
      // Converting to the unit and back may round in the last digits, so this allows a few units
      // in the last place and not exact equality.
      for (size_t i = 0; i < stored.size(); ++i) EXPECT_DOUBLE_EQ(back[i], stored[i]);
      // The two empty cells at the end do not come back as values: N has its length of 2 again.
      EXPECT_EQ(Values(2), (std::vector<double>{1, 2}));
    }
  }
}

// The full-precision export (the dialog's second filter) gives back every double identically
// with the header of the semicolon text. In a scaled unit (MPa) the shown double is chosen to
// convert back to the stored one; the few no double of the unit reaches come back within one
// unit in the last place.
TEST_F(ImportExportTest, AFullPrecisionExportGivesBackTheIdenticalDoubles) {
  // A fixed seed gives the same bit patterns on each run, so a failure can be repeated.
  std::mt19937_64 random(27);
  std::vector<double> bits, pressures;
  // Random bit patterns, rather than random numbers, reach the whole range of doubles: both signs,
  // very large and very small values, subnormal ones too. Infinities and NaN are dropped, and so
  // is E, which would be taken for an empty cell.
  while (bits.size() < 100000) {
    const uint64_t b = random();
    double v;
    // Copying the bytes is the defined way to read an integer's bits as a double.
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v) && v != E) bits.push_back(v);
  }
  // Draws the exponent evenly, so each power of ten from 1e-3 to 1e12 Pa is about equally
  // frequent; odd entries are made negative.
  std::uniform_real_distribution<double> exponent(-3, 12);
  for (size_t i = 0; i < 100000; ++i)
    pressures.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
  Build({{"Time", "TIME", "s", bits}, {"Pressure", "PRESSURE", "MPa", pressures}});
  const std::string path = (dir / "exact.csv").string();
  ASSERT_EQ(Export(path, 1), S_OK);
  const std::string text = Read(path);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Time (s);Pressure (MPa)\n");
  table->DeleteAllValues();
  // On failure the text of the first box is printed, if there is one, as it tells which cell was
  // refused.
  ASSERT_EQ(Import(path), S_OK) << (Boxes().empty() ? "" : Boxes()[0].second);
  const std::vector<double> time = Values(1), pressure = Values(2);
  ASSERT_EQ(time.size(), bits.size());
  ASSERT_EQ(pressure.size(), pressures.size());
  // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. The sizes were
  // asserted equal above, so neither buffer is read past its end.
  EXPECT_EQ(std::memcmp(time.data(), bits.data(), bits.size() * sizeof(double)), 0);
  // In MPa too, though no product of a double in MPa reaches every double in Pa.
  EXPECT_EQ(std::memcmp(pressure.data(), pressures.data(), pressures.size() * sizeof(double)), 0);
  // The byte comparison says just that something differs. This loop prints the first differing
  // pairs with their index and stops after five, so that a failure does not list 100000 values.
  for (size_t i = 0, failures = 0; i < pressures.size() && failures < 5; ++i) {
    if (pressure[i] == pressures[i]) continue;
    ++failures;
    EXPECT_EQ(pressure[i], pressures[i]) << i;
  }
  // The semicolon text keeps its six digits.
  ASSERT_EQ(Export(path), S_OK);
  const std::string plain = Read(path);
  char first[64];
  // The expected first data row, with the line end before it, so that it is matched right after
  // the header. The stored Pa are divided by 1e6 to give the MPa shown. A %g number takes at most
  // 13 characters, so two of them fit the buffer easily.
  std::snprintf(first, sizeof first, "\n%g;%g\n", bits[0], pressures[0] / 1e6);
  EXPECT_EQ(plain.substr(plain.find('\n'), std::strlen(first)), first);
}

}  // namespace
