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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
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

const QString kExample = QString(QEL_SOURCE_DIR) + "/examples/static_case.json";
const QString kPressure = "StaticCase\\PressureLoad\\PressureValues";

struct Studio : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<QELFeaStudioWindow>(dir.filePath("settings.ini"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(window->OpenModel(kExample));
  }
  void TearDown() override {
    window.reset();
    ZORDlgDriver::Reset();
    ZORDialogEngine::Get().Reset();
    ProcessQtEvents();
  }
  template <class W = ZORVidWidget>
  W* Find(const char* iName) const {
    return dynamic_cast<W*>(window->GetPanelFrame()->FindCommand(iName));
  }
  // The line edit the user types a literal's value into.
  QLineEdit* LiteralEdit(const char* iName) const {
    auto* literal = Find<QELFeaVidLiteral>(iName);
    return literal ? qobject_cast<QLineEdit*>(window->GetBackend().GetPeer(literal)) : nullptr;
  }
  double Value(const QString& iPath, const char* iAttribute) const {
    ZORINveParm_var parm;
    window->GetModel()
        ->FindFeatureObject(ZORString(iPath.toStdString()))
        ->GetScalarParm(iAttribute, parm);
    return parm->GetValue();
  }
  QString WriteFile(const char* iName, const std::string& iText) {
    const QString path = dir.filePath(iName);
    std::ofstream(path.toStdString()) << iText;
    return path;
  }
  static void TypeInto(QLineEdit* iEdit, const char* iText) {
    QTest::mouseClick(iEdit, Qt::LeftButton);
    iEdit->selectAll();
    QTest::keyClick(iEdit, Qt::Key_Delete);
    QTest::keyClicks(iEdit, iText);
    QTest::keyClick(iEdit, Qt::Key_Return);
  }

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
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 300000.0);
  EXPECT_EQ(edit->text(), "0.3 MPa");
  EXPECT_EQ(window->GetStatusText(),
            "Value changed in PressureValuesFrame: PressureEditor = 0.3 MPa");

  // Text that does not read as a pressure is refused: nothing written, the value shown again.
  TypeInto(edit, "three bar");
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 300000.0);
  EXPECT_EQ(edit->text(), "0.3 MPa");
}

TEST_F(Studio, TheUnitsMenuChoosesTheSystemShownAndItIsRemembered) {
  EXPECT_EQ(window->GetUnitsText(), "Units: mm-N-MPa");
  ASSERT_TRUE(window->SelectFeature(kPressure));
  window->ChooseUnits("US");
  EXPECT_EQ(window->GetUnitsText(), "Units: US");
  QLineEdit* depth = LiteralEdit("DepthEditor");
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->text(), "0.47244094488189 in");
  TypeInto(depth, "1");  // a bare number is in the unit shown
  EXPECT_DOUBLE_EQ(Value(kPressure, "Depth"), 0.0254);
  QMenu* menu = window->findChild<QMenu*>("UnitsMenu");
  ASSERT_NE(menu, nullptr);
  QStringList checked;
  for (QAction* action : menu->actions())
    if (action->isChecked()) checked << action->text();
  EXPECT_EQ(checked, QStringList{"US"});
  {
    QELFeaStudioWindow again(dir.filePath("settings.ini"));
    ASSERT_TRUE(again.OpenModel(kExample));
    EXPECT_EQ(again.GetUnitsText(), "Units: US") << "remembered between runs";
  }
  window->ChooseUnits("");  // back to the model file's system
  EXPECT_EQ(window->GetUnitsText(), "Units: mm-N-MPa");
  EXPECT_EQ(LiteralEdit("DepthEditor")->text(), "25.4 mm");
  QELFeaStudioWindow third(dir.filePath("settings.ini"));
  ASSERT_TRUE(third.OpenModel(kExample));
  EXPECT_EQ(third.GetUnitsText(), "Units: mm-N-MPa");
}

TEST_F(Studio, TheTreeListsFeaturesAndAComponentWithoutProviderSaysSo) {
  QTreeWidget* tree = window->GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "StaticCase");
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
  ASSERT_NE(text.find(from), std::string::npos);
  text.replace(text.find(from), from.size(),
               R"("magnitude": "PRESSURE", "formula": true, "value": "0.25MPa")");
  setenv("QEL_KW_FORMULAS", "", 1);
  ASSERT_TRUE(window->OpenModel(WriteFile("formula.json", text)));
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_FALSE(LiteralEdit("RampTimeEditor")->isReadOnly());
  TypeInto(edit, "3 bar");
  EXPECT_DOUBLE_EQ(Value(kPressure, "Pressure"), 250000.0);
  EXPECT_EQ(edit->text(), "0.25 MPa");
  unsetenv("QEL_KW_FORMULAS");
}

TEST_F(Studio, ATwoPointMeasurementWithTheMouseWritesTheLength) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  QLineEdit* edit = LiteralEdit("DepthEditor");
  ASSERT_NE(edit, nullptr);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(edit, &event);
  QMenu* menu = window->GetBackend().GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Measure distance");
  menu->actions()[0]->trigger();
  menu->close();

  ZORVidQtViewerWidget* view = window->GetView();
  ZORVizViewer* viewer = view->GetViewer();
  const int shown = viewer->GetRepCount();  // the face names
  // Two points on the lid face's plate, [0, 100] x [0, 80] mm.
  double u1, v1, u2, v2;
  viewer->ModelToScreen({10, 10, 0}, u1, v1);
  viewer->ModelToScreen({70, 60, 0}, u2, v2);
  const QPoint first(static_cast<int>(std::lround(u1)), static_cast<int>(std::lround(v1)));
  const QPoint second(static_cast<int>(std::lround(u2)), static_cast<int>(std::lround(v2)));
  QTest::mouseClick(view, Qt::LeftButton, {}, first);
  QTest::mouseMove(view, second);
  EXPECT_EQ(viewer->GetRepCount(), shown + 1);  // the rubber band
  EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
  QTest::mouseClick(view, Qt::LeftButton, {}, second);
  ZOREventLoop::ProcessPendingEvents();

  const ZORMathPoint a = viewer->ScreenToModel(first.x(), first.y());
  const ZORMathPoint b = viewer->ScreenToModel(second.x(), second.y());
  const double expected = std::hypot(b.x - a.x, b.y - a.y) / 1000.0;  // millimetres to metres
  EXPECT_NEAR(Value(kPressure, "Depth"), expected, 1e-9);
  EXPECT_EQ(viewer->GetRepCount(), shown);
  EXPECT_EQ(ZORDialogEngine::Get().GetActiveCommand(), nullptr);
  EXPECT_EQ(edit->text().toStdString(), Find<QELFeaVidLiteral>("DepthEditor")->GetText().str());
}

TEST_F(Studio, AnUnreadableModelIsReportedAndTheModelShownStays) {
  const QString bad = WriteFile("bad.json", "{ \"model\": \"x\",\n  \"features\": [ 3 ] }\n");
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  EXPECT_FALSE(window->OpenModel(bad));
  const ZORDlgRecord& record = ZORDlgDriver::GetRecords().back();
  EXPECT_EQ(record.kind, "MessageBox");
  EXPECT_EQ(record.title, "Cannot open the model");
  EXPECT_EQ(record.icon, ZORDlgErrorIcon);
  EXPECT_NE(record.text.str().find("bad.json:2:"), std::string::npos) << record.text;
  EXPECT_EQ(window->GetModelPath(), QFileInfo(kExample).absoluteFilePath());
  EXPECT_TRUE(window->SelectFeature(kPressure));  // the model is still there
  EXPECT_NE(window->GetStatusText().indexOf("Cannot open the model"), -1);
}

TEST_F(Studio, SaveAsNeverReplacesAFileItCouldNotWriteAndRemembersRecentFiles) {
  ASSERT_TRUE(window->SelectFeature(kPressure));
  TypeInto(LiteralEdit("PressureEditor"), "2 bar");
  const QString kept = WriteFile("kept.json", "original");
  // A target that cannot be written: nothing changes, the model keeps its file.
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  EXPECT_FALSE(window->SaveModelAs(dir.filePath("missing/dir/model.json")));
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "Cannot save the model");
  EXPECT_EQ(window->GetModelPath(), QFileInfo(kExample).absoluteFilePath());

  // Save as through the File menu's dialog, over an existing file.
  ZORDlgDriver::QueuePath(ZORUnicodeString(kept.toStdString()));
  window->AskSaveAs();
  EXPECT_EQ(window->GetModelPath(), kept);
  std::string error;
  auto saved = ZORModel::Load(kept.toStdString(), error);
  ASSERT_NE(saved, nullptr) << error;
  ZORINveParm_var parm;
  saved->FindFeatureObject("StaticCase\\PressureLoad\\PressureValues")
      ->GetScalarParm("Pressure", parm);
  EXPECT_DOUBLE_EQ(parm->GetValue(), 200000.0);
  EXPECT_EQ(window->GetRecentFiles(), (QStringList{kept, QFileInfo(kExample).absoluteFilePath()}));

  // Recent files survive the window, newest first, each once.
  ZORDlgDriver::QueuePath(ZORUnicodeString(kExample.toStdString()));
  window->AskOpen();
  window.reset();
  QELFeaStudioWindow again(dir.filePath("settings.ini"));
  EXPECT_EQ(again.GetRecentFiles(), (QStringList{QFileInfo(kExample).absoluteFilePath(), kept}));
}

TEST_F(Studio, SwitchingTheRestraintsDataSwapsThePanel) {
  ASSERT_TRUE(window->SelectFeature("StaticCase\\FixedEdge\\Displacement"));
  ASSERT_NE(window->GetPanelFrame(), nullptr);
  auto* combo = qobject_cast<QComboBox*>(window->GetBackend().GetPeer(Find("ValuesCombo")));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Constant value");
  QPointer<QLineEdit> constant = LiteralEdit("DisplacementEditor");
  ASSERT_FALSE(constant.isNull());

  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Up);  // "Free": no data, no panel below
  EXPECT_EQ(combo->currentText(), "Free");
  EXPECT_EQ(Find("DisplacementEditor"), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(constant.isNull());
  // The switcher reports the change, then reloads its resources: the last notification shows.
  EXPECT_EQ(window->GetStatusText(), "Reload resources in DisplacementFrame: ValuesCombo = Free");

  QTest::keyClick(combo, Qt::Key_Down);  // back to a constant: a new panel with its editor
  EXPECT_EQ(combo->currentText(), "Constant value");
  QLineEdit* again = LiteralEdit("DisplacementEditor");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisibleTo(window.get()));
  TypeInto(again, "2 mm");
  ZORINveParm_var parm;
  window->GetModel()
      ->FindFeatureObject("StaticCase\\FixedEdge\\Displacement\\ConstantDisplacement")
      ->GetScalarParm("Displacement", parm);
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.002);
}

TEST_F(Studio, AWholeFeatureGetsAnEntityPanelWithItsSubComponents) {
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
  EXPECT_TRUE(window->GetPanelFrame()->IsAKindOf("QELFeaBasicEntityFrame"));
  QLineEdit* edit = LiteralEdit("PressureEditor");
  ASSERT_NE(edit, nullptr);
  TypeInto(edit, "2 kPa");
  EXPECT_DOUBLE_EQ(Value("Load\\LoadValues", "Pressure"), 2000.0);
  EXPECT_EQ(window->GetStatusText(), "Value changed in LoadValuesFrame: PressureEditor = 2000 Pa");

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
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "Temperature (degC)");
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), "100");
  auto* component = dynamic_cast<ZORBCTableComponent*>(
      window->GetModel()->FindFeatureObject(ZORString(path.toStdString())));
  ASSERT_NE(component, nullptr);
  auto temperatures = [component] {
    ZORListValZORUnicodeString texts;
    component->GetColumnValues(1, texts);
    QStringList shown;
    for (const auto& t : texts) shown << QString::fromStdString(t.str());
    return shown;
  };
  auto rightClick = [&](int iRow) -> QMenu* {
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
  ASSERT_GE(menu->actions().size(), 2);
  run(menu, 0);  // add: a copy of the clicked row below it
  EXPECT_EQ(temperatures(), (QStringList{"20", "100", "100", "200", "300"}));
  EXPECT_EQ(table->model()->index(2, 1).data().toString(), "100");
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
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "25");
  EXPECT_EQ(editor->text(), "25");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessQtEvents();  // the delegate commits on the next turn of the loop
  EXPECT_EQ(temperatures().value(0), "25");
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "25");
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
  for (QAction* action : menu->actions())
    if (action->text() == "XY plot") plotEntry = action;
  ASSERT_NE(plotEntry, nullptr) << Texts(*menu).join(", ").toStdString();
  plotEntry->trigger();
  menu->close();
  auto* shown = dynamic_cast<zorvidqt::PlotWindow*>(
      window->findChild<QWidget*>("PlotWindow", Qt::FindDirectChildrenOnly));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  const ZORPltLayout layout = shown->GetCanvas()->Layout();
  ASSERT_EQ(layout.charts.size(), 1u);
  EXPECT_EQ(layout.charts[0].curves[0].pointCount, 4);
  EXPECT_EQ(layout.charts[0].abscissa.title.rfind("Temperature", 0), 0u)
      << layout.charts[0].abscissa.title;

  const QString picture = dir.filePath("modulus.png");
  ZORDlgDriver::QueuePath(ZORUnicodeString(picture.toStdString()));
  shown->GetSaveAction()->trigger();
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(4), QByteArray("\x89PNG"));
  shown->close();  // the user closes the plot window
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->findChild<QWidget*>("PlotWindow", Qt::FindDirectChildrenOnly), nullptr);
}

// The older table frame shows its rows in a list: the same Qt table, the same cell actions.
TEST_F(Studio, TheOlderTableFramesListIsAQtTableWithTheSameCellActions) {
  setenv("QELFEA_OLD_TABLE", "", 1);
  const QString path = "StaticCase\\Steel\\ElasticProperties";
  const bool selected = window->SelectFeature(path);
  unsetenv("QELFEA_OLD_TABLE");
  ASSERT_TRUE(selected);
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
  EXPECT_EQ(texts[1].str(), "30");
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "30");
}
