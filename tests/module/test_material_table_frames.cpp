// The material table frames: wide rows, the settable minimum of rows, rebuilds for new visible
// lists and for a new component, the import of columns right of the visible count, and tables
// wider than the rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "QELFeaBCTableModelRow.h"
#include "QELFeaMatTableFrame.h"
#include "QELFeaMaterialTableFrame.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace fs = std::filesystem;

namespace {

ZORString Name(int iColumn) {
  return ZORString("C" + std::to_string(iColumn));
}

struct MaterialTableTest : ::testing::Test {
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
  }
  // A material whose table "Data" has iColumns columns C1.. of stresses in Pa, column c
  // holding iRows values c * 10 + row.
  void MakeModel(int iColumns, int iRows) {
    ZORModelBuilder b;
    b.Type("Material").Type("MaterialData", "ZORSimBCDataTable");
    auto data = b.Feature("Material", "Steel").Entity().Component("Data", "MaterialData", "Data");
    for (int c = 1; c <= iColumns; ++c) {
      std::vector<double> values;
      for (int r = 1; r <= iRows; ++r) values.push_back(c * 10 + r);
      data.Column(Name(c), "PRESSURE", "Pa", values);
    }
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Steel"));
    access.GetSpecObject("Data", component);
    table = ZORISimBCTable_var(component);
  }
  template <class Frame>
  Frame* Build(ZORListValZORString iVisible = {}) {
    auto* frame = new Frame(ZORISamBasicComponent_var(component), root, "DataFrame", TRUE, FALSE);
    frame->SetVisibleAttributes(iVisible);
    EXPECT_EQ(S_OK, frame->BuildWidgets());
    return frame;
  }
  ZORUnicodeString Value(int iRow, int iColumn) const {
    ZORUnicodeString text;
    table->GetValue(iRow, iColumn, text);
    return text;
  }

  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
};

}  // namespace

TEST_F(MaterialTableTest, AnEmptyTableShowsNoRowsUntilAMinimumIsSetAndTheViewRebuilt) {
  MakeModel(3, 0);
  auto* frame = Build<QELFeaMaterialTableFrame>();
  EXPECT_EQ(0, frame->GetTableWidget()->GetModel()->GetRowCount());
  EXPECT_TRUE(frame->GetTableWidget()->GetStretchLastColumnFlag());
  EXPECT_EQ(S_OK, frame->SetMinNumberOfRows(-4));
  ASSERT_EQ(S_OK, frame->BuildTableWidget());
  EXPECT_EQ(0, frame->GetTableWidget()->GetModel()->GetRowCount());
  EXPECT_EQ(S_OK, frame->SetMinNumberOfRows(3));
  EXPECT_EQ(0, frame->GetTableWidget()->GetModel()->GetRowCount());  // until rebuilt
  ASSERT_EQ(S_OK, frame->BuildTableWidget());
  EXPECT_EQ(3, frame->GetTableWidget()->GetModel()->GetRowCount());
}

TEST_F(MaterialTableTest, FortyVisibleAttributesReadAndWriteCells36To40) {
  MakeModel(40, 2);
  auto* frame = Build<QELFeaMaterialTableFrame>();
  ZORFmtVidCtlTableView* view = frame->GetTableWidget();
  ASSERT_EQ(41, view->GetColumnCount());
  EXPECT_EQ(2, view->GetModel()->GetRowCount());  // no empty extra rows
  for (int c = 36; c <= 40; ++c) {
    EXPECT_EQ(ZORUnicodeString(std::to_string(c * 10 + 2)), view->GetCellText(1, c + 1)) << c;
    const std::string typed = std::to_string(c * 100);
    ASSERT_TRUE(ZORVidUser::TypeCell(view, 0, "Column" + std::to_string(c), typed)) << c;
    EXPECT_EQ(ZORUnicodeString(typed), Value(1, c));
  }
}

TEST_F(MaterialTableTest, UpdateFrameRebuildsForANewListAndIgnoresAnEmptyOne) {
  MakeModel(5, 2);
  auto* frame = Build<QELFeaMaterialTableFrame>();
  ZORFmtVidCtlTableView* before = frame->GetTableWidget();
  EXPECT_EQ(S_OK, frame->UpdateFrame({}));
  EXPECT_EQ(before, frame->GetTableWidget());
  EXPECT_EQ(6, before->GetColumnCount());
  EXPECT_EQ(S_OK, frame->UpdateFrame({"C2", "C5"}));
  ZORFmtVidCtlTableView* view = frame->GetTableWidget();
  ASSERT_EQ(3, view->GetColumnCount());
  EXPECT_EQ(ZORUnicodeString("52"), view->GetCellText(1, 3));

  // The older material frame alike.
  auto* older = Build<QELFeaMatTableFrame>();
  ZORFmtVidList* list = older->GetTableList();
  EXPECT_EQ(S_OK, older->UpdateFrame({}));
  EXPECT_EQ(list, older->GetTableList());
  EXPECT_EQ(S_OK, older->UpdateFrame({"C2", "C5"}));
  ASSERT_EQ(3, older->GetTableList()->GetColumnCount());
  EXPECT_EQ(ZORUnicodeString("52"), older->GetTableList()->GetCellText(1, 3));
}

// The second visible attribute is the table's fifth of five columns: the material frame
// imports it, the plain older frame (two visible columns) skips it. Columns not shown, or not
// written, keep their values.
TEST_F(MaterialTableTest, ImportWritesColumnsRightOfTheVisibleCountOnlyInTheMaterialFrame) {
  const fs::path path =
      fs::temp_directory_path() / ("qel_mat_import_" + std::to_string(getpid()) + ".csv");
  std::ofstream(path) << "A (Pa);B (Pa)\n1;2\n3;4\n";
  auto import = [&](QELFeaBCDataTableFrame* iFrame) {
    ZORDlgDriver::QueuePath(ZORUnicodeString(path.string()));
    ASSERT_TRUE(ZORVidUser::OpenCellMenu(iFrame->GetTableList(), 0, "1"));
    ASSERT_TRUE(ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel("ImportFile")));
  };
  MakeModel(5, 2);
  import(Build<QELFeaMatTableFrame>({"C1", "C5"}));
  EXPECT_EQ(ZORUnicodeString("3"), Value(2, 1));
  EXPECT_EQ(ZORUnicodeString("4"), Value(2, 5));
  EXPECT_EQ(ZORUnicodeString("22"), Value(2, 2));

  MakeModel(5, 2);
  import(Build<QELFeaBCDataTableFrame>({"C1", "C5"}));
  EXPECT_EQ(ZORUnicodeString("3"), Value(2, 1));
  EXPECT_EQ(ZORUnicodeString("52"), Value(2, 5));
  EXPECT_EQ(ZORUnicodeString("22"), Value(2, 2));

  // After UpdateTable from a 2-column to a 5-column table, the older material frame writes the
  // fifth column it shows: the column count is the shown table's.
  MakeModel(2, 2);
  std::unique_ptr<ZORModel> narrowModel = std::move(model);
  auto* frame = Build<QELFeaMatTableFrame>();
  MakeModel(5, 2);
  ASSERT_EQ(S_OK, frame->UpdateTable(table));
  EXPECT_EQ(S_OK, frame->UpdateFrame({"C1", "C5"}));
  import(frame);
  EXPECT_EQ(ZORUnicodeString("3"), Value(2, 1));
  EXPECT_EQ(ZORUnicodeString("4"), Value(2, 5));
  EXPECT_EQ(ZORUnicodeString("22"), Value(2, 2));
  ZORCommandDeletion(frame);
  ZOREventLoop::ProcessPendingEvents();
  fs::remove(path);
}

// "UndoOrRedo" alone asks the older material frame to show the table again, as the older
// frame does: the list shown before is replaced by one that reads the table as it is now.
TEST_F(MaterialTableTest, UndoOrRedoRebuildsTheOlderMaterialFrame) {
  MakeModel(3, 2);
  auto* frame = Build<QELFeaMatTableFrame>();
  table->SetValue(2, 3, "7");
  EXPECT_EQ(S_OK, frame->UpdateFrame({"UndoOrRedo"}));
  EXPECT_EQ(4, frame->GetTableList()->GetColumnCount());
  EXPECT_EQ(ZORUnicodeString("7"), frame->GetTableList()->GetCellText(1, 4));
}

// After UpdateBasicComponent the material frame shows and edits the new table only.
TEST_F(MaterialTableTest, AfterANewComponentTheMaterialFrameShowsAndEditsThatTable) {
  MakeModel(3, 2);
  auto* frame = Build<QELFeaMaterialTableFrame>();
  std::unique_ptr<ZORModel> first = std::move(model);
  ZORISimBCTable_var firstTable = table;
  MakeModel(3, 2);
  ASSERT_EQ(S_OK, table->SetValue(1, 2, "500"));
  ASSERT_EQ(S_OK, frame->UpdateBasicComponent(ZORISamBasicComponent_var(component)));
  ZORFmtVidCtlTableView* view = frame->GetTableWidget();
  EXPECT_EQ(ZORUnicodeString("500"), view->GetCellText(0, 3));
  ASSERT_TRUE(ZORVidUser::TypeCell(view, 1, "Column3", "900"));
  EXPECT_EQ(ZORUnicodeString("900"), Value(2, 3));
  EXPECT_EQ(ZORUnicodeString("900"), view->GetCellText(1, 4));
  ZORUnicodeString old;
  firstTable->GetValue(2, 3, old);
  EXPECT_EQ(ZORUnicodeString("32"), old);
}

// A panel wider than 35 columns is shown whole by the newer frame too; one wider than any row
// (135 cells) is refused by both frames with a message, never shown with blank columns.
TEST_F(MaterialTableTest, WideTablesAreShownWholeOrRefusedWithAMessage) {
  ZORMsgCatalog::DefineMessage("QELFeaBCTableFrame", "TooManyColumns", "/p1 of at most /p2");
  for (bool material : {false, true}) {
    MakeModel(40, 2);
    QELFeaBCTableFrame* frame =
        material ? Build<QELFeaMaterialTableFrame>() : Build<QELFeaBCTableFrame>();
    ZORFmtVidCtlTableView* view = frame->GetTableWidget();
    ASSERT_EQ(41, view->GetColumnCount()) << material;
    for (int c = 36; c <= 40; ++c) {
      EXPECT_EQ(ZORUnicodeString(std::to_string(c * 10 + 2)), view->GetCellText(1, c + 1)) << c;
      const std::string typed = std::to_string(c * 100);
      ASSERT_TRUE(ZORVidUser::TypeCell(view, 0, "Column" + std::to_string(c), typed)) << c;
      EXPECT_EQ(ZORUnicodeString(typed), Value(1, c)) << c;
    }
  }
  for (bool material : {false, true}) {
    ZORDlgDriver::Reset();
    MakeModel(136, 1);
    QELFeaBCTableFrame* frame =
        material ? static_cast<QELFeaBCTableFrame*>(new QELFeaMaterialTableFrame(
                       ZORISamBasicComponent_var(component), root, "DataFrame", TRUE, FALSE))
                 : new QELFeaBCTableFrame(ZORISamBasicComponent_var(component), root, "DataFrame",
                                          TRUE, FALSE);
    EXPECT_TRUE(FAILED(frame->BuildWidgets())) << material;
    EXPECT_EQ(nullptr, frame->GetTableWidget()) << material;
    const auto& records = ZORDlgDriver::GetRecords();
    ASSERT_EQ(1u, records.size()) << material;
    EXPECT_EQ(records[0].icon, ZORDlgErrorIcon);
    EXPECT_EQ(records[0].informativeText, "136 of at most 135");
  }
}
