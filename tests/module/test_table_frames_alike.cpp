// The same user session (edit, add, delete, import, edit, plot) on the newer and on the older
// table frame leaves the same table values after every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<std::string>>;

// One frame over its own copy of the model, driven as the user drives it.
struct Panel {
  // Time gets four values and Pressure three, so that a later edit can write past the end of the
  // shorter column. Both frame classes are built with the same arguments and the plot flag set
  // before BuildWidgets.
  explicit Panel(bool iOlder) : older(iOlder) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history = b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    history.Column("Time", "TIME", "s", {0, 1, 2, 3});
    history.Column("Pressure", "PRESSURE", "MPa", {0, 1e5, 2e5});
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    ZORISamBasicComponent_var bc(component);
    if (older) {
      oldFrame = new QELFeaBCDataTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      oldFrame->SetXYPlotFlag(TRUE);
      EXPECT_EQ(S_OK, oldFrame->BuildWidgets());
    } else {
      newFrame = new QELFeaBCTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      newFrame->SetXYPlotFlag(TRUE);
      EXPECT_EQ(S_OK, newFrame->BuildWidgets());
    }
  }
  // The frame goes with root here, while the model is still alive: members are destroyed after
  // this body has run.
  ~Panel() {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
  }
  // The two classes offer their widget under different methods; the casts give the conditional one
  // common type.
  ZORVidWidget* Widget() const {
    return older ? static_cast<ZORVidWidget*>(oldFrame->GetTableList())
                 : static_cast<ZORVidWidget*>(newFrame->GetTableWidget());
  }
  // The older frame names its data columns "1", "2", the newer one "Column1", "Column2".
  ZORString DataColumn(int iPosition) const {
    return ZORString((older ? "" : "Column") + std::to_string(iPosition));
  }
  bool Edit(int iRow, int iPosition, const char* iText) {
    return ZORVidUser::TypeCell(Widget(), iRow, DataColumn(iPosition), iText);
  }
  // Events are processed even when the menu entry did not run, so that deferred work is finished
  // before the tables are compared.
  bool Choose(int iRow, const char* iEntry) {
    const bool ran = ZORVidUser::OpenCellMenu(Widget(), iRow, DataColumn(1)) &&
                     ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel(iEntry));
    ZOREventLoop::ProcessPendingEvents();
    return ran;
  }
  // One inner list per table column, with its own length, since columns may differ. The texts are
  // in the column's unit: 0.5 MPa reads "0.5".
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
};

}  // namespace

TEST(TableFramesAlike, TheSameSessionLeavesTheSameTableOnBothFrames) {
  const fs::path file =
      fs::temp_directory_path() / ("qel_frames_alike_" + std::to_string(getpid()) + ".csv");
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // panel imports it.
  std::ofstream(file) << "Time (s);Pressure (MPa)\n0;0\n5;0.5\n10;1\n";
  // The steps depend on their order: the selection must precede the deletion, whose menu opens on
  // row 1, one of the selected rows. Rows count from 0, so the edit at row 3 fills the missing
  // fourth pressure.
  const std::vector<std::pair<std::string, std::function<bool(Panel&)>>> steps = {
      {"edit", [](Panel& p) { return p.Edit(1, 2, "0.4"); }},
      {"edit past the end", [](Panel& p) { return p.Edit(3, 2, "0.7"); }},
      {"add", [](Panel& p) { return p.Choose(0, "AddRow"); }},
      {"select",
       [](Panel& p) {
         return ZORVidUser::SelectRows(p.Widget(), {3, 1});
       }},
      {"delete", [](Panel& p) { return p.Choose(1, "DeleteRows"); }},
      {"import",
       [&](Panel& p) {
         // The answer must be queued before the menu entry opens the file dialog.
         ZORDlgDriver::QueuePath(ZORUnicodeString(file.string()));
         return p.Choose(0, "ImportFile");
       }},
      {"edit after import", [](Panel& p) { return p.Edit(0, 1, "0.5"); }},
      {"plot", [](Panel& p) { return p.Choose(0, "XYPlot"); }},
  };
  Panel newer(false), older(true);
  ASSERT_EQ(newer.Values(), older.Values());
  // A step that cannot run ends the test, as later steps build on it; differing values are
  // reported and the session goes on.
  for (const auto& [name, step] : steps) {
    ASSERT_TRUE(step(newer)) << name << " on the newer frame";
    ASSERT_TRUE(step(older)) << name << " on the older frame";
    EXPECT_EQ(newer.Values(), older.Values()) << "after " << name;
  }
  // The import replaced all earlier edits with times 0, 5, 10 and pressures 0, 0.5, 1; the last
  // edit then turned the first time into 0.5.
  EXPECT_EQ(newer.Values(), (Table{{"0.5", "5", "10"}, {"0", "0.5", "1"}}));
  int plots = 0;
  for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords())
    plots += r.kind == ZORString("PlotWindow");
  // Both panels share one driver, so one plot window from each gives 2.
  EXPECT_EQ(2, plots);
  fs::remove(file);
  ZORDlgDriver::Reset();
}
