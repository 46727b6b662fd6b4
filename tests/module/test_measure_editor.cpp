// The measure action and the length editor.
//
// Menu texts, starting the measurement from the context menu, the literal data, the
// "UseMeasureTool" property and the inner editor's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "QELFeaLengthEditor.h"
#include "QELFeaMeasureAction.h"
#include "QELFeaMeasureLengthCmd.h"
#include "QELFeaSibling.h"
#include "ZORCatalog.h"
#include "ZORDialog.h"
#include "ZORVid.h"
#include "ZORViz.h"

namespace {

// Its presence alone counts: the last test sets it to an empty text and the inner editor is still
// renamed.
constexpr const char* kEditorNameVariable = "QELFEA_EXSLITERAL_SETEDITORNAME";

// Gives each test a length parameter and a root grid for its editors. The catalogs, the dialog
// engine and the environment belong to the process, so they are put back on both sides of a test.
class MeasureEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No catalog file anywhere: only what a test defines in memory.
    _resources = std::filesystem::temp_directory_path() / "qelfea_measure_editor_no_catalogs";
    std::filesystem::create_directories(_resources);
    // Replaces any path set outside, so texts from an installed catalog can't reach the tests that
    // expect the defaults.
    setenv("QEL_RESOURCE_PATH", _resources.c_str(), 1);
    unsetenv(kEditorNameVariable);
    ZORCatalogStore::Reset();
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZORVidUser::Reset();
    QELFeaErrorManager::ClearRecords();
    _spParm = ZORParmDictionary::GetVolatileFactory().CreateParm("Length.1", "LENGTH");
    // The start value differs from the 0.05 measured later, so an editor that was never filled
    // would be noticed.
    ASSERT_TRUE(SUCCEEDED(_spParm->Valuate(0.25)));
    _spRoot = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
  }
  // The root grid goes first and takes its editors with it, before the engine and the catalogs
  // they may use are reset.
  void TearDown() override {
    _spRoot = NULL_var;
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZORVidUser::Reset();
    ZORCatalogStore::Reset();
    unsetenv(kEditorNameVariable);
    unsetenv("QEL_RESOURCE_PATH");
  }

  // The editor lives as long as the root grid, so a test may keep the raw pointer until TearDown.
  QELFeaLengthEditor* NewEditor(const char* iName = "LengthEditor") {
    return new QELFeaLengthEditor(_spRoot, iName);  // owned by the root grid
  }
  // Opens the menu just to read its entries and closes it again through Reset, so it can be called
  // several times in one test without running an entry.
  static ZORListValZORUnicodeString MenuOf(ZORVidWidget* iWidget) {
    ZORListValZORUnicodeString entries;
    ZORVidUser::OpenContextMenu(iWidget, &entries);
    ZORVidUser::Reset();
    return entries;
  }

  std::filesystem::path _resources;
  // Shared by the tests as the parameter to measure into. They compare pointers with it to show
  // that an action or editor holds this very object and not a copy.
  ZORINveParm_var _spParm;
  ZORVar<ZORVidLayGrid> _spRoot;
};

// The label and the icon are looked up separately, so a catalog that defines one of them still
// gets the default for the other.
TEST_F(MeasureEditorTest, ActionTextsComeFromTheCatalogWithDefaults) {
  struct Case {
    const char* label;  // null: not in the catalog
    const char* icon;
    const char* expectedText;
    const char* expectedIcon;
  };
  const Case cases[] = {
      {nullptr, nullptr, "Measure distance", "I_New_Measure"},
      {nullptr, "I_Custom_Measure", "Measure distance", "I_Custom_Measure"},
      {"Distance between two points", "I_Custom_Measure", "Distance between two points",
       "I_Custom_Measure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedText);
    // Drops what the round before defined. The cases need an empty catalog to show the defaults.
    ZORCatalogStore::Reset();
    if (c.label)
      ZORMsgCatalog::DefineMessage("QELFeaMeasureAction", "QELFeaMeasureAction.MenuItem.Label",
                                   c.label);
    if (c.icon)
      ZORRscCatalog::DefineResource("QELFeaMeasureAction", "QELFeaMeasureAction.MenuItem.IconName",
                                    c.icon);
    // With no object there is no model to ask, so the action falls back to the normal scale
    // checked below.
    ZORISpecObject_var spNoObject;
    auto spAction = QELFeaMeasureAction_var::Adopt(new QELFeaMeasureAction(_spParm, spNoObject));
    EXPECT_EQ(spAction->GetText(), c.expectedText);
    EXPECT_EQ(spAction->GetIconName(), c.expectedIcon);
    EXPECT_EQ(spAction->GetRecordName(), "Measure");
    EXPECT_EQ(spAction->GetScale(), ZORNveScaleNormal);
    EXPECT_STREQ(spAction->IsA(), "QELFeaMeasureAction");
    EXPECT_TRUE(spAction->IsAKindOf("ZORVidAction"));
  }
}

TEST_F(MeasureEditorTest, ActionUsesTheScaleOfTheObjectsModel) {
  std::shared_ptr<ZORFeatureCatalog> spModel = ZORFeatureCatalog::Create();
  // A value other than the normal scale, so the checks can tell the model's scale from the
  // fallback.
  spModel->SetScale(3);
  ZORISpecObject_var spFeature(spModel->CreateFeature("ZORFeature", "Feature.1").get());
  ASSERT_NE(spFeature, NULL_var);
  auto spAction = QELFeaMeasureAction_var::Adopt(new QELFeaMeasureAction(_spParm, spFeature));
  EXPECT_EQ(spAction->GetScale(), 3);
  EXPECT_EQ(spAction->GetParameter().get(), _spParm.get());

  // Run queues the start of the command; it becomes active when the events are processed. Looking
  // for it before that would find nothing.
  spAction->Run();
  ZOREventLoop::ProcessPendingEvents();
  auto* pCommand = dynamic_cast<QELFeaMeasureLengthCmd*>(ZORDialogEngine::Get().GetActiveCommand());
  ASSERT_NE(pCommand, nullptr);
  // The command takes both the scale and the parameter from the action.
  EXPECT_EQ(pCommand->GetScale(), 3);
  EXPECT_EQ(pCommand->GetParameter().get(), _spParm.get());
}

TEST_F(MeasureEditorTest, RunWithoutParameterStartsNothing) {
  ZORINveParm_var spNoParm;
  ZORISpecObject_var spNoObject;
  auto spAction = QELFeaMeasureAction_var::Adopt(new QELFeaMeasureAction(spNoParm, spNoObject));
  spAction->Run();
  // Checked before the events are processed, which shows that nothing was queued at all and not
  // merely that a queued start failed.
  EXPECT_EQ(ZOREventLoop::GetPendingCount(), 0);
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_EQ(ZORDialogEngine::Get().GetActiveCommand(), nullptr);
}

// The user opens the editor's menu, measures, and the editor shows the measured length.
TEST_F(MeasureEditorTest, MeasuringFromTheContextMenuFillsTheEditor) {
  auto spViewer = ZORVizViewer_var::Adopt(new ZORVizViewer());
  // The measure command picks in the current viewer, so one has to be set before the menu entry is
  // run.
  ZORViewer::SetCurrentViewer(spViewer);
  QELFeaLengthEditor* pEditor = NewEditor();
  ASSERT_EQ(pEditor->SetLiteralData(_spParm), S_OK);
  EXPECT_EQ(pEditor->GetNveParm(), _spParm.get());

  ASSERT_TRUE(ZORVidUser::OpenContextMenu(pEditor));
  ASSERT_TRUE(ZORVidUser::RunMenuEntry("Measure distance"));
  // The menu entry only queues the command, as Run does, so the events must be processed before
  // the picks.
  ZOREventLoop::ProcessPendingEvents();
  ASSERT_NE(dynamic_cast<QELFeaMeasureLengthCmd*>(ZORDialogEngine::Get().GetActiveCommand()),
            nullptr);
  ZORVizDriver::PickAt(*spViewer, {0, 0, 0});
  // The mouse is moved to the second point before it is picked, as a user would do it.
  ZORVizDriver::MoveMouseTo(*spViewer, {30, 40, 0});
  ZORVizDriver::PickAt(*spViewer, {30, 40, 0});
  ZOREventLoop::ProcessPendingEvents();

  // The points lie 50 apart (30, 40, 50) in millimetres, and the parameter holds metres, hence
  // 0.05.
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.05);
  EXPECT_DOUBLE_EQ(pEditor->GetValue(), 0.05);
  // The second pick ends the command without any further input.
  EXPECT_EQ(ZORDialogEngine::Get().GetActiveCommand(), nullptr);
  // The current viewer is a global setting, so it is cleared before the local handle goes away.
  ZORViewer::SetCurrentViewer(nullptr);
}

// The calls add up: a second one does not replace the entry of the first, so a caller that sets
// the data again gets a longer menu.
TEST_F(MeasureEditorTest, EachSetLiteralDataAppendsOneMenuEntry) {
  QELFeaLengthEditor* pEditor = NewEditor();
  EXPECT_FALSE(pEditor->GetUseMeasureTool());
  EXPECT_EQ(pEditor->GetMeasureAction(), nullptr);
  // A new editor has no measure entry; it comes with the data.
  EXPECT_EQ(MenuOf(pEditor).Size(), 0);

  ASSERT_EQ(pEditor->SetLiteralData(_spParm), S_OK);
  // Setting the data is enough to switch the flag on, without touching the property.
  EXPECT_TRUE(pEditor->GetUseMeasureTool());
  ASSERT_NE(pEditor->GetMeasureAction(), nullptr);
  EXPECT_EQ(pEditor->GetMeasureAction()->GetParameter().get(), _spParm.get());
  EXPECT_EQ(MenuOf(pEditor), (ZORListValZORUnicodeString{"Measure distance"}));

  // Without a parameter the literal's own one is measured into.
  ZORINveParm_var spNoParm;
  // A null parameter is accepted because the editor already has one. The action gets that
  // parameter, and the menu still grows by an entry.
  ASSERT_EQ(pEditor->SetLiteralData(spNoParm), S_OK);
  EXPECT_EQ(pEditor->GetNveParm(), _spParm.get());
  EXPECT_EQ(pEditor->GetMeasureAction()->GetParameter().get(), _spParm.get());
  EXPECT_EQ(MenuOf(pEditor).Size(), 2);

  // A parameter the literal refuses attaches nothing.
  ZORINveParm_var spText = ZORParmDictionary::GetVolatileFactory().CreateString("Text", "abc");
  // A text can't be shown as a length. The refusal must come before anything is attached, so the
  // menu and the old parameter stay as they were.
  EXPECT_TRUE(FAILED(pEditor->SetLiteralData(spText)));
  EXPECT_EQ(MenuOf(pEditor).Size(), 2);
  EXPECT_EQ(pEditor->GetNveParm(), _spParm.get());
}

TEST_F(MeasureEditorTest, DestroyedEditorReleasesItsAction) {
  QELFeaLengthEditor* pEditor = NewEditor();
  ASSERT_EQ(pEditor->SetLiteralData(_spParm), S_OK);
  // A weak reference, which does not keep the action alive. It empties when the last real owner
  // lets go, so the check below shows that the editor's menu and the editor leave no reference
  // behind.
  ZORBaseUnknown_WR action(pEditor->GetMeasureAction());
  ZORCommandDeletion(pEditor);
  EXPECT_TRUE(action.IsEmpty());
}

// The property panel sees the editor through its property meta-class only.
TEST_F(MeasureEditorTest, UseMeasureToolPropertyByName) {
  // The class is reached by the name of its builder, so that name must stay as it is.
  ZORVidPropertyMetaClass_var spMeta =
      ZORVidBuildPropertyMetaClass("QELFeaLengthEditorSYPMetaClassBuilder");
  ASSERT_NE(spMeta, NULL_var);
  EXPECT_EQ(spMeta->GetClassName(), "QELFeaLengthEditor");
  EXPECT_EQ(spMeta->GetBaseClassName(), "QELExsVidLiteral");
  ASSERT_EQ(spMeta->GetPropertyCount(), 1);
  const ZORVidProperty* pProperty = spMeta->FindProperty("UseMeasureTool");
  ASSERT_NE(pProperty, nullptr);
  EXPECT_EQ(pProperty->valueType, "int");
  // The value is an integer that is presented as a yes/no choice, which is why the checks below
  // use 0 and 1.
  EXPECT_EQ(pProperty->presentation, "bool");

  // This editor has no father, unlike those of NewEditor, so the handle keeps it alive.
  auto spEditor = ZORBaseUnknown_var::Adopt(spMeta->CreateInstance());
  auto* pEditor = ZORCast<QELFeaLengthEditor>(spEditor.get());
  ASSERT_NE(pEditor, nullptr);
  // No parameter yet, which is the state that switching the property on has to deal with.
  EXPECT_EQ(pEditor->GetNveParm(), nullptr);

  ZORVidPropertyValue value;
  ASSERT_EQ(spMeta->GetPropertyValue(pEditor, "UseMeasureTool", value), S_OK);
  EXPECT_EQ(value, ZORVidPropertyValue(0));

  // Switched off: nothing happens.
  ASSERT_EQ(spMeta->SetPropertyValue(pEditor, "UseMeasureTool", 0), S_OK);
  EXPECT_EQ(MenuOf(pEditor).Size(), 0);

  // Switched on without a parameter: the literal gets a length parameter and the entry.
  ASSERT_EQ(spMeta->SetPropertyValue(pEditor, "UseMeasureTool", 1), S_OK);
  ASSERT_NE(pEditor->GetNveParm(), nullptr);
  EXPECT_EQ(pEditor->GetMagnitudeName(), "LENGTH");
  // The action measures into the parameter that was just made for the literal, so a measured
  // length shows in this editor.
  EXPECT_EQ(pEditor->GetMeasureAction()->GetParameter().get(), pEditor->GetNveParm());
  EXPECT_EQ(MenuOf(pEditor), (ZORListValZORUnicodeString{"Measure distance"}));
  ASSERT_EQ(spMeta->GetPropertyValue(pEditor, "UseMeasureTool", value), S_OK);
  EXPECT_EQ(value, ZORVidPropertyValue(1));

  // On again adds no second entry; off keeps the entry and the flag.
  ASSERT_EQ(spMeta->SetPropertyValue(pEditor, "UseMeasureTool", 1), S_OK);
  // Switching off succeeds but changes nothing, so the result alone does not tell that the tool is
  // gone.
  ASSERT_EQ(spMeta->SetPropertyValue(pEditor, "UseMeasureTool", 0), S_OK);
  EXPECT_EQ(MenuOf(pEditor).Size(), 1);
  EXPECT_TRUE(pEditor->GetUseMeasureTool());

  // Wrong values, names and objects are refused.
  EXPECT_EQ(spMeta->SetPropertyValue(pEditor, "UseMeasureTool", ZORUnicodeString("yes")),
            E_INVALIDARG);
  EXPECT_EQ(spMeta->SetPropertyValue(pEditor, "NoSuchProperty", 1), E_INVALIDARG);
  // An object of the base class: it is a literal, but it lacks the property, so both reading and
  // writing must refuse it.
  auto spOther = ZORBaseUnknown_var::Adopt(new QELExsVidLiteral());
  EXPECT_EQ(spMeta->GetPropertyValue(spOther, "UseMeasureTool", value), E_INVALIDARG);
  EXPECT_EQ(spMeta->SetPropertyValue(spOther, "UseMeasureTool", 1), E_INVALIDARG);
}

TEST_F(MeasureEditorTest, EnvironmentVariableRenamesTheInnerLineEditor) {
  // The unset round comes first and shows the unchanged name that the set round is compared
  // against.
  for (bool set : {false, true}) {
    SCOPED_TRACE(set ? "set" : "not set");
    if (set)
      setenv(kEditorNameVariable, "", 1);  // any value, even empty
    else
      unsetenv(kEditorNameVariable);
    // Both editors stay under the same root until TearDown, so each gets its own name.
    QELFeaLengthEditor* pEditor = NewEditor(set ? "On" : "Off");
    // Taken before the data is set, since that call does the renaming.
    const ZORString before = pEditor->GetLineEditor()->GetName();
    ASSERT_EQ(pEditor->SetLiteralData(_spParm), S_OK);
    EXPECT_EQ(pEditor->GetLineEditor()->GetName(), set ? ZORString("Editor") : before);
  }
  // Neither round may leave an error record, so a variable that is not set counts as a normal
  // case.
  EXPECT_TRUE(QELFeaErrorManager::GetRecords().empty());
}

}  // namespace
