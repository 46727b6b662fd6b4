// The same user session (edit, add, delete, import, edit, plot) on the newer and on the older
// table frame leaves the same table values after every step; and what every table frame
// (newer, older and their material forms) does alike: read-only columns, refreshes, clearing
// rows of a fixed row count, tables that are features of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaMatTableFrame.h"
#include "QELFeaMaterialTableFrame.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<std::string>>;

enum class Kind { Newer, Older, Material, OlderMaterial };
// The tests loop over this list, so a new kind must be added here as well as to KindName, the
// switch in Panel and the one in the test without a table.
const Kind kAllKinds[] = {Kind::Newer, Kind::Older, Kind::Material, Kind::OlderMaterial};
const char* KindName(Kind iKind) {
  switch (iKind) {
    case Kind::Newer:
      return "newer";
    case Kind::Older:
      return "older";
    case Kind::Material:
      return "material";
    case Kind::OlderMaterial:
      return "older material";
  }
  return "";
}

// One frame over its own copy of the model, driven as the user drives it. With iOwnFeature the
// table is a feature of its own (no entity above it) instead of a load's component.
struct Panel {
  // Kind is a scoped enum and does not convert to bool, so a call with a Kind cannot land on this
  // overload by mistake.
  explicit Panel(bool iOlder) : Panel(iOlder ? Kind::Older : Kind::Newer) {}
  explicit Panel(Kind iKind, bool iFixedRows = false, bool iOwnFeature = false)
      : older(iKind == Kind::Older || iKind == Kind::OlderMaterial) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history =
        iOwnFeature ? b.Feature("History", "History")
                    : b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    // Time has four values and Pressure three, so the last row starts without a pressure. Tests
    // rely on this: the session types into that gap, and the clearing test checks that the shorter
    // column keeps its length.
    history.Column("Time", "TIME", "s", {0, 1, 2, 3});
    history.Column("Pressure", "PRESSURE", "MPa", {0, 1e5, 2e5});
    model = b.Build();
    // Both routes end with the same kind of object in component; they differ in whether it is
    // found directly in the model or through the load's "Values" component.
    if (iOwnFeature) {
      component = model->FindFeature("History");
    } else {
      QELFeaObjectAccess access(model->FindFeature("Load"));
      access.GetSpecObject("Values", component);
    }
    table = ZORISimBCTable_var(component);
    ZORISamBasicComponent_var bc(component);
    // Just one of newFrame and oldFrame gets set and the other stays null. The material kinds are
    // held through the same pointers as the plain ones, so the helpers need to know only older.
    switch (iKind) {
      case Kind::Newer:
        newFrame = new QELFeaBCTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
        break;
      case Kind::Material:
        newFrame = new QELFeaMaterialTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
        break;
      case Kind::Older:
        oldFrame = new QELFeaBCDataTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
        break;
      case Kind::OlderMaterial:
        oldFrame = new QELFeaMatTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
        break;
    }
    if (older) {
      oldFrame->SetXYPlotFlag(TRUE);
      // The flag says the row count is not fixed, hence the inversion of iFixedRows. Both flags
      // are set before the widgets are built.
      oldFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? 0 : 1);
      built = oldFrame->BuildWidgets();
    } else {
      newFrame->SetXYPlotFlag(TRUE);
      newFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? FALSE : TRUE);
      built = newFrame->BuildWidgets();
    }
    // A fatal gtest assertion returns from its function and cannot be used in a constructor, so
    // this one is non-fatal and built keeps the result for a test to assert.
    EXPECT_EQ(S_OK, built);
  }
  // The two pointer types are cast to their shared base because the conditional operator needs one
  // common type.
  QELFeaBaseEditFrame* Frame() const {
    return older ? static_cast<QELFeaBaseEditFrame*>(oldFrame)
                 : static_cast<QELFeaBaseEditFrame*>(newFrame);
  }
  // The text a data cell shows (0-based row, 1-based visible position).
  std::string Shown(int iRow, int iPosition) const {
    // The added 1 skips a leading column of the view: a table with two data columns shows three,
    // and position 1 is read from view column 2.
    return (older ? oldFrame->GetTableList()->GetCellText(iRow, iPosition + 1)
                  : newFrame->GetTableWidget()->GetCellText(iRow, iPosition + 1))
        .str();
  }
  int ShownColumns() const {
    return older ? oldFrame->GetTableList()->GetColumnCount()
                 : newFrame->GetTableWidget()->GetColumnCount();
  }
  // The menu is opened just to collect its entries and none is run. The user driver is reset
  // before returning, and the fixed-row test selects its rows again after this call.
  ZORListValZORUnicodeString MenuEntries(int iRow) {
    ZORListValZORUnicodeString entries;
    ZORVidUser::OpenCellMenu(Widget(), iRow, DataColumn(1), &entries);
    ZORVidUser::Reset();
    return entries;
  }
  // A destructor's body runs before the members are destroyed, so the model and table still exist
  // while the frame is deleted and its pending events are processed.
  ~Panel() {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
  }
  ZORVidWidget* Widget() const {
    return older ? static_cast<ZORVidWidget*>(oldFrame->GetTableList())
                 : static_cast<ZORVidWidget*>(newFrame->GetTableWidget());
  }
  // The two views name their data columns differently: position 2 is "2" on the older frame and
  // "Column2" on the newer one.
  ZORString DataColumn(int iPosition) const {
    return ZORString((older ? "" : "Column") + std::to_string(iPosition));
  }
  bool Edit(int iRow, int iPosition, const char* iText) {
    return ZORVidUser::TypeCell(Widget(), iRow, DataColumn(iPosition), iText);
  }
  // The entry is run only if the menu opened. Events are processed in either case, so work the
  // entry left pending is done before the caller reads the table.
  bool Choose(int iRow, const char* iEntry) {
    const bool ran = ZORVidUser::OpenCellMenu(Widget(), iRow, DataColumn(1)) &&
                     ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel(iEntry));
    ZOREventLoop::ProcessPendingEvents();
    return ran;
  }
  // The outer index is the column and the inner one the row, both from 0, while the table itself
  // counts columns from 1. Columns may differ in length: the starting table gives {0, 1, 2, 3} and
  // {0, 0.1, 0.2}.
  Table Values() const {
    Table values;
    for (int c = 1; c <= table->GetNumberOfColumns(); ++c) {
      ZORListValZORUnicodeString texts;
      table->GetColumnValues(c, texts);
      values.emplace_back();
      for (const auto& t : texts) values.back().push_back(t.str());
    }
    return values;
  }

  bool older;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCTableFrame* newFrame = nullptr;
  QELFeaBCDataTableFrame* oldFrame = nullptr;
  HRESULT built = E_FAIL;
};

}  // namespace

TEST(TableFramesAlike, TheSameSessionLeavesTheSameTableOnBothFrames) {
  // The process id in the name keeps test processes running at the same time from sharing the
  // file.
  const fs::path file =
      fs::temp_directory_path() / ("qel_frames_alike_" + std::to_string(getpid()) + ".csv");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before any step imports it.
  std::ofstream(file) << "Time (s);Pressure (MPa)\n0;0\n5;0.5\n10;1\n";
  const std::vector<std::pair<std::string, std::function<bool(Panel&)>>> steps = {
      {"edit", [](Panel& p) { return p.Edit(1, 2, "0.4"); }},
      {"edit past the end", [](Panel& p) { return p.Edit(3, 2, "0.7"); }},
      {"add", [](Panel& p) { return p.Choose(0, "AddRow"); }},
      {"select",
       [](Panel& p) {
         // The rows are given out of order, and the delete step that follows opens its menu on row
         // 1, one of the two selected.
         return ZORVidUser::SelectRows(p.Widget(), {3, 1});
       }},
      {"delete", [](Panel& p) { return p.Choose(1, "DeleteRows"); }},
      {"import",
       [&](Panel& p) {
         // The path must be queued before the entry runs, since the import takes it from the
         // dialog driver. The step runs once per frame, so each import finds its own path.
         ZORDlgDriver::QueuePath(ZORUnicodeString(file.string()));
         return p.Choose(0, "ImportFile");
       }},
      {"edit after import", [](Panel& p) { return p.Edit(0, 1, "0.5"); }},
      {"plot", [](Panel& p) { return p.Choose(0, "XYPlot"); }},
  };
  // Each panel builds its own model, so a step on one frame cannot change the other's table. The
  // check below makes sure both start equal.
  Panel newer(false), older(true);
  ASSERT_EQ(newer.Values(), older.Values());
  for (const auto& [name, step] : steps) {
    // A step that did not run makes later comparisons meaningless, so it ends the test; a
    // difference in values is only reported and the session goes on.
    ASSERT_TRUE(step(newer)) << name << " on the newer frame";
    ASSERT_TRUE(step(older)) << name << " on the older frame";
    EXPECT_EQ(newer.Values(), older.Values()) << "after " << name;
  }
  // The import replaced the earlier edits with the file's three rows, then the last edit turned
  // the first time from 0 into 0.5. Plotting left the values alone.
  EXPECT_EQ(newer.Values(), (Table{{"0.5", "5", "10"}, {"0", "0.5", "1"}}));
  // The driver's records cover both frames, so one plot on each makes two.
  int plots = 0;
  for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
    plots += r.kind == ZORString("PlotWindow");
  EXPECT_EQ(2, plots);
  fs::remove(file);
  ZORDlgDriver::Reset();
}

namespace {
// Locate's result is compared with 0, which stands for an entry that is not in the list.
bool Offers(const ZORListValZORUnicodeString& iEntries, const char* iEntry) {
  return iEntries.Locate(ZORFmtVidCfg().GetMenuLabel(iEntry)) != 0;
}
}  // namespace

// The read-only state reaches the view whatever the order of the requests: the cells of a
// read-only column refuse typing and keep their values, the whole view is disabled only while
// every column is read-only, and no entry that rewrites whole rows is offered meanwhile.
TEST(TableFramesAlike, ReadOnlyColumnsFollowTheFrameStateWhateverTheOrder) {
  // An empty names list addresses all columns. The two flags tell which columns must accept typing
  // once the step is done.
  struct Step {
    const char* what;
    unsigned char readOnly;
    ZORListValZORString names;
    bool timeTypes, pressureTypes;
  };
  // The steps build on each other, so their order matters: "unlock Time" leaves Pressure locked
  // because "lock all" came just before it.
  const std::vector<Step> steps = {
      {"lock Pressure", TRUE, {"Pressure"}, true, false},
      {"lock all", TRUE, {}, false, false},
      {"unlock Time", FALSE, {"Time"}, true, false},
      {"unlock all", FALSE, {}, true, true},
      {"lock Time", TRUE, {"Time"}, false, true},
      {"lock Pressure too", TRUE, {"Pressure"}, false, false},
      {"unlock Time again", FALSE, {"Time"}, true, false},
      {"unlock Pressure", FALSE, {"Pressure"}, true, true},
  };
  for (Kind kind : kAllKinds) {
    Panel p(kind);
    // The number typed grows with each step, so a value left by an earlier step cannot pass for a
    // successful edit. In the first step "1" enters Time, while the locked Pressure keeps "0".
    int typed = 0;
    for (const Step& step : steps) {
      const std::string where = std::string(KindName(kind)) + ", " + step.what;
      ASSERT_EQ(S_OK, p.Frame()->SetReadOnlyState(step.readOnly, step.names)) << where;
      const bool whole = !step.timeTypes && !step.pressureTypes;
      EXPECT_EQ(!whole, p.Widget()->GetEnableFlag() != 0) << where;
      const Table before = p.Values();
      const std::string text = std::to_string(++typed);
      EXPECT_EQ(step.timeTypes, p.Edit(0, 1, text.c_str())) << where;
      EXPECT_EQ(step.pressureTypes, p.Edit(0, 2, text.c_str())) << where;
      const Table after = p.Values();
      EXPECT_EQ(step.timeTypes ? text : before[0][0], after[0][0]) << where;
      EXPECT_EQ(step.pressureTypes ? text : before[1][0], after[1][0]) << where;
      // With the whole view disabled the menu is not examined.
      if (whole) continue;
      const ZORListValZORUnicodeString entries = p.MenuEntries(0);
      // One locked column is enough to withdraw the row entries: with Pressure locked, AddRow,
      // DeleteRow and ImportFile must be missing although Time still accepts typing. XYPlot must
      // stay on offer.
      const bool editable = step.timeTypes && step.pressureTypes;
      EXPECT_EQ(editable, Offers(entries, "AddRow")) << where;
      EXPECT_EQ(editable, Offers(entries, "DeleteRow")) << where;
      EXPECT_EQ(editable, Offers(entries, "ImportFile")) << where;
      EXPECT_TRUE(Offers(entries, "XYPlot")) << where;
    }
  }
}

// A table made read-only, as a whole or by column, stays so when its view is rebuilt.
TEST(TableFramesAlike, AReadOnlyTableStaysReadOnlyWhenItsViewIsRebuilt) {
  // The rebuild must suit the kind: updateComponent goes through newFrame and updateTable through
  // oldFrame, and the pointer of the other family is null. The two that call UpdateFrame go
  // through the base class and work with either.
  struct Case {
    Kind kind;
    const char* what;
    std::function<void(Panel&)> rebuild;
  };
  const auto updateComponent = [](Panel& p) {
    ASSERT_EQ(S_OK, p.newFrame->UpdateBasicComponent(ZORISamBasicComponent_var(p.component)));
  };
  const auto updateTable = [](Panel& p) { ASSERT_EQ(S_OK, p.oldFrame->UpdateTable(p.table)); };
  const auto newList = [](Panel& p) { p.Frame()->UpdateFrame({"Time", "Pressure"}); };
  const auto undo = [](Panel& p) { p.Frame()->UpdateFrame({"UndoOrRedo"}); };
  const std::vector<Case> cases = {
      {Kind::Newer, "new component", updateComponent},
      {Kind::Material, "new component", updateComponent},
      {Kind::Material, "new visible list", newList},
      {Kind::Older, "new table", updateTable},
      {Kind::Older, "undo", undo},
      {Kind::OlderMaterial, "new table", updateTable},
      {Kind::OlderMaterial, "new visible list", newList},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(KindName(c.kind)) + ", " + c.what;
    Panel p(c.kind);
    ASSERT_EQ(S_OK, p.Frame()->SetReadOnlyState(TRUE, {}));
    // The first rebuild happens with everything locked and the second with only Time unlocked, so
    // both the whole-table state and the per-column state must survive.
    c.rebuild(p);
    EXPECT_FALSE(p.Widget()->GetEnableFlag()) << where;
    EXPECT_FALSE(p.Edit(0, 1, "5")) << where;
    ASSERT_EQ(S_OK, p.Frame()->SetReadOnlyState(FALSE, {"Time"}));
    c.rebuild(p);
    EXPECT_TRUE(p.Widget()->GetEnableFlag()) << where;
    EXPECT_TRUE(p.Edit(0, 1, "5")) << where;
    EXPECT_FALSE(p.Edit(0, 2, "5")) << where;
    // No rebuild follows here: the request itself must reach the view that the last rebuild left
    // in place.
    ASSERT_EQ(S_OK, p.Frame()->SetReadOnlyState(FALSE, {}));
    EXPECT_TRUE(p.Edit(0, 2, "5")) << where;
  }
}

// "_All" and "UndoOrRedo" both show the table as it is now (changed behind the frame, as an
// undo changes it) on every frame, with the columns shown before.
TEST(TableFramesAlike, BothRefreshWordsShowTheTableAsItIsNow) {
  for (Kind kind : kAllKinds)
    for (const char* word : {"_All", "UndoOrRedo"}) {
      const std::string where = std::string(KindName(kind)) + ", " + word;
      Panel p(kind);
      ASSERT_EQ("0.1", p.Shown(1, 2)) << where;
      // SetValue counts rows from 1 and Shown from 0, so row 2 here is the row that showed 0.1,
      // the model's 1e5 in MPa.
      ASSERT_EQ(S_OK, p.table->SetValue(2, 2, "7"));
      // The table has four rows, so writing to row 5 lengthens it; the refresh must show the new
      // row, not just new text in old cells.
      ASSERT_EQ(S_OK, p.table->SetValue(5, 1, "9"));
      EXPECT_EQ(S_OK, p.Frame()->UpdateFrame({word})) << where;
      // Three is the leading column plus Time and Pressure.
      EXPECT_EQ(3, p.ShownColumns()) << where;
      EXPECT_EQ("7", p.Shown(1, 2)) << where;
      EXPECT_EQ("9", p.Shown(4, 1)) << where;
    }
}

// On a table of fixed row count, "Clear row" empties the shown cells of the selected rows and
// keeps every row where it is.
TEST(TableFramesAlike, ClearRowOnAFixedRowCountEmptiesTheCellsAndKeepsTheRows) {
  for (Kind kind : kAllKinds) {
    const std::string where = KindName(kind);
    Panel p(kind, /*iFixedRows=*/true);
    // No rows have been selected yet, so the entry acts on row 1, where the menu was opened: "1"
    // and "0.1" become empty and the rows around them stay.
    ASSERT_TRUE(p.Choose(1, "ClearRow")) << where;
    EXPECT_EQ(p.Values(), (Table{{"0", "", "2", "3"}, {"0", "", "0.2"}})) << where;
    ASSERT_TRUE(ZORVidUser::SelectRows(p.Widget(), {0, 3})) << where;
    const ZORListValZORUnicodeString entries = p.MenuEntries(3);
    EXPECT_FALSE(Offers(entries, "DeleteRows")) << where;
    ASSERT_TRUE(ZORVidUser::SelectRows(p.Widget(), {0, 3})) << where;
    ASSERT_TRUE(p.Choose(3, "ClearRow")) << where;
    // Row 3 had a time but no pressure. Its time is emptied, and Pressure must still hold three
    // values instead of gaining an empty fourth.
    EXPECT_EQ(p.Values(), (Table{{"", "", "2", ""}, {"", "", "0.2"}})) << where;
  }
}

// A table that is a feature of its own (no entity above it) is shown and edited alike.
TEST(TableFramesAlike, ATableThatIsAFeatureOfItsOwnIsShownAndEditedByEveryFrame) {
  for (Kind kind : kAllKinds) {
    const std::string where = KindName(kind);
    Panel p(kind, /*iFixedRows=*/false, /*iOwnFeature=*/true);
    ASSERT_EQ(S_OK, p.built) << where;
    EXPECT_EQ(3, p.ShownColumns()) << where;
    EXPECT_EQ("2", p.Shown(2, 1)) << where;
    EXPECT_TRUE(p.Edit(0, 2, "0.4")) << where;
    EXPECT_EQ("0.4", p.Values()[1][0]) << where;
    EXPECT_TRUE(p.Choose(0, "AddRow")) << where;
    // Time had four values, so the added row makes five.
    EXPECT_EQ(5u, p.Values()[0].size()) << where;
  }
}

// Without a table there is nothing to show: building fails on every frame.
TEST(TableFramesAlike, AFrameWithoutATableFailsToBuild) {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  // A default-constructed handle refers to no component. The frames must accept it on construction
  // and report the failure from BuildWidgets.
  const ZORISamBasicComponent_var none;
  for (Kind kind : kAllKinds) {
    QELFeaBaseEditFrame* frame = nullptr;
    switch (kind) {
      case Kind::Newer:
        frame = new QELFeaBCTableFrame(none, root, "NoTable", TRUE, FALSE);
        break;
      case Kind::Material:
        frame = new QELFeaMaterialTableFrame(none, root, "NoTable", TRUE, FALSE);
        break;
      case Kind::Older:
        frame = new QELFeaBCDataTableFrame(none, root, "NoTable", TRUE, FALSE);
        break;
      case Kind::OlderMaterial:
        frame = new QELFeaMatTableFrame(none, root, "NoTable", TRUE, FALSE);
        break;
    }
    EXPECT_TRUE(FAILED(frame->BuildWidgets())) << KindName(kind);
  }
  // The four frames share this root, so it is deleted once, after the loop.
  ZORCommandDeletion(root);
  ZOREventLoop::ProcessPendingEvents();
}
