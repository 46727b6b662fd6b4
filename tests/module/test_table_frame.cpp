// The table frame.
//
// Provider, columns and titles, model size and completion, renumbering, read-only state, row
// validity, messages, the context menu in each configuration, adding, deleting and clearing rows,
// the cell write-back and the selection notification.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QELEFeaBCDataTableUI.h"
#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableModelRow.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "detail/QELFeaTableEditing.h"

namespace {

// Sets an environment variable for one scope. The destructor runs also when an assertion leaves
// the test early, and it removes the variable whatever it held before. The name is kept as a
// pointer, so it must outlive the object.
struct ScopedEnv {
  explicit ScopedEnv(const char* iName, const char* iValue = "") : name(iName) {
    setenv(iName, iValue, 1);
  }
  ~ScopedEnv() { unsetenv(name); }
  const char* name;
};

// Opens the protected operations the tests drive directly.
class TestTableFrame : public QELFeaBCTableFrame {
 public:
  using QELFeaBCTableFrame::CompleteTableModelRows;
  using QELFeaBCTableFrame::DisplayErrorMessage;
  using QELFeaBCTableFrame::GetColumnTitle;
  using QELFeaBCTableFrame::GetMinNumberOfRows;
  using QELFeaBCTableFrame::QELFeaBCTableFrame;
  using QELFeaBCTableFrame::SetReadOnlyStateOnAttributes;
  using QELFeaBCTableFrame::UpdateTableModelRowIds;
  HRESULT CustomValueChangedAction(int iRow, int iVisible, int iTable, const ZORUnicodeString& iOld,
                                   const ZORUnicodeString& iNew) override {
    // One text per call, so a test can compare the whole call at once: row 2, visible column 1,
    // table column 1, an empty old text and 2.5 give "2,1,1,,2.5".
    custom.push_back(std::to_string(iRow) + "," + std::to_string(iVisible) + "," +
                     std::to_string(iTable) + "," + iOld.str() + "," + iNew.str());
    return S_OK;
  }
  std::vector<std::string> custom;
};

using Columns = std::vector<std::vector<double>>;
using Strings = std::vector<std::string>;
// Marks an empty cell in columns that are given or read as doubles.
constexpr double E = ZOREmptyCellValue;

// A test calls MakeModel first and Build second, because the frame is made on the component that
// MakeModel stores. After that, Column reads the table, Numbers and Row read the model, and view
// gives the displayed cells, so a test can check that the three agree.
struct TableFrameTest : ::testing::Test {
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    // The catalogs are shared by the tests, so titles and resources defined in one are removed
    // before the next.
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
  }
  // A load feature holding a table "History" with columns Time (s) and Pressure (MPa), given
  // in SI; the feature's catalog is "TestNLS".
  void MakeModel(const Columns& iColumns, const char* iDefaultRows = nullptr) {
    // Lets a test call this several times without an earlier DefaultNumRows remaining. With a null
    // argument the resource stays undefined and the frame uses its default of ten rows.
    ZORCatalogStore::Reset();
    if (iDefaultRows) ZORRscCatalog::DefineResource("TestNLS", "DefaultNumRows", iDefaultRows);
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    b.Message("TestNLS", "Time.Title", "Time").Message("TestNLS", "Pressure.Title", "Pressure");
    auto load = b.Feature("Load", "Load").ResourceFile("TestNLS").Entity();
    auto history = load.Component("Values", "History", "History");
    // These arrays limit iColumns to three entries. Extra has neither a title message nor a unit,
    // which the tests of the fallbacks rely on.
    const char* names[] = {"Time", "Pressure", "Extra"};
    const char* magnitudes[] = {"TIME", "PRESSURE", "LENGTH"};
    const char* units[] = {"s", "MPa", ""};
    for (size_t c = 0; c < iColumns.size(); ++c)
      history.Column(names[c], magnitudes[c], units[c], iColumns[c]);
    model = b.Build();
    ZORISpecObject_var loadFeature = model->FindFeature("Load");
    QELFeaObjectAccess access(loadFeature);
    access.GetSpecObject("Values", component);
    // Component and table are two interfaces to the same History object, so a change through table
    // is a change to what the frame shows.
    table = ZORISimBCTable_var(component);
  }
  // The resource file and the visible attributes are set before BuildWidgets, which uses them for
  // titles and columns. From here on, changes counts the value-changed notifications that the
  // frame sends to the root.
  TestTableFrame* Build(unsigned char iMenu = TRUE, ZORListValZORString iVisible = {}) {
    frame = new TestTableFrame(ZORISamBasicComponent_var(component), root, "HistoryFrame", iMenu,
                               FALSE);
    frame->SetResourceFile("TestNLS");
    frame->SetVisibleAttributes(iVisible);
    EXPECT_EQ(S_OK, frame->BuildWidgets());
    view = frame->GetTableWidget();
    root->AddAnalyseNotificationCB(
        frame, frame->GetValueChangedNotification(),
        [this](ZORCommand*, ZORNotification*, ZORCallbackData) { ++changes; });
    return frame;
  }
  ZORFmtVidListModel* Model() const { return view->GetModel(); }
  // The position counts from 0, while the number the row carries counts from 1: Row(0) normally
  // has index 1.
  QELFeaBCTableModelRow* Row(int iPosition) const {
    return ZORCast<QELFeaBCTableModelRow>(Model()->GetItem(iPosition));
  }
  // The row numbers of the model's rows in order.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (int i = 0; i < Model()->GetRowCount(); ++i) numbers.push_back(Row(i)->GetIndex());
    return numbers;
  }
  // Reads the table and not the view, with texts in the column's unit: a stored pressure of 5e6
  // comes back as "5". Columns count from 1 here; in the view the index column comes first, so
  // table column 1 is view column 2.
  Strings Column(int iColumn) const {
    ZORListValZORUnicodeString texts;
    table->GetColumnValues(iColumn, texts);
    Strings out;
    for (const auto& t : texts) out.push_back(t.str());
    return out;
  }
  // Right-click on a row (0-based) and the names of the entries offered.
  Strings Menu(int iRow) {
    ZORVidUser::OpenCellMenu(view, iRow, "Column1");
    Strings names;
    for (const ZORString& name : view->GetMenuEntryNames()) names.push_back(name.str());
    return names;
  }
  // Opens the menu and runs the entry by its label, which is looked up from the entry's name in
  // TestNLS. Gives false if the menu cannot be opened.
  bool Choose(int iRow, const char* iEntry) {
    if (!ZORVidUser::OpenCellMenu(view, iRow, "Column1")) return false;
    return ZORVidUser::RunMenuEntry(ZORFmtVidCfg("TestNLS").GetMenuLabel(iEntry));
  }

  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  TestTableFrame* frame = nullptr;
  // Belongs to the frame's current widgets, so a test that has the frame rebuilt must fetch it
  // again.
  ZORFmtVidCtlTableView* view = nullptr;
  int changes = 0;
};

}  // namespace

// ---- Provider -------------------------------------------------------------------------------
TEST_F(TableFrameTest, ProviderBuildsTheTableFrameUnlessTheOlderOneIsAskedFor) {
  MakeModel({{0, 1}, {1e5, 2e5}});
  QELIFeaUIProvider_var provider(component);
  ASSERT_NE(NULL_var, provider);
  EXPECT_STREQ(provider->IsA(), "QELEFeaBCDataTableUI");
  ZORVidLayGrid* built = nullptr;
  ASSERT_EQ(S_OK, provider->GetFrame(root, "HistoryFrame", {}, {}, built));
  ASSERT_NE(nullptr, ZORCast<QELFeaBCTableFrame>(built));
  // Menu on, the frame's own names, the component's catalog as resource file.
  EXPECT_NE(nullptr, ZORCast<QELFeaBCTableFrame>(built)->GetTableWidget());
  EXPECT_EQ(ZORCast<QELFeaBCTableFrame>(built)->GetTableWidget()->GetName(),
            "HistoryFrameTableView");
  EXPECT_EQ(ZORCast<QELFeaBCTableFrame>(built)->GetTableWidget()->GetConfiguration().GetName(),
            "TestNLS");

  // Defined, whatever its value: the older frame, on the spec object's resources.
  ScopedEnv old("QELFEA_OLD_TABLE", "0");
  // With the variable defined, the same provider and the same call give the other class, so the
  // choice is made at each GetFrame and not when the provider is created.
  ZORVidLayGrid* older = nullptr;
  ASSERT_EQ(S_OK, provider->GetFrame(root, "OldFrame", {}, {}, older));
  auto* pOlder = ZORCast<QELFeaBCDataTableFrame>(older);
  ASSERT_NE(nullptr, pOlder);
  ASSERT_NE(nullptr, pOlder->GetTableList());
  EXPECT_EQ(pOlder->GetTableList()->GetName(), "OldFrameTableView");
  EXPECT_EQ(pOlder->GetTableList()->GetConfiguration().GetName(), "TestNLS");
  for (const char* name :
       {"QELFeaBCDataTableFrame", "QELFeaMaterialTableFrame", "QELFeaMatTableFrame"})
    EXPECT_NE(nullptr, ZORDictionary::FindClassInterface(name)) << name;
}

TEST_F(TableFrameTest, ProviderServesBothTableTypes) {
  ZORModelBuilder b;
  b.Type("Lists", "ZORSimBCDataLists");
  // 0.001 is in metres and the column's unit is mm, so the cell is expected to show 1.
  b.Feature("Lists", "Lists").Column("A", "LENGTH", "mm", {0.001});
  auto lists = b.Build();
  QELIFeaUIProvider_var provider(lists->FindFeature("Lists"));
  ASSERT_NE(NULL_var, provider);
  ZORVidLayGrid* built = nullptr;
  EXPECT_EQ(S_OK, provider->GetFrame(root, "ListsFrame", {}, {}, built));
  ASSERT_NE(nullptr, ZORCast<QELFeaBCTableFrame>(built));
  EXPECT_EQ(ZORCast<QELFeaBCTableFrame>(built)->GetTableWidget()->GetCellText(0, 2), "1");
}

// ---- Columns and model ----------------------------------------------------------------------
TEST_F(TableFrameTest, AnEmptyTableShowsTenEmptyRowsWithTitledColumns) {
  MakeModel({{}, {}});
  Build();
  // Only the beginning of the dump is compared, up to the fifth row; the row numbers checked
  // afterwards cover all ten.
  const std::string head =
      "HistoryFrameTableView (ZORFmtVidCtlTableView) cell=0,0 min=300x200 rows=10 stretch\n"
      "  columns: Index=\"\" Column1=\"Time (s)\" Column2=\"Pressure (MPa)\"\n"
      "  1: \"1\" \"\" \"\"\n"
      "  2: \"2\" \"\" \"\"\n"
      "  3: \"3\" \"\" \"\"\n"
      "  4: \"4\" \"\" \"\"\n"
      "  5: \"5\" \"\" \"\"\n";
  EXPECT_EQ(ZORVidDumpTree(view).substr(0, head.size()), head);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(TableFrameTest, DefaultNumRowsSetsTheMinimumOnceAndBadValuesGiveTen) {
  struct Case {
    const char* setting;
    // What the frame reports as its minimum: the setting if it is a number of at least 0,
    // otherwise 10, as for -3 and x.
    int minimum;
    // The larger of the minimum and the two stored rows: a minimum of 0 or 1 still shows 2 rows,
    // and 4 shows 4.
    int rows;
  };
  for (Case c :
       {Case{"0", 0, 2}, Case{"-3", 10, 10}, Case{"x", 10, 10}, Case{"4", 4, 4}, Case{"1", 1, 2}}) {
    MakeModel({{0, 1}, {0, 1}}, c.setting);
    Build();
    EXPECT_EQ(c.minimum, frame->GetMinNumberOfRows()) << c.setting;
    EXPECT_EQ(c.rows, Model()->GetRowCount()) << c.setting;
    // Cached: a later change of the setting is not seen.
    ZORRscCatalog::DefineResource("TestNLS", "DefaultNumRows", "7");
    EXPECT_EQ(c.minimum, frame->GetMinNumberOfRows()) << c.setting;
    // The next round builds a frame of the same name under the same root, so this one goes first.
    ZORCommandDeletion(frame);
  }
}

// "DefaultNumRows" asks for empty rows, which cost as much as stored ones: both frames show at
// most 1000 of them, whatever the resource says.
TEST_F(TableFrameTest, DefaultNumRowsIsBoundedInBothFrames) {
  struct Case {
    const char* setting;
    int rows;
  };
  // The values lie at the limit, just above it and far above it; the last two are both cut to
  // 1000.
  for (Case c : {Case{"1000", 1000}, Case{"1001", 1000}, Case{"1000000", 1000}}) {
    MakeModel({{0, 1}, {0, 1}}, c.setting);
    Build();
    EXPECT_EQ(c.rows, frame->GetMinNumberOfRows()) << c.setting;
    EXPECT_EQ(c.rows, Model()->GetRowCount()) << c.setting;
    ZORCommandDeletion(frame);
    // The older frame is built on the same component and resource, so both frames are measured
    // against the same setting.
    auto* older = new QELFeaBCDataTableFrame(ZORISamBasicComponent_var(component), root,
                                             "OlderFrame", TRUE, FALSE);
    older->SetResourceFile("TestNLS");
    ASSERT_EQ(S_OK, older->BuildWidgets());
    EXPECT_EQ(c.rows, older->GetTableList()->GetModel()->GetRowCount()) << c.setting;
    ZORCommandDeletion(older);
  }
}

TEST_F(TableFrameTest, TheLongestColumnSetsTheRowsAndShortColumnsShowEmptyCells) {
  // The pressures are whole megapascals in pascals, so row position 11 shows 11. Time has only
  // three values: position 2 shows 2, and position 3 is empty.
  std::vector<double> twelve(12);
  for (int i = 0; i < 12; ++i) twelve[i] = i * 1e6;
  MakeModel({{0, 1, 2}, twelve});
  Build();
  EXPECT_EQ(12, Model()->GetRowCount());
  EXPECT_EQ(view->GetCellText(2, 2), "2");
  EXPECT_EQ(view->GetCellText(3, 2), "");
  EXPECT_EQ(view->GetCellText(11, 3), "11");
}

TEST_F(TableFrameTest, VisibleAttributesChooseAndOrderTheDataColumns) {
  MakeModel({{0, 1}, {1e6, 2e6}, {0.5, 0.25}});
  // The order of this list decides the order of the columns, not the order in the table, and
  // Pressure is left out. With the index column, that makes three columns in the view.
  Build(TRUE, {"Extra", "Time"});
  ASSERT_EQ(3, view->GetColumnCount());
  // No title text: its name; no declared unit: the current unit.
  EXPECT_EQ(view->GetColumnTitle(2), "Extra (m)");
  EXPECT_EQ(view->GetColumnTitle(3), "Time (s)");
  EXPECT_EQ(view->GetCellText(1, 2), "0.25");
  EXPECT_EQ(view->GetCellText(1, 3), "1");
  // Visible column 1 is Extra, which is column 3 of the table. Edits depend on this map to write
  // to the right column.
  int mapped = 0;
  frame->GetVsbColMap().Get(1, mapped);
  EXPECT_EQ(3, mapped);
}

TEST_F(TableFrameTest, TitlesTakeTheUnitOnlyWhenThereIsATitle) {
  MakeModel({{0}, {0}});
  Build();
  ZORListValZORString columns{"Time", "Pressure"};
  ZORISpecObject_var entity;
  EXPECT_EQ(frame->GetColumnTitle("Pressure", columns, entity), "Pressure (MPa)");
  // Neither a column object nor label texts: no title, whatever the unit.
  EXPECT_EQ(frame->GetColumnTitle("Ghost", columns, entity), "");
  // A column name without a column object takes its label text and the unit of its column.
  ZORListValZORString ghostFirst{"Ghost", "Pressure"};
  ZORMsgCatalog::DefineMessage("TestNLS", "Ghost.Label", "Spectre");
  EXPECT_EQ(frame->GetColumnTitle("Ghost", ghostFirst, entity), "Spectre (s)");
}

TEST_F(TableFrameTest, MinimumSizeDefaultsAndResizing) {
  MakeModel({{0}, {0}});
  // Created by hand and not through Build, because the minimum size has to be set before the
  // widgets are built.
  frame = new TestTableFrame(ZORISamBasicComponent_var(component), root, "F", TRUE, FALSE);
  // Neither zero nor a negative size is taken over; the defaults of 300 by 200 remain.
  frame->SetMinimumSize(0, -1);
  ASSERT_EQ(S_OK, frame->BuildWidgets());
  float w = 0, h = 0;
  frame->GetTableWidget()->GetMinimumDimensions(w, h);
  EXPECT_EQ(300.0f, w);
  EXPECT_EQ(200.0f, h);
  unsigned char rw = FALSE, rh = FALSE;
  frame->IsResizable(rw, rh);
  EXPECT_TRUE(rw && rh);
}

TEST_F(TableFrameTest, ReadOnlyDisablesTheViewOnceEveryColumnIsLocked) {
  MakeModel({{0}, {0}, {0}});
  Build();
  // Locks add up over the calls: two of the three columns leave the view enabled, and the next
  // call adds Extra, so all three are locked although it does not name Pressure.
  EXPECT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(TRUE, {"Time", "Pressure"}));
  EXPECT_TRUE(view->GetEnableFlag());
  // Every column locked, in whatever order: the view is disabled.
  EXPECT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(TRUE, {"Extra", "Time"}));
  EXPECT_FALSE(view->GetEnableFlag());
  EXPECT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(TRUE, {"Time", "Pressure", "Extra"}));
  EXPECT_FALSE(view->GetEnableFlag());
  EXPECT_FALSE(ZORVidUser::TypeCell(view, 0, "Column1", "5"));
  // Also leaves no column locked for the second half, which goes through SetReadOnlyState instead
  // of this call.
  EXPECT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(FALSE, {"Time", "Pressure", "Extra"}));
  EXPECT_TRUE(view->GetEnableFlag());
  // Through the frame's read-only state: all attributes (an empty list) or some of them.
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"Time"}));
  EXPECT_TRUE(view->GetEnableFlag());
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"Time"}));
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {}));
  EXPECT_FALSE(view->GetEnableFlag());
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {}));
  EXPECT_TRUE(view->GetEnableFlag());
}

TEST_F(TableFrameTest, RenumberingPastTheEndIsRefusedAndChangesNothing) {
  // With a minimum of 0 the model has just the three stored rows, so row 4 is already past the
  // end.
  MakeModel({{0, 1, 2}, {}}, "0");
  Build();
  // Cleared so that the first record below is the one from the first refusal.
  QELFeaErrorManager::ClearRecords();
  EXPECT_EQ(E_FAIL, frame->UpdateTableModelRowIds(4, -1, 1));
  // Here the last row is out of range and not the first. The whole call is refused before any row
  // changes, so the numbers stay 1, 2, 3.
  EXPECT_EQ(E_FAIL, frame->UpdateTableModelRowIds(1, 4, 1));
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
  ASSERT_FALSE(QELFeaErrorManager::GetRecords().empty());
  EXPECT_EQ(QELFeaErrorManager::GetRecords().front().text, "iStartRowIndex <= numRows");
  // First row 2, last row 2, added amount 5: only the second row changes, from 2 to 7.
  EXPECT_EQ(S_OK, frame->UpdateTableModelRowIds(2, 2, 5));
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 7, 3}));
}

TEST_F(TableFrameTest, RowValidityIsReadAndSetWithinTheModel) {
  MakeModel({{0}, {0}});
  Build();
  // Starts with a different value, so the Valid below must have been written by the call.
  ZORFmtListCellValidity validity = ZORFmtListCellWarning;
  EXPECT_EQ(S_OK, frame->GetRowValidity(3, validity));
  EXPECT_EQ(ZORFmtListCellValid, validity);
  EXPECT_EQ(S_OK, frame->SetRowValidity(3, ZORFmtListCellInvalid));
  EXPECT_EQ(S_OK, frame->GetRowValidity(3, validity));
  EXPECT_EQ(ZORFmtListCellInvalid, validity);
  EXPECT_NE(std::string::npos, ZORVidDumpTree(view).find("  3: \"3\" \"\" \"\" row!\n"));
  // The valid row numbers are 1 to 10 in this model, so these lie just below, just above and on
  // the negative side. Reading and writing refuse all three.
  for (int bad : {0, 11, -1}) {
    EXPECT_EQ(E_FAIL, frame->GetRowValidity(bad, validity)) << bad;
    EXPECT_EQ(E_FAIL, frame->SetRowValidity(bad, ZORFmtListCellValid)) << bad;
  }
}

TEST_F(TableFrameTest, MessagesHaveTheTitleAndIconOfTheirSeverity) {
  MakeModel({{0}, {0}});
  Build();
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ImportInfo.Title", "Info");
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ImportWarning.Title", "Warning");
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "ImportError.Title", "Error");
  ZORDlgDriver::Reset();
  // Severity 7 is not one of the known values and is treated like 3, as an error, so an unexpected
  // number does not hide a problem.
  for (int severity : {1, 2, 3, 7}) EXPECT_EQ(S_OK, frame->DisplayErrorMessage("text", severity));
  const auto& records = ZORDlgDriver::GetRecords();
  ASSERT_EQ(4u, records.size());
  const std::pair<const char*, int> expected[] = {{"Info", ZORDlgInformationIcon},
                                                  {"Warning", ZORDlgWarningIcon},
                                                  {"Error", ZORDlgErrorIcon},
                                                  {"Error", ZORDlgErrorIcon}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].name, "ErrorPanel");
    EXPECT_EQ(records[i].title, expected[i].first);
    EXPECT_EQ(records[i].icon, expected[i].second);
    EXPECT_EQ(records[i].informativeText, "text");
    EXPECT_EQ(records[i].buttons, ZORDlgOkButton);
    EXPECT_TRUE(records[i].modal);
  }
}

// ---- Context menu ---------------------------------------------------------------------------
TEST_F(TableFrameTest, TheContextMenuOffersWhatEachConfigurationAllows) {
  // One configuration of the frame with the rows selected and the entries expected, in menu order.
  // The flags decide which groups of entries can appear; the selection and the stored rows decide
  // which of them do.
  struct Case {
    const char* what;
    Columns columns;
    unsigned char menu, fixed, exportOption, plot;
    std::vector<int> selected;  // rows selected before the right-click on the first of them
    Strings entries;
  };
  // Three stored rows in a model of ten, so positions 5 and 6 below are extra empty rows. Adding
  // and deleting are not offered there, but ClearRow is when the number of rows is fixed.
  const Columns stored{{0, 1, 2}, {0, 1, 2}};
  const Case cases[] = {
      {"stored row",
       stored,
       TRUE,
       FALSE,
       TRUE,
       TRUE,
       {1},
       {"AddRow", "DeleteRow", "ImportFile", "ExportToFile", "XYPlot"}},
      {"extra row", stored, TRUE, FALSE, TRUE, TRUE, {5}, {"ImportFile", "ExportToFile", "XYPlot"}},
      {"empty table", {{}, {}}, TRUE, FALSE, TRUE, FALSE, {0}, {"ImportFile"}},
      {"empty table with plot", {{}, {}}, TRUE, FALSE, TRUE, TRUE, {0}, {"ImportFile", "XYPlot"}},
      {"no export", stored, TRUE, FALSE, FALSE, FALSE, {0}, {"AddRow", "DeleteRow", "ImportFile"}},
      {"fixed rows", stored, TRUE, TRUE, TRUE, TRUE, {6}, {"ClearRow", "XYPlot"}},
      {"fixed rows, empty table", {{}, {}}, TRUE, TRUE, TRUE, TRUE, {0}, {"XYPlot"}},
      {"two rows", stored, TRUE, FALSE, TRUE, TRUE, {0, 2}, {"DeleteRows"}},
      {"two rows without menu", stored, FALSE, FALSE, TRUE, TRUE, {0, 2}, {"XYPlot"}},
      {"without menu", stored, FALSE, FALSE, TRUE, TRUE, {1}, {"XYPlot"}},
      {"without menu or plot", stored, FALSE, FALSE, TRUE, FALSE, {1}, {}},
  };
  for (const Case& c : cases) {
    MakeModel(c.columns);
    frame = new TestTableFrame(ZORISamBasicComponent_var(component), root, "F", c.menu, FALSE);
    // The flag has the opposite sense of the case's field: TRUE lets the number of rows change.
    frame->SetNonFixedNumberOfRowsFlag(!c.fixed);
    frame->SetExportOptionFlag(c.exportOption);
    frame->SetXYPlotFlag(c.plot);
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    view = frame->GetTableWidget();
    ZORRawCollint selected;
    for (int row : c.selected) selected.Append(row);
    // Selected before the right-click, because the menu depends on how many rows are selected: two
    // of them give DeleteRows in place of the single-row entries.
    view->SetSelection(selected);
    EXPECT_EQ(Menu(c.selected.front()), c.entries) << c.what;
    ZORCommandDeletion(frame);
  }
}

// ---- Row editing ----------------------------------------------------------------------------
TEST_F(TableFrameTest, AddingCopiesTheClickedRowBelowItAndRenumbersTheRest) {
  // Pressure is one value shorter than Time. Copying the second row gives 4, 5, 5 there and 1, 2,
  // 2, 3 in Time.
  MakeModel({{1, 2, 3}, {4e6, 5e6}});
  Build();
  ASSERT_TRUE(Choose(1, "AddRow"));
  EXPECT_EQ(Column(1), (Strings{"1", "2", "2", "3"}));
  EXPECT_EQ(Column(2), (Strings{"4", "5", "5"}));
  // The model grows from ten rows to eleven: the new row is inserted and the empty rows are kept,
  // with the numbers running on without a gap.
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(view->GetCellText(2, 2), "2");
  EXPECT_EQ(view->GetCellText(3, 2), "3");
  EXPECT_EQ(1, changes);
}

// The added row is a copy of the stored values: exact doubles in a column with a unit,
// integers, and empty cells of an integer column (which only texts carry), every other value
// kept as it was.
TEST(TableRowCopy, AddedRowsCopyTheStoredValuesOfEveryKindOfColumn) {
  ZORModelBuilder b;
  b.Type("Tab", "ZORSimBCDataTable");
  // A value with no short decimal form, like 0.1 + 0.2 below: copying through rounded display
  // texts would change it, and the exact comparisons would fail.
  const double third = 1.0 / 3.0;
  b.Feature("Tab", "T")
      .Column("Length", "LENGTH", "mm", {0.1 + 0.2, third, E})
      .IntegerColumn("Count", {7, 8, 9})
      .IntegerColumn("Gaps", {E, 2, E})
      .Column("Short", "LENGTH", "mm", {1e-3});
  std::unique_ptr<ZORModel> model = b.Build();
  ZORISimBCTable_var table(model->FindFeature("T"));
  // The row number counts from 1, so this copies the second row; row 0 is refused at the end of
  // the test.
  ASSERT_EQ(S_OK, QELFeaInsertTableRowCopy(table, 2));
  const auto stored = [&](int iColumn) {
    ZORRawColldouble values;
    table->GetColumnDoubleValues(iColumn, values);
    return values.Items();
  };
  EXPECT_EQ(stored(1), (std::vector<double>{0.1 + 0.2, third, third, E}));
  EXPECT_EQ(stored(2), (std::vector<double>{7, 8, 8, 9}));
  EXPECT_EQ(stored(3), (std::vector<double>{E, 2, 2, E}));
  // The column had one value, so copying row 2 first has to fill it up: an empty cell for row 2
  // and another for the new row 3.
  EXPECT_EQ(stored(4), (std::vector<double>{1e-3, E, E}));
  ASSERT_EQ(S_OK, QELFeaInsertTableRowCopy(table, 1));
  EXPECT_EQ(stored(3), (std::vector<double>{E, E, 2, 2, E}));
  // Row 1 does have a value in this column, so it is doubled and the empty cells move down by one.
  EXPECT_EQ(stored(4), (std::vector<double>{1e-3, 1e-3, E, E}));
  EXPECT_NE(S_OK, QELFeaInsertTableRowCopy(table, 0));
}

TEST_F(TableFrameTest, AddingOnARowPastAShortColumnPadsIt) {
  MakeModel({{1, 2, 3, 4, 5}, {1e6, 2e6, 3e6}});
  Build();
  // Position 4 is the fifth row, where Pressure has no value. Its three values are followed by
  // empty cells for rows 4, 5 and the new row 6, so both columns end with the same length.
  ASSERT_TRUE(Choose(4, "AddRow"));
  EXPECT_EQ(Column(1), (Strings{"1", "2", "3", "4", "5", "5"}));
  EXPECT_EQ(Column(2), (Strings{"1", "2", "3", "", "", ""}));
  EXPECT_EQ(view->GetCellText(5, 1), "6");
}

TEST_F(TableFrameTest, DeletingRowsTwoAndFourOfSixKeepsTheOthersInOrder) {
  MakeModel({{1, 2, 3, 4, 5, 6}, {}});
  Build();
  // Positions 1 and 3 are rows 2 and 4. Deleting row 2 moves the later rows up, so row 4 must be
  // found correctly all the same: 1, 3, 5, 6 remain.
  view->SetSelection({1, 3});
  ASSERT_TRUE(Choose(1, "DeleteRows"));
  EXPECT_EQ(Column(1), (Strings{"1", "3", "5", "6"}));
  // Two rows are removed, yet the model still has ten: empty rows are added at the end up to the
  // minimum.
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(view->GetCellText(row, 2), Column(1)[row]) << row;
  EXPECT_EQ(0, view->GetSelectionCount());
  // The deletion of several rows is reported as one change, not one for each row.
  EXPECT_EQ(1, changes);
}

TEST_F(TableFrameTest, DeletingEveryStoredRowLeavesTheMinimumOfEmptyRows) {
  MakeModel({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}});
  Build();
  // All twelve rows in mixed order, so the result must not depend on the order of selection, even
  // though each removal shifts the rows behind it.
  view->SetSelection({0, 3, 1, 11, 2, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_TRUE(Choose(0, "DeleteRows"));
  EXPECT_EQ(Column(1), Strings{});
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(view->GetCellText(9, 2), "");
}

TEST_F(TableFrameTest, ClearingARowOfAFixedTableEmptiesItsCellsInPlace) {
  MakeModel({{1, 2, 3}, {}});
  frame = Build();
  // Changed after the widgets are built, so the menu must read the flag when it is opened and not
  // when the frame is made.
  frame->SetNonFixedNumberOfRowsFlag(FALSE);
  ASSERT_TRUE(Choose(0, "ClearRow"));
  // The cell becomes empty but keeps its place, so the rows behind it do not move up as they would
  // after a deletion.
  EXPECT_EQ(Column(1), (Strings{"", "2", "3"}));
  EXPECT_EQ(view->GetCellText(0, 2), "");
  EXPECT_EQ(view->GetCellText(1, 2), "2");
  EXPECT_EQ(10, Model()->GetRowCount());
  EXPECT_EQ(1, changes);
}

// ---- Cell write-back and notifications ------------------------------------------------------
TEST_F(TableFrameTest, EditingACellWritesTheTableOnceAndSendsOneNotification) {
  MakeModel({{1, 2}, {}});
  Build();
  ASSERT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", "2.50"));
  EXPECT_EQ(Column(1), (Strings{"1", "2.5"}));
  // The cell shows the value as the table stored it.
  EXPECT_EQ(view->GetCellText(1, 2), "2.5");
  // The frame writes the stored text back into the cell after the edit; that second change of the
  // cell must not count as another edit.
  EXPECT_EQ(1, changes);
  EXPECT_EQ(frame->custom, (Strings{"2,1,1,,2.5"}));

  // An empty extra row: the column grows to it.
  ASSERT_TRUE(ZORVidUser::TypeCell(view, 3, "Column2", "7"));
  // Position 3 is the fourth row, so the empty column is filled with three empty cells before the
  // 7.
  EXPECT_EQ(Column(2), (Strings{"", "", "", "7"}));
  EXPECT_EQ(2, changes);
}

TEST_F(TableFrameTest, ARefusedTextLeavesTheTableAndReportsNoChange) {
  MakeModel({{1, 2}, {}});
  Build();
  QELFeaErrorManager::ClearRecords();
  // Typing succeeds, hence the true result; the text is refused afterwards because it is not a
  // number. The cell then returns to the stored value, and neither the notification nor the custom
  // action runs.
  ASSERT_TRUE(ZORVidUser::TypeCell(view, 0, "Column1", "soon"));
  EXPECT_EQ(Column(1), (Strings{"1", "2"}));
  EXPECT_EQ(view->GetCellText(0, 2), "1");
  EXPECT_EQ(0, changes);
  EXPECT_TRUE(frame->custom.empty());
  EXPECT_FALSE(QELFeaErrorManager::GetRecords().empty());
}

TEST_F(TableFrameTest, SelectionsSendTheRowSelectedNotificationOnceRequested) {
  MakeModel({{1, 2, 3}, {}});
  Build();
  int sent = 0;
  EXPECT_TRUE(ZORVidUser::SelectRows(view, {2}));
  ZORNotification* pNotification = frame->GetTableRowSelectedNotification();
  // The second request returns the same object, so everyone who asks listens to one notification.
  // Its contents are those of the latest selection.
  EXPECT_EQ(pNotification, frame->GetTableRowSelectedNotification());
  root->AddAnalyseNotificationCB(frame, pNotification,
                                 [&](ZORCommand*, ZORNotification*, ZORCallbackData) { ++sent; });
  EXPECT_EQ(0, sent);
  // Positions 0, 2, 1 arrive as rows 1, 3, 2, in the order chosen. The single selected row is the
  // last of them, row 2.
  EXPECT_TRUE(ZORVidUser::SelectRows(view, {0, 2, 1}, "Column1"));
  EXPECT_EQ(1, sent);
  auto* selected = static_cast<QELFeaUITableRowSelectedNotification*>(pNotification);
  EXPECT_EQ(2, selected->GetSelectedRow());
  EXPECT_EQ(selected->GetSelectedColumn(), "Column1");
  EXPECT_EQ(selected->GetSelectedRows(), (ZORRawCollint{1, 3, 2}));
}

TEST_F(TableFrameTest, UpdateFrameWithAllCompletesAndRereadsAndOtherListsDoNothing) {
  MakeModel({{1, 2}, {}});
  Build();
  // Written to the table behind the frame's back, so the cell keeps showing 1 until the frame is
  // asked to update with _All.
  table->SetValue(1, 1, "9");
  frame->UpdateFrame({"Time"});
  EXPECT_EQ(view->GetCellText(0, 2), "1");
  frame->UpdateFrame({"_All"});
  EXPECT_EQ(view->GetCellText(0, 2), "9");
  // Rows 3 to 12 are filled in the table while the model has ten rows, so the update must add two
  // more and not only read the texts again.
  for (int r = 3; r <= 12; ++r) table->SetValue(r, 1, "1");
  frame->UpdateFrame({"_All"});
  EXPECT_EQ(12, Model()->GetRowCount());
}

TEST_F(TableFrameTest, UpdateBasicComponentRebuildsAgainstAnotherTableOnly) {
  MakeModel({{1, 2}, {}});
  Build();
  ZORISpecObject_var first = component;
  // Keeps the first model alive: MakeModel replaces the member, and the frame still works on the
  // first table until it is given the new one.
  std::unique_ptr<ZORModel> firstModel = std::move(model);
  MakeModel({{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}});
  EXPECT_EQ(S_OK, frame->UpdateBasicComponent(ZORISamBasicComponent_var(component)));
  // The rebuild creates new widgets, so the view from Build must not be used any longer.
  view = frame->GetTableWidget();
  EXPECT_EQ(11, Model()->GetRowCount());
  EXPECT_EQ(view->GetCellText(0, 2), "5");
  ZORISpecObject_var load = model->FindFeature("Load");
  // The load feature is not a table: the call fails and the frame keeps the table it had.
  EXPECT_EQ(E_FAIL, frame->UpdateBasicComponent(ZORISamBasicComponent_var(load)));
  EXPECT_EQ(frame->GetBCTable(), table.get());
  // A rebuilt frame still edits.
  ASSERT_TRUE(Choose(0, "AddRow"));
  // The first row was copied below itself, so the second value is 5 as well and the edit went to
  // the new table.
  EXPECT_EQ(Column(1)[1], "5");
}

// Looks the classes up by name, as code does that finds them through the registries: the provider
// for both table types, the frame's interface and base class, and the builders of the two row
// classes.
TEST(TableRegistration, TheTableRowsOfTheRegistrationTableAreEntered) {
  for (const char* type : {"ZORSimBCDataTable", "ZORSimBCDataLists"}) {
    const ZORMetaObject* provider =
        ZORExtensionRegistry::FindClass({type}, QELIFeaUIProvider::ClassIID());
    ASSERT_NE(nullptr, provider) << type;
    EXPECT_STREQ(provider->GetName(), "QELEFeaBCDataTableUI");
    EXPECT_STREQ(provider->GetModuleName(), "QELFeaModelerUI");
  }
  EXPECT_EQ(&QELIFeaFeatureEditingFrame::ClassIID(),
            ZORDictionary::FindClassInterface("QELFeaBCTableFrame"));
  const ZORMetaObject* frame = ZORMetaObject::Find("QELFeaBCTableFrame");
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->Inherits("QELFeaBaseEditFrame"));
  for (const char* builder :
       {"QELFeaBCTableModelRowSYPMetaClassBuilder", "QELFeaMaterialTableRowSYPMetaClassBuilder"})
    EXPECT_TRUE(ZORDictionary::HasBuilder(builder)) << builder;
  const ZORMetaObject* material = ZORMetaObject::Find("QELFeaMaterialTableRow");
  ASSERT_NE(nullptr, material);
  EXPECT_TRUE(material->Inherits("ZORFmtVidTableItemBase"));
}

TEST_F(TableFrameTest, AnEditSetOffByTheFramesOwnValuationIsNotWrittenOrReported) {
  MakeModel({{1, 2}, {}});
  Build();
  // The parameter behind the cell in the second row, first visible column. Listening to it lets
  // the test act in the middle of an edit.
  ZORINveParm* cell = nullptr;
  Row(1)->GetDisplayedColumnData(1, cell);
  ASSERT_NE(nullptr, cell);
  // The second change of the cell is the frame's valuation with the stored text; a user edit
  // arriving then is not taken as a new one.
  int heard = 0;
  cell->AddModifyListener([&] {
    // The first change comes from the typed text, the second from the frame. Comparing with
    // exactly 2 also keeps the inner typing from setting itself off again through this listener.
    if (++heard == 2) ZORVidUser::TypeCell(view, 1, "Column1", "3");
  });
  ASSERT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", "2.50"));
  EXPECT_EQ(Column(1), (Strings{"1", "2.5"}));
  EXPECT_EQ(1, changes);
  EXPECT_EQ(frame->custom, (Strings{"2,1,1,,2.5"}));
  // The typed 3 is lost in the table and in the cell alike, so both still agree on 2.5.
  EXPECT_EQ(view->GetCellText(1, 2), "2.5");
}
