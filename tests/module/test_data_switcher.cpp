// The data switcher: its frame, its command and the two providers.
//
// The frame's visibility rules, layouts, choice changes, read-only rows and relays; the command's
// graph, focus, rewiring and selection; the two providers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QELEFeaBCDataSwitcherFrameOnlyUIAdp.h"
#include "QELEFeaBCDataSwitcherUI.h"
#include "QELEFeaUIProviderAdaptor.h"
#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaBaseEditCommand.h"
#include "QELFeaTestNotifications.h"
#include "QELFeaUINotification.h"
#include "ZORCatalog.h"
#include "ZORDialog.h"
#include "ZORModel.h"

namespace {

using Strings = ZORListValZORString;

// A sub-command of a test data frame, with an edit frame of its own.
class SubCmd : public QELFeaBaseEditCommand {
  ZOR_DECLARE_CLASS(SubCmd)
 public:
  SubCmd(ZORCommand* iFather, const ZORString& iName)
      : QELFeaBaseEditCommand(iName, 0, ZORCommandModeShared) {
    // The base constructor is given no parent here, so the father is set separately, before the
    // field is built under this command.
    SetFather(iFather);
    field = new QELFeaBaseEditFrame(this, iName + "Field");
    SetEditFrame(field);
  }
  // The command tests send focus notifications from this frame, as if the user had entered the
  // sub-command's field.
  QELFeaBaseEditFrame* field;
};

// A data frame holding "Count" sub-commands of its data object.
class CmdDataFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(CmdDataFrame)
 public:
  // Sub-commands are numbered from 1: a frame "TwoFrame" with a count of 2 holds "TwoFrameSub1"
  // and "TwoFrameSub2". Appending them as attribute state commands is what lets the switcher's
  // command find them and wire one agent for each.
  CmdDataFrame(ZORCommand* iFather, const ZORString& iName, int iCount)
      : QELFeaBaseEditFrame(iFather, iName) {
    for (int i = 1; i <= iCount; ++i) {
      auto* command = new SubCmd(this, iName + "Sub" + std::to_string(i));
      AppendAttributeStateCommand(command);
    }
  }
  // The list is emptied and the call succeeds, so the frame counts as having no attributes of its
  // own and contributes nothing but its sub-commands.
  HRESULT GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const override {
    oAttrNames.RemoveAll();
    return S_OK;
  }
};

class CmdDataUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(CmdDataUI)
 public:
  using QELEFeaUIProviderAdaptor::GetFrame;
  // The visible and excluded lists are ignored: the frame depends on the data object's "Count"
  // alone, which the startups "One" and "Two" set to 1 and 2. The new frame becomes a child of
  // iFather.
  HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName, const ZORListValZORString&,
                   const ZORListValZORString&, ZORVidLayGrid*& oFrame) override {
    int count = 0;
    QELFeaObjectAccess(GetExtendedObject()).GetInteger("Count", count);
    oFrame = new CmdDataFrame(iFather, iName, count);
    return S_OK;
  }
};

// Exposes the frame's protected parts and lets a test add a name that is no choice.
class TestSwitcherFrame : public QELFeaBCDataSwitcherFrame {
  ZOR_DECLARE_CLASS(TestSwitcherFrame)
 public:
  using QELFeaBCDataSwitcherFrame::ClearCallbackData;
  using QELFeaBCDataSwitcherFrame::GetWidgetFromMap;
  using QELFeaBCDataSwitcherFrame::QELFeaBCDataSwitcherFrame;
  using QELFeaBCDataSwitcherFrame::UpdateSwitcherContents;
  // The extra name goes into position 1, ahead of the real ones, and the base's result is passed
  // on. The frame then knows a name that its enumeration does not contain.
  HRESULT GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const override {
    HRESULT rc = QELFeaBCDataSwitcherFrame::GetOrderedListOfAllAttributes(oAttrNames);
    if (!extra.IsEmpty()) oAttrNames.InsertAt(1, extra);
    return rc;
  }
  // Left empty, the list stays as the base gives it. It has to be set before BuildWidgets, as
  // Build does.
  ZORString extra;
};

}  // namespace

// These lines pair with the ZOR_DECLARE_CLASS lines above; the second argument must stay the
// direct base of the class.
ZOR_IMPLEMENT_CLASS(SubCmd, QELFeaBaseEditCommand)
ZOR_IMPLEMENT_CLASS(CmdDataFrame, QELFeaBaseEditFrame)
ZOR_IMPLEMENT_CLASS(CmdDataUI, QELEFeaUIProviderAdaptor)
ZOR_IMPLEMENT_CLASS(TestSwitcherFrame, QELFeaBCDataSwitcherFrame)

namespace {

// A restraint whose switcher "Disp" chooses Free (no data), Constant, Table and Tabulated (the
// last two share a startup), with Constant active.
struct SwitcherTest : ::testing::Test {
  // Declare replaces the model, so a test that declares again first deletes the frame or command
  // built on the old one. At the end TearDown removes the commands before this member is
  // destroyed.
  std::unique_ptr<ZORModel> model;
  // Parent of the frames and commands under test. Their notifications climb up to it, where the
  // recorder set in SetUp collects them.
  ZORCommand* top = new ZORCommand(nullptr, "top");
  TestSwitcherFrame* frame = nullptr;
  // The recorder's callback on top holds a reference to this vector; TearDown deletes top while
  // the vector still exists.
  std::vector<Received> received;

  static void SetUpTestSuite() {
    // Data objects of type "CmdData" get their frame from CmdDataUI, while those of type "Vals"
    // are shown by the ordinary line editors. The derived command fixture inherits this function,
    // so it runs for that suite too.
    ZORExtensionRegistry::Register("CmdData", QELIFeaUIProvider::ClassIID(),
                                   CmdDataUI::MetaObject(), [] { return new CmdDataUI; });
  }
  // Error records, catalogs and dialog engine are shared by the whole process, so they are emptied
  // first. The label text is defined after the catalog reset, which would otherwise wipe it.
  void SetUp() override {
    QELFeaErrorManager::ClearRecords();
    ZORCatalogStore::Reset();
    ZORDialogEngine::Get().Reset();
    ZORMsgCatalog::DefineMessage("LoadNLS", "Disp.Values.Label", "Displacement");
    RecordUINotifications(top, received);
  }
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCommandDeletion(top);
    // Replaced data frames are destroyed by the event loop, not at once, so pending events are run
    // after the deletion, and again after the engine's reset for whatever that leaves queued.
    ZOREventLoop::ProcessPendingEvents();
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
  }

  // The startups run parallel to the enumeration: stored value 1 is Free, 2 Constant, 3 Table and
  // 4 Tabulated. An empty startup means a choice without data. By default Constant (2) is stored
  // and its data object comes from "Const".
  void Declare(std::vector<std::string> iStartups = {"", "Const", "Table", "Table"},
               const char* iActive = "Constant", const char* iEntityType = "Restraint",
               const char* iEntityStartup = nullptr) {
    ZORModelBuilder b;
    b.Type("Restraint").Type("QELFeaSimulationTask").Type("Vals", "ZORSimBCValues");
    b.Type("CmdData", "ZORSimBCValues").Type("Switch", "ZORSimBCDataSwitcher");
    b.Enumeration("Def", {{"Free", "Free"},
                          {"Constant", "Constant value"},
                          {"Table", "Time table"},
                          {"Tabulated", "Tabulated"}});
    // The length starts at 0.001, that is 1 mm, so a test that types "2mm" can tell a written
    // value from the initial one.
    b.Startup("Vals", "Const").Integer("UpgradeVersion", 1).Double("D", "LENGTH", 0.001);
    b.Startup("Vals", "Table").Integer("UpgradeVersion", 1).Double("T", "TIME", 1.0);
    b.Startup("CmdData", "One").Integer("UpgradeVersion", 1).Integer("Count", 1);
    b.Startup("CmdData", "Two").Integer("UpgradeVersion", 1).Integer("Count", 2);
    b.Startup("Switch", "DispStartup")
        .Enum("Values", "Def", iActive)
        .Strings("Startups", iStartups)
        .Empty("Data");
    // The entity's startup has to be declared before the feature below refers to it by name.
    if (iEntityStartup) b.Startup(iEntityType, iEntityStartup);
    auto edge = b.Feature(iEntityType, "Edge");
    if (iEntityStartup) edge.Startup(iEntityStartup);
    edge.Entity()
        .ResourceFile("LoadNLS")
        .Component("Values", "Switch", "Disp")
        .Startup("DispStartup")
        .Enum("Values", "Def", iActive)
        .Strings("Startups", iStartups)
        .Empty("Data");
    model = b.Build();
  }
  // The component is looked up by path on each call, so after another Declare the caller gets the
  // one in the new model.
  ZORISamBasicComponent_var Component() {
    return ZORISamBasicComponent_var(model->FindFeature("Edge\\Disp"));
  }
  // Extra name, visible list and exclusions are all set before BuildWidgets, which works from
  // them. An earlier frame is not deleted here, only its pointer is overwritten, so tests that
  // build twice delete it themselves.
  HRESULT Build(Strings iVisible = {}, Strings iExcluded = {}, const char* iExtra = "") {
    frame = new TestSwitcherFrame(Component(), top, "DispFrame");
    frame->extra = iExtra;
    frame->SetVisibleAttributes(iVisible);
    frame->SetExcludedAttributes(iExcluded);
    return frame->BuildWidgets();
  }
  // Reads the value stored in the component, not the combo's selection, so a test sees what was
  // really written. Values start at 1, and 0 is no choice.
  int Choice() {
    int value = 0;
    Component()->GetIntegerValue(value, "Values");
    return value;
  }
  // Without a combo the result is empty. Otherwise the texts are joined in line order, as in
  // "Constant value|Free".
  std::string Lines() {
    std::string s;
    if (QELFeaVidComboBox* combo = frame->GetValuesCombo())
      for (int i = 0; i < combo->GetLineCount(); ++i)
        s += (i ? "|" : "") + combo->GetLineText(i).str();
    return s;
  }
  // A data frame is named after its startup, so "Const" shows as "ConstFrame"; "-" stands for no
  // data frame.
  ZORString DataName() {
    ZORVidLayGrid* data = frame->GetDataFrame();
    return data ? data->GetName() : ZORString("-");
  }
};

// Each row: visible, excluded, startups, active choice; then the combo's lines (empty: no
// combo), whether a container is built and which data frame shows.
TEST_F(SwitcherTest, VisibilityFollowsTheVisibleListAndTheStartups) {
  // Constant is the stored choice in every row. Excluding Values\Free and Values\Table from the
  // four choices leaves "Constant value|Tabulated". With {"Constant", "Free"} the lines keep the
  // order of the visible list, not of the enumeration. A single choice needs no combo but still
  // shows its data.
  struct Row {
    const char* what;
    Strings visible, excluded;
    std::vector<std::string> startups;
    const char* lines;
    bool container;
    const char* data;
  } rows[] = {
      {"every choice",
       {},
       {},
       {"", "Const", "Table", "Table"},
       "Free|Constant value|Time table|Tabulated",
       true,
       "ConstFrame"},
      {"no startups",
       {},
       {},
       {"", "", "", ""},
       "Free|Constant value|Time table|Tabulated",
       false,
       "-"},
      {"the combo alone",
       {"Values"},
       {},
       {"", "Const", "Table", "Table"},
       "Free|Constant value|Time table|Tabulated",
       false,
       "-"},
      {"excluded sub-paths of Values",
       {"Values"},
       {"Values\\Free", "Values\\Table"},
       {"", "Const", "Table", "Table"},
       "Constant value|Tabulated",
       false,
       "-"},
      {"an exclusion alone",
       {},
       {"Values\\Free"},
       {"", "Const", "Table", "Table"},
       "Constant value|Time table|Tabulated",
       false,
       "-"},
      {"two choices",
       {"Constant", "Free"},
       {},
       {"", "Const", "Table", "Table"},
       "Constant value|Free",
       true,
       "ConstFrame"},
      {"one choice", {"Constant"}, {}, {"", "Const", "Table", "Table"}, "", true, "ConstFrame"},
  };
  for (const Row& row : rows) {
    Declare(row.startups);
    ASSERT_EQ(S_OK, Build(row.visible, row.excluded)) << row.what;
    EXPECT_EQ(row.lines, Lines()) << row.what;
    EXPECT_EQ(row.container, frame->GetContainerFrame() != nullptr) << row.what;
    EXPECT_EQ(row.data, DataName().str()) << row.what;
    // The frame goes before the next Declare replaces the model it edits, and the event loop then
    // finishes any destruction still waiting.
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(SwitcherTest, OneVisibleChoiceIsSwitchedToAndShowsTheComboOnlyWhenHidingIsRefused) {
  Declare();
  ASSERT_EQ(S_OK, Build({"Table"}));
  // Constant (2) was stored, but only Table is visible, so building the frame itself writes 3.
  EXPECT_EQ(3, Choice());
  EXPECT_EQ(nullptr, frame->GetValuesCombo());
  EXPECT_EQ("TableFrame", DataName().str());
  ZORCommandDeletion(frame);

  Declare();
  // The key joins the component's name, the attribute and the choice. The value "0" refuses to
  // hide the combo, which then appears with its single line.
  ZORMsgCatalog::DefineMessage("LoadNLS", "Disp.Values.AllowHide.Constant", "0");
  ASSERT_EQ(S_OK, Build({"Constant"}));
  EXPECT_EQ("Constant value", Lines());
  EXPECT_EQ(2, Choice());
}

TEST_F(SwitcherTest, AChoiceWithoutDataHidesTheContainerAndTheComboLabelFollowsItsText) {
  Declare({"", "Const", "Table", "Table"}, "Free");
  ASSERT_EQ(S_OK, Build());
  // The container is built because other choices have data, but it stays hidden while Free is
  // active. When no choice has a startup, it is not built at all.
  EXPECT_FALSE(frame->GetContainerFrame()->GetVisibleFlag());
  EXPECT_EQ("-", DataName().str());
  EXPECT_EQ("Displacement", frame->GetValuesLabel()->GetTitle().str());
  EXPECT_TRUE(frame->GetValuesLabel()->GetVisibleFlag());
  ZORCommandDeletion(frame);

  // The reset removes the "Displacement" text defined in SetUp. Without a text the label must be
  // hidden and must also give up its place in the layout.
  ZORCatalogStore::Reset();
  ASSERT_EQ(S_OK, Build());
  EXPECT_FALSE(frame->GetValuesLabel()->GetVisibleFlag());
  EXPECT_FALSE(frame->GetValuesLabel()->GetLayoutWhenUnvisibleFlag());
}

TEST_F(SwitcherTest, AnActiveChoiceTheComboDoesNotListSelectsNoLineAndShowsNoData) {
  Declare({"", "Const", "Table", "Table"}, "Table");
  ASSERT_EQ(S_OK, Build({"Constant", "Free"}));
  // Table is stored but not listed, so the combo has no line to select. Unlike the case of one
  // visible choice, building must not write another value: 3 stays stored.
  EXPECT_EQ(-1, frame->GetValuesCombo()->GetSelect());
  EXPECT_EQ("-", DataName().str());
  EXPECT_FALSE(frame->GetContainerFrame()->GetVisibleFlag());
  EXPECT_EQ(3, Choice());
  // Choosing a listed line goes on as usual.
  ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), 0));
  EXPECT_EQ(2, Choice());
  EXPECT_EQ("ConstFrame", DataName().str());
}

TEST_F(SwitcherTest, AStartupAliasNamesTheOneChoiceThatUsesItOnly) {
  Declare();
  // "ConstInst" stands for Constant; "TableInst" is shared by two choices and names nothing.
  ASSERT_EQ(S_OK, Build({"ConstInst"}));
  // The alias is the startup's name followed by "Inst"; the frame reports the choice's own name
  // for it.
  EXPECT_EQ((Strings{"Constant"}), frame->GetShownChoices());
  ZORCommandDeletion(frame);
  // Table and Tabulated share the startup "Table", so the alias is ambiguous and dropped, leaving
  // Free as the one choice shown.
  ASSERT_EQ(S_OK, Build({"TableInst", "Free"}));
  EXPECT_EQ((Strings{"Free"}), frame->GetShownChoices());
  ZORCommandDeletion(frame);
  // Three choices of one startup: still no alias.
  Declare({"", "Table", "Table", "Table"}, "Table");
  // Three users of one startup guard against a check that merely pairs duplicates off: the third
  // must not bring the alias back.
  ASSERT_EQ(S_OK, Build({"TableInst", "Free"}));
  EXPECT_EQ((Strings{"Free"}), frame->GetShownChoices());
}

TEST_F(SwitcherTest, AVisibleNameThatIsNoChoiceIsSkippedAndRecorded) {
  Declare();
  // "Bogus" is passed as the extra name as well, so the frame lists it among its attributes and
  // the name is stopped by the enumeration, not earlier.
  ASSERT_EQ(S_OK, Build({"Bogus", "Constant", "Table"}, {}, "Bogus"));
  EXPECT_EQ((Strings{"Constant", "Table"}), frame->GetShownChoices());
  EXPECT_EQ("Constant value|Time table", Lines());
  // Any record that mentions the enumeration will do. SetUp cleared the records, so it must stem
  // from this test.
  bool recorded = false;
  for (const QELFeaErrorRecord& r : QELFeaErrorManager::GetRecords())
    recorded = recorded || r.text.find("enumeration") != std::string::npos;
  EXPECT_TRUE(recorded);
  // Out-of-range lines are refused, never read.
  EXPECT_EQ(E_FAIL, frame->UpdateSwitcherContents(2));
  EXPECT_EQ(E_FAIL, frame->UpdateSwitcherContents(-1));
  EXPECT_EQ(S_OK, frame->ClearCallbackData(99));
}

TEST_F(SwitcherTest, TheLayoutComesFromTheResourceCatalog) {
  // With a horizontal layout the container goes to column 2 and that column takes the spare width.
  // Otherwise it starts in column 0 and column 1 takes the weight. The null row defines no
  // resource and must come out like "no".
  struct Row {
    const char* value;
    ZORVidLayGridConstraints cell;
    int weighted, unweighted;
  } rows[] = {{"T", {2, 0, 1, 1, 1, 1, 1, 1}, 2, 1},
              {"TRUE", {2, 0, 1, 1, 1, 1, 1, 1}, 2, 1},
              {"no", {0, 1, 2, 1, 1, 1, 1, 1}, 1, 2},
              {nullptr, {0, 1, 2, 1, 1, 1, 1, 1}, 1, 2}};
  for (const Row& row : rows) {
    // The catalog is emptied for each row, or the value of the row before would still answer in
    // the row without one.
    ZORCatalogStore::Reset();
    if (row.value)
      ZORRscCatalog::DefineResource("LoadRSC", "DispStartup.HorizontalLayout", row.value);
    Declare();
    ASSERT_EQ(S_OK, Build());
    ZORVidLayGridConstraints cell;
    ASSERT_TRUE(frame->GetConstraints(frame->GetContainerFrame(), cell));
    EXPECT_EQ(row.cell, cell) << (row.value ? row.value : "none");
    EXPECT_FLOAT_EQ(1.0f, frame->GetColumnWeight(row.weighted));
    EXPECT_FLOAT_EQ(0.0f, frame->GetColumnWeight(row.unweighted));
    ZORCommandDeletion(frame);
  }
}

TEST_F(SwitcherTest, TheEntitysKeyForTheLayoutComesBeforeTheComponentsOwn) {
  // The two keys contradict each other on purpose: the entity's "T" puts the container in column
  // 2, while the component's own "no" would give column 0.
  ZORRscCatalog::DefineResource("LoadRSC", "EdgeStartup.DispStartup.HorizontalLayout", "T");
  ZORRscCatalog::DefineResource("LoadRSC", "DispStartup.HorizontalLayout", "no");
  Declare({"", "Const", "Table", "Table"}, "Constant", "Restraint", "EdgeStartup");
  ASSERT_EQ(S_OK, Build());
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(frame->GetContainerFrame(), cell));
  EXPECT_EQ(2, cell.column);
}

TEST_F(SwitcherTest, ChoosingALineWritesReplacesTheDataAndNotifiesReselectingDoesNothing) {
  Declare();
  ASSERT_EQ(S_OK, Build());
  ZORVidLayGrid* constant = frame->GetDataFrame();
  ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), 2));
  EXPECT_EQ(3, Choice());
  EXPECT_EQ("TableFrame", DataName().str());
  // The old data frame can still be read here because it is only hidden; it is destroyed when the
  // event loop runs, so this check must come before ProcessPendingEvents.
  EXPECT_FALSE(constant->GetVisibleFlag());
  ASSERT_EQ(2u, received.size());
  // The order matters: the value change is announced first, then the reload of resources.
  EXPECT_EQ("QELFeaUIValueChangedNotification", received[0].kind);
  EXPECT_EQ("QELFeaUIReloadResourcesNotification", received[1].kind);
  EXPECT_EQ("ValuesCombo", received[0].widget);
  EXPECT_EQ("DispFrame", received[0].frame);
  ZOREventLoop::ProcessPendingEvents();

  received.clear();
  ZORVidLayGrid* table = frame->GetDataFrame();
  ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), 2));
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(table, frame->GetDataFrame());

  // A choice without data hides the container.
  ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), 0));
  EXPECT_EQ("-", DataName().str());
  EXPECT_FALSE(frame->GetContainerFrame()->GetVisibleFlag());
}

// The frame holds the combo's callback and those of the data frame shown, nothing of the data
// frames shown before (their callbacks would wait for a sender that no longer exists, and
// fire for a later frame that took its address); clearing a row removes its callbacks, a row
// outside the table is ignored.
TEST_F(SwitcherTest, TheCallbacksFollowTheDataFrameShownAndGoWithTheirRows) {
  Declare();
  ASSERT_EQ(S_OK, Build());
  // Each step: the line chosen; the callbacks held then (the data frame's three, and the
  // combo's one).
  const struct {
    int line;
    int callbacks;
  } steps[] = {{2, 4}, {0, 1}, {3, 4}, {1, 4}, {1, 4}, {0, 1}};
  EXPECT_EQ(4, frame->GetCallbackCount());
  for (const auto& step : steps) {
    ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), step.line)) << step.line;
    // The replaced data frame has to be really gone before counting, so that callbacks still held
    // for it would show up in the total.
    ZOREventLoop::ProcessPendingEvents();
    EXPECT_EQ(step.callbacks, frame->GetCallbackCount()) << step.line;
  }
  // The last step left Free active, so a choice with data is selected again to have both kinds of
  // callbacks: three for the data frame and one for the combo.
  ASSERT_TRUE(ZORVidUser::SelectLine(frame->GetValuesCombo(), 1));
  EXPECT_EQ(S_OK, frame->ClearCallbackData(9));
  EXPECT_EQ(4, frame->GetCallbackCount());
  // Row 2 takes the data frame's three callbacks with it, 4 to 1, and row -1 below takes the
  // combo's, 1 to 0.
  EXPECT_EQ(S_OK, frame->ClearCallbackData(2));
  EXPECT_EQ(1, frame->GetCallbackCount());
  EXPECT_EQ(S_OK, frame->ClearCallbackData(-1));
  EXPECT_EQ(0, frame->GetCallbackCount());
}

// Each row leaves the Constant data frame behind in its own way; once the event loop has
// destroyed it, the widget map must not hold it and the read-only walk must not reach it.
TEST_F(SwitcherTest, AReplacedDataFrameLeavesTheWidgetMapBeforeItIsDestroyed) {
  struct Row {
    const char* what;
    Strings visible;
    // The fixture is passed in because the rows are built before the frame they act on exists.
    std::function<void(SwitcherTest&)> leave;
  } rows[] = {
      {"a line without data chosen",
       {},
       [](SwitcherTest& t) { ZORVidUser::SelectLine(t.frame->GetValuesCombo(), 0); }},
      {"the stored choice set to one without data",
       {},
       [](SwitcherTest& t) {
         t.Component()->SetIntegerValue(1, "Values");
         t.frame->UpdateFrame({});
       }},
      {"the stored choice set to one the combo does not list",
       {"Constant", "Free"},
       [](SwitcherTest& t) {
         // Value 3 is Table, which the visible list of this row leaves out. Writing to the
         // component does not touch the panel, so UpdateFrame has to notice the change.
         t.Component()->SetIntegerValue(3, "Values");
         t.frame->UpdateFrame({});
       }},
  };
  for (const Row& row : rows) {
    Declare();
    ASSERT_EQ(S_OK, Build(row.visible)) << row.what;
    ZORVidLayGrid* old = frame->GetDataFrame();
    ASSERT_NE(nullptr, old) << row.what;
    // This weak reference tells when the frame is destroyed. The plain pointer beside it may be
    // used only until the event loop runs below.
    ZORBaseUnknown_WR oldAlive(old);
    row.leave(*this);
    EXPECT_EQ("-", DataName().str()) << row.what;
    ZORListPtrZORBaseUnknown mapped;
    frame->GetWidgetFromMap("Constant", mapped);
    // Checked before the event loop runs: the frame has to leave the map while it still exists.
    // Locate answers 0 when the pointer is not in the list.
    EXPECT_EQ(0, mapped.Locate(old)) << row.what;
    ZOREventLoop::ProcessPendingEvents();
    EXPECT_TRUE(oldAlive.IsEmpty()) << row.what;
    // Setting the state walks the mapped widgets. An entry left over for the destroyed frame would
    // be used here.
    EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {})) << row.what;
    EXPECT_TRUE(frame->GetValuesCombo()->GetReadOnlyFlag()) << row.what;
    EXPECT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {})) << row.what;
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
  }
}

// The data frame follows the stored choice written behind the panel's back, with or without
// a combo: away to a choice that shows nothing and back, or twice before one update (each write
// makes a new data object, which the panel must edit).
TEST_F(SwitcherTest, UpdateFrameShowsTheDataObjectTheComponentHoldsNow) {
  struct Row {
    const char* what;
    Strings visible;
    // With {3, 2} before one update, the stored value ends at 2, where it began. Comparing values
    // would show no change, yet each write made a new data object, so the objects themselves have
    // to be compared.
    std::vector<std::vector<int>> writes;  // values written before each UpdateFrame
  } rows[] = {
      {"one choice, away and back", {"Constant"}, {{3}, {2}}},
      {"one choice, twice before one update", {"Constant"}, {{3, 2}}},
      {"every choice, twice before one update", {}, {{3, 2}}},
      {"every choice, away without data and back", {}, {{1}, {2}}},
  };
  for (const Row& row : rows) {
    Declare();
    ASSERT_EQ(S_OK, Build(row.visible)) << row.what;
    for (const std::vector<int>& writes : row.writes) {
      for (int value : writes) Component()->SetIntegerValue(value, "Values");
      ASSERT_EQ(S_OK, frame->UpdateFrame({})) << row.what;
      ZOREventLoop::ProcessPendingEvents();
    }
    EXPECT_EQ("ConstFrame", DataName().str()) << row.what;
    ASSERT_NE(nullptr, frame->GetContainerFrame()) << row.what;
    EXPECT_TRUE(frame->GetContainerFrame()->GetVisibleFlag()) << row.what;
    // The checks above do not stop the test, so a missing data frame is skipped here instead of
    // being dereferenced.
    if (!frame->GetDataFrame()) continue;
    auto* literal = dynamic_cast<QELFeaVidLiteral*>(frame->GetDataFrame()->FindCommand("DEditor"));
    ASSERT_NE(nullptr, literal) << row.what;
    // Typing shows which object the panel edits. If it still held the replaced one, the current
    // object read below would keep 0.001 instead of 0.002.
    ASSERT_TRUE(ZORVidUser::Type(literal, ZORUnicodeString("2mm"))) << row.what;
    ZORISpecObject_var data;
    QELFeaObjectAccess(Component()).GetSpecObject("Data", data);
    double d = 0;
    QELFeaObjectAccess(data).GetDouble("D", d);
    EXPECT_DOUBLE_EQ(0.002, d) << row.what;
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(SwitcherTest, ReadOnlyStateNamesTheComboWithTheWholeFrameOnly) {
  struct Row {
    const char* what;
    Strings visible, given;
    // The combo belongs to the frame as a whole. It turns read-only when no names are given or
    // when they match the visible list, but naming only Constant out of two leaves it editable.
    bool comboReadOnly;
  } rows[] = {{"nothing named", {}, {}, true},
              {"the visible list by default", {"Constant", "Table"}, {}, true},
              {"the visible list named", {"Constant", "Table"}, {"Constant", "Table"}, true},
              {"some choices", {"Constant", "Table"}, {"Constant"}, false}};
  for (const Row& row : rows) {
    Declare();
    ASSERT_EQ(S_OK, Build(row.visible));
    ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, row.given)) << row.what;
    EXPECT_EQ(row.comboReadOnly, frame->GetValuesCombo()->GetReadOnlyFlag() != 0) << row.what;
    // Constant is shown and covered in every row, so its editor must be read-only even where the
    // combo is not.
    auto* literal = dynamic_cast<ZORVidWidget*>(frame->GetDataFrame()->FindCommand("DEditor"));
    ASSERT_NE(nullptr, literal);
    EXPECT_TRUE(literal->GetReadOnlyFlag()) << row.what;
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
  }
}

// ---------------------------------------------------------------------------------------------
// The command

struct SwitcherCmdTest : SwitcherTest {
  QELFeaBCDataSwitcherCmd* command = nullptr;
  ZORDialogTestDriver driver;
  // Here Constant brings one sub-command, Table two, and Free and Tabulated none. The frame is
  // requested before activation, so the sub-commands exist when the graph starts. The function
  // returns void because the ASSERT macros need that.
  void Open(const char* iActive) {
    Declare({"", "One", "Two", "Const"}, iActive);
    QELIFeaUIProvider_var provider(Component());
    ZORStateCommand* made = nullptr;
    ASSERT_EQ(S_OK, provider->GetCommand("DispCmd", 0, ZORCommandModeShared, made));
    command = dynamic_cast<QELFeaBCDataSwitcherCmd*>(made);
    ASSERT_NE(nullptr, command);
    command->SetFather(top);
    ZORVidLayGrid* grid = nullptr;
    // The lambda is evaluated only when the call fails, and then adds the recorded errors to the
    // message.
    ASSERT_EQ(S_OK, command->GetFrame("DispFrame", {}, {}, grid)) << [] {
      std::string s;
      for (const QELFeaErrorRecord& r : QELFeaErrorManager::GetRecords())
        s += r.function + ": " + r.text + "\n";
      return s;
    }();
    ASSERT_EQ(S_OK, driver.Activate(command));
  }
  // Positions start at 1. The list is fetched anew on each call, so it follows a replaced data
  // frame. The null past the end is what stops the loop in Selected.
  SubCmd* Sub(int i) {
    ZORListPtrZORBaseUnknown commands;
    command->GetDataSwitcherFrame()->GetAttributeStateCommands(commands);
    return i <= commands.Size() ? dynamic_cast<SubCmd*>(commands[i]) : nullptr;
  }
  // One digit per sub-command in order: "01" means that only the second of two is enabled, and an
  // empty text that there are none.
  std::string Selected() {
    std::string s;
    for (int i = 1; Sub(i); ++i) s += Sub(i)->IsSelectionEnabled() ? "1" : "0";
    return s;
  }
  // The state counts its own fixed agents too, so they are subtracted: with Table active, 5 less 3
  // gives 2.
  int SubAgents() {
    return command->GetModifyState()->GetAgentCount() - command->GetFixedAgentCount();
  }
};

TEST_F(SwitcherCmdTest, TheGraphHoldsTheThreeAgentsAndOnePerSubCommand) {
  struct Row {
    const char* active;
    int subAgents;
  } rows[] = {{"Free", 0}, {"Constant", 1}, {"Table", 2}};
  for (const Row& row : rows) {
    Open(row.active);
    EXPECT_EQ(3, command->GetFixedAgentCount());
    EXPECT_EQ("ModifyDataSwitcherState", command->GetModifyState()->GetName().str());
    // Agents are counted from 1, and the three fixed ones come first; those of the sub-commands
    // follow and can be replaced without moving them.
    EXPECT_EQ("SelectFocus", command->GetModifyState()->GetAgent(1)->GetName().str());
    EXPECT_EQ("ComponentFrameAgent", command->GetModifyState()->GetAgent(2)->GetName().str());
    EXPECT_EQ("ComponentCmdAgent", command->GetModifyState()->GetAgent(3)->GetName().str());
    EXPECT_EQ(row.subAgents, SubAgents()) << row.active;
    // The command is taken out of the dialog engine before it is deleted, so the engine is not
    // left with a command that no longer exists.
    ZORDialogEngine::Get().Deactivate(command);
    ZORCommandDeletion(command);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(SwitcherCmdTest, FocusingASubCommandSelectsItAloneAndEnableSelectionTouchesTheFirstOnly) {
  Open("Table");
  SubCmd* second = Sub(2);
  // The notification is sent from the second sub-command's own field, so its agent fires: the
  // second is enabled and the first is not.
  driver.Notify(second->field, second->field->GetFocusInNotification());
  EXPECT_EQ("01", Selected());
  ASSERT_FALSE(received.empty());
  EXPECT_EQ("QELFeaUIFocusInNotification", received.back().kind);

  command->DisableSelection();
  EXPECT_EQ("00", Selected());
  // Enabling starts again with the first sub-command; it does not return to the second, which had
  // the focus before.
  EXPECT_EQ(S_OK, command->EnableSelection());
  EXPECT_EQ("10", Selected());
  EXPECT_TRUE(command->IsSelectionEnabled());

  // A sub-command's end of graph is relayed as a value change.
  received.clear();
  driver.Valuate(second);
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("QELFeaUIValueChangedNotification", received[0].kind);
}

TEST_F(SwitcherCmdTest, LeavingTheFrameKeepsTheSelectionOnlyWhileASubCommandShowsItsFrame) {
  struct Row {
    const char* active;
    bool keeps;
  } rows[] = {{"Table", true}, {"Free", false}};
  for (const Row& row : rows) {
    Open(row.active);
    command->EnableSelection();
    QELFeaBCDataSwitcherFrame* frame = command->GetDataSwitcherFrame();
    // The focus-out notification is fetched through the editing-frame interface, while the frame
    // itself is the sender.
    QELIFeaFeatureEditingFrame* editing = frame;
    driver.Notify(frame, editing->GetFocusOutNotification());
    // Table has sub-commands on show, so leaving the frame keeps the selection. Free has none, and
    // the selection ends.
    EXPECT_EQ(row.keeps, command->IsSelectionEnabled() != 0) << row.active;
    ZORDialogEngine::Get().Deactivate(command);
    ZORCommandDeletion(command);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(SwitcherCmdTest, ANewChoiceReplacesTheSubCommandAgentsAndTheOldOnesNeverFire) {
  Open("Table");
  ASSERT_EQ(2, SubAgents());
  SubCmd* old = Sub(2);
  // Field, sender and notification are saved before the switch, since Sub(2) cannot find the old
  // sub-command afterwards.
  ZORBaseUnknown_WR oldField(old->field);
  ZORCommand* oldFieldCommand = old->field;
  ZORNotification* oldFocus = old->field->GetFocusInNotification();
  ASSERT_TRUE(ZORVidUser::SelectLine(command->GetDataSwitcherFrame()->GetValuesCombo(), 1));
  EXPECT_EQ(1, SubAgents());
  EXPECT_EQ("OneFrameSub1", Sub(1)->GetName().str());
  // The old data frame waits for its destruction; its focus selects nothing any more.
  ASSERT_FALSE(oldField.IsEmpty());
  // The new sub-command is enabled first, so that "1" below proves the old focus did not switch it
  // off.
  Sub(1)->EnableSelection();
  received.clear();
  // The event loop has not run yet, so the old field still exists and can send, but its agent must
  // already be out of the graph.
  driver.Notify(oldFieldCommand, oldFocus);
  EXPECT_EQ("1", Selected());
  for (const Received& r : received) EXPECT_NE("DispCmd", r.command);
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_TRUE(oldField.IsEmpty());
}

// The stored choice changed behind the panel's back: UpdateFrame replaces the data frame, and
// the running command follows its sub-commands as after a choice in the combo.
TEST_F(SwitcherCmdTest, AnUpdateThatReplacesTheDataFrameRewiresTheSubCommands) {
  struct Row {
    const char* what;
    // Writing 2 and then 3 ends at Table again with a new data object, so the count stays at two
    // although both sub-commands must be new ones.
    std::vector<int> writes;
    int subAgents;
    const char* first;
  } rows[] = {{"another choice", {2}, 1, "OneFrameSub1"},
              {"the same choice, written twice", {2, 3}, 2, "TwoFrameSub1"}};
  for (const Row& row : rows) {
    Open("Table");
    ZORListPtrZORBaseUnknown before;
    command->GetDataSwitcherFrame()->GetAttributeStateCommands(before);
    for (int value : row.writes) Component()->SetIntegerValue(value, "Values");
    EXPECT_EQ(S_OK, command->UpdateFrame({})) << row.what;
    ZOREventLoop::ProcessPendingEvents();
    EXPECT_EQ(row.subAgents, SubAgents()) << row.what;
    ASSERT_NE(nullptr, Sub(1)) << row.what;
    EXPECT_EQ(row.first, Sub(1)->GetName().str()) << row.what;
    // The pointers saved in before are stale by now, so they are only searched, never followed.
    EXPECT_EQ(0, before.Locate(Sub(1))) << row.what;
    // The new sub-commands' focus reaches the command's graph.
    SubCmd* last = Sub(row.subAgents);
    // An agent count alone would not prove the wiring. Focus in the last new sub-command has to
    // enable it.
    driver.Notify(last->field, last->field->GetFocusInNotification());
    EXPECT_TRUE(last->IsSelectionEnabled()) << row.what;
    ZORDialogEngine::Get().Deactivate(command);
    ZORCommandDeletion(command);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(SwitcherCmdTest, ResourcesAtLevelZeroAndBelow) {
  Open("Free");
  EXPECT_EQ("QELFeaBCDataSwitcherCmd", command->GetResourceClass(0).str());
  EXPECT_EQ("QELFeaBCCmd", command->GetResourceFile(0).str());
  EXPECT_TRUE(command->IsOtherResourceFile(0));
  // A plain agent supplies the expected answers: the command at level 1 must say what the agent
  // says at level 0. Only level 0 is the command's own.
  ZORDialogAgent agent("probe");
  EXPECT_EQ(agent.GetResourceClass(0), command->GetResourceClass(1));
  EXPECT_EQ(agent.IsOtherResourceFile(0), command->IsOtherResourceFile(1));
  // It starts as TRUE so that the FALSE checked below must have been written by the call.
  unsigned char visible = TRUE;
  EXPECT_EQ(S_OK, command->IsFrameVisible(visible));
  EXPECT_FALSE(visible);
}

// ---------------------------------------------------------------------------------------------
// Providers

TEST_F(SwitcherTest, ProvidersGiveTheFrameAndTheCommandOutsideSimulationTasks) {
  struct Row {
    const char* entityType;
    HRESULT command;
  } rows[] = {{"Restraint", S_OK}, {"QELFeaSimulationTask", E_NOTIMPL}};
  for (const Row& row : rows) {
    // The rows differ only in the type of the entity that owns the component. For a simulation
    // task the command is refused, but the frame is still given.
    Declare({"", "Const", "Table", "Table"}, "Constant", row.entityType);
    QELIFeaUIProvider_var provider(Component());
    ASSERT_NE(NULL_var, provider);
    EXPECT_STREQ("QELEFeaBCDataSwitcherUI", provider->IsA());
    ZORStateCommand* made = nullptr;
    EXPECT_EQ(row.command, provider->GetCommand("DispCmd", 0, ZORCommandModeShared, made));
    EXPECT_EQ(row.command == S_OK, made != nullptr);
    if (made) {
      EXPECT_STREQ("QELFeaBCDataSwitcherCmd", made->IsA());
      EXPECT_EQ(ZORISpecObject_var(Component()),
                static_cast<QELFeaBCDataSwitcherCmd*>(made)->GetFeature());
      // This command was never given a father, so deleting top would not reach it and it is
      // deleted here.
      ZORCommandDeletion(made);
    }
    ZORVidLayGrid* grid = nullptr;
    EXPECT_EQ(S_OK, provider->GetFrame(top, "DispFrame", {}, {}, grid));
    EXPECT_NE(nullptr, dynamic_cast<QELFeaBCDataSwitcherFrame*>(grid));
    ZORCommandDeletion(grid);
  }

  QELEFeaBCDataSwitcherFrameOnlyUIAdp frameOnly;
  // The adaptor is bound by hand because asking the component for a provider yields the other one,
  // as the loop above shows.
  frameOnly.BindExtendedObject(Component());
  ZORStateCommand* made = nullptr;
  EXPECT_EQ(E_NOTIMPL, frameOnly.GetCommand("DispCmd", 0, ZORCommandModeShared, made));
  EXPECT_EQ(nullptr, made);
  ZORVidLayGrid* grid = nullptr;
  EXPECT_EQ(S_OK, frameOnly.GetFrame(top, "DispFrame", {}, {}, grid));
  EXPECT_NE(nullptr, grid);

  // Bound to something that is no basic component, both refuse.
  QELEFeaBCDataSwitcherUI onEntity;
  // "Edge" is the entity that owns the component, not a component itself, so neither provider can
  // work on it.
  onEntity.BindExtendedObject(model->FindFeature("Edge"));
  QELEFeaBCDataSwitcherFrameOnlyUIAdp frameOnEntity;
  frameOnEntity.BindExtendedObject(model->FindFeature("Edge"));
  // The count is taken after the successful frame above was added. It must not change, or a
  // refused call would have left a half-built frame under top.
  const size_t children = top->GetChildren().size();
  EXPECT_EQ(E_FAIL, onEntity.GetCommand("x", 0, ZORCommandModeShared, made));
  EXPECT_EQ(E_FAIL, onEntity.GetFrame(top, "x", {}, {}, grid));
  EXPECT_EQ(E_FAIL, frameOnEntity.GetFrame(top, "x", {}, {}, grid));
  EXPECT_EQ(children, top->GetChildren().size());
}

}  // namespace
