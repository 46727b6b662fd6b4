// Table frame import and export.
//
// The dialogs, the mapping of visible columns, the integer rounding, the message boxes, an import
// that fails leaving the table unchanged, the export format, failures that keep an existing file,
// and export then import in every unit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "QELFeaBCTableFrame.h"
#include "QELXlsxWriter.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

// The using-declarations make these members public here, so tests can call them without going
// through a menu.
class Frame : public QELFeaBCTableFrame {
 public:
  using QELFeaBCTableFrame::ExportToFile;
  using QELFeaBCTableFrame::ImportFile;
  using QELFeaBCTableFrame::QELFeaBCTableFrame;
  using QELFeaBCTableFrame::ReadTableFromFile;
};

// The unit is the one the column shows, while the values are the stored ones: 9e6 with "MPa" is a
// column showing 9.
struct ColumnSpec {
  const char* name;
  const char* magnitude;  // "" for an integer column
  const char* unit;
  std::vector<double> values;  // SI
};

// Marks an empty cell inside a column. A column that merely ends earlier has fewer values instead.
constexpr double E = ZOREmptyCellValue;

struct ImportExportTest : ::testing::Test {
  // Process id and test name make the folder unique, so parallel runs do not share files. Removing
  // it first clears what an interrupted run with the same name left.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qel_frame_io_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ZORParmDictionary::ResetCurrentUnits();
  }
  // The frame is deleted while the model still lives, since the model is a member and goes with
  // the fixture later.
  void TearDown() override {
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    fs::remove_all(dir);
  }
  // An empty iVisible shows all columns in table order. A test may call this again for another
  // table, but must delete the previous frame first, because the old model is replaced while root
  // stays.
  void Build(const std::vector<ColumnSpec>& iColumns, ZORListValZORString iVisible = {}) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history = b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    for (const ColumnSpec& c : iColumns) {
      // An empty magnitude string starts with its terminating zero, which selects the integer
      // column.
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
    // The visible columns are set before BuildWidgets, which creates the table widget from them.
    frame->SetVisibleAttributes(iVisible);
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    root->AddAnalyseNotificationCB(
        frame, frame->GetValueChangedNotification(),
        [this](ZORCommand*, ZORNotification*, ZORCallbackData) { ++changes; });
  }
  // Binary mode keeps "\n" as one byte, and the temporary stream closes before the path is
  // returned, so the caller can read the file at once.
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  // A file that cannot be opened reads as an empty string, so comparing with expected text fails
  // rather than throws.
  static std::string Read(const std::string& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Gives stored values, not the shown ones: 2 bar in a file comes back as 2e5.
  std::vector<double> Values(int iColumn) const {
    ZORRawColldouble values;
    table->GetColumnDoubleValues(iColumn, values);
    return values.Items();
  }
  // The message boxes shown, as (icon, informative text).
  std::vector<std::pair<int, std::string>> Boxes() const {
    std::vector<std::pair<int, std::string>> boxes;
    for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
      if (r.kind == "MessageBox") boxes.emplace_back(r.icon, r.informativeText.str());
    return boxes;
  }
  // The path is queued first because ImportFile takes it from the dialog it opens.
  HRESULT Import(const std::string& iPath) {
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath));
    return frame->ImportFile();
  }
  HRESULT Export(const std::string& iPath) {
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath));
    return frame->ExportToFile();
  }

  fs::path dir;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  Frame* frame = nullptr;
  int changes = 0;
};

// The columns have lengths 2, 1 and 1, and the nines differ from the data of the imported files,
// so a value left in place is easy to tell from an imported one.
const std::vector<ColumnSpec> kHistory = {
    {"Time", "TIME", "s", {9, 9}}, {"Pressure", "PRESSURE", "MPa", {9e6}}, {"Count", "", "", {9}}};

// ---- Import ---------------------------------------------------------------------------------
TEST_F(ImportExportTest, TheDialogsAskWithTheirNameStyleAndFilters) {
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "FileOpenLabel", "Choose a file");
  Build(kHistory);
  // A cancelled import returns S_OK, a cancelled export S_FALSE. Both dialogs carry the same name,
  // taken from the message defined above.
  ZORDlgDriver::QueueCancel();
  EXPECT_EQ(frame->ImportFile(), S_OK);
  ZORDlgDriver::QueueCancel();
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
  EXPECT_EQ(records[0].filters, (ZORListValZORUnicodeString{"*.xls;*.xlsx", "*.txt", "*.csv"}));
  EXPECT_EQ(records[1].filters, (ZORListValZORUnicodeString{"*.csv"}));
}

TEST_F(ImportExportTest, ACancelledImportRebuildsTheModelWithOneNotification) {
  Build(kHistory);
  ZORFmtVidListModel* before = frame->GetTableWidget()->GetModel();
  ZORDlgDriver::QueueCancel();
  EXPECT_EQ(frame->ImportFile(), S_OK);
  // The list model is replaced even though no file was chosen, so pointers to the old model must
  // not be kept across an import. The table values stay as they were.
  EXPECT_NE(frame->GetTableWidget()->GetModel(), before);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
}

TEST_F(ImportExportTest, AFileWithoutMessagesReplacesTheTableByVisiblePosition) {
  // Visible order Count, Time: file column 1 goes to Count, column 2 to Time; Pressure is not
  // shown, so it is emptied and gets nothing.
  Build(kHistory, {"Count", "Time"});
  ASSERT_EQ(Import(Write("plain.txt", "1 0.5\n2 1.5\n3 2.5\n")), S_OK);
  EXPECT_EQ(Values(3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(1), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_TRUE(Values(2).empty());
  // Only the information about the delimiter: one acceptable box.
  ASSERT_EQ(Boxes().size(), 1u);
  // The box carries the warning icon although its text is only informative; the error icon appears
  // when the import fails.
  EXPECT_EQ(Boxes()[0].first, ZORDlgWarningIcon);
  EXPECT_EQ(changes, 1);
}

TEST_F(ImportExportTest, ASpreadsheetWithoutMessagesShowsNoBox) {
  Build(kHistory);
  QELXlsxWriter writer;
  // Writes the rows (0, 2e6, 4) and (0.5, 2e6 + 0.5, 4), without a header that could name units.
  for (double t : {0.0, 0.5}) {
    writer.BeginRow();
    writer.Number(t);
    writer.Number(2e6 + t);
    writer.Number(4);
  }
  const std::string path = (dir / "plain.xlsx").string();
  std::string error;
  ASSERT_TRUE(writer.Save(path, error)) << error;
  ASSERT_EQ(Import(path), S_OK);
  EXPECT_EQ(Values(1), (std::vector<double>{0, 0.5}));
  EXPECT_EQ(Values(2), (std::vector<double>{2e6, 2e6 + 0.5}));  // no unit: the stored one
  EXPECT_EQ(Values(3), (std::vector<double>{4, 4}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImportExportTest, WarningsOnlyStillReplaceTheValuesAndListEveryMessage) {
  Build(kHistory);
  // The header's bar wins over the column's MPa: 2 and 5 become 2e5 and 5e5. The last line lacks
  // its third field, so Count ends after one value.
  const std::string path = Write("ragged.csv", "T (s);P (bar);N\n1;2;3\n4;5\n");
  ASSERT_EQ(Import(path), S_OK);
  EXPECT_EQ(Values(1), (std::vector<double>{1, 4}));
  EXPECT_EQ(Values(2), (std::vector<double>{2e5, 5e5}));
  EXPECT_EQ(Values(3), (std::vector<double>{3}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgWarningIcon);
  // All three messages share one box, in this order, and the ragged line is reported by its number
  // in the file, with the header counted.
  EXPECT_EQ(Boxes()[0].second,
            path + ": fields are separated by semicolons; a decimal comma is accepted\n" + path +
                ": line 1 is a header line naming the columns\n" + path +
                ":3: line has 2 fields where 3 were expected\n");
}

TEST_F(ImportExportTest, AnErrorLeavesTheTableUnchanged) {
  Build(kHistory);
  const std::string path = Write("bad.csv", "1;2;3\n4;oops;6\n");
  // Called directly, without a dialog. The first line is valid, yet nothing of it reaches the
  // table: the old 9, 9 and 9e6 remain.
  EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(path)), E_FAIL);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
  EXPECT_EQ(Values(2), (std::vector<double>{9e6}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
  EXPECT_NE(Boxes()[0].second.find(path + ":2:2: text \"oops\" in a data row\n"),
            std::string::npos);
  // Through the dialog: the failure ends the import, nothing is rebuilt or notified.
  EXPECT_EQ(Import(path), E_FAIL);
  // The direct call sends no notification either, so the count is still zero after both attempts.
  EXPECT_EQ(changes, 0);
  // A file with fewer columns than the frame shows is an error too.
  EXPECT_EQ(frame->ReadTableFromFile(ZORUnicodeString(Write("two.csv", "1;2\n"))), E_FAIL);
  EXPECT_EQ(Values(1), (std::vector<double>{9, 9}));
}

TEST_F(ImportExportTest, IntegerColumnsRoundToTheNearestWithinAThousandth) {
  Build({{"Time", "TIME", "s", {}}, {"Count", "", "", {}}});
  // 2.9996 and -2.9996 lie within 0.001 of 3 and -3 and become these; 2.4 becomes 2. The
  // comparison treats 0 and -0 as equal, so the sign of the rounded -0.0004 is not checked.
  ASSERT_EQ(Import(Write("counts.csv", "0;2.9996\n1;-2.9996\n2;2.4\n3;-0.0004\n4;7\n")), S_OK);
  EXPECT_EQ(Values(2), (std::vector<double>{3, -3, 2, 0, 7}));
  // Empty cells stay empty.
  ASSERT_EQ(Import(Write("gaps.csv", "0;1\n1;\n2;3\n")), S_OK);
  // The second import replaces the five earlier values with three. The gap keeps its place as E,
  // so 3 stays in the third row.
  EXPECT_EQ(Values(2), (std::vector<double>{1, E, 3}));
}

// ---- Export ---------------------------------------------------------------------------------
TEST_F(ImportExportTest, ExportWritesTheHeaderAndConvertedValues) {
  struct Case {
    const char* name;
    std::vector<ColumnSpec> columns;
    std::string text;
  };
  // Expected texts are whole files. A row is written as long as one column reaches it: lengths 3
  // and 1 give "2.5;" and "3;" with the second field blank. In the last case 120 s is written as 2
  // min, and row 2, empty in both columns, is a lone ";".
  const std::vector<Case> cases = {
      {"columns of lengths 3 and 1",
       {{"Time", "TIME", "s", {1, 2.5, 3}}, {"Pressure", "PRESSURE", "MPa", {1e6}}},
       "Time (s);Pressure (MPa)\n1;1\n2.5;\n3;\n"},
      {"no values", {{"X", "LENGTH", "", {}}, {"Y", "LENGTH", "", {}}}, "X;Y\n"},
      {"empty unit: no parentheses, unconverted",
       {{"X", "LENGTH", "", {1, 2.5}}, {"Y", "LENGTH", "", {0.001}}},
       "X;Y\n1;0.001\n2.5;\n"},
      {"unknown unit: unconverted, the others converted",
       {{"Gap", "LENGTH", "furlong", {0.5}}, {"Depth", "LENGTH", "mm", {0.5}}},
       "Gap (furlong);Depth (mm)\n0.5;500\n"},
      {"integer column, empty cells",
       {{"N", "", "", {1, E, 3}}, {"T", "TIME", "min", {120}}},
       "N;T (min)\n1;2\n;\n3;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame of the previous case must go before Build replaces the model it shows.
    if (frame) {
      ZORCommandDeletion(frame);
      frame = nullptr;
    }
    Build(c.columns);
    // The name is the same for all cases, so from the second case on the export replaces an
    // existing file.
    const std::string path = (dir / "out.csv").string();
    ASSERT_EQ(Export(path), S_OK);
    EXPECT_EQ(Read(path), c.text);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImportExportTest, AColumnWhoseMagnitudeIsUnknownIsWrittenUnconverted) {
  Build({{"Time", "TIME", "min", {60}}, {"Pressure", "PRESSURE", "MPa", {2e6}}});
  // Switched off after Build, so the column was made with a known magnitude and loses it before
  // the export.
  ZORParmDictionary::SetMagnitudeAvailable("PRESSURE", false);
  const std::string path = (dir / "out.csv").string();
  const HRESULT rc = Export(path);
  // The dictionary is shared by the whole process. It is restored before the assertion, which
  // could leave the test early.
  ZORParmDictionary::SetMagnitudeAvailable("PRESSURE", true);
  ASSERT_EQ(rc, S_OK);
  // 60 s becomes 1 min, but the pressure stays at its stored 2e6; the header still names MPa.
  EXPECT_EQ(Read(path), "Time (min);Pressure (MPa)\n1;2e+06\n");
}

TEST_F(ImportExportTest, AFailedExportKeepsTheExistingFileAndSaysSo) {
  // 20000 lines of "1.25" take about 100 kB, far above the limit of 1024 bytes set below.
  std::vector<double> many(20000, 1.25);
  Build({{"Time", "TIME", "s", many}});
  const std::string path = Write("kept.csv", "old contents\n");
  // A file size limit makes the writes fail as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
  // with an error the export can handle.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because a process may raise it again up to the hard limit.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const HRESULT rc = Export(path);
  // Limit and signal handler are restored before any check, so a failing one cannot leave them in
  // force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(rc, E_FAIL);
  EXPECT_EQ(Read(path), "old contents\n");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  // The one file is kept.csv itself.
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // A folder that does not exist: nothing is created.
  EXPECT_EQ(Export((dir / "missing" / "out.csv").string()), E_FAIL);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].first, ZORDlgErrorIcon);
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
      // The numbers are chosen as shown in the unit and converted to stored ones, so the export
      // has to turn them back.
      for (double shown : {0.0, 1.5, -2.25, 1234.5}) stored.push_back(unit->ConvertToStored(shown));
      if (frame) {
        ZORCommandDeletion(frame);
        frame = nullptr;
      }
      // The column specification keeps only a pointer to the symbol's text, which the local string
      // holds alive during the call.
      Build({{"Value", magnitudeName, symbol.c_str(), stored}, {"N", "", "", {1, 2}}});
      const std::string path = (dir / "round.csv").string();
      ASSERT_EQ(Export(path), S_OK);
      // Emptied first, so that the values read back can come only from the file.
      table->DeleteAllValues();
      ASSERT_EQ(Import(path), S_OK);
      const std::vector<double> back = Values(1);
      ASSERT_EQ(back.size(), stored.size());
      // Converting there and back can change the last bits, so the comparison allows a few units
      // in the last place.
      for (size_t i = 0; i < stored.size(); ++i) EXPECT_DOUBLE_EQ(back[i], stored[i]);
      // N has two values beside four in the first column. Its blank fields at the end do not come
      // back as empty cells.
      EXPECT_EQ(Values(2), (std::vector<double>{1, 2}));
    }
  }
}

}  // namespace
