// Tables worked as a spreadsheet, on the newer and on the older frame alike: the keys move the
// current cell, edit and clear cells; empty rows are inserted above or below; the rows sort by
// a column in one undo step; a time column that does not increase marks its rows.
#include <gtest/gtest.h>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaTablePlotter.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace {

using Column = std::vector<std::string>;

// A load whose history holds Time (s) and Pressure (MPa), shown by the newer or the older frame.
struct Panel {
  // The default columns differ in length: row 4 has a time but no pressure, which the insert and
  // delete tests rely on. Pressures are given in Pa and read back in MPa, so 1e5 becomes "0.1".
  // Failures here use EXPECT because gtest's ASSERT macros return from the function, which a
  // constructor does not allow.
  Panel(bool iOlder, std::vector<double> iTime = {0, 1, 2, 3},
        std::vector<double> iPressure = {0, 1e5, 2e5}, bool iFixedRows = false)
      : older(iOlder) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history = b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    history.Column("Time", "TIME", "s", iTime);
    history.Column("Pressure", "PRESSURE", "MPa", iPressure);
    model = b.Build();
    ZORISpecObject_var component;
    QELFeaObjectAccess(model->FindFeature("Load")).GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    ZORISamBasicComponent_var bc(component);
    if (older) {
      oldFrame = new QELFeaBCDataTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      // The flag has the opposite sense of iFixedRows and is set before BuildWidgets.
      oldFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? 0 : 1);
      EXPECT_EQ(S_OK, oldFrame->BuildWidgets());
    } else {
      newFrame = new QELFeaBCTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      newFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? FALSE : TRUE);
      EXPECT_EQ(S_OK, newFrame->BuildWidgets());
    }
  }
  // The body runs before the members are destroyed, so the model and the table still exist while
  // the widget tree under root is deleted and the pending events are processed.
  ~Panel() {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
  }
  // The older frame replaces its list after each change: always ask for the current one.
  ZORVidWidget* View() const {
    return older ? static_cast<ZORVidWidget*>(oldFrame->GetTableList())
                 : static_cast<ZORVidWidget*>(newFrame->GetTableWidget());
  }
  // The two frames name the same column differently: position 1 is "1" in the older one and
  // "Column1" in the newer one.
  ZORString DataColumn(int iPosition) const {
    return ZORString((older ? "" : "Column") + std::to_string(iPosition));
  }
  // Makes (row, position) current, up to (toRow, toPosition).
  bool Select(int iRow, int iPosition, int iToRow = -1, int iToPosition = 0) {
    // A negative iToRow or a zero iToPosition falls back to the start cell, so Select(0, 1) is one
    // cell and Select(1, 1, 2, 2) is a block of two rows by two columns.
    return ZORVidUser::SelectCells(View(), iRow, DataColumn(iPosition), iToRow < 0 ? iRow : iToRow,
                                   DataColumn(iToPosition ? iToPosition : iPosition));
  }
  // The current cell as "row,position" (0-based row), "" when none.
  std::string Current() const {
    // Widget columns count from 1 and the first one shows the row number, so widget column 2 is
    // position 1, Time. Mark adds the same 1 back.
    int row = 0, column = 0;
    const bool has = older ? oldFrame->GetTableList()->GetCurrentCell(row, column)
                           : newFrame->GetTableWidget()->GetCurrentCell(row, column);
    return has ? std::to_string(row) + "," + std::to_string(column - 1) : "";
  }
  bool Editing() const {
    return older ? oldFrame->GetTableList()->GetCursor().IsEditing()
                 : newFrame->GetTableWidget()->GetCursor().IsEditing();
  }
  ZORFmtListCellValidity Mark(int iRow, int iPosition) const {
    return older ? oldFrame->GetTableList()->GetCellValidity(iRow, iPosition + 1)
                 : newFrame->GetTableWidget()->GetCellValidity(iRow, iPosition + 1);
  }
  // Reads the stored table, not the view. iColumn starts at 1, and the result is only as long as
  // that column: by default four texts for Time and three for Pressure.
  Column Values(int iColumn) const {
    ZORListValZORUnicodeString texts;
    table->GetColumnValues(iColumn, texts);
    Column values;
    for (const auto& t : texts) values.push_back(t.str());
    return values;
  }
  // The entry runs only if the header menu opened. Pending events are processed in either case, so
  // the table is read after any work the sort has left in the queue.
  bool Sort(int iPosition, const char* iEntry) {
    const bool ran = ZORVidUser::OpenHeaderMenu(View(), DataColumn(iPosition)) &&
                     ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel(iEntry));
    ZOREventLoop::ProcessPendingEvents();
    return ran;
  }
  ZOREditHistory* History() const { return model->GetCatalog()->GetEditHistory(); }

  bool older;
  // Declared before table, so the table reference is released first and the model is destroyed
  // after it.
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  // After construction just one of the two frame pointers is set, as older tells. They do not own
  // the frame, which is built under root and goes with it.
  QELFeaBCTableFrame* newFrame = nullptr;
  QELFeaBCDataTableFrame* oldFrame = nullptr;
};

// The parameter is true for the older frame. The stores are reset around each test so that no
// model or dialog record carries over to the next.
class TableKeyboard : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
  }
  // Runs after the test body has returned, when its local Panels are already destroyed.
  void TearDown() override { ZORCatalogStore::Reset(); }
};

// One step: text typed (when not null) then a key.
struct Step {
  const char* typed;
  ZORVidKey key;
};

TEST_P(TableKeyboard, KeysMoveTheCurrentCellEditAndCancel) {
  using K = ZORVidKey;
  struct Case {
    const char* name;
    int row, position;  // the current cell first
    std::vector<Step> steps;
    std::string current;
    Column time;  // the Time column after the steps
  };
  // The default Time column. Cases that only move, cancel or get refused expect it back unchanged,
  // which shows that nothing was stored.
  const Column kTime{"0", "1", "2", "3"};
  // Rows count from 0 and positions from 1, so "0,2" is Pressure in the first row. As position 2
  // is the last, Tab from there goes on to "1,1", and Backtab from "1,1" returns to "0,2".
  const Case cases[] = {
      {"Enter moves down", 0, 1, {{nullptr, K::Enter}}, "1,1", kTime},
      {"Tab moves right", 0, 1, {{nullptr, K::Tab}}, "0,2", kTime},
      {"Tab wraps to the next row", 0, 2, {{nullptr, K::Tab}}, "1,1", kTime},
      {"Backtab wraps to the row before", 1, 1, {{nullptr, K::Backtab}}, "0,2", kTime},
      {"Backtab stays at the first cell", 0, 1, {{nullptr, K::Backtab}}, "0,1", kTime},
      {"Up stays on the first row", 0, 1, {{nullptr, K::Up}}, "0,1", kTime},
      {"Down, Right, Left",
       0,
       1,
       {{nullptr, K::Down}, {nullptr, K::Right}, {nullptr, K::Left}},
       "1,1",
       kTime},
      {"typing then Enter stores and moves down",
       1,
       1,
       {{"5", K::Enter}},
       "2,1",
       {"0", "5", "2", "3"}},
      {"typing then Tab stores and moves right",
       2,
       1,
       {{"7.5", K::Tab}},
       "2,2",
       {"0", "1", "7.5", "3"}},
      {"Escape cancels the typing", 1, 1, {{"9", K::Escape}}, "1,1", kTime},
      {"F2 then Escape changes nothing",
       1,
       1,
       {{nullptr, K::F2}, {nullptr, K::Escape}},
       "1,1",
       kTime},
      {"a refused text keeps the cell current", 1, 1, {{"abc", K::Enter}}, "1,1", kTime},
  };
  for (const Case& c : cases) {
    // A new Panel for each case, so a value stored by one case cannot reach the next.
    Panel p(GetParam());
    ASSERT_TRUE(p.Select(c.row, c.position)) << c.name;
    for (const Step& step : c.steps) {
      if (step.typed) {
        ASSERT_TRUE(ZORVidUser::TypeKeys(p.View(), step.typed)) << c.name;
      }
      ZORVidUser::Key(p.View(), step.key);
    }
    EXPECT_EQ(p.Current(), c.current) << c.name;
    // Holds for the refused "abc" too: the cell stays current, but its editor is closed and the
    // old value remains.
    EXPECT_FALSE(p.Editing()) << c.name;
    EXPECT_EQ(p.Values(1), c.time) << c.name;
  }
}

TEST_P(TableKeyboard, DeleteClearsTheSelectedCellsInOneUndoStep) {
  Panel p(GetParam());
  // Covers rows 1 and 2 in both columns, so the undo check below spans two columns.
  ASSERT_TRUE(p.Select(1, 1, 2, 2));
  // Counted after the selection, so the difference comes from the Delete key alone.
  const size_t steps = p.History()->GetUndoCount();
  ASSERT_TRUE(ZORVidUser::Key(p.View(), ZORVidKey::Delete));
  // Cleared cells keep their place as empty texts: "3" stays in the fourth row, and Pressure still
  // has three entries although its last two are empty.
  EXPECT_EQ(p.Values(1), (Column{"0", "", "", "3"}));
  EXPECT_EQ(p.Values(2), (Column{"0", "", ""}));
  EXPECT_EQ(p.History()->GetUndoCount(), steps + 1);
  ASSERT_TRUE(p.History()->Undo());
  EXPECT_EQ(p.Values(1), (Column{"0", "1", "2", "3"}));
  EXPECT_EQ(p.Values(2), (Column{"0", "0.1", "0.2"}));
}

TEST_P(TableKeyboard, AnEmptyRowGoesAboveOrBelowTheFirstAndTheLastRow) {
  struct Case {
    int row;  // 0-based
    ZORVidKey key;
    Column time, pressure;
  };
  // A column changes only if the insertion falls within its values. Above row 3, Time gets an
  // empty text before "3", while Pressure ends at row 2 and stays as it is. Row 4 is the empty row
  // shown after the last stored one, so inserting above it changes neither column.
  const Case cases[] = {
      {0, ZORVidKey::CtrlShiftEnter, {"", "0", "1", "2", "3"}, {"", "0", "0.1", "0.2"}},
      {0, ZORVidKey::CtrlEnter, {"0", "", "1", "2", "3"}, {"0", "", "0.1", "0.2"}},
      {3, ZORVidKey::CtrlShiftEnter, {"0", "1", "2", "", "3"}, {"0", "0.1", "0.2"}},
      // Below the last stored row the rows are empty already.
      {3, ZORVidKey::CtrlEnter, {"0", "1", "2", "3"}, {"0", "0.1", "0.2"}},
      {4, ZORVidKey::CtrlShiftEnter, {"0", "1", "2", "3"}, {"0", "0.1", "0.2"}},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.row) + " " + ZORVidKeyName(c.key);
    Panel p(GetParam());
    ASSERT_TRUE(p.Select(c.row, 1)) << where;
    // The key counts as handled even in the cases where no value moves.
    EXPECT_TRUE(ZORVidUser::Key(p.View(), c.key)) << where;
    EXPECT_EQ(p.Values(1), c.time) << where;
    EXPECT_EQ(p.Values(2), c.pressure) << where;
  }
  // The menu entry does what the key does; a table of fixed rows keeps its rows.
  Panel menu(GetParam());
  ASSERT_TRUE(menu.Select(0, 1));
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(menu.View(), 0, menu.DataColumn(1)));
  ASSERT_TRUE(ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel("InsertRowAbove")));
  EXPECT_EQ(menu.Values(1), (Column{"", "0", "1", "2", "3"}));
  Panel fixed(GetParam(), {0, 1, 2, 3}, {0, 1e5, 2e5}, true);
  ASSERT_TRUE(fixed.Select(0, 1));
  // The result of the key is not checked; what matters is that the four times stay the same.
  ZORVidUser::Key(fixed.View(), ZORVidKey::CtrlShiftEnter);
  EXPECT_EQ(fixed.Values(1), (Column{"0", "1", "2", "3"}));
}

TEST_P(TableKeyboard, SortingMovesEveryColumnInOneUndoStep) {
  struct Case {
    int position;
    const char* entry;
    Column time, pressure;
  };
  // The rows start as (1, 0.1), (3, empty), (0, 0), (2, 0.2). Descending by pressure gives times
  // 2, 1, 0, then 3 for the empty cell. Descending by time puts 3 first, and its empty pressure
  // travels with it to the top: only the sorted column sends empty cells last.
  const Case cases[] = {
      // An empty cell goes last in both orders.
      {2, "SortDescending", {"2", "1", "0", "3"}, {"0.2", "0.1", "0", ""}},
      {2, "SortAscending", {"0", "1", "2", "3"}, {"0", "0.1", "0.2", ""}},
      {1, "SortDescending", {"3", "2", "1", "0"}, {"", "0.2", "0.1", "0"}},
      {1, "SortAscending", {"0", "1", "2", "3"}, {"0", "0.1", "0.2", ""}},
  };
  for (const Case& c : cases) {
    // The empty value sits in the middle of Pressure, so both columns have four entries and the
    // empty cell has to move in the pressure sorts.
    Panel p(GetParam(), {1, 3, 0, 2}, {1e5, ZOREmptyCellValue, 0, 2e5});
    const Column time = p.Values(1), pressure = p.Values(2);
    const size_t steps = p.History()->GetUndoCount();
    ASSERT_TRUE(p.Sort(c.position, c.entry)) << c.entry;
    EXPECT_EQ(p.Values(1), (Column{c.time})) << c.entry << c.position;
    EXPECT_EQ(p.Values(2), (Column{c.pressure})) << c.entry << c.position;
    // Both columns are rewritten, yet the history grows by one, so the single Undo below must
    // bring back both.
    EXPECT_EQ(p.History()->GetUndoCount(), steps + 1);
    ASSERT_TRUE(p.History()->Undo());
    EXPECT_EQ(p.Values(1), time);
    EXPECT_EQ(p.Values(2), pressure);
  }
}

TEST_P(TableKeyboard, ATimeThatDoesNotIncreaseMarksItsRows) {
  struct Case {
    const char* name;
    std::vector<double> time;
    std::vector<ZORFmtListCellValidity> marks;
  };
  const auto V = ZORFmtListCellValid, W = ZORFmtListCellWarning, I = ZORFmtListCellInvalid;
  // Each time is compared with what comes before it. In 0, 1, 1, 3 the second 1 is equal and gets
  // a warning; in 0, 2, 1, 3 the 1 is smaller and is invalid. The final 3 is valid in both.
  const Case cases[] = {
      {"increasing", {0, 1, 2, 3}, {V, V, V, V}},
      {"a repeated time", {0, 1, 1, 3}, {V, V, W, V}},
      {"a time going back", {0, 2, 1, 3}, {V, V, I, V}},
  };
  for (const Case& c : cases) {
    // The marks are read right after the frame is built, with no edit in between.
    Panel p(GetParam(), c.time);
    for (size_t r = 0; r < c.marks.size(); ++r) {
      EXPECT_EQ(p.Mark(static_cast<int>(r), 1), c.marks[r]) << c.name << " row " << r + 1;
      // The mark belongs to the Time cell alone: the pressure beside it stays valid, as does the
      // empty pressure of the fourth row.
      EXPECT_EQ(p.Mark(static_cast<int>(r), 2), V) << c.name << " row " << r + 1;
    }
  }
}

// Runs each TEST_P of the fixture twice, with false and true. The lambda turns the value into the
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(BothFrames, TableKeyboard, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& iInfo) {
                           return iInfo.param ? "Older" : "Newer";
                         });

// The plot of a time that goes back warns and names the rows; columns of different lengths
// are refused.
TEST(TablePlotRows, APlotOfATimeThatDoesNotIncreaseNamesTheRows) {
  // A plain TEST has no fixture, so the store is reset here and again at the end.
  ZORCatalogStore::Reset();
  ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "WARN_XYPLOT_NOTINCREASING",
                               "/p1 does not increase at these rows: /p2.");
  // Row 3 repeats the time of row 2 and row 4 goes back from 1 to 0.5, so both kinds of fault are
  // named in one message. The plot is still made: the call returns S_OK.
  Panel p(false, {0, 1, 1, 0.5}, {0, 1e5, 2e5, 3e5});
  QELFeaTablePlotter plotter(p.table);
  EXPECT_EQ(S_OK, plotter.CreatePlotCurveData(1, 2));
  ZORListValZORUnicodeString messages;
  plotter.GetListOfErrorMessages(messages);
  // An ASSERT, because the next check reads the first message; this list counts from 1.
  ASSERT_EQ(messages.Size(), 1);
  EXPECT_NE(messages[1].str().find("at these rows: 3 and 4."), std::string::npos)
      << messages[1].str();
  // The window of a refused plot says where the shorter column ends, on a line of its own.
  ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "ERR_XYPLOT_INSUFFICIENTDATA", "Not enough");
  ZORMsgCatalog::DefineMessage("QELFeaTableXYPlot", "ERR_XYPLOT_SHORTERCOLUMN",
                               "/p1 ends at row /p2 of /p3.");
  // Drops earlier records, so the one record expected below comes from the refused plot.
  ZORDlgDriver::Reset();
  auto app = ZORVar<ZORApplication>::Adopt(new ZORApplication);
  // Three times against two pressures: the shorter column ends at row 2 of 3.
  Panel shorter(false, {0, 1, 2}, {0, 1e5});
  QELFeaTablePlotter refused(shorter.table);
  EXPECT_NE(S_OK, refused.CreatePlotCurveData(1, 2));
  ASSERT_EQ(ZORDlgDriver::GetRecords().size(), 1u);
  // The line break after "Not enough" shows that the sentence about the shorter column starts a
  // new line.
  EXPECT_NE(ZORDlgDriver::GetRecords()[0].text.str().find("Not enough\n"), std::string::npos);
  EXPECT_NE(ZORDlgDriver::GetRecords()[0].text.str().find("ends at row 2 of 3."), std::string::npos)
      << ZORDlgDriver::GetRecords()[0].text.str();
  // Events left by the dialog are processed while the application still exists.
  ZOREventLoop::ProcessPendingEvents();
  ZORCommandDeletion(app.Detach());
  ZORCatalogStore::Reset();
}

}  // namespace
