// The studio's Edit menu, unsaved-changes marker and guard, and crash recovery.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <functional>

#include "QELFeaStudioWindow.h"
#include "QELFeaVid.h"
#include "StudioTestApp.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORVidQt.h"

namespace {

// Drives a real studio window with synthetic mouse, key and menu input and checks the model, the
// window title and the files on disk after it. Each fixture test edits its own copy of the example
// in a temporary directory, so saves and recovery files stay there. Answers to message boxes and
// file dialogs are queued in ZORDlgDriver before the action that asks for them, and its records
// tell which boxes came up. For the crash case the test program starts itself again as a child,
// which edits the copy and is killed.
const QString kExample = QString(QEL_SOURCE_DIR) + "/examples/static_case.json";
const QString kPressure = "StaticCase\\PressureLoad\\PressureValues";
// Carries the model's path from the killing test to its child process; unset, as in a normal run,
// the child test skips itself.
constexpr const char* kChildVariable = "QELFEA_STUDIO_RECOVERY_CHILD";

// Reads the model itself and not the panel's text, in pascals: after "4 bar" is typed this gives
// 400000.
double Pressure(QELFeaStudioWindow& iWindow) {
  ZORINveParm_var parm;
  iWindow.GetModel()
      ->FindFeatureObject(ZORString(kPressure.toStdString()))
      ->GetScalarParm("Pressure", parm);
  return parm->GetValue();
}

// Goes from the headless literal to its Qt peer; null when the panel has no such literal or the
// peer is no line edit.
QLineEdit* PressureEdit(QELFeaStudioWindow& iWindow) {
  auto* literal =
      dynamic_cast<QELFeaVidLiteral*>(iWindow.GetPanelFrame()->FindCommand("PressureEditor"));
  return literal ? qobject_cast<QLineEdit*>(iWindow.GetBackend().GetPeer(literal)) : nullptr;
}

// Return commits the text, which may be in another unit than the one shown: "3 bar" is then
// displayed as 0.3 MPa. A failed ASSERT leaves only this helper, not the calling test.
void TypePressure(QELFeaStudioWindow& iWindow, const char* iText) {
  ASSERT_TRUE(iWindow.SelectFeature(kPressure));
  QLineEdit* edit = PressureEdit(iWindow);
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, iText);
  QTest::keyClick(edit, Qt::Key_Return);
}

// iText must match with its mnemonic mark, as in "&Quit". iMenu is the menu's object name, and
// that menu must exist.
QAction* MenuAction(QELFeaStudioWindow& iWindow, const char* iMenu, const QString& iText) {
  for (QAction* a : iWindow.menuBar()->findChild<QMenu*>(iMenu)->actions())
    if (a->text() == iText) return a;
  return nullptr;
}

struct StudioEditing : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    model = dir.filePath("case.json");
    ASSERT_TRUE(QFile::copy(kExample, model));
    window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
    window->show();
    ASSERT_TRUE(window->OpenModel(model));
  }
  void TearDown() override {
    window.reset();
    ZORDlgDriver::Reset();
    ZORDialogEngine::Get().Reset();
    ProcessQtEvents();
  }
  QTemporaryDir dir;
  QString model;
  std::unique_ptr<QELFeaStudioWindow> window;
};

}  // namespace

TEST_F(StudioEditing, UndoAndRedoNameTheStepRestoreThePanelAndTheTitleMarksChanges) {
  EXPECT_EQ(window->windowTitle(), "case.json - qelfea-studio");
  EXPECT_FALSE(window->GetUndoAction()->isEnabled());
  EXPECT_EQ(window->GetUndoAction()->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_EQ(window->GetRedoAction()->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
  TypePressure(*window, "3 bar");
  EXPECT_EQ(window->windowTitle(), "*case.json - qelfea-studio");
  // The step is named in the panel's unit, not the typed one: 3 bar = 300000 Pa = 0.3 MPa.
  EXPECT_EQ(window->GetUndoAction()->text(), "&Undo Pressure = 0.3 MPa");
  window->GetUndoAction()->trigger();
  EXPECT_DOUBLE_EQ(Pressure(*window), 250000.0);
  EXPECT_EQ(PressureEdit(*window)->text(), "0.25 MPa");
  EXPECT_EQ(window->windowTitle(), "case.json - qelfea-studio");  // back to the file
  EXPECT_EQ(window->GetRedoAction()->text(), "&Redo Pressure = 0.3 MPa");
  window->GetRedoAction()->trigger();
  EXPECT_EQ(PressureEdit(*window)->text(), "0.3 MPa");
  EXPECT_EQ(window->windowTitle(), "*case.json - qelfea-studio");
  // Saved: the file holds the model; undo then makes it differ again.
  ASSERT_TRUE(window->SaveModel());
  EXPECT_EQ(window->windowTitle(), "case.json - qelfea-studio");
  window->GetUndoAction()->trigger();
  EXPECT_EQ(window->windowTitle(), "*case.json - qelfea-studio");
}

TEST_F(StudioEditing, CancelOnEachGuardedActionKeepsTheEdit) {
  const std::pair<const char*, std::function<void(QELFeaStudioWindow&)>> actions[] = {
      {"Open",
       [](QELFeaStudioWindow& w) {
         // This path matters only if the guard fails to stop the action: the example would then
         // open and the model path checked below would differ.
         ZORDlgDriver::QueuePath(ZORUnicodeString(kExample.toStdString()));
         w.AskOpen();
       }},
      {"Recent files",
       [](QELFeaStudioWindow& w) {
         w.menuBar()->findChild<QMenu*>("RecentMenu")->actions().first()->trigger();
       }},
      {"Quit", [](QELFeaStudioWindow& w) { MenuAction(w, "FileMenu", "&Quit")->trigger(); }},
      {"closing the window", [](QELFeaStudioWindow& w) { w.close(); }},
  };
  TypePressure(*window, "4 bar");
  // One edit serves all four actions, since each cancelled action must leave it as it was for the
  // next.
  for (const auto& [what, action] : actions) {
    SCOPED_TRACE(what);
    ZORDlgDriver::QueueButton(ZORDlgCancelButton);
    action(*window);
    const auto& box = ZORDlgDriver::GetRecords().back();
    EXPECT_EQ(box.title, "Unsaved changes");
    EXPECT_EQ(box.buttons, ZORDlgSaveButton | ZORDlgDiscardButton | ZORDlgCancelButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetModelPath(), model);
    EXPECT_DOUBLE_EQ(Pressure(*window), 400000.0);
    EXPECT_TRUE(window->IsModified());
    ZORDlgDriver::Reset();
  }
}

TEST_F(StudioEditing, DiscardDropsTheEditAndSaveKeepsIt) {
  TypePressure(*window, "4 bar");
  // One AskOpen takes both answers in turn: the button for the guard, then the path for the file
  // dialog. The path is the same file, so 250000 comes from a fresh read of it.
  ZORDlgDriver::QueueButton(ZORDlgDiscardButton);
  ZORDlgDriver::QueuePath(ZORUnicodeString(model.toStdString()));
  window->AskOpen();
  EXPECT_DOUBLE_EQ(Pressure(*window), 250000.0);  // the file as it was
  EXPECT_FALSE(window->IsModified());
  // Without changes nothing is asked.
  const size_t shown = ZORDlgDriver::GetRecords().size();
  window->menuBar()->findChild<QMenu*>("RecentMenu")->actions().first()->trigger();
  EXPECT_EQ(ZORDlgDriver::GetRecords().size(), shown);

  TypePressure(*window, "5 bar");
  ZORDlgDriver::QueueButton(ZORDlgSaveButton);
  EXPECT_TRUE(window->close());
  std::string error;
  auto saved = ZORModel::Load(model.toStdString(), error);
  ASSERT_TRUE(saved) << error;
  ZORINveParm_var parm;
  saved->FindFeatureObject(ZORString(kPressure.toStdString()))->GetScalarParm("Pressure", parm);
  EXPECT_DOUBLE_EQ(parm->GetValue(), 500000.0);
}

TEST_F(StudioEditing, TheRecoveryFileFollowsUnsavedChanges) {
  const QString recovery = window->GetRecoveryPath();
  EXPECT_EQ(recovery, dir.filePath(".case.json.recovery"));
  TypePressure(*window, "4 bar");
  EXPECT_FALSE(QFile::exists(recovery));  // not before the interval
  ASSERT_TRUE(window->WriteRecovery());
  EXPECT_TRUE(QFile::exists(recovery));
  ASSERT_TRUE(window->SaveModel());
  EXPECT_FALSE(QFile::exists(recovery));  // a save removes it
  TypePressure(*window, "6 bar");
  window->SetRecoveryInterval(20);
  // qWait runs the event loop, without which the recovery timer could not fire; the wait gives up
  // after about 100 x 10 ms = 1 s.
  for (int i = 0; i < 100 && !QFile::exists(recovery); ++i) {
    QTest::qWait(10);
  }
  EXPECT_TRUE(QFile::exists(recovery));  // written by the timer
  ZORDlgDriver::QueueButton(ZORDlgDiscardButton);
  ZORDlgDriver::QueueCancel();
  window->AskOpen();  // discarded, then the file dialog cancelled
  EXPECT_FALSE(QFile::exists(recovery));
}

// Run in a child process by the test below: edits the model, waits for the recovery file and
// then waits to be killed.
TEST(StudioRecoveryChild, EditsAndWaits) {
  const QString path = qEnvironmentVariable(kChildVariable);
  if (path.isEmpty()) GTEST_SKIP() << "run by KilledAfterAnEditOffersTheRecovery";
  // A plain TEST has no WithStudioTestApp base, so the application is set up by hand.
  StudioTestApp();
  QELFeaStudioWindow window(path + ".settings.ini");
  window.show();
  ASSERT_TRUE(window.OpenModel(path));
  window.SetRecoveryInterval(50);
  TypePressure(window, "0.4 MPa");
  // Never returns: the waiting keeps the recovery timer running until the parent kills the
  // process.
  for (;;) QTest::qWait(100);
}

TEST_F(StudioEditing, KilledAfterAnEditOffersTheRecoveryAndRestoresTheEdit) {
  window.reset();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildVariable, model);
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=StudioRecoveryChild.EditsAndWaits"});
  ASSERT_TRUE(child.waitForStarted());
  const QString recovery = dir.filePath(".case.json.recovery");
  // At most about 1500 x 20 ms = 30 s. The file is written by the child, so this process needs no
  // event loop while it waits.
  for (int i = 0; i < 1500 && !QFile::exists(recovery); ++i) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(recovery)) << child.readAll().toStdString();
  // The file can exist before its content is complete, so the child gets a moment to finish it.
  QThread::msleep(100);
  child.kill();  // SIGKILL: nothing of the studio runs after it
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
  // Queued before OpenModel, which asks about the recovery while it opens the file.
  ZORDlgDriver::QueueButton(ZORDlgYesButton);
  ASSERT_TRUE(window->OpenModel(model));
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "Recover unsaved changes");
  EXPECT_DOUBLE_EQ(Pressure(*window), 400000.0);
  EXPECT_TRUE(window->IsModified());  // the file still holds the old value
  EXPECT_EQ(window->windowTitle(), "*case.json - qelfea-studio");
  EXPECT_EQ(window->GetModelPath(), model);
  ASSERT_TRUE(window->SaveModel());
  EXPECT_FALSE(QFile::exists(recovery));

  // Declined, it is not offered again.
  QFile::copy(model, recovery);
  // A minute ahead makes the copy clearly newer than the model saved just before, whatever the
  // resolution of file times.
  QFile(recovery).setFileTime(QDateTime::currentDateTime().addSecs(60),
                              QFileDevice::FileModificationTime);
  ZORDlgDriver::QueueButton(ZORDlgNoAnswerButton);
  ASSERT_TRUE(window->OpenModel(model));
  EXPECT_FALSE(QFile::exists(recovery));
}
