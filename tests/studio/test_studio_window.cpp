// qelfea-studio driven with real Qt input.
//
// Edits reach the model through the same user actions as the headless tests, the 3D view
// measures with the mouse, tables and plots work, and files are opened and saved without
// losing anything.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "QELFeaStudioWindow.h"
#include "QELFeaVid.h"
#include "StudioTestApp.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORPlt.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

// The tests drive a live studio window with Qt mouse and key events and compare what the user sees
// with what the model stores. The fixture opens the example model in a window whose settings live
// in a temporary directory. Choosing a feature makes its panel current; a test then finds a panel
// command by name, asks the backend for its Qt peer and acts on that. Results are read from the
// model in SI units, from the widget texts and from the status line. Answers for dialogs are
// queued before the action that opens them. Another window made on the same settings file plays
// the part of a restart.
const QString kExample = QString(QEL_SOURCE_DIR) + "/examples/static_case.json";
// The path separator is one backslash, doubled for C++. The same text serves SelectFeature and the
// model lookup in Value.
const QString kPressure = "StaticCase\\PressureLoad\\PressureValues";

// Base classes are constructed before members, so WithStudioTestApp is in place before the
// temporary directory and the window exist.
struct Studio : WithStudioTestApp, ::testing::Test {
  // A fatal failure here keeps the test body from running, so the tests can rely on an open window
  // with the example loaded. TearDown still runs, and resetting a null window does nothing.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The settings file sits in this test's own directory, so units, recent files and window sizes
    // saved by one test cannot reach the next.
    window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
    window->show();
    // Qt reports keyboard focus just for widgets of the active window, which the Ctrl+F check
    // depends on.
    window->activateWindow();
    ASSERT_TRUE(window->OpenModel(kExample));
  }
  // The window goes first, while the dialog driver and dialog engine it works with are still in
  // their used state. Their reset then keeps queued answers, records and a running command from
  // carrying over to the next test, and the last step handles events still pending.
  void TearDown() override {
    window.reset();
    ZORDlgDriver::Reset();
    ZORDialogEngine::Get().Reset();
    ProcessQtEvents();
  }
  template <class W = ZORVidWidget>
  W* Find(const char* iName) const {
    // The cast gives null for a command of another class as well as for a null command, so a test
    // asserts on one result. A panel must be shown: for a feature without one GetPanelFrame is
    // null, and this line dereferences it.
    return dynamic_cast<W*>(window->GetPanelFrame()->FindCommand(iName));
  }
  // The line edit the user types a literal's value into.
  QLineEdit* LiteralEdit(const char* iName) const {
    // The edit belongs to the panel shown now. After another feature is chosen or a switcher swaps
    // its data, call this again instead of keeping the old pointer.
    auto* literal = Find<QELFeaVidLiteral>(iName);
    return literal ? qobject_cast<QLineEdit*>(window->GetBackend().GetPeer(literal)) : nullptr;
  }
  // Reads the stored number from the model, past the widgets, so a test can tell a written value
  // from one that is just displayed. The result is in SI: a field showing 0.25 MPa gives 250000.
  // The path and the attribute must exist, as neither lookup is checked.
  double Value(const QString& iPath, const char* iAttribute) const {
    ZORINveParm_var parm;
    window->GetModel()
        ->FindFeatureObject(ZORString(iPath.toStdString()))
        ->GetScalarParm(iAttribute, parm);
    return parm->GetValue();
  }
  QString WriteFile(const char* iName, const std::string& iText) {
    const QString path = dir.filePath(iName);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a reader. An existing file of that name is overwritten.
    std::ofstream(path.toStdString()) << iText;
    return path;
  }
  // Replaces the field's text the way a user would: click to focus, select all, delete, type, and
  // commit with Return. Without the clearing step the keys would land inside the old text at the
  // place of the click.
  static void TypeInto(QLineEdit* iEdit, const char* iText) {
    QTest::mouseClick(iEdit, Qt::LeftButton);
    iEdit->selectAll();
    QTest::keyClick(iEdit, Qt::Key_Delete);
    QTest::keyClicks(iEdit, iText);
    QTest::keyClick(iEdit, Qt::Key_Return);
  }

  // Declared before the window, so it is destroyed after it: the window saves its state into this
  // directory when it goes, and the directory is removed with this object.
  QTemporaryDir dir;
  std::unique_ptr<QELFeaStudioWindow> window;
};

}  // namespace

TEST_F(Studio, TypingAPressureWritesItInSIAndTheStatusLineShowsTheChange) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  ASSERT_NE(window->GetPanelFrame(), nullptr);
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "0.25 MPa");  // the example's unit system
  TypeInto(edit, "3 bar");
  // 3 bar is 3 x 100000 Pa. The same number returns to the field as 300000 / 1000000 = 0.3 MPa, so
  // the unit typed does not replace the unit shown.
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 300000.0);
  EXPECT_EQ(edit->text(), "0.3 MPa");
  EXPECT_EQ(window->GetStatusText(), "Pressure = 0.3 MPa");
  // The message must not contain the path of the source tree.
  EXPECT_EQ(window->GetStatusText().indexOf(QString(QEL_SOURCE_DIR)), -1);
}

TEST_F(Studio, ARefusedFieldKeepsItsTextMarkedWithTheReasonUntilEscape) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  // Kept to prove later that Escape brings back exactly this tooltip and not merely some other
  // text without the reason.
  const QString help = edit->toolTip();
  EXPECT_NE(help.indexOf("pressure in MPa (units: Pa kPa MPa"), -1) << help.toStdString();
  EXPECT_TRUE(edit->styleSheet().isEmpty());
  // "GPA" differs from the accepted "GPa" in case alone, so this also pins that unit names are
  // case sensitive. A lenient match would store 200 GPa as a pressure.
  TypeInto(edit, "200 GPA");
  // Nothing written; the typed text stays, marked, with the reason and the units taken.
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 250000.0);
  EXPECT_EQ(edit->text(), "200 GPA");
  EXPECT_FALSE(edit->styleSheet().isEmpty());
  const QString reason = "\"GPA\" is not a unit of PRESSURE (Pa, kPa, MPa, GPa";
  // An index of 0 means the tooltip starts with the reason. The expected text stops inside the
  // list of units, so what follows it is left open.
  EXPECT_EQ(edit->toolTip().indexOf(reason), 0) << edit->toolTip().toStdString();
  EXPECT_EQ(window->GetStatusText().indexOf("Pressure: " + reason), 0)
      << window->GetStatusText().toStdString();
  // The panel's own command holds the refused text too, so the Qt field and the command behind it
  // agree even though the model kept 250000 Pa.
  EXPECT_EQ(Find<QELFeaVidLiteral>("PressureEditor")->GetText(), "200 GPA");

  // Another panel takes the refusal away from the status line; back to the field.
  ASSERT_TRUE(window->SelectFeature("StaticCase\\Steel\\ElasticProperties"));
  EXPECT_EQ(window->GetStatusText().indexOf(reason), -1) << window->GetStatusText().toStdString();
  ASSERT_TRUE(window->SelectFeature(kPressure));
  // The edit is fetched again because the panel was changed twice since the first lookup, and the
  // old pointer may belong to a panel that is gone.
  edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  TypeInto(edit, "200 GPA");

  // Escape shows the stored value again and drops the mark.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), "0.25 MPa");
  EXPECT_TRUE(edit->styleSheet().isEmpty());
  EXPECT_EQ(edit->toolTip(), help);

  // A corrected text is taken and drops the mark too.
  TypeInto(edit, "abc");
  // A text with no number in it is refused in the same way as a wrong unit: kept and marked.
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_FALSE(edit->styleSheet().isEmpty());
  TypeInto(edit, "0.3 MPa");
  // The corrected text is read on its own: 0.3 MPa is stored as 300000 Pa, with nothing left over
  // from the refused entry.
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 300000.0);
  EXPECT_EQ(edit->text(), "0.3 MPa");
  EXPECT_TRUE(edit->styleSheet().isEmpty());
  EXPECT_EQ(window->GetStatusText(), "Pressure = 0.3 MPa");
}

TEST_F(Studio, TheUnitsMenuChoosesTheSystemShownAndItIsRemembered) {
  EXPECT_EQ(window->GetUnitsText(), "Units: mm-N-MPa");
  ASSERT_TRUE(window->SelectFeature(kPressure));
  window->ChooseUnits("US");
  EXPECT_EQ(window->GetUnitsText(), "Units: US");
  QLineEdit* depth = LiteralEdit("DepthEditor");
  ASSERT_NE(depth, nullptr);
  // The stored depth is 0.012 m: 12 mm / 25.4 = 0.47244094488189 in, shown with 14 significant
  // digits. Choosing a unit system converts the display and leaves the stored length alone.
  EXPECT_EQ(depth->text(), "0.47244094488189 in");
  TypeInto(depth, "1");  // a bare number is in the unit shown
  // 1 in is 0.0254 m. Had the bare number been read in the file's millimetres, the model would
  // hold 0.001.
  EXPECT_DOUBLE_EQ(Value(kPressure, "Depth"), 0.0254);
  QMenu* menu = window->findChild<QMenu*>("UnitsMenu");
  ASSERT_NE(menu, nullptr);
  QStringList checked;
  // Collects the checked entries rather than testing the one for US, so a second entry left
  // checked fails the comparison too.
  for (QAction* action : menu->actions())
    if (action->isChecked()) checked << action->text();
  EXPECT_EQ(checked, QStringList{"US"});
  {
    // The first window is still open here, so the choice has to reach the settings when it is made
    // and not when the window closes. The block ends this second window before the first one
    // changes the units again.
    QELFeaStudioWindow again(dir.filePath("settings.ini"));
    ASSERT_TRUE(again.OpenModel(kExample));
    EXPECT_EQ(again.GetUnitsText(), "Units: US") << "remembered between runs";
  }
  window->ChooseUnits("");  // back to the model file's system
  EXPECT_EQ(window->GetUnitsText(), "Units: mm-N-MPa");
  // The inch typed above is 0.0254 m and now reads 25.4 mm: going back to the file's system
  // changes the unit shown, not the value.
  EXPECT_EQ(LiteralEdit("DepthEditor")->text(), "25.4 mm");
  // A third window shows that going back is remembered as well; otherwise it would still start
  // with US.
  QELFeaStudioWindow third(dir.filePath("settings.ini"));
  ASSERT_TRUE(third.OpenModel(kExample));
  EXPECT_EQ(third.GetUnitsText(), "Units: mm-N-MPa");
}

TEST_F(Studio, TheTreeListsFeaturesAndAComponentWithoutProviderSaysSo) {
  QTreeWidget* tree = window->GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "StaticCase");
  // SelectFeature tells whether the feature was found, not whether it has a panel. LidFace returns
  // true with a null panel frame, while the unknown path below returns false.
  ASSERT_TRUE(window->SelectFeature("StaticCase\\LidFace"));
  EXPECT_EQ(window->GetPanelFrame(), nullptr);
  auto* label = window->findChild<QLabel*>("NoPanel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "No panel for StaticCase\\LidFace");
  EXPECT_FALSE(window->SelectFeature("StaticCase\\Nothing"));
}

TEST_F(Studio, AFormulaDrivenFieldIsReadOnlyInQtToo) {
  std::ifstream in(kExample.toStdString());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = R"("magnitude": "PRESSURE", "value": "0.25MPa")";
  // The example must contain this exact text, since a replace at npos would throw. If the example
  // file is reworded, this is the line that tells.
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(),
               R"("magnitude": "PRESSURE", "formula": true, "value": "0.25MPa")");
  // Set before the model is opened and the panel is made, so both see it, and removed again at the
  // end of the test.
  setenv("QEL_KW_FORMULAS", "", 1);
  ASSERT_TRUE(window->OpenModel(WriteFile("formula.json", text)));
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  // The ramp time in the same panel has no formula flag and stays editable, so the lock belongs to
  // the parameter and not to the panel.
  EXPECT_FALSE(LiteralEdit("RampTimeEditor")->isReadOnly());
  // TypeInto sends Delete as well as text, so this checks that a read-only field can be neither
  // cleared nor overwritten. The old 0.25 MPa stays both in the model and on screen.
  TypeInto(edit, "3 bar");
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 250000.0);
  EXPECT_EQ(edit->text(), "0.25 MPa");
  unsetenv("QEL_KW_FORMULAS");
}

TEST_F(Studio, ATwoPointMeasurementWithTheMouseWritesTheLength) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("DepthEditor");
  ASSERT_NE(edit, nullptr);
  // The event carries the position twice: in the field's coordinates and on the screen, where a
  // menu is placed. It is sent straight to the field, so no real pointer is needed.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(edit, &event);
  // Sending the event returns with the menu still open, which lets the test trigger an entry
  // itself. The backend is asked for the open menu because the test did not create it.
  QMenu* menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Measure distance");
  menu->actions()[0]->trigger();
  menu->close();
  EXPECT_EQ(window->GetStatusText(), "Click the first point");

  ZORVidQtViewerWidget* view = window->GetView();
  ZORVizViewer* viewer = view->GetViewer();
  // The count before the first click is the baseline: one more while the rubber band is drawn, and
  // the same again once the measurement ends.
  const int shown = viewer->GetRepCount();  // the face names
  // Two points on the lid face's plate, [0, 100] x [0, 80] mm.
  double u1, v1, u2, v2;
  viewer->ModelToScreen({10, 10, 0}, u1, v1);
  viewer->ModelToScreen({70, 60, 0}, u2, v2);
  // Mouse events take whole pixels, so the projected points are rounded, and the points really
  // clicked lie slightly off (10, 10) and (70, 60).
  const QPoint first(static_cast<int>(std::lround(u1)), static_cast<int>(std::lround(v1)));
  const QPoint second(static_cast<int>(std::lround(u2)), static_cast<int>(std::lround(v2)));
  QTest::mouseClick(view, Qt::LeftButton, {}, first);
  EXPECT_EQ(window->GetStatusText(), "Click the second point");
  // The pointer has to move after the first click for the rubber band to appear, so it is checked
  // here, before the second click removes it.
  QTest::mouseMove(view, second);
  EXPECT_EQ(viewer->GetRepCount(), shown + 1);  // the rubber band
  EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
  QTest::mouseClick(view, Qt::LeftButton, {}, second);
  // The measurement's result is handled through the toolkit's own event loop, so pending events
  // are run before the model is read.
  ZOREventLoop::ProcessPendingEvents();

  // The expected length is taken from the rounded pixels, converted back to the model. The nominal
  // distance, hypot(60, 50) = 78.1 mm, would miss the 1e-9 m tolerance by the rounding of the
  // clicks.
  const ZORMathPoint a = viewer->ScreenToModel(first.x(), first.y());
  const ZORMathPoint b = viewer->ScreenToModel(second.x(), second.y());
  const double expected = std::hypot(b.x - a.x, b.y - a.y) / 1000.0;  // millimetres to metres
  EXPECT_NEAR(Value(kPressure, "Depth"), expected, 1e-9);
  EXPECT_EQ(viewer->GetRepCount(), shown);
  // After the second point the measuring command has ended by itself; left active, it would go on
  // taking the clicks in the view.
  EXPECT_EQ(ZORDialogEngine::Get().GetActiveCommand(), nullptr);
  EXPECT_EQ(edit->text().toStdString(), Find<QELFeaVidLiteral>("DepthEditor")->GetText().str());
  // The status line says the length in the field's unit, in six digits.
  const QString status = window->GetStatusText();
  ASSERT_TRUE(status.startsWith("Length = ") && status.endsWith(" mm")) << status.toStdString();
  // "Length = " has 9 characters and " mm" has 3, so the number starts at 9 and is size - 12 long.
  // Rounding to six significant digits changes a value by at most 5 parts in a million, which the
  // relative tolerance of 1e-5 covers.
  EXPECT_NEAR(status.mid(9, status.size() - 12).toDouble(), expected * 1000,
              expected * 1000 * 1e-5);
}

TEST_F(Studio, AnUnreadableModelIsReportedAndTheModelShownStays) {
  const QString bad = WriteFile("bad.json", "{ \"model\": \"x\",\n  \"features\": [ 3 ] }\n");
  // The answer is queued first because OpenModel shows its message box before it returns, and the
  // driver presses the button in the user's place.
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  EXPECT_FALSE(window->OpenModel(bad));
  // The driver keeps a record of the dialogs it answered; the last one is the box just shown.
  const ZORDlgRecord& record = ZORDlgDriver::GetRecords().back();
  EXPECT_EQ(record.kind, "MessageBox");
  EXPECT_EQ(record.title, "Cannot open the model");
  EXPECT_EQ(record.icon, ZORDlgErrorIcon);
  EXPECT_NE(record.text.str().find("bad.json:2:"), std::string::npos) << record.text;
  // The path still names the example, and a feature of it can still be chosen below: a failed load
  // leaves the current model in place instead of half replacing it.
  EXPECT_EQ(window->GetModelPath(), QFileInfo(kExample).absoluteFilePath());
  EXPECT_TRUE(window->SelectFeature(kPressure));  // the model is still there
  EXPECT_NE(window->GetStatusText().indexOf("Cannot open the model: bad.json:2:"), -1)
      << window->GetStatusText().toStdString();
  // The status line names the file alone, without the temporary directory it lies in.
  EXPECT_EQ(window->GetStatusText().indexOf(dir.path()), -1);  // no path of the machine
}

TEST_F(Studio, SaveAsNeverReplacesAFileItCouldNotWriteAndRemembersRecentFiles) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  TypeInto(LiteralEdit("PressureEditor"), "2 bar");
  // The file starts with text that is not a model, so loading it further down proves that the save
  // really replaced its content.
  const QString kept = WriteFile("kept.json", "original");
  // A target that cannot be written: nothing changes, the model keeps its file.
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  // The parent directories do not exist, so the file cannot be created. The save returns false
  // after its message box, and the window keeps the example as its file.
  EXPECT_FALSE(window->SaveModelAs(dir.filePath("missing/dir/model.json")));
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "Cannot save the model");
  EXPECT_EQ(window->GetModelPath(), QFileInfo(kExample).absoluteFilePath());

  // Save as through the File menu's dialog, over an existing file.
  ZORDlgDriver::QueuePath(ZORUnicodeString(kept.toStdString()));
  window->AskSaveAs();
  EXPECT_EQ(window->GetModelPath(), kept);
  std::string error;
  // The saved file is read back through ZORModel and not through the window, so the check rests on
  // what was written to disk: 2 bar as 200000 Pa.
  auto saved = ZORModel::Load(kept.toStdString(), error);
  ASSERT_NE(saved, nullptr) << error;
  ZORINveParm_var parm;
  saved->FindFeatureObject("StaticCase\\PressureLoad\\PressureValues")
      ->GetScalarParm("Pressure", parm);
  EXPECT_DOUBLE_EQ(parm->GetValue(), 200000.0);
  // The failed target is absent from the list: a path is remembered when the save succeeds, and
  // the newest comes first.
  EXPECT_EQ(window->GetRecentFiles(), (QStringList{kept, QFileInfo(kExample).absoluteFilePath()}));

  // Recent files survive the window, newest first, each once.
  ZORDlgDriver::QueuePath(ZORUnicodeString(kExample.toStdString()));
  // Opening the example again moves its entry to the front. The list changes from kept, example to
  // example, kept and does not grow to three.
  window->AskOpen();
  // The first window is destroyed before the next one reads the settings, so the list has to come
  // from the file's stored state.
  window.reset();
  QELFeaStudioWindow again(dir.filePath("settings.ini"));
  EXPECT_EQ(again.GetRecentFiles(), (QStringList{QFileInfo(kExample).absoluteFilePath(), kept}));
}

TEST_F(Studio, SwitchingTheRestraintsDataSwapsThePanel) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\FixedEdge\\Displacement"));
  ASSERT_NE(window->GetPanelFrame(), nullptr);
  // The combo is looked up through the panel command, like the literals. The cast gives null if
  // the peer is missing or is another kind of widget.
  auto* combo = qobject_cast<QComboBox*>(window->GetBackend().GetPeer(Find("ValuesCombo")));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Constant value");
  // A QPointer becomes null when its widget is destroyed, so the test can see that the old editor
  // is really gone. A plain pointer would just dangle.
  QPointer<QLineEdit> constant = LiteralEdit("DisplacementEditor");
  ASSERT_FALSE(constant.isNull());

  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);  // "Free": no data, no panel below
  EXPECT_EQ(combo->currentText(), "Free");
  EXPECT_EQ(Find("DisplacementEditor"), nullptr);
  // Widgets released with deleteLater live until their DeferredDelete event is delivered. This
  // delivers those events now, so the check below does not depend on when the event loop would get
  // to them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(constant.isNull());
  // The status line names the choice in the words of the panel.
  EXPECT_EQ(window->GetStatusText(), "Displacement: Free");

  QTest::keyClick(combo, Qt::Key_Down);  // back to a constant: a new panel with its editor
  EXPECT_EQ(combo->currentText(), "Constant value");
  QLineEdit* again = LiteralEdit("DisplacementEditor");
  ASSERT_NE(again, nullptr);
  // isVisibleTo asks whether the editor would show if the window does. It catches a new panel that
  // was built but left hidden inside its parent.
  EXPECT_TRUE(again->isVisibleTo(window.get()));
  TypeInto(again, "2 mm");
  ZORINveParm_var parm;
  window->GetModel()
      ->FindFeatureObject("StaticCase\\FixedEdge\\Displacement\\ConstantDisplacement")
      ->GetScalarParm("Displacement", parm);
  // 2 mm is stored as 0.002 m in the data object made by the second choice, reached by its own
  // path below the restraint.
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.002);
}

TEST_F(Studio, AWholeFeatureGetsAnEntityPanelWithItsSubComponents) {
  // A small model of its own, with an entity whose SonsList holds one component. It sets no unit
  // system, which is why the pressure is reported below as 2000 Pa and not in MPa.
  const QString path = WriteFile("entity.json", R"({
  "model": "entity",
  "types": [ { "name": "Load" }, { "name": "LoadValues", "parent": "ZORSimBCValues" } ],
  "features": [ { "type": "Load", "name": "Load", "entity": true, "attributes": [
    { "name": "SonsList", "kind": "components", "value": [
      { "type": "LoadValues", "name": "LoadValues", "attributes": [
        { "name": "UpgradeVersion", "kind": "integer", "value": 1 },
        { "name": "Pressure", "kind": "double", "magnitude": "PRESSURE", "value": 1000 } ] } ] } ] } ]
})");
  ASSERT_TRUE(window->OpenModel(path));
  ASSERT_TRUE(window->SelectFeature("Load"));
  ASSERT_NE(window->GetPanelFrame(), nullptr);
  // The frame is checked by its class name, since choosing the whole feature must bring the entity
  // frame and not the panel of its values alone.
  EXPECT_TRUE(window->GetPanelFrame()->IsAKindOf("QELFeaBasicEntityFrame"));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  TypeInto(edit, "2 kPa");
  // The value typed in the feature's panel lands in the sub-component: 2 kPa is 2000 Pa at
  // Load\LoadValues.
  EXPECT_DOUBLE_EQ(Value("Load\\LoadValues", "Pressure"), 2000.0);
  EXPECT_EQ(window->GetStatusText(), "Pressure = 2000 Pa");

  // A feature without the sub-component list an entity frame reads gets no panel, and says so.
  ASSERT_TRUE(window->OpenModel(kExample));
  ASSERT_TRUE(window->SelectFeature("StaticCase\\LidFace"));
  EXPECT_EQ(window->GetPanelFrame(), nullptr);
  EXPECT_NE(window->findChild<QLabel*>("NoPanel"), nullptr);
}

namespace {
// The texts of the table frame's current menu, as the headless view holds them.
QStringList HeadlessEntries(const ZORVidWidget& iView) {
  QStringList texts;
  // Read from the toolkit widget and not from Qt, so that comparing with Texts shows whether the
  // Qt menu offers the same entries in the same order.
  for (ZORVidAction* action : iView.GetContextMenuItems())
    texts << QString::fromStdString(action->GetText().str());
  return texts;
}
QStringList Texts(const QMenu& iMenu) {
  QStringList texts;
  for (QAction* action : iMenu.actions()) texts << action->text();
  return texts;
}
}  // namespace

TEST_F(Studio, ATablesMenuAddsAndDeletesRowsAndATypedCellIsStored) {
  const QString path = "StaticCase\\Steel\\ElasticProperties";
  ASSERT_TRUE(window->SelectFeature(path));
  auto* view = Find<ZORFmtVidCtlTableView>("ElasticPropertiesFrameTableView");
  ASSERT_NE(view, nullptr);
  auto* table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(view));
  ASSERT_NE(table, nullptr);
  // The two sides count differently. Qt rows start at 0 and the component's at 1, so Qt row 0 is
  // table row 1. The column numbers agree: column 1 is the temperature on both sides, and Qt's
  // column 0 lies before the first data column.
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "Temperature (degC)");
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), "100");
  auto* component = dynamic_cast<ZORBCTableComponent*>(
      window->GetModel()->FindFeatureObject(ZORString(path.toStdString())));
  ASSERT_NE(component, nullptr);
  // Reads the whole column from the model at each call, so every check sees the state after the
  // last action and not an earlier copy.
  auto temperatures = [component] {
    ZORListValZORUnicodeString texts;
    component->GetColumnValues(1, texts);
    QStringList shown;
    for (const auto& t : texts) shown << QString::fromStdString(t.str());
    return shown;
  };
  auto rightClick = [&](int iRow) -> QMenu* {
    // visualRect gives viewport coordinates, so the event has to go to the viewport as well. Sent
    // to the table itself, the same point would be off by the headers.
    const QPoint at = table->visualRect(table->model()->index(iRow, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);
    return window->GetBackend().GetOpenMenu();
  };
  auto run = [](QMenu* iMenu, int iPosition) {
    iMenu->actions()[iPosition]->trigger();
    iMenu->close();
  };

  QMenu* menu = rightClick(1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Texts(*menu), HeadlessEntries(*view));
  // The entries are run by position, 0 to add and 1 to delete, so both have to exist before they
  // are indexed.
  ASSERT_GE(menu->actions().size(), 2);
  run(menu, 0);  // add: a copy of the clicked row below it
  // The click was on Qt row 1, holding 100, so 20, 100, 200, 300 becomes 20, 100, 100, 200, 300.
  EXPECT_EQ(temperatures(), (QStringList{"20", "100", "100", "200", "300"}));
  EXPECT_EQ(table->model()->index(2, 1).data().toString(), "100");
  // After the insertion Qt row 3 holds 200. Deleting it leaves 20, 100, 100, 300 and moves 300 up
  // to Qt row 3.
  menu = rightClick(3);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Texts(*menu), HeadlessEntries(*view));
  run(menu, 1);  // delete the clicked row
  EXPECT_EQ(temperatures(), (QStringList{"20", "100", "100", "300"}));
  EXPECT_EQ(table->model()->index(3, 1).data().toString(), "300");

  // A typed cell is stored, in the column's unit.
  const QModelIndex cell = table->model()->index(0, 1);
  table->setCurrentIndex(cell);
  EXPECT_TRUE(table->model()->flags(cell) & Qt::ItemIsEditable);
  table->edit(cell);
  // Qt places the cell's editor inside the viewport. It exists after edit has been called on the
  // cell, so it is looked up here and not earlier.
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "25");
  EXPECT_EQ(editor->text(), "25");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessQtEvents();  // the delegate commits on the next turn of the loop
  // value(0) gives an empty string on an empty list, so a lost column fails the comparison instead
  // of stopping the program.
  EXPECT_EQ(temperatures().value(0), "25");
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "25");
}

TEST_F(Studio, ARefusedCellKeepsItsTextMarkedWithTheReasonUntilEscape) {
  const QString path = "StaticCase\\Steel\\ElasticProperties";
  ASSERT_TRUE(window->SelectFeature(path));
  auto* view = Find<ZORFmtVidCtlTableView>("ElasticPropertiesFrameTableView");
  ASSERT_NE(view, nullptr);
  auto* table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(view));
  ASSERT_NE(table, nullptr);
  const QModelIndex cell = table->model()->index(0, 1);
  // The text before the edit is kept, to compare with both the stored value after the refusal and
  // the text shown after Escape.
  const QString stored = cell.data().toString();
  table->setCurrentIndex(cell);
  table->edit(cell);
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "752 degX");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessQtEvents();
  ZORListValZORUnicodeString texts;
  auto* component = dynamic_cast<ZORBCTableComponent*>(
      window->GetModel()->FindFeatureObject(ZORString(path.toStdString())));
  component->GetColumnValues(1, texts);
  // texts counts from 1, so texts[1] is the cell at Qt row 0.
  EXPECT_EQ(QString::fromStdString(texts[1].str()), stored);  // the table is unchanged
  // The shown text and the stored one now differ on purpose: the user can correct what was typed,
  // while the model keeps its last good value.
  EXPECT_EQ(cell.data().toString(), "752 degX");
  EXPECT_TRUE(cell.data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(cell.data(Qt::DecorationRole).isValid());  // seen in a selected row too
  const QString reason =
      "\"752 degX\" is not a number; type a number in degC, or a number and its unit";
  EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), reason);
  // The message counts rows from 1, as the user does, so Qt row 0 is Row 1, and it names the
  // column by its header with the unit.
  EXPECT_EQ(window->GetStatusText(), "Row 1, Temperature (degC): " + reason);

  table->setFocus();
  // Return has already closed the editor, so Escape goes to the table, which drops the refused
  // text of its current cell.
  QTest::keyClick(table, Qt::Key_Escape);
  EXPECT_EQ(cell.data().toString(), stored);
  EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid());
}

namespace {
// The tree's items as "path: name (kind)".
QStringList TreeItems(const QTreeWidget& iTree) {
  QStringList items;
  // The iterator walks parents before their children and takes a non-const tree, hence the cast;
  // nothing is changed here. Column 0 keeps the feature's path under UserRole beside the name
  // shown, and column 1 holds the kind.
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&iTree)); *it; ++it)
    items << (*it)->data(0, Qt::UserRole).toString() + ": " + (*it)->text(0) + " (" +
                 (*it)->text(1) + ")";
  return items;
}
}  // namespace

TEST_F(Studio, TheTreeShowsDisplayNamesAndReadableKindsAndNoTableColumns) {
  std::ifstream in(kExample.toStdString());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string at = R"("PressureLoad.PressureValues.Depth.Label")";
  ASSERT_NE(text.find(at), std::string::npos);
  // The new label goes in front of an existing label key and brings its own trailing comma, so the
  // JSON object stays valid.
  text.insert(text.find(at), R"("PressureLoad.PressureValues.Label": "Pressure on the lid", )");
  ASSERT_TRUE(window->OpenModel(WriteFile("labelled.json", text)));
  const QStringList items = TreeItems(*window->GetTree());
  for (const char* expected : {
           "StaticCase: StaticCase (Analysis case)",
           "StaticCase\\LidFace: LidFace (Face)",
           "StaticCase\\PressureLoad: PressureLoad (Pressure load)",
           "StaticCase\\PressureLoad\\PressureValues: Pressure on the lid (Values)",
           "StaticCase\\FixedEdge\\Displacement: Displacement (Choice of data)",
           "StaticCase\\Steel\\ElasticProperties: ElasticProperties (Table)",
           "StaticCase\\LoadHistory: LoadHistory (Load history)",
       })
    EXPECT_TRUE(items.contains(expected)) << expected << "\n" << items.join("\n").toStdString();
  for (const QString& item : items) {
    // A kind is shown in parentheses, so this looks for a raw class name at its start. The check
    // runs over the whole tree and catches types the list above does not name.
    EXPECT_EQ(item.indexOf("(ZOR"), -1) << item.toStdString();
    EXPECT_EQ(item.indexOf("(QEL"), -1) << item.toStdString();
    // The trailing separator matters: the table itself may be listed, but nothing below it.
    EXPECT_FALSE(item.startsWith("StaticCase\\Steel\\ElasticProperties\\")) << item.toStdString();
  }

  // A rename in the entity panel shows in the tree; the feature stays chosen.
  ASSERT_TRUE(window->SelectFeature("StaticCase\\PressureLoad"));
  auto* alias = qobject_cast<QLineEdit*>(window->GetBackend().GetPeer(Find("AliasEditor")));
  ASSERT_NE(alias, nullptr);
  TypeInto(alias, "LidLoad");
  ASSERT_NE(window->GetTree()->currentItem(), nullptr);
  // The item is still the current one after the rename, so the tree updated or reselected it
  // instead of losing the user's choice.
  EXPECT_EQ(window->GetTree()->currentItem()->text(0), "LidLoad");
  EXPECT_NE(window->GetPanelFrame(), nullptr);
}

TEST_F(Studio, TheTreeFollowsASwitcherChoiceAndKeepsThePanel) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\FixedEdge\\Displacement"));
  auto* combo = qobject_cast<QComboBox*>(window->GetBackend().GetPeer(Find("ValuesCombo")));
  ASSERT_NE(combo, nullptr);
  // Lists the children of the current item with their kinds. With no current item the loop does
  // not run and the list is empty, which fails the comparisons below without a crash.
  const auto children = [&] {
    QStringList names;
    QTreeWidgetItem* current = window->GetTree()->currentItem();
    for (int i = 0; current && i < current->childCount(); ++i)
      names << current->child(i)->text(0) + " (" + current->child(i)->text(1) + ")";
    return names;
  };
  EXPECT_EQ(children(), QStringList{"ConstantDisplacement (Values)"});
  combo->setFocus();
  // One step down from "Constant value" gives "Time table", as one step up gives "Free". The tree
  // must then show the new data object in place of the old one, not next to it.
  QTest::keyClick(combo, Qt::Key_Down);  // "Time table"
  ASSERT_EQ(combo->currentText(), "Time table");
  EXPECT_EQ(window->GetStatusText(), "Displacement: Time table");
  EXPECT_EQ(children(), QStringList{"DisplacementTable (Table)"});
  EXPECT_EQ(window->GetTree()->currentItem()->text(0), "Displacement");
  EXPECT_NE(Find("ValuesCombo"), nullptr);  // the same panel, not made again
}

TEST_F(Studio, ChoosingAFaceInTheTreeOrTheViewShowsItInTheOther) {
  ZORVidQtViewerWidget* view = window->GetView();
  ASSERT_TRUE(window->SelectFeature("StaticCase\\LidFace"));
  ASSERT_EQ(view->GetHighlightedFaces().size(), 1u);
  // The face's number is read from the view instead of being written here, so the test holds
  // however the faces are numbered.
  const int lid = view->GetHighlightedFaces()[0];
  // A load shows the face it is applied to.
  ASSERT_TRUE(window->SelectFeature("StaticCase\\PressureLoad"));
  EXPECT_EQ(view->GetHighlightedFaces(), std::vector<int>{lid});
  // A feature without a face clears the highlight, so the lid does not stay marked from the choice
  // before.
  ASSERT_TRUE(window->SelectFeature("StaticCase\\Steel"));
  EXPECT_TRUE(view->GetHighlightedFaces().empty());

  // A click on the second plate, [120, 220] x [0, 80] mm, chooses its face in the tree.
  double u = 0, v = 0;
  // (170, 40) is the middle of the plate: (120 + 220) / 2 and (0 + 80) / 2. That far from the
  // edges, rounding to whole pixels cannot move the click off the face.
  view->GetViewer()->ModelToScreen({170, 40, 0}, u, v);
  QTest::mouseClick(view, Qt::LeftButton, {},
                    QPoint(static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v))));
  ASSERT_NE(window->GetTree()->currentItem(), nullptr);
  EXPECT_EQ(window->GetTree()->currentItem()->data(0, Qt::UserRole).toString(),
            "StaticCase\\BottomEdge");
  ASSERT_EQ(view->GetHighlightedFaces().size(), 1u);
  EXPECT_NE(view->GetHighlightedFaces()[0], lid);
}

TEST_F(Studio, SaveAsGivesABareNameTheModelExtension) {
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("saved_case").toStdString()));
  window->AskSaveAs();
  EXPECT_EQ(window->GetModelPath(), dir.filePath("saved_case.json"));
  EXPECT_TRUE(QFileInfo(dir.filePath("saved_case.json")).isFile());
  // The bare name must not exist as well, which would mean that the model was written before the
  // extension was added.
  EXPECT_FALSE(QFileInfo(dir.filePath("saved_case")).exists());
  EXPECT_EQ(window->GetStatusText(), "Saved saved_case.json");
  // A name with an extension is kept as it is.
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("case.v2.txt").toStdString()));
  window->AskSaveAs();
  EXPECT_EQ(window->GetModelPath(), dir.filePath("case.v2.txt"));
}

TEST_F(Studio, TheWindowComesBackWithItsSizeLayoutAndModelAfterARestart) {
  const QString copy = dir.filePath("copy.json");
  // The test works on a copy because it removes the model file at the end.
  ASSERT_TRUE(window->SaveModelAs(copy));
  window->resize(700, 500);
  auto* splitter = window->findChild<QSplitter*>("MainSplitter");
  ASSERT_NE(splitter, nullptr);
  splitter->setSizes({150, 550});
  ProcessQtEvents();
  // The sizes are read back after the layout has run. The splitter may adjust the requested 150
  // and 550 to its handle and minimum widths, and the restored window has to match what was really
  // shown.
  const QList<int> sizes = splitter->sizes();
  window.reset();  // the window goes, keeping its state
  window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
  window->show();
  ProcessQtEvents();
  EXPECT_EQ(window->size(), QSize(700, 500));
  EXPECT_EQ(window->findChild<QSplitter*>("MainSplitter")->sizes(), sizes);
  EXPECT_EQ(window->GetLastModel(), copy);
  // A model file that went away is not offered again.
  QFile::remove(copy);
  // The same window is asked again after the removal, so the file's existence is checked when the
  // question is asked and not once at the start.
  EXPECT_EQ(window->GetLastModel(), QString());
}

TEST_F(Studio, TheWindowOpensWithinTheScreen) {
  const QRect room = window->screen()->availableGeometry();
  // A settings file that does not exist yet holds no saved size, so this checks the size and place
  // the window picks on its first start.
  QELFeaStudioWindow fresh(dir.filePath("fresh.ini"));
  EXPECT_LE(fresh.width(), room.width());
  EXPECT_LE(fresh.height(), room.height());
  // Size alone is not enough: a window that fits could still be placed partly outside the screen.
  EXPECT_TRUE(room.contains(fresh.geometry())) << room.width() << "x" << room.height();
}

TEST_F(Studio, TheMenusOfferEditViewAndHelp) {
  for (const char* name : {"FileMenu", "EditMenu", "ViewMenu", "HelpMenu"})
    EXPECT_NE(window->GetMenu(name), nullptr) << name;
  QStringList edit;
  for (QAction* action : window->GetMenu("EditMenu")->actions())
    if (!action->isSeparator()) edit << action->text();
  // Checks that the entries are present, in whatever order, so the menu can gain others without
  // breaking the test. The ampersand marks the shortcut letter and is part of the action's text.
  for (const char* entry : {"&Copy", "&Paste", "&Find in the panel"})
    EXPECT_TRUE(edit.contains(entry)) << entry;
  // View: the 3D view hides and shows.
  auto* shown = window->GetMenu("ViewMenu")->findChild<QAction*>("Show3DView");
  ASSERT_NE(shown, nullptr);
  // The same action is triggered twice, so it has to hide the view and then bring it back.
  shown->trigger();
  EXPECT_FALSE(window->GetView()->isVisible());
  shown->trigger();
  EXPECT_TRUE(window->GetView()->isVisible());
  // Help: the shortcuts and the About box with the version.
  QList<QAction*> help = window->GetMenu("HelpMenu")->actions();
  // The entries are used by position below, so their number is fixed first: shortcuts, then About.
  ASSERT_EQ(help.size(), 2);
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  help[0]->trigger();
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "Keyboard shortcuts");
  EXPECT_NE(ZORDlgDriver::GetRecords().back().text.str().find("Ctrl+F"), std::string::npos);
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  help[1]->trigger();
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "About qelfea-studio");
  // rfind with position 0 can match just at the start, so this asks whether the text begins with
  // the program's name.
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().text.str().rfind("qelfea-studio ", 0), 0u);
  EXPECT_EQ(QELFeaStudioWindow::GetAboutText().indexOf(QString("Qt ") + qVersion()) > 0, true);
}

TEST_F(Studio, AModelFileDroppedOnTheWindowOpens) {
  const QString copy = dir.filePath("dropped.json");
  ASSERT_TRUE(QFile::copy(kExample, copy));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(copy)});
  // A drop counts after its drag was accepted, so the enter event is sent first and must be
  // accepted. Both events keep a pointer to the same data, which outlives them here.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  // Compared with the copy's full path, which differs from the example already open, so an ignored
  // drop cannot pass.
  EXPECT_EQ(window->GetModelPath(), copy);
  EXPECT_EQ(window->GetStatusText(), "Opened dropped.json");
}

TEST_F(Studio, AFieldsToolTipTellsItsHelpMagnitudeAndUnits) {
  std::ifstream in(kExample.toStdString());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string at = R"("PressureLoad.PressureValues.Depth.Label")";
  ASSERT_NE(text.find(at), std::string::npos);
  text.insert(text.find(at),
              R"("PressureLoad.PressureValues.Pressure.Help": "Uniform pressure on the face", )");
  ASSERT_TRUE(window->OpenModel(WriteFile("help.json", text)));
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  // The help comes first and the line on magnitude and units follows after a line break. A field
  // without help has just that line.
  EXPECT_EQ(edit->toolTip().indexOf("Uniform pressure on the face\npressure in MPa (units: Pa "), 0)
      << edit->toolTip().toStdString();
  auto* label = window->GetBackend().GetPeer(Find("PressureLabel"));
  ASSERT_NE(label, nullptr);
  // The label carries the help alone; the units belong to the field in which they are typed.
  EXPECT_EQ(label->toolTip(), "Uniform pressure on the face");
}

TEST_F(Studio, TheFieldsOfAPanelStartAtOneXWithTheirLabelsCentredBesideThem) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\FixedEdge"));
  ProcessQtEvents();
  // Gives a field's rectangle in window coordinates. The fields sit in frames nested at different
  // depths, so their own positions could not be compared. A missing peer gives a default
  // rectangle, which is invalid and stops the test at the assertion below.
  const auto field = [&](const char* iName) {
    QWidget* peer = window->GetBackend().GetPeer(Find(iName));
    return peer ? QRect(peer->mapTo(window.get(), QPoint(0, 0)), peer->size()) : QRect();
  };
  const QRect name = field("AliasEditor"), choice = field("ValuesCombo"),
              value = field("DisplacementEditor");
  ASSERT_TRUE(name.isValid() && choice.isValid() && value.isValid());
  EXPECT_EQ(choice.left(), name.left());
  EXPECT_EQ(value.left(), name.left());
  for (const auto& [label, beside] :
       {std::pair{"AliasLabel", name}, std::pair{"DisplacementLabel", value}}) {
    auto* peer = qobject_cast<QLabel*>(window->GetBackend().GetPeer(Find(label)));
    ASSERT_NE(peer, nullptr) << label;
    const QRect at(peer->mapTo(window.get(), QPoint(0, 0)), peer->size());
    EXPECT_TRUE(peer->alignment() & Qt::AlignVCenter) << label;
    // The centre of a QRect is a whole pixel, so two heights of which one is odd and one even can
    // differ by 1 while being centred.
    EXPECT_LE(std::abs(at.center().y() - beside.center().y()), 1) << label;
  }
}

TEST_F(Studio, TheSearchBoxFiltersANestedPanelAndEscapeClearsIt) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\FixedEdge"));
  ProcessQtEvents();
  // QPointers show whether the filter hides the widgets or destroys them: after a rebuild they
  // would be null, and the visibility checks need them alive.
  QPointer<QWidget> name = window->GetBackend().GetPeer(Find("AliasEditor"));
  QPointer<QWidget> value = window->GetBackend().GetPeer(Find("DisplacementEditor"));
  ASSERT_FALSE(name.isNull() || value.isNull());
  ZORVidLayGrid* frame = window->GetPanelFrame();
  QLineEdit* search = window->GetSearchBox();
  ASSERT_NE(search, nullptr);
  search->setFocus();
  QTest::keyClicks(search, "imposed");
  ProcessQtEvents();
  EXPECT_FALSE(name->isVisible());
  EXPECT_TRUE(value->isVisible());  // inside the switcher's nested values frame
  // One match also says that the count covers nested frames, since the matching field lies inside
  // the switcher's.
  EXPECT_EQ(window->GetStatusText(), "1 field matches \"imposed\"");
  QTest::keyClick(search, Qt::Key_Escape);
  ProcessQtEvents();
  EXPECT_EQ(search->text(), "");
  EXPECT_TRUE(name->isVisible());
  EXPECT_TRUE(value->isVisible());
  // The same frame and the same Qt widgets: nothing was made again.
  EXPECT_EQ(window->GetPanelFrame(), frame);
  EXPECT_EQ(window->GetBackend().GetPeer(Find("AliasEditor")), name.data());
  EXPECT_EQ(window->GetBackend().GetPeer(Find("DisplacementEditor")), value.data());

  // Ctrl+F goes to the search box; a search goes on in the next panel chosen.
  window->GetTree()->setFocus();
  // The focus is moved to the tree first and the shortcut sent to the window, so the search box
  // cannot pass by having kept the focus.
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(search->hasFocus());
  QTest::keyClicks(search, "ramp");
  // The panel is chosen after the text was typed, so the filter has to be applied to a panel that
  // did not exist while typing.
  ASSERT_TRUE(window->SelectFeature(kPressure));
  ProcessQtEvents();
  EXPECT_TRUE(LiteralEdit("RampTimeEditor")->isVisible());
  EXPECT_FALSE(LiteralEdit("PressureEditor")->isVisible());
}

TEST_F(Studio, The3DViewFitsTheModelAfterOpeningItAndOnResizeUntilTheUserMovesIt) {
  ZORVidQtViewerWidget* view = window->GetView();
  ZORVizViewer* viewer = view->GetViewer();
  // Both plates together cover [0, 220] x [0, 80] mm, so projecting two opposite corners and
  // finding them inside the view shows that the whole model fits.
  const auto fits = [&] {
    double u = 0, v = 0;
    for (const ZORMathPoint corner : {ZORMathPoint{0, 0, 0}, ZORMathPoint{220, 80, 0}}) {
      viewer->ModelToScreen(corner, u, v);
      if (u < 0 || v < 0 || u > view->width() || v > view->height()) return false;
    }
    return true;
  };
  ProcessQtEvents();
  ASSERT_TRUE(fits());
  // The user zooms in: the model goes past the view, and a resize keeps the user's camera.
  QWheelEvent wheel(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 2400),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  // Confirms that the zoom really pushed a corner out. Otherwise the fit after opening would pass
  // without anything having happened. The wheel event above stands for 2400 / 120 = 20 notches.
  ASSERT_FALSE(fits());
  // Opening a model fits it again.
  ASSERT_TRUE(window->OpenModel(kExample));
  EXPECT_TRUE(fits());
  // Unmoved, the view fits the model again when it is resized.
  view->resize(view->width() / 2, view->height() / 2);
  ProcessQtEvents();
  EXPECT_TRUE(fits());
}

// The table's "XY plot" entry: Young's modulus against temperature, in a Qt window.
TEST_F(Studio, AnXYPlotOfATableOpensInAQtWindowAndItsPictureIsSaved) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\Steel\\ElasticProperties"));
  auto* view = Find<ZORFmtVidCtlTableView>("ElasticPropertiesFrameTableView");
  ASSERT_NE(view, nullptr);
  auto* table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(view));
  ASSERT_NE(table, nullptr);
  const QPoint at = table->visualRect(table->model()->index(0, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(table->viewport(), &event);
  QMenu* menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  QAction* plotEntry = nullptr;
  // The entry is found by its text and not by position, so other entries may come and go around
  // it.
  for (QAction* action : menu->actions())
    if (action->text() == "XY plot") plotEntry = action;
  ASSERT_NE(plotEntry, nullptr) << Texts(*menu).join(", ").toStdString();
  plotEntry->trigger();
  menu->close();
  // Only direct children are searched, as the plot window belongs to the studio window itself. The
  // cast gives null if nothing is found.
  auto* shown = dynamic_cast<zorvidqt::PlotWindow*>(
      window->findChild<QWidget*>("PlotWindow", Qt::FindDirectChildrenOnly));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  const ZORPltLayout layout = shown->GetCanvas()->Layout();
  ASSERT_EQ(layout.charts.size(), 1u);
  // One point for each of the table's four rows, at 20, 100, 200 and 300 degrees.
  EXPECT_EQ(layout.charts[0].curves[0].pointCount, 4);
  EXPECT_EQ(layout.charts[0].abscissa.title.rfind("Temperature", 0), 0u)
      << layout.charts[0].abscissa.title;

  // The columns menu lists the table's columns, the shown ones checked; choosing another
  // ordinate adds its curve, and the chart names both in its legend.
  QMenu* columns = shown->GetColumnsMenu();
  ASSERT_NE(columns, nullptr);
  std::vector<QAction*> entries;
  for (QAction* action : columns->actions())
    if (!action->isSeparator()) entries.push_back(action);
  // With separators left out, entries 0 to 3 choose the abscissa and 4 to 7 the ordinate, in
  // column order. So 0 is the temperature as abscissa, 5 the modulus as ordinate, 6 Poisson's
  // ratio and 7 the expansion.
  ASSERT_EQ(entries.size(), 8u);  // 4 abscissa entries, 4 ordinate entries
  EXPECT_TRUE(entries[0]->isChecked());
  EXPECT_TRUE(entries[5]->isChecked());
  EXPECT_EQ(entries[6]->text().toStdString(), "Poisson's ratio");
  entries[7]->trigger();  // the expansion as a second ordinate
  ZORPltLayout two = shown->GetCanvas()->Layout();
  ASSERT_EQ(two.charts[0].curves.size(), 2u);
  EXPECT_TRUE(two.charts[0].legendVisible);
  // Two curves in one colour could not be told apart in the legend.
  EXPECT_FALSE(two.charts[0].curves[0].pen.color == two.charts[0].curves[1].pen.color);
  // No ordinate left is refused, saying why; the curves stay.
  EXPECT_FALSE(shown->ShowColumns(1, {}));
  EXPECT_EQ(shown->GetReadout()->text().toStdString(), "choose at least one column to plot");
  // Columns count from 1: the temperature against column 2, the modulus, which takes the second
  // ordinate away again.
  EXPECT_TRUE(shown->ShowColumns(1, {2}));
  EXPECT_EQ(shown->GetCanvas()->Layout().charts[0].curves.size(), 1u);
  // The curve follows the table: an edited modulus moves its point.
  const double top = shown->GetCanvas()->Layout().charts[0].ordinate.max;
  ZORISimBCTable_var steel(window->GetModel()->FindFeature("StaticCase\\Steel\\ElasticProperties"));
  // Row 1, column 2: the modulus at the lowest temperature. 3e11 lies above the range plotted so
  // far, so the axis has to grow if the plot follows.
  ASSERT_EQ(steel->SetValue(1, 2, "3e11"), S_OK);
  shown->FollowTable();
  EXPECT_GT(shown->GetCanvas()->Layout().charts[0].ordinate.max, top);

  const QString picture = dir.filePath("modulus.png");
  ZORDlgDriver::QueuePath(ZORUnicodeString(picture.toStdString()));
  shown->GetSaveAction()->trigger();
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PNG file begins with the byte 0x89 and the letters PNG, so this shows that a picture was
  // written and not just a file with that name.
  EXPECT_EQ(file.read(4), QByteArray("\x89PNG"));
  shown->close();  // the user closes the plot window
  // The closed window is removed through a deferred delete, which is delivered here so that the
  // search below no longer finds it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->findChild<QWidget*>("PlotWindow", Qt::FindDirectChildrenOnly), nullptr);
}

// The older table frame shows its rows in a list: the same Qt table, the same cell actions.
TEST_F(Studio, TheOlderTableFramesListIsAQtTableWithTheSameCellActions) {
  setenv("QELFEA_OLD_TABLE", "", 1);
  const QString path = "StaticCase\\Steel\\ElasticProperties";
  // The result is kept and asserted after the variable is removed, so a failure cannot leave the
  // older frame switched on for the tests that follow. The variable is needed just while the panel
  // is made.
  const bool selected = window->SelectFeature(path);
  unsetenv("QELFEA_OLD_TABLE");
  ASSERT_TRUE(selected);
  // The command has the same name as in the newer frame but another class, so this cast also
  // proves that the older frame was made.
  auto* list = Find<ZORFmtVidList>("ElasticPropertiesFrameTableView");
  ASSERT_NE(list, nullptr);
  auto* table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(list));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "Temperature (degC)");
  EXPECT_EQ(table->model()->index(2, 1).data().toString(), "200");

  const QPoint at = table->visualRect(table->model()->index(1, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(table->viewport(), &event);
  QMenu* menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Texts(*menu), HeadlessEntries(*list));
  EXPECT_FALSE(menu->actions().isEmpty());
  menu->close();

  const QModelIndex cell = table->model()->index(0, 1);
  ASSERT_TRUE(table->model()->flags(cell) & Qt::ItemIsEditable);
  table->setCurrentIndex(cell);
  table->edit(cell);
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "30");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessQtEvents();
  ZORListValZORUnicodeString texts;
  dynamic_cast<ZORBCTableComponent*>(
      window->GetModel()->FindFeatureObject(ZORString(path.toStdString())))
      ->GetColumnValues(1, texts);
  // Read from the component and then from the Qt model, so the edit must have reached the table
  // and the list must show it.
  EXPECT_EQ(texts[1].str(), "30");
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "30");
}

TEST_F(Studio, AValuesPanelWithoutRowsSaysWhyInQt) {
  // BareValues has a Depth but no UpgradeVersion, and the panel then makes no rows. The test
  // expects a sentence with the reason in place of an empty panel.
  ASSERT_TRUE(window->OpenModel(WriteFile("bare.json", R"({ "model": "bare",
  "types": [ { "name": "Load" }, { "name": "BareValues", "parent": "ZORSimBCValues" } ],
  "features": [ { "type": "Load", "name": "Load", "attributes": [
    { "name": "Values", "kind": "component", "value": { "type": "BareValues", "name": "Values",
      "attributes": [ { "name": "Depth", "kind": "double", "magnitude": "LENGTH", "value": 1.0 } ]
    } } ] } ] })")));
  ASSERT_TRUE(window->SelectFeature("Load\\Values"));
  auto* label = Find<QELFeaVidLabel>("NoValuesLabel");
  ASSERT_NE(label, nullptr);
  auto* peer = qobject_cast<QLabel*>(window->GetBackend().GetPeer(label));
  ASSERT_NE(peer, nullptr);
  EXPECT_TRUE(peer->text().startsWith(
      "No values to edit: \"Values\" (BareValues) declares no \"UpgradeVersion\""))
      << peer->text().toStdString();
}

// The keys of a spreadsheet in the Qt table: Enter and the arrows move down, Tab right and on
// to the next row, Backtab back, Delete clears the cell, Enter after typing stores and moves
// down; the header's menu sorts.
TEST_F(Studio, KeysMoveEditAndClearInTheQtTableAsInTheHeadlessOne) {
  const QString path = "StaticCase\\LoadHistory\\History";
  ASSERT_TRUE(window->SelectFeature(path));
  auto* view = Find<ZORFmtVidCtlTableView>("HistoryFrameTableView");
  ASSERT_NE(view, nullptr);
  auto* table = qobject_cast<QTableView*>(window->GetBackend().GetPeer(view));
  ASSERT_NE(table, nullptr);
  auto* component = dynamic_cast<ZORBCTableComponent*>(
      window->GetModel()->FindFeatureObject(ZORString(path.toStdString())));
  ASSERT_NE(component, nullptr);
  // Column and row count from 1. A row past the end gives "-", so a missing row cannot be mistaken
  // for a cleared cell, which gives an empty text.
  auto value = [&](int iColumn, int iRow) {
    ZORListValZORUnicodeString texts;
    component->GetColumnValues(iColumn, texts);
    return iRow <= texts.Size() ? texts[iRow].str() : std::string("-");
  };
  table->setCurrentIndex(table->model()->index(0, 1));
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row, column;  // Qt's current cell after the key
  };
  // Each step starts where the last one ended. From (0, 1) Down gives (1, 1) and Tab (1, 2); the
  // second Tab leaves the last column and wraps to (2, 1), and Backtab wraps back to (1, 2).
  // Return keeps the column, going to (2, 2), and Up ends at (1, 2). Changing one step shifts the
  // expected cells after it.
  const Step steps[] = {
      {Qt::Key_Down, Qt::NoModifier, 1, 1},   {Qt::Key_Tab, Qt::NoModifier, 1, 2},
      {Qt::Key_Tab, Qt::NoModifier, 2, 1},    {Qt::Key_Backtab, Qt::ShiftModifier, 1, 2},
      {Qt::Key_Return, Qt::NoModifier, 2, 2}, {Qt::Key_Up, Qt::NoModifier, 1, 2},
  };
  for (const Step& step : steps) {
    QTest::keyClick(table, step.key, step.modifiers);
    ProcessQtEvents();
    EXPECT_EQ(table->currentIndex().row(), step.row) << step.key;
    EXPECT_EQ(table->currentIndex().column(), step.column) << step.key;
  }
  // The keys ended on Qt cell (1, 2), which is column 2, row 2 here. Its neighbour in column 1 is
  // kept to show that Delete clears the cell and not the row.
  const std::string before = value(1, 2);
  QTest::keyClick(table, Qt::Key_Delete);
  ProcessQtEvents();
  EXPECT_EQ(value(2, 2), "");
  EXPECT_EQ(value(1, 2), before);

  const QModelIndex cell = table->model()->index(3, 1);
  table->setCurrentIndex(cell);
  table->edit(cell);
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "7.25");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessQtEvents();
  EXPECT_EQ(value(1, 4), "7.25");
  // The value was stored in Qt row 3, table row 4, and the current cell then moved one row down in
  // the same column.
  EXPECT_EQ(table->currentIndex().row(), 4);
  EXPECT_EQ(table->currentIndex().column(), 1);

  QHeaderView* header = table->horizontalHeader();
  // The header's signal is emitted directly, with a point 4 pixels inside column 2, in place of a
  // real right-click.
  emit header->customContextMenuRequested(
      QPoint(header->sectionViewportPosition(2) + 4, header->height() / 2));
  QMenu* menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  // The label comes from the table's configuration, so the check holds whatever wording the menu
  // uses.
  EXPECT_TRUE(texts.contains(
      QString::fromStdString(view->GetConfiguration().GetMenuLabel("SortDescending").str())))
      << texts.join("|").toStdString();
  menu->close();

  // A right-click on a stored cell makes it current: the menu inserts rows too.
  const QPoint at = table->visualRect(table->model()->index(1, 1)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
  QApplication::sendEvent(table->viewport(), &event);
  menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  // The list still holds the header menu's entries; without clearing it, they would be searched
  // along with those of the cell menu.
  texts.clear();
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_TRUE(texts.contains(
      QString::fromStdString(view->GetConfiguration().GetMenuLabel("InsertRowAbove").str())))
      << texts.join("|").toStdString();
  menu->close();
}
