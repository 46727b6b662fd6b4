// qelfea-studio's tables and the clipboard: Ctrl+V pastes the clipboard's block at the current
// cell (a title line converting its units), Ctrl+C copies the selected rows with a title line,
// and a refused paste changes nothing and says why on the status line.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "QELFeaStudioWindow.h"
#include "StudioTestApp.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORVidQt.h"

namespace {

const QString kExample = QString(QEL_SOURCE_DIR) + "/examples/static_case.json";
const QString kHistory = "StaticCase\\LoadHistory\\History";

struct StudioClipboard : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(window->OpenModel(kExample));
    ASSERT_TRUE(window->SelectFeature(kHistory));
    view = dynamic_cast<ZORFmtVidCtlTableView*>(
        window->GetPanelFrame()->FindCommand("HistoryFrameTableView"));
    ASSERT_NE(view, nullptr);
    table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(view));
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override {
    window.reset();
    ZORDlgDriver::Reset();
    ZORDialogEngine::Get().Reset();
    ProcessQtEvents();
  }
  // The first stored values of a table column, as texts.
  QStringList Column(int iColumn, int iCount) const {
    auto* component = dynamic_cast<ZORBCTableComponent*>(
        window->GetModel()->FindFeatureObject(ZORString(kHistory.toStdString())));
    ZORListValZORUnicodeString texts;
    component->GetColumnValues(iColumn, texts);
    QStringList shown;
    for (int i = 1; i <= iCount && i <= texts.Size(); ++i)
      shown << QString::fromStdString(texts[i].str());
    return shown;
  }
  void Key(Qt::Key iKey) {
    table->setFocus();
    QTest::keyClick(table, iKey, Qt::ControlModifier);
    ProcessQtEvents();
  }

  QTemporaryDir dir;
  std::unique_ptr<QELFeaStudioWindow> window;
  ZORFmtVidCtlTableView* view = nullptr;
  QTableView* table = nullptr;
};

}  // namespace

TEST_F(StudioClipboard, CtrlVPastesTheClipboardAtTheCurrentCellAndCtrlCCopiesTheRows) {
  ASSERT_EQ(Column(1, 3), (QStringList{"0", "0.5", "1"}));
  ASSERT_EQ(Column(2, 3), (QStringList{"0", "0.025", "0.05"}));
  QGuiApplication::clipboard()->setText("Time (min)\tPressure (kPa)\r\n1\t250\r\n1,5\t300\r\n");
  table->setCurrentIndex(table->model()->index(1, 1));
  Key(Qt::Key_V);
  EXPECT_EQ(Column(1, 4), (QStringList{"0", "60", "90", "1.5"}));
  EXPECT_EQ(Column(2, 4), (QStringList{"0", "0.25", "0.3", "0.075"}));
  EXPECT_EQ(table->model()->index(2, 1).data().toString(), "90");

  table->clearSelection();
  table->selectRow(0);
  table->selectionModel()->select(table->model()->index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Key(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Time (s)\tPressure (MPa)\n0\t0\n60\t0.25\n");
}

TEST_F(StudioClipboard, ARefusedPasteChangesNothingAndTheStatusLineSaysWhy) {
  QGuiApplication::clipboard()->setText("7\t0.1\n8\tabc\n");
  table->setCurrentIndex(table->model()->index(2, 1));
  Key(Qt::Key_V);
  EXPECT_EQ(Column(1, 4), (QStringList{"0", "0.5", "1", "1.5"}));
  EXPECT_EQ(Column(2, 4), (QStringList{"0", "0.025", "0.05", "0.075"}));
  EXPECT_EQ(window->GetStatusText(), "row 4, column 2: \"abc\" is not a number");
}

// A range of cells made with Shift and the arrows is what Ctrl+C copies, not the rows Qt shows
// selected.
TEST_F(StudioClipboard, CtrlCCopiesARangeOfCells) {
  table->setCurrentIndex(table->model()->index(1, 1));
  table->setFocus();
  QTest::keyClick(table, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  ProcessQtEvents();
  Key(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "Time (s)\tPressure (MPa)\n0.5\t0.025\n1\t0.05\n");
}
