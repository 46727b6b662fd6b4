// Table frames whose model rows are made when the view reads them.
//
// A table of a million rows opens, scrolls, edits a far row and deletes a block of rows with a
// bounded number of rows made, row numbers and validity marks exact; and every action (scroll,
// edit, marks, delete, add, import, export, plot) gives the same view, table and files as a
// model whose every row is made and held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableModelRow.h"
#include "QELFeaBCTableRow.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct LazyRowsTest : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qelfea-lazy-rows-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    Close();
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    fs::remove_all(dir);
  }
  void Close() {
    held.clear();
    ZORVidUser::Reset();
    if (root) ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    root = nullptr;
  }
  // A table "History" of n rows: Time (s) r / 2 and Pressure (MPa) r kPa at row r.
  void MakeTable(int iRows) {
    Close();
    ZORCatalogStore::Reset();
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto load = b.Feature("Load", "Load").ResourceFile("TestNLS").Entity();
    auto history = load.Component("Values", "History", "History");
    std::vector<double> time(static_cast<size_t>(iRows)), pressure(static_cast<size_t>(iRows));
    for (int r = 1; r <= iRows; ++r) {
      time[static_cast<size_t>(r - 1)] = 0.5 * r;
      pressure[static_cast<size_t>(r - 1)] = 1000.0 * r;
    }
    history.Column("Time", "TIME", "s", std::move(time));
    history.Column("Pressure", "PRESSURE", "MPa", std::move(pressure));
    model = b.Build();
    ZORISpecObject_var loadFeature = model->FindFeature("Load");
    QELFeaObjectAccess(loadFeature).GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    root = new ZORCommand(nullptr, "root");
  }
  void Open(int iRows) {
    MakeTable(iRows);
    frame = new QELFeaBCTableFrame(ZORISamBasicComponent_var(component), root, "HistoryFrame", TRUE,
                                   FALSE);
    frame->SetResourceFile("TestNLS");
    frame->SetExportOptionFlag(TRUE);
    frame->SetXYPlotFlag(TRUE);
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    view = frame->GetTableWidget();
  }
  ZORFmtVidListModel* Model() const { return view->GetModel(); }
  // Holds every row of the model (so each is made and none is dropped), in "every row" runs.
  void HoldAll() {
    if (!holdEveryRow) return;
    held.clear();
    for (int p = 0; p < Model()->GetRowCount(); ++p)
      held.emplace_back(static_cast<ZORBaseUnknown*>(Model()->GetItem(p)));
  }
  // Reads screens of rows from iFirst on, iScreens screens of 20.
  void Scroll(int iFirst, int iScreens) {
    for (int s = 0; s < iScreens; ++s) {
      view->SetScreen(iFirst + 20 * s, 20);
      view->GetCellText(iFirst + 20 * s, 2);
    }
  }
  bool Choose(int iRow, const char* iEntry) {
    view->SetScreen(iRow, 20);
    if (!ZORVidUser::OpenCellMenu(view, iRow, "Column1")) return false;
    return ZORVidUser::RunMenuEntry(ZORFmtVidCfg("TestNLS").GetMenuLabel(iEntry));
  }
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  static std::string Read(const std::string& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every made row's number against its position: "" when each row at position p is p + 1.
  std::string MisnumberedRows() const {
    for (int p = 0; p < Model()->GetRowCount(); ++p)
      if (auto* pRow = ZORCast<QELFeaBCTableModelRow>(Model()->GetMadeItem(p)))
        if (pRow->GetIndex() != p + 1 || pRow->GetId().str() != std::to_string(p + 1))
          return "position " + std::to_string(p) + " holds row " + pRow->GetId().str();
    return "";
  }
  // What the user and the files see of the frame: the view's dump, the cells and marks of rows
  // far apart, the whole table.
  Strings Seen() {
    Strings seen{"rows " + std::to_string(Model()->GetRowCount()), MisnumberedRows()};
    std::string dump;
    view->DumpContent("", dump);
    seen.push_back(dump);
    const int n = Model()->GetRowCount();
    for (int p : {0, 1, 9, 10, 11, 12, n / 2, n - 12, n - 2, n - 1}) {
      if (p < 0 || p >= n) continue;
      ZORFmtListCellValidity validity = ZORFmtListCellValid;
      frame->GetRowValidity(p + 1, validity);
      seen.push_back(view->GetCellText(p, 1).str() + "|" + view->GetCellText(p, 2).str() + "|" +
                     view->GetCellText(p, 3).str() + "|" + std::to_string(validity));
    }
    for (int c = 1; c <= 2; ++c) {
      ZORListValZORUnicodeString texts;
      table->GetColumnValues(c, texts);
      std::string column;
      for (const ZORUnicodeString& t : texts) column += t.str() + ";";
      seen.push_back(column);
    }
    return seen;
  }

  fs::path dir;
  bool holdEveryRow = false;
  std::vector<ZORBaseUnknown_var> held;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = nullptr;
  QELFeaBCTableFrame* frame = nullptr;
  ZORFmtVidCtlTableView* view = nullptr;
};

// Rows made beyond those the model keeps for the screens read last: a screen, the first row.
constexpr int kBound = 2 * ZORFmtVidListModel::kKeptItems + 64;

TEST_F(LazyRowsTest, AMillionRowTableOpensScrollsEditsAndDeletesWithABoundedNumberOfRows) {
  constexpr int n = 1000000;
  Open(n);
  ASSERT_EQ(n, Model()->GetRowCount());
  EXPECT_LE(Model()->GetMadeItemCount(), 64);

  // Rows far apart show their own table rows.
  for (int first : {n - 20, n / 2, 3, 123456}) {
    view->SetScreen(first, 20);
    for (int p = first; p < first + 20; ++p) {
      ZORUnicodeString time, pressure;
      table->GetValue(p + 1, 1, time);
      table->GetValue(p + 1, 2, pressure);
      ASSERT_EQ(view->GetCellText(p, 1).str(), std::to_string(p + 1));
      ASSERT_EQ(view->GetCellText(p, 2), time);
      ASSERT_EQ(view->GetCellText(p, 3), pressure);
    }
  }
  Scroll(200000, 500);
  EXPECT_LE(Model()->GetMadeItemCount(), kBound);

  // An edited far row and a marked row stay made, through any scrolling.
  ASSERT_TRUE(ZORVidUser::TypeCell(view, n - 2, "Column1", "7"));
  ZORUnicodeString text;
  table->GetValue(n - 1, 1, text);
  EXPECT_EQ(text.str(), "7");
  ZORFmtVidTableItemBase* edited = Model()->GetMadeItem(n - 2);
  ASSERT_NE(edited, nullptr);
  ASSERT_EQ(S_OK, frame->SetRowValidity(900001, ZORFmtListCellInvalid));
  Scroll(300000, 500);
  EXPECT_LE(Model()->GetMadeItemCount(), kBound);
  EXPECT_EQ(Model()->GetMadeItem(n - 2), edited);
  ZORFmtListCellValidity validity = ZORFmtListCellValid;
  EXPECT_EQ(S_OK, frame->GetRowValidity(900001, validity));
  EXPECT_EQ(ZORFmtListCellInvalid, validity);
  EXPECT_EQ(S_OK, frame->GetRowValidity(900002, validity));
  EXPECT_EQ(ZORFmtListCellValid, validity);

  // A block of ten rows deleted: the rows below move up with their marks and edits.
  ZORRawCollint block;
  for (int p = 10; p < 20; ++p) block.Append(p);
  view->SetSelection(block);
  ASSERT_TRUE(Choose(10, "DeleteRows"));
  EXPECT_EQ(n - 10, table->GetNumberOfValues(1));
  ASSERT_EQ(n - 10, Model()->GetRowCount());
  EXPECT_EQ(MisnumberedRows(), "");
  EXPECT_EQ(view->GetCellText(10, 2).str(), "10.5");  // row 21's time
  EXPECT_EQ(Model()->GetMadeItem(n - 12), edited);
  EXPECT_EQ(view->GetCellText(n - 12, 2).str(), "7");
  EXPECT_EQ(S_OK, frame->GetRowValidity(899991, validity));
  EXPECT_EQ(ZORFmtListCellInvalid, validity);
  EXPECT_EQ(S_OK, frame->GetRowValidity(900001, validity));
  EXPECT_EQ(ZORFmtListCellValid, validity);
  EXPECT_LE(Model()->GetMadeItemCount(), kBound);
}

TEST_F(LazyRowsTest, TheOlderFrameOpensScrollsEditsAndDeletesAMillionRowTable) {
  constexpr int n = 1000000;
  MakeTable(n);
  auto* old = new QELFeaBCDataTableFrame(ZORISamBasicComponent_var(component), root, "HistoryFrame",
                                         TRUE, FALSE);
  old->SetResourceFile("TestNLS");
  ASSERT_EQ(S_OK, old->BuildWidgets());
  auto rows = [&] { return old->GetTableList()->GetModel(); };
  ASSERT_EQ(n, rows()->GetRowCount());
  EXPECT_LE(rows()->GetMadeRowCount(), 64);
  for (int first : {n - 20, n / 2, 3}) {
    old->GetTableList()->SetScreen(first, 20);
    for (int p = first; p < first + 20; ++p) {
      ZORUnicodeString time;
      table->GetValue(p + 1, 1, time);
      ASSERT_EQ(old->GetTableList()->GetCellText(p, 1).str(), std::to_string(p + 1));
      ASSERT_EQ(old->GetTableList()->GetCellText(p, 2), time);
    }
  }
  for (int s = 0; s < 500; ++s) {
    old->GetTableList()->SetScreen(200000 + 20 * s, 20);
    old->GetTableList()->GetCellText(200000 + 20 * s, 2);
  }
  EXPECT_LE(rows()->GetMadeRowCount(), kBound);
  ASSERT_TRUE(ZORVidUser::TypeCell(old->GetTableList(), n - 2, "1", "7"));
  ZORUnicodeString text;
  table->GetValue(n - 1, 1, text);
  EXPECT_EQ(text.str(), "7");
  old->GetTableList()->SetSelection({10, 11, 12});
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(old->GetTableList(), 10, "1"));
  ASSERT_TRUE(ZORVidUser::RunMenuEntry(ZORFmtVidCfg("TestNLS").GetMenuLabel("DeleteRows")));
  ZOREventLoop::ProcessPendingEvents();
  ASSERT_EQ(n - 3, rows()->GetRowCount());
  EXPECT_LE(rows()->GetMadeRowCount(), 64);
  EXPECT_EQ(old->GetTableList()->GetCellText(10, 2).str(), "7");     // row 14's time
  EXPECT_EQ(old->GetTableList()->GetCellText(n - 5, 2).str(), "7");  // the edited row
  for (int p : {0, 10, n / 2, n - 4})
    EXPECT_EQ(ZORCast<QELFeaBCTableRow>(rows()->GetRow(p))->GetRowNumber(), p + 1);
}

TEST_F(LazyRowsTest, EveryActionGivesWhatAModelOfEveryRowGives) {
  // Beyond the rows the model keeps, so that rows are dropped and made again on the way.
  constexpr int n = 3 * ZORFmtVidListModel::kKeptItems + 17;
  std::string csv = "Time (s);Pressure (MPa)\n";
  for (int r = 1; r <= n + 500; ++r)
    csv += std::to_string(0.25 * r) + ";" + std::to_string(2 * r) + "\n";
  const std::string importFile = Write("in.csv", csv);
  struct Step {
    const char* what;
    std::function<void(LazyRowsTest&)> act;
  };
  const Step steps[] = {
      {"open", [](LazyRowsTest&) {}},
      {"scroll", [](LazyRowsTest& t) { t.Scroll(100, 200); }},
      {"edit a far row",
       [](LazyRowsTest& t) { ZORVidUser::TypeCell(t.view, n - 3, "Column2", "9"); }},
      {"mark rows",
       [](LazyRowsTest& t) {
         t.frame->SetRowValidity(12, ZORFmtListCellWarning);
         t.frame->SetRowValidity(n - 11, ZORFmtListCellInvalid);
         t.Scroll(0, 300);
       }},
      {"delete a block",
       [](LazyRowsTest& t) {
         t.view->SetSelection({9, 10, 11, 2000, 2001});
         t.Choose(10, "DeleteRows");
       }},
      {"add a far row", [](LazyRowsTest& t) { t.Choose(n - 40, "AddRow"); }},
      {"add the first row", [](LazyRowsTest& t) { t.Choose(0, "AddRow"); }},
      {"export",
       [](LazyRowsTest& t) {
         ZORDlgDriver::QueuePath(ZORUnicodeString((t.dir / "out.txt").string()));
         t.Choose(5, "ExportToFile");
       }},
      {"plot", [](LazyRowsTest& t) { t.Choose(5, "XYPlot"); }},
      {"import",
       [&importFile](LazyRowsTest& t) {
         ZORDlgDriver::QueuePath(ZORUnicodeString(importFile));
         t.Choose(3, "ImportFile");
         t.Scroll(n - 100, 40);
       }},
  };
  std::vector<Strings> seen[2];
  std::string exported[2];
  for (int every = 0; every <= 1; ++every) {
    holdEveryRow = every == 1;
    ZORDlgDriver::Reset();
    Open(n);
    HoldAll();
    for (const Step& step : steps) {
      step.act(*this);
      HoldAll();
      Strings s = Seen();
      s.insert(s.begin(), step.what);
      seen[every].push_back(s);
    }
    exported[every] = Read((dir / "out.txt").string());
    std::string windows;
    for (const ZORDlgRecord& r : ZORDlgDriver::GetRecords()) windows += r.kind.str() + ";";
    seen[every].push_back({windows});
    if (!holdEveryRow) {
      EXPECT_LE(Model()->GetMadeItemCount(), kBound);
    }
  }
  ASSERT_EQ(seen[0].size(), seen[1].size());
  for (size_t i = 0; i < seen[0].size(); ++i) EXPECT_EQ(seen[0][i], seen[1][i]);
  EXPECT_EQ(exported[0], exported[1]);
  // Both are right, not merely alike.
  EXPECT_NE(exported[0].find("\n2;0.004\n2.5;0.005\n"), std::string::npos)
      << exported[0].substr(0, 200);
  EXPECT_NE(seen[0].back()[0].find("PlotWindow"), std::string::npos);
  EXPECT_EQ(table->GetNumberOfValues(1), n + 500);
}

}  // namespace
