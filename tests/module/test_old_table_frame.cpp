// The older table frame: rows and their cells, the model size, the menu in each configuration,
// adding and deleting with a rebuild, undo or redo, the XY plot, the import and selections.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableRow.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

using Columns = std::vector<std::vector<double>>;
using Strings = std::vector<std::string>;

// A test calls MakeModel first, which fills component and table, then Build, which makes a frame
// on that component under root. The helpers work on the frame built last and look its list up on
// each call, because a rebuild replaces the list. Both steps can be repeated within one test.
struct OldTableFrameTest : ::testing::Test {
  void SetUp() override {
    // The process id and the test name keep the directories of tests running at the same time
    // apart.
    dir = fs::temp_directory_path() /
          ("qel_old_table_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    // Deleted widgets can live on until pending events have run, so the loop is drained here,
    // before the catalogs are reset and the fixture's model is destroyed.
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    fs::remove_all(dir);
  }
  // A load with a table "History": Time (s), Pressure (MPa), then an integer column "Count"
  // when iCount is given; the feature's catalog is "TestNLS".
  void MakeModel(const Columns& iColumns, const char* iDefaultRows = nullptr,
                 const std::vector<double>* iCount = nullptr) {
    // Drops the setting of an earlier call in the same test, so a null iDefaultRows really means
    // that no "DefaultNumRows" is defined.
    ZORCatalogStore::Reset();
    if (iDefaultRows) ZORRscCatalog::DefineResource("TestNLS", "DefaultNumRows", iDefaultRows);
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    b.Message("TestNLS", "Time.Title", "Time").Message("TestNLS", "Pressure.Title", "Pressure");
    auto load = b.Feature("Load", "Load").ResourceFile("TestNLS").Entity();
    auto history = load.Component("Values", "History", "History");
    const char* names[] = {"Time", "Pressure"};
    const char* magnitudes[] = {"TIME", "PRESSURE"};
    const char* units[] = {"s", "MPa"};
    // The three arrays above hold two entries, so iColumns may have at most two columns. Their
    // values are given in SI units: 1e5 is stored as Pa and read back as "0.1" in MPa.
    for (size_t c = 0; c < iColumns.size(); ++c)
      history.Column(names[c], magnitudes[c], units[c], iColumns[c]);
    if (iCount) history.IntegerColumn("Count", *iCount);
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
    // The same component seen through its table interface, so edits made with table reach the data
    // the frame shows.
    table = ZORISimBCTable_var(component);
  }
  QELFeaBCDataTableFrame* Build(unsigned char iEditable = TRUE, ZORListValZORString iVisible = {}) {
    frame = new QELFeaBCDataTableFrame(ZORISamBasicComponent_var(component), root, "HistoryFrame",
                                       iEditable, FALSE);
    // The catalog has to be set before BuildWidgets, which reads the minimum number of rows from
    // it.
    frame->SetResourceFile("TestNLS");
    frame->SetVisibleAttributes(iVisible);
    EXPECT_EQ(S_OK, frame->BuildWidgets());
    // Counts value-changed notifications for this frame. The counter is not reset by another
    // Build, so expected values are totals for the test.
    root->AddAnalyseNotificationCB(
        frame, frame->GetValueChangedNotification(),
        [this](ZORCommand*, ZORNotification*, ZORCallbackData) { ++changes; });
    return frame;
  }
  ZORFmtVidList* List() const { return frame->GetTableList(); }
  int Rows() const { return List()->GetModel()->GetRowCount(); }
  // Positions in the list start at 0, while rows and columns of the table start at 1.
  QELFeaBCTableRow* Row(int iPosition) const {
    return ZORCast<QELFeaBCTableRow>(List()->GetModel()->GetRow(iPosition));
  }
  Strings Column(int iColumn) const {
    ZORListValZORUnicodeString texts;
    table->GetColumnValues(iColumn, texts);
    Strings out;
    for (const auto& t : texts) out.push_back(t.str());
    return out;
  }
  Strings Menu(int iRow) {
    // The marker keeps a menu that does not open apart from one that opens without entries.
    if (!ZORVidUser::OpenCellMenu(List(), iRow, "1")) return {"(no menu)"};
    Strings names;
    for (const ZORString& name : List()->GetMenuEntryNames()) names.push_back(name.str());
    return names;
  }
  bool Choose(int iRow, const char* iEntry) {
    if (!ZORVidUser::OpenCellMenu(List(), iRow, "1")) return false;
    // The entry is run by its label, looked up in the same catalog that Build gives the frame.
    return ZORVidUser::RunMenuEntry(ZORFmtVidCfg("TestNLS").GetMenuLabel(iEntry));
  }
  int Count(const char* iKind) const {
    int n = 0;
    // Closed windows and boxes still have their records, so this is the number opened so far, not
    // the number open now.
    for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords()) n += r.kind == ZORString(iKind);
    return n;
  }
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // an import reads it. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  bool Import(const std::string& iPath) {
    // The path is queued before the entry is chosen, so that the file dialog finds its answer
    // waiting.
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath));
    return Choose(0, "ImportFile");
  }

  fs::path dir;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCDataTableFrame* frame = nullptr;
  int changes = 0;
};

}  // namespace

TEST_F(OldTableFrameTest, ListShowsIndexAndPositionalColumnsWithTitlesAndNeverTheTreeLabel) {
  MakeModel({{0, 1, 2}, {1e5, 2e5}});
  Build();
  EXPECT_EQ(ZORString("HistoryFrameTableView"), List()->GetName());
  ASSERT_EQ(3, List()->GetColumnCount());
  // The index takes list column 1, so list column 2 is named "1" and shows table column 1. Cell
  // helpers use that name, GetCellText the list position.
  EXPECT_EQ(ZORString("1"), List()->GetColumnName(2));
  EXPECT_EQ(ZORUnicodeString("Time (s)"), List()->GetColumnTitle(2));
  EXPECT_EQ(60, List()->GetColumnWidth(1));
  EXPECT_EQ(105, List()->GetColumnWidth(3));
  EXPECT_TRUE(List()->GetMultipleSelection());
  const std::string dump = ZORVidDumpTree(frame);
  EXPECT_NE(std::string::npos, dump.find("TableGrid (ZORVidLayGrid) cell=0,1")) << dump;
  // Row 3 shows its index, the time 2 and a blank, because Pressure holds only two values.
  EXPECT_NE(std::string::npos, dump.find("3: \"3\" \"2\" \" \"")) << dump;
  EXPECT_EQ(std::string::npos, dump.find("blabla")) << dump;
  ZORUnicodeString label;
  Row(0)->BuildTreeLabel(label);
  EXPECT_EQ(ZORUnicodeString("blabla"), label);
}

// "DefaultNumRows" is read at each build; 0, negative or unreadable give 10 here, while the
// newer frame shows only the stored rows for 0.
TEST_F(OldTableFrameTest, MinimumRowsComeFromDefaultNumRowsWhereZeroGivesTen) {
  struct Case {
    const char* setting;
    int rows;
  };
  // The list shows the larger of the stored rows and the minimum: three times with a minimum of 2
  // give 3 rows, with a minimum of 12 they give 12.
  for (Case c : {Case{"0", 10}, Case{"-2", 10}, Case{"x", 10}, Case{"2", 3}, Case{"12", 12}}) {
    MakeModel({{0, 1, 2}, {1e5}}, c.setting);
    Build();
    EXPECT_EQ(c.rows, Rows()) << c.setting;
  }
  MakeModel({{0, 1, 2}}, "0");
  auto* newer =
      new QELFeaBCTableFrame(ZORISamBasicComponent_var(component), root, "New", TRUE, FALSE);
  newer->SetResourceFile("TestNLS");
  ASSERT_EQ(S_OK, newer->BuildWidgets());
  EXPECT_EQ(3, newer->GetTableWidget()->GetModel()->GetRowCount());
  // Only the visible columns count for the stored rows.
  MakeModel({{0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
  // Pressure holds 12 values but is not visible, so only the two times count and the default
  // minimum of 10 decides.
  Build(TRUE, {"Time"});
  EXPECT_EQ(10, Rows());
}

TEST_F(OldTableFrameTest, TypingIsAllowedOneRowPastAColumnsEndAndNotTwo) {
  MakeModel({{0, 1, 2}, {1e5}});
  Build();
  EXPECT_TRUE(ZORVidUser::TypeCell(List(), 3, "1", "3"));  // row 4, right below the end
  EXPECT_EQ(Column(1), (Strings{"0", "1", "2", "3"}));
  EXPECT_EQ(1, changes);
  EXPECT_FALSE(ZORVidUser::TypeCell(List(), 2, "2", "5"));  // row 3, two below Pressure's end
  EXPECT_TRUE(ZORVidUser::TypeCell(List(), 1, "2", "5"));
  EXPECT_FALSE(ZORVidUser::TypeCell(List(), 0, "Index", "5"));
  EXPECT_FALSE(ZORVidUser::TypeCell(List(), 0, "1", "not a number"));  // refused: no change
  // The first value was stored as 1e5 Pa and reads 0.1 in MPa; the typed 5 is taken in the shown
  // unit.
  EXPECT_EQ(Column(2), (Strings{"0.1", "5"}));
  // Only the two accepted edits are counted; the three refused ones sent nothing.
  EXPECT_EQ(2, changes);
  // A frame that is not editable takes nothing.
  Build(FALSE);
  EXPECT_FALSE(ZORVidUser::TypeCell(List(), 0, "1", "7"));
}

TEST_F(OldTableFrameTest, MenuOffersEntriesByExactFlagValuesAndNeverExport) {
  MakeModel({{0, 1, 2}, {1e5}});
  Build();
  frame->SetXYPlotFlag(TRUE);
  EXPECT_EQ(Menu(0), (Strings{"AddRow", "DeleteRow", "ImportFile", "XYPlot"}));
  EXPECT_EQ(Menu(5), (Strings{"ImportFile", "XYPlot"}));  // an empty extra row
  // The flags are changed without a rebuild, and the next opening of the menu already follows
  // them.
  frame->SetNonFixedNumberOfRowsFlag(FALSE);
  EXPECT_EQ(Menu(5), (Strings{"ClearRow", "XYPlot"}));
  frame->SetNonFixedNumberOfRowsFlag(2);  // neither 0 nor 1
  EXPECT_EQ(Menu(0), (Strings{"XYPlot"}));
  frame->SetNonFixedNumberOfRowsFlag(TRUE);
  frame->SetXYPlotFlag(2);
  EXPECT_EQ(Menu(0), (Strings{"AddRow", "DeleteRow", "ImportFile"}));
  // With several rows selected, the entries for a single row and the import give way to one entry
  // for the whole selection.
  ASSERT_TRUE(ZORVidUser::SelectRows(List(), {0, 2}));
  EXPECT_EQ(Menu(2), (Strings{"DeleteRows"}));
  // The plot flag alone, with the menu flag cleared: no menu at all.
  frame->SetXYPlotFlag(TRUE);
  frame->SetBuildMenuFlag(FALSE);
  EXPECT_EQ(Menu(0), (Strings{"(no menu)"}));
  // Not editable: no editing entries, even for several rows.
  Build(FALSE);
  // Build made a new frame, so the plot flag set on the previous one has to be set again.
  frame->SetXYPlotFlag(TRUE);
  ASSERT_TRUE(ZORVidUser::SelectRows(List(), {0, 2}));
  EXPECT_EQ(Menu(2), (Strings{"XYPlot"}));
}

TEST_F(OldTableFrameTest, AddAndDeleteChangeTheTableAndRebuildTheWholeList) {
  MakeModel({{1, 2, 3}, {4e6, 5e6}});
  Build();
  // A weak reference does not keep the list alive, so it can show below that the replaced list is
  // really gone.
  ZORBaseUnknown_WR firstList(static_cast<ZORBaseUnknown*>(List()));
  ASSERT_TRUE(Choose(1, "AddRow"));
  // AddRow on row 2 inserts a copy of it right below, in both columns: 2 and 5 now appear twice.
  EXPECT_EQ(Column(1), (Strings{"1", "2", "2", "3"}));
  EXPECT_EQ(Column(2), (Strings{"4", "5", "5"}));
  EXPECT_EQ(1, changes);
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_FALSE(firstList.GetStrong());
  EXPECT_EQ(10, Rows());
  // Row 4 of a column holding 3 values: that column is padded with 2 empty values.
  ASSERT_TRUE(Choose(3, "AddRow"));
  EXPECT_EQ(Column(1), (Strings{"1", "2", "2", "3", "3"}));
  EXPECT_EQ(Column(2), (Strings{"4", "5", "5", "", ""}));
  // Rows 4 then 2, in that selection order, go to the table's delete as they are.
  ASSERT_TRUE(ZORVidUser::SelectRows(List(), {3, 1}));
  ASSERT_TRUE(Choose(1, "DeleteRows"));
  // Times 1, 2, 2, 3, 3 lose their fourth and second values, which leaves 1, 2, 3.
  EXPECT_EQ(Column(1), (Strings{"1", "2", "3"}));
  EXPECT_EQ(Column(2), (Strings{"4", "5", ""}));
  // Two additions and one deletion: removing two rows at once sends a single notification.
  EXPECT_EQ(3, changes);
  ZOREventLoop::ProcessPendingEvents();
  // One list remains, the new one, with nothing selected.
  const std::string dump = ZORVidDumpTree(frame);
  // The first and the last occurrence are at the same place, so the dump names the list class
  // exactly once.
  EXPECT_EQ(dump.find("ZORFmtVidList"), dump.rfind("ZORFmtVidList")) << dump;
  EXPECT_EQ(std::string::npos, dump.find("selected")) << dump;
}

TEST_F(OldTableFrameTest, UndoOrRedoAloneRebuildsAndNothingElseDoes) {
  MakeModel({{1, 2, 3}});
  Build();
  ZORFmtVidList* before = List();
  // Written straight to the table, past the frame, so the list can only show the 9 after it is
  // rebuilt.
  table->SetValue(1, 1, "9");
  // A second name beside "UndoOrRedo" is enough to leave the list as it is, and so is an empty
  // list of names.
  EXPECT_EQ(S_OK, frame->UpdateFrame({"UndoOrRedo", "Time"}));
  EXPECT_EQ(before, List());
  EXPECT_EQ(S_OK, frame->UpdateFrame({}));
  EXPECT_EQ(before, List());
  EXPECT_EQ(S_OK, frame->UpdateFrame({"UndoOrRedo"}));
  EXPECT_NE(before, List());
  EXPECT_EQ(ZORUnicodeString("9"), List()->GetCellText(0, 2));
}

TEST_F(OldTableFrameTest, UpdateTableShowsAnotherTable) {
  MakeModel({{1, 2}});
  Build();
  ZORISimBCTable_var first = table;
  MakeModel({{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}});
  EXPECT_EQ(S_OK, frame->UpdateTable(table));
  // Eleven stored values exceed the minimum of 10, so the row count itself shows that the new
  // table is in use.
  EXPECT_EQ(11, Rows());
  EXPECT_EQ(ZORUnicodeString("17"), List()->GetCellText(10, 2));
}

TEST_F(OldTableFrameTest, ARefreshThatCannotRebuildTheListFails) {
  MakeModel({{1, 2}});
  Build();
  EXPECT_TRUE(FAILED(frame->UpdateTable(ZORISimBCTable_var())));
  // Without a table the list cannot be rebuilt: the refresh says so instead of answering S_OK.
  EXPECT_TRUE(FAILED(frame->UpdateFrame({"UndoOrRedo"})));
  // The failed refresh does not spoil the frame: given a table again, it rebuilds as before.
  EXPECT_EQ(S_OK, frame->UpdateTable(table));
  EXPECT_EQ(S_OK, frame->UpdateFrame({"UndoOrRedo"}));
}

TEST_F(OldTableFrameTest, EachPlotClosesThePreviousWindowFirst) {
  MakeModel({{0, 1, 2}, {1e5, 2e5, 3e5}});
  Build();
  frame->SetXYPlotFlag(TRUE);
  ASSERT_TRUE(Choose(0, "XYPlot"));
  ASSERT_TRUE(Choose(0, "XYPlot"));
  int open = 0;
  // Both plots left a record, so only the closed flag tells the window still shown from the one
  // replaced.
  for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
    open += r.kind == ZORString("PlotWindow") && !r.closed;
  EXPECT_EQ(2, Count("PlotWindow"));
  EXPECT_EQ(1, open);
  // Columns of different lengths make no curve: the window shown stays.
  table->AppendValue(1, "3");
  ASSERT_TRUE(Choose(0, "XYPlot"));
  EXPECT_EQ(2, Count("PlotWindow"));
}

TEST_F(OldTableFrameTest, ImportWritesMappedColumnsAndTreatsAnyMessageAsAnError) {
  const std::vector<double> count{4, 5};
  MakeModel({{0, 1}, {1e5, 2e5}}, nullptr, &count);
  Build();
  ASSERT_TRUE(Import(Write("ok.csv", "Time (s);Pressure (MPa);Count\n1;2;3\n4;5;6\n")));
  EXPECT_EQ(Column(1), (Strings{"1", "4"}));
  EXPECT_EQ(Column(2), (Strings{"2", "5"}));
  EXPECT_EQ(Column(3), (Strings{"3", "6"}));  // integers are written as the newer frame does
  EXPECT_EQ(1, changes);
  EXPECT_EQ(0, Count("MessageBox"));

  // A ragged row is only a warning for the newer frame; here it is an error.
  ASSERT_TRUE(Import(Write("ragged.csv", "Time (s);Pressure (MPa)\n7;8\n9\n")));
  // The complete first row, 7;8, is not written either: one ragged row stops the whole import.
  EXPECT_EQ(Column(1), (Strings{"1", "4"}));
  ASSERT_EQ(1, Count("MessageBox"));
  const ZORDlgRecord& box = ZORDlgDriver::GetRecords().back();
  EXPECT_FALSE(box.modal);
  EXPECT_EQ(ZORDlgErrorIcon, box.icon);
  EXPECT_EQ(ZORString("ErrorPanel"), box.name);
  EXPECT_EQ('\n', box.informativeText.str().back());
  EXPECT_EQ(1, changes);  // a failed read sends nothing

  // Cancelling still sends the value-changed notification.
  ZORDlgDriver::QueueCancel();
  ASSERT_TRUE(Choose(0, "ImportFile"));
  // The count rises from 1 to 2 although no file was read, so a notification does not prove that
  // the table changed.
  EXPECT_EQ(2, changes);
}

TEST_F(OldTableFrameTest, SelectionSendsTheRowObjectOnceRequested) {
  MakeModel({{0, 1, 2}});
  Build();
  ASSERT_TRUE(ZORVidUser::SelectRows(List(), {1}, "1"));
  // The frame is asked for its notification only after a first selection; the checks below concern
  // the selection made once the callback is in place.
  ZORNotification* pNotif = frame->GetTableRowSelectedNotification();
  ZORBaseUnknown* element = nullptr;
  std::string column;
  root->AddAnalyseNotificationCB(frame, pNotif, [&](ZORCommand*, ZORNotification* n, void*) {
    auto* selected = dynamic_cast<QELFeaUITableRowSelectedNotification*>(n);
    element = selected->GetSelectedElement();
    column = selected->GetSelectedColumn().str();
  });
  ASSERT_TRUE(ZORVidUser::SelectRows(List(), {2}, "1"));
  // The notification carries the row object itself, here the one at position 2, and the name of
  // the column clicked.
  EXPECT_EQ(static_cast<ZORBaseUnknown*>(Row(2)), element);
  EXPECT_EQ("1", column);
}

// A read-only frame disables its list, and the list a rebuild makes stays disabled.
TEST_F(OldTableFrameTest, ReadOnlyDisablesTheListAndSurvivesRebuilds) {
  MakeModel({{0, 1}, {0}});
  Build();
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"Time"}));
  // Naming an attribute leaves the list enabled; only the call with no names, below, disables it
  // as a whole.
  EXPECT_TRUE(List()->GetEnableFlag());
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"Time"}));
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {}));
  EXPECT_FALSE(List()->GetEnableFlag());
  EXPECT_FALSE(ZORVidUser::TypeCell(List(), 0, "1", "5"));
  // The rebuild creates a new list, which has to take over the disabled state from the frame.
  frame->UpdateFrame({"UndoOrRedo"});
  EXPECT_FALSE(List()->GetEnableFlag());
  EXPECT_FALSE(ZORVidUser::OpenCellMenu(List(), 0, "1"));
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {}));
  EXPECT_TRUE(List()->GetEnableFlag());
  EXPECT_TRUE(ZORVidUser::TypeCell(List(), 0, "1", "5"));
}
