// A table's import in the studio: the preview dialog, a dropped file, the progress bar with
// Cancel, and the table's layout (rows one line high, the index as the row header, the panel's
// whole height).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <fstream>
#include <functional>
#include <memory>

#include "QELFeaStudioWindow.h"
#include "StudioTestApp.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORVidQt.h"
#include "ZORVidQtTableImport.h"

namespace {

// Imports delimited text files into the load history's table, through the context menu or by a
// drop, and compares the model's stored columns before and after. The preview is modal and blocks
// the code that opens it, so AnswerPreview has to be called before the import starts: its timer
// then fires inside the dialog's own event loop and hands the dialog to the test's callback.
// ImportFromMenu does this arming itself, while the drop test does it by hand. Columns are read
// from the model in SI units, so a cell of 2 MPa compares as 2e6.
const QString kExample = QString(QEL_SOURCE_DIR) + "/examples/static_case.json";
const QString kHistory = "StaticCase\\LoadHistory\\History";

struct StudioImport : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Open("case.json");
  }
  // A new window on a copy of the example (its recovery file goes beside the copy), showing
  // the load history's table.
  void Open(const QString& iName) {
    // Without this the assignment below would have both windows alive at once on the same settings
    // file. view and table point into the old window and are stale until set again.
    window.reset();
    window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
    window->resize(1100, 750);
    window->show();
    const QString model = dir.filePath(iName);
    // QFile::copy does not overwrite, so a file left under this name has to go first.
    QFile::remove(model);
    ASSERT_TRUE(QFile::copy(kExample, model));
    ASSERT_TRUE(window->OpenModel(model));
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
  QString WriteFile(const char* iName, const std::string& iText) {
    const QString path = dir.filePath(iName);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path.toStdString()) << iText;
    return path;
  }
  // Column iColumn of the history table, in SI.
  std::vector<double> Column(int iColumn) const {
    auto* component = dynamic_cast<ZORBCTableComponent*>(
        window->GetModel()->FindFeatureObject(ZORString(kHistory.toStdString())));
    ZORRawColldouble values;
    component->GetColumnDoubleValues(iColumn, values);
    return values.Items();
  }
  // Runs the table menu's import entry with iPath chosen in the file dialog; iAnswer handles
  // the preview dialog once it shows.
  void ImportFromMenu(const QString& iPath,
                      const std::function<void(ZORVidQtImportPreview&)>& iAnswer) {
    AnswerPreview(iAnswer);
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath.toStdString()));
    ZORDlgDriver::QueueButton(ZORDlgOkButton);  // the box telling how the import went
    // Column 0 is hidden and has no visible rectangle, so the click is aimed at column 1.
    const QPoint at = table->visualRect(table->model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    QMenu* menu = window->GetBackend().GetOpenMenu();
    ASSERT_NE(menu, nullptr);
    const QString entry =
        QString::fromStdString(view->GetConfiguration().GetMenuLabel("ImportFile").str());
    const QPointer<QMenu> open(menu);  // the progress bar lets Qt delete it meanwhile
    for (QAction* action : menu->actions())
      if (action->text() == entry) {
        action->trigger();
        if (open) open->close();
        return;
      }
    FAIL() << "no import entry";
  }
  // Answers the preview dialog as soon as it shows (it is modal); any other modal window is a
  // failure, closed so that the test goes on.
  void AnswerPreview(const std::function<void(ZORVidQtImportPreview&)>& iAnswer) {
    previewShown = false;
    auto* poll = new QTimer(window.get());
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    // The lambda holds its own copies of iAnswer and the counter pointer, as it runs after this
    // function has returned and the caller's callback may be gone.
    QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, tries, iAnswer] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* preview = window->findChild<ZORVidQtImportPreview*>("ImportPreview");
      if (preview && preview->isVisible() && !previewShown) {
        // Set before the callback, which can run events of its own in which this timer fires
        // again; the preview must not be answered twice.
        previewShown = true;
        iAnswer(*preview);
        // A callback that ends early on a failed ASSERT leaves the dialog open, and the import
        // would wait on it without this.
        if (preview->isVisible()) preview->reject();
        return;
      }
      // Then the box telling how the import went, when no answer was queued for it.
      if (auto* box = qobject_cast<QMessageBox*>(modal); box && previewShown) {
        box->accept();
        poll->stop();
        poll->deleteLater();
        return;
      }
      // Only ticks that handled nothing are counted: 300 x 10 ms is about 3 s. When a queued
      // answer has already dealt with the result box, the timer also ends here, without a failure.
      if (++*tries > 300) {
        poll->stop();
        poll->deleteLater();
        if (!previewShown) ADD_FAILURE() << "no preview dialog";
        if (modal) modal->close();
      }
    });
    poll->start();
  }
  static void Click(ZORVidQtImportPreview& ioPreview, const char* iButton) {
    auto* button = ioPreview.findChild<QPushButton*>(iButton);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << iButton;
    button->click();
  }
  static QComboBox* Combo(ZORVidQtImportPreview& ioPreview, const char* iName) {
    return ioPreview.findChild<QComboBox*>(iName);
  }
  static void ChooseData(QComboBox* ioCombo, int iData) {
    ASSERT_NE(ioCombo, nullptr);
    // Entries are found by their data, not their text: a file column counted from 1, 0 for none,
    // or the character code of a delimiter. findData gives -1 when there is no match.
    const int at = ioCombo->findData(iData);
    ASSERT_GE(at, 0);
    ioCombo->setCurrentIndex(at);
  }

  QTemporaryDir dir;
  std::unique_ptr<QELFeaStudioWindow> window;
  ZORFmtVidCtlTableView* view = nullptr;
  QTableView* table = nullptr;
  bool previewShown = false;
};

// Three file columns, the third in minutes, with decimal commas.
const char* kFile = "a;b;c (min)\n1,5;2;3\n4;5;6\n";

TEST_F(StudioImport, ThePreviewShowsTheRowsAndWhatIsChosenThereIsImported) {
  const std::vector<double> time = Column(1), pressure = Column(2);
  struct Case {
    const char* name;
    std::function<void(ZORVidQtImportPreview&)> answer;
    std::vector<double> time, pressure;  // SI; empty: as before
  };
  const Case cases[] = {
      {"as detected",
       [](ZORVidQtImportPreview& p) {
         auto* grid = p.findChild<QTableWidget*>("PreviewGrid");
         ASSERT_NE(grid, nullptr);
         // The grid includes the header line: 1 + 2 rows, so row 1 holds the first data, 1,5;2;3.
         EXPECT_EQ(grid->rowCount(), 3);
         EXPECT_EQ(grid->columnCount(), 3);
         EXPECT_EQ(grid->item(1, 0)->text(), "1,5");
         EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "3: c (min)");
         EXPECT_EQ(Combo(p, "Delimiter")->currentText(), "Detected: Semicolon");
         EXPECT_EQ(Combo(p, "Decimal")->currentText(), "Detected: comma");
         EXPECT_EQ(p.findChild<QSpinBox*>("HeaderLines")->text(), "Detected: 1");
         Click(p, "Import");
       },
       {1.5, 4},
       {2e6, 5e6}},
      {"the columns mapped: Time from the minutes, Pressure from a",
       [](ZORVidQtImportPreview& p) {
         // Time takes file column 3, whose title gives minutes: 3 and 6 min are 180 and 360 s.
         // Pressure takes column 1, which has no unit and is read in the table's MPa: 1,5 becomes
         // 1.5e6.
         ChooseData(Combo(p, "Map1"), 3);
         ChooseData(Combo(p, "Map2"), 1);
         Click(p, "Import");
       },
       {180, 360},
       {1.5e6, 4e6}},
      {"a unit typed for the second file column, and the first left out",
       [](ZORVidQtImportPreview& p) {
         auto* units = p.findChild<QTableWidget*>("UnitGrid");
         ASSERT_NE(units, nullptr);
         // Item 1 of the unit row belongs to the second file column: 2 h and 5 h become 7200 and
         // 18000 s.
         units->item(0, 1)->setText("h");
         ChooseData(Combo(p, "Map1"), 2);
         ChooseData(Combo(p, "Map2"), 0);
         Click(p, "Import");
       },
       {7200, 18000},
       {}},
      {"commas chosen: the grid shows the rows split at commas; nothing to import",
       [](ZORVidQtImportPreview& p) {
         ChooseData(Combo(p, "Delimiter"), ',');
         auto* grid = p.findChild<QTableWidget*>("PreviewGrid");
         EXPECT_EQ(grid->item(1, 0)->text(), "1");
         EXPECT_EQ(grid->item(1, 1)->text(), "5;2;3");
         EXPECT_FALSE(p.findChild<QPushButton*>("Import")->isEnabled());
         Click(p, "Cancel");
       },
       {},
       {}},
      {"two header rows: the first numbers name the columns",
       [](ZORVidQtImportPreview& p) {
         p.findChild<QSpinBox*>("HeaderLines")->setValue(2);
         EXPECT_EQ(p.GetPreview().dataRows, 1);
         Click(p, "Import");
       },
       {4},
       {5e6}},
      {"cancelled after a change: nothing is imported",
       [](ZORVidQtImportPreview& p) {
         ChooseData(Combo(p, "Map1"), 3);
         Click(p, "Cancel");
       },
       {},
       {}},
  };
  const QString path = WriteFile("history.csv", kFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from the example's table, with detection as the defaults.
    Open(QString("case%1.json").arg(&c - cases));
    ImportFromMenu(path, c.answer);
    ProcessQtEvents();
    EXPECT_TRUE(previewShown);
    EXPECT_EQ(Column(1), c.time.empty() ? time : c.time);
    EXPECT_EQ(Column(2), c.pressure.empty() ? pressure : c.pressure);
    // A cancelled import may leave its queued answers unused, and they must not reach the next
    // case.
    ZORDlgDriver::Reset();
  }
}

TEST_F(StudioImport, AFileDroppedOnATableImportsThroughThePreview) {
  const QString path = WriteFile("dropped.csv", kFile);
  // No button is queued here, so the box about the result is closed by the same timer.
  AnswerPreview([](ZORVidQtImportPreview& p) {
    // Only Time is remapped, to file column 2; Pressure keeps its detected one, the same column: 2
    // and 5 give 2 s, 5 s and 2e6, 5e6 Pa.
    ChooseData(Combo(p, "Map1"), 2);
    Click(p, "Import");
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = table->viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The drop handler may return before the import has run, so this waits about 1 s at most for the
  // table to have the file's two rows.
  for (int i = 0; i < 100 && Column(1).size() != 2; ++i) {
    QTest::qWait(10);
    ProcessQtEvents();
  }
  ProcessQtEvents();
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(Column(1), (std::vector<double>{2, 5}));
  EXPECT_EQ(Column(2), (std::vector<double>{2e6, 5e6}));
  // Text is no file: refused.
  QMimeData text;
  text.setText("1;2");
  QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(StudioImport, CancelOfTheProgressBarLeavesTheTableAsItWas) {
  std::string text = "Time (s);Pressure (MPa)\n";
  // Enough rows that the import is still running when the timer below gets its turn.
  for (int r = 0; r < 400000; ++r) text += std::to_string(r) + ";0,5\n";
  const QString path = WriteFile("long.csv", text);
  const std::vector<double> time = Column(1);
  ZOREditHistory* history =
      ZOREditHistory::Of(window->GetModel()->FindFeatureObject(ZORString(kHistory.toStdString())));
  ASSERT_NE(history, nullptr);
  const size_t steps = history->GetUndoCount();
  window->GetTableImport().SetProgressDelay(0);
  bool barShown = false;
  QTimer cancel;
  // An interval of 0 fires whenever the event loop is free, so Cancel comes as soon as the import
  // lets events through with the bar visible.
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* bar = window->findChild<QProgressDialog*>("Progress"); bar && bar->isVisible()) {
      barShown = true;
      EXPECT_EQ(bar->labelText(), "Importing long.csv");
      bar->cancel();
      cancel.stop();
    }
  });
  ImportFromMenu(path, [&](ZORVidQtImportPreview& p) {
    // Started before the click that sets the import off, so the timer is ready when the bar first
    // shows.
    cancel.start();
    Click(p, "Import");
  });
  ProcessQtEvents();
  EXPECT_TRUE(barShown);
  EXPECT_EQ(Column(1), time);
  EXPECT_EQ(history->GetUndoCount(), steps);
  // A bar that was only hidden would still be found as a child; null means it was deleted.
  EXPECT_EQ(window->findChild<QProgressDialog*>("Progress"), nullptr) << "the bar is gone";
}

TEST_F(StudioImport, TheTableFillsThePanelWithRowsOneLineHighAndTheIndexAsRowHeader) {
  ProcessQtEvents();
  const int line = table->fontMetrics().height();
  EXPECT_LE(table->verticalHeader()->defaultSectionSize(), line + 10);
  EXPECT_LE(table->rowHeight(0), line + 10);
  // The index column is the row header: it stays when the columns scroll sideways.
  EXPECT_TRUE(table->isColumnHidden(0));
  EXPECT_TRUE(table->verticalHeader()->isVisible());
  // Header labels count from 1 while model rows count from 0: row 35 shows 36.
  EXPECT_EQ(table->model()->headerData(0, Qt::Vertical).toString(), "1");
  EXPECT_EQ(table->model()->headerData(35, Qt::Vertical).toString(), "36");
  // The panel's whole height, not the table's minimum.
  auto* area = window->findChild<QScrollArea*>("PanelArea");
  ASSERT_NE(area, nullptr);
  EXPECT_GT(table->height(), area->viewport()->height() - 60);
  // With a very small viewport the check above would pass for almost any table, so a fixed height
  // is asked for as well.
  EXPECT_GT(table->height(), 250);
  // After an import (a new model in the view) the layout stays.
  const QString path = WriteFile("short.csv", "1;2\n3;4\n");
  ImportFromMenu(path, [](ZORVidQtImportPreview& p) { Click(p, "Import"); });
  ProcessQtEvents();
  EXPECT_TRUE(table->isColumnHidden(0));
  EXPECT_EQ(table->model()->headerData(0, Qt::Vertical).toString(), "1");
}

}  // namespace
