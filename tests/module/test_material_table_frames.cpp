// The material table frames: wide rows, the settable minimum of rows, rebuilds for new visible
// lists, and the import of columns right of the visible count.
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

// "UndoOrRedo" alone is a list of visible attributes like any other for the older material
// frame: it names no column, so no view can be built and the list shown stays.
TEST_F(MaterialTableTest, UndoOrRedoIsAVisibleListForTheOlderMaterialFrame) {
  MakeModel(3, 2);
  auto* frame = Build<QELFeaMatTableFrame>();
  ZORFmtVidList* before = frame->GetTableList();
  EXPECT_EQ(S_OK, frame->UpdateFrame({"UndoOrRedo"}));
  EXPECT_EQ(before, frame->GetTableList());
  EXPECT_EQ(4, frame->GetTableList()->GetColumnCount());
}
