// The entity frame.
//
// Rows and filler, nested frames and commands through providers, the name row, focus moving the
// selection between nested commands, and notifications reaching the top through the entity frame, a
// switcher command and the values frame of the chosen data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QELEFeaBCDataSwitcherUI.h"
#include "QELEFeaUIProviderAdaptor.h"
#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELFeaTestNotifications.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUINotification.h"
#include "ZORCatalog.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORModel.h"

namespace {

using Strings = ZORListValZORString;

// An axis-system command (recognised by its class name) that counts its selection changes.
class QELFeaBCAxisSystemCmd : public QELFeaBCDataSwitcherCmd {
  ZOR_DECLARE_CLASS(QELFeaBCAxisSystemCmd)
 public:
  using QELFeaBCDataSwitcherCmd::QELFeaBCDataSwitcherCmd;
  // The count goes up on each call, even when the command is already selected, so a test can tell
  // a repeated enabling from a single one. IsSelectionEnabled alone could not show that.
  HRESULT EnableSelection() override {
    ++enables;
    return QELFeaBCDataSwitcherCmd::EnableSelection();
  }
  int enables = 0;
};

class AxisSwitcherUI : public QELEFeaBCDataSwitcherUI {
  ZOR_DECLARE_CLASS(AxisSwitcherUI)
 public:
  HRESULT GetCommand(const ZORString& iName, std::uint64_t iFlags, ZORCommandMode iMode,
                     ZORStateCommand*& oCommand) override {
    // The extended object goes in twice: as the component the command is constructed with, and as
    // the feature set on it before the command is handed out.
    auto* command = new QELFeaBCAxisSystemCmd(ZORISamBasicComponent_var(GetExtendedObject()), iName,
                                              iFlags, iMode);
    command->SetFeature(ZORISpecObject_var(GetExtendedObject()));
    oCommand = command;
    return S_OK;
  }
};

// A frame that asks for the spare height.
class TallFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(TallFrame)
 public:
  using QELFeaBaseEditFrame::QELFeaBaseEditFrame;
  HRESULT IsResizable(unsigned char& oFirst, unsigned char& oSecond) override {
    // The second flag is the one that stands for height: the entity frame gives the row of such a
    // frame the weight 1 and adds no filler.
    oFirst = FALSE;
    oSecond = TRUE;
    return S_OK;
  }
};

class TallUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(TallUI)
 public:
  using QELEFeaUIProviderAdaptor::GetFrame;
  // The using-declaration above is needed because this override would otherwise hide the other
  // GetFrame overloads of the base. Both string lists are ignored, so the frame depends only on
  // its father and its name.
  HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName, const ZORListValZORString&,
                   const ZORListValZORString&, ZORVidLayGrid*& oFrame) override {
    oFrame = new TallFrame(iFather, iName);
    return S_OK;
  }
};

// Exposes the protected operations the tests look at.
class TestEntityFrame : public QELFeaBasicEntityFrame {
  ZOR_DECLARE_CLASS(TestEntityFrame)
 public:
  using QELFeaBasicEntityFrame::DeleteCallbackData;
  using QELFeaBasicEntityFrame::GetOrderedListOfAllAttributes;
  using QELFeaBasicEntityFrame::GetSubComponent;
  using QELFeaBasicEntityFrame::QELFeaBasicEntityFrame;
};

}  // namespace

// These macros stand at global scope, so the unnamed namespace is closed before them and opened
// again after. The second argument repeats the direct base of each class and has to change with
// it.
ZOR_IMPLEMENT_CLASS(QELFeaBCAxisSystemCmd, QELFeaBCDataSwitcherCmd)
ZOR_IMPLEMENT_CLASS(AxisSwitcherUI, QELEFeaBCDataSwitcherUI)
ZOR_IMPLEMENT_CLASS(TallFrame, QELFeaBaseEditFrame)
ZOR_IMPLEMENT_CLASS(TallUI, QELEFeaUIProviderAdaptor)
ZOR_IMPLEMENT_CLASS(TestEntityFrame, QELFeaBasicEntityFrame)

namespace {

struct EntityFrameTest : ::testing::Test {
  // The model outlives the panel: TearDown deletes the command tree before the fixture's members
  // are destroyed.
  std::unique_ptr<ZORModel> model;
  // Released through ZORCommandDeletion in TearDown, not by a plain delete. Each frame under test
  // is built as a child of this command.
  ZORCommand* top = new ZORCommand(nullptr, "top");
  // Null until Build runs. Each call of Build overwrites it, so a test that builds several times
  // deletes the previous frame itself.
  TestEntityFrame* frame = nullptr;
  // Filled by the recorder that SetUp attaches to top. An entry here therefore means that the
  // notification travelled all the way up. Tests clear it to look at one user action alone.
  std::vector<Received> received;

  // GoogleTest runs this once for each suite, so it also runs for SelectionTest, which inherits
  // it. The names registered here must equal the type names "AxisSwitch" and "Tall" in Declare,
  // since they tie a sub-component to its provider.
  static void SetUpTestSuite() {
    ZORExtensionRegistry::Register("AxisSwitch", QELIFeaUIProvider::ClassIID(),
                                   AxisSwitcherUI::MetaObject(), [] { return new AxisSwitcherUI; });
    ZORExtensionRegistry::Register("Tall", QELIFeaUIProvider::ClassIID(), TallUI::MetaObject(),
                                   [] { return new TallUI; });
  }

  void SetUp() override {
    // These stores are global to the process, so they are reset before each test; otherwise
    // records or dialogs of an earlier test could be counted in this one.
    QELFeaErrorManager::ClearRecords();
    ZORCatalogStore::Reset();
    ZORDialogEngine::Get().Reset();
    ZORDlgDriver::Reset();
    // Defined after the resets so that none of them can drop the texts. The tests compare the
    // label and the error dialog with exactly these strings.
    ZORMsgCatalog::DefineMessage("QELFeaBasicEntityFrame", "AliasLabel.Title", "Name");
    ZORMsgCatalog::DefineMessage("QELFeaBasicEntityFrame", "AliasLabel.Error.Title", "Name");
    ZORMsgCatalog::DefineMessage("QELFeaBasicEntityFrame", "AliasLabel.Error.Message",
                                 "A feature needs a name.");
    RecordUINotifications(top, received);
  }
  void TearDown() override {
    // The simulated user is reset first, while the widgets it may refer to still exist. The event
    // loop then runs after the deletion and again after the engine reset, so that work queued by
    // either is finished before the model goes away.
    ZORVidUser::Reset();
    ZORCommandDeletion(top);
    ZOREventLoop::ProcessPendingEvents();
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
  }

  // A load "Load" whose SonsList gets the sub-components that iSons declares.
  void Declare(const std::function<void(ZORFeatureBuilder&)>& iSons) {
    ZORModelBuilder b;
    // Vals and Tall share one base type, as do Switch and AxisSwitch. They differ in name so that
    // the providers registered by the fixture serve Tall and AxisSwitch only. Part has no
    // provider, which gives the tests a sub-component without a frame.
    b.Type("Load").Type("Part").Type("Vals", "ZORSimBCValues").Type("Tall", "ZORSimBCValues");
    b.Type("Switch", "ZORSimBCDataSwitcher").Type("AxisSwitch", "ZORSimBCDataSwitcher");
    // Each pair is the stored value and the title shown: a combo restricted to "Const" displays
    // "Constant".
    b.Enumeration("Def", {{"Free", "Free"}, {"Const", "Constant"}});
    // The data behind the choice "Const". Its name gives the frame "ConstFrame" and its parameter
    // gives the field "DEditor", which the focus and edit tests look up. The length is in metres,
    // so 0.001 is 1 mm.
    b.Startup("Vals", "Const").Integer("UpgradeVersion", 1).Double("D", "LENGTH", 0.001);
    auto load = b.Feature("Load", "Load");
    load.Entity().List("SonsList");
    iSons(load);
    model = b.Build();
  }
  static void Switcher(ZORFeatureBuilder& ioLoad, const char* iType, const char* iName) {
    // Startups runs parallel to the values of Def, so its second entry belongs to "Const" and
    // names the startup made in Declare. Data is left empty here, yet after Build the panel has a
    // field for D: the data is created from the startup.
    ioLoad.Child("SonsList", iType, iName)
        .Enum("Values", "Def", "Const")
        .Strings("Startups", {"", "Const"})
        .Empty("Data");
  }
  void Build(Strings iVisible = {}) {
    // Declare must have run, because the feature is looked up in the model. The visible list has
    // to be set before BuildWidgets, which makes the rows from it; an empty list shows every
    // attribute.
    frame = new TestEntityFrame(model->FindFeature("Load"), top, "LoadFrame");
    frame->SetVisibleAttributes(iVisible);
    // A fatal assertion in a helper leaves only the helper, so a failure here is reported but the
    // calling test goes on.
    ASSERT_EQ(S_OK, frame->BuildWidgets());
  }
  // Null means either that no command has this name or that it has another type. The search goes
  // down into nested frames, so a name that occurs in several of them, such as "DEditor", must be
  // looked up from the frame that owns it.
  template <class T>
  T* Find(const char* iName) {
    return dynamic_cast<T*>(frame->FindCommand(iName));
  }
  std::string Dump() { return ZORVidDumpTree(frame); }
};

TEST_F(EntityFrameTest, AFeatureWithoutSubComponentsShowsTheNameRowAndAFillerThatTakesTheHeight) {
  Declare([](ZORFeatureBuilder&) {});
  Build();
  Strings all;
  frame->GetOrderedListOfAllAttributes(all);
  // "_Support" is listed although it takes no row here: the name is in row 0 and the filler
  // follows directly in row 1.
  EXPECT_EQ((Strings{"Alias", "_Support"}), all);
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(Find<ZORVidWidget>("AliasFrame"), cell));
  // The second number is the row. The last is 0 because the name row does not take the spare
  // height; a resizable nested frame has 1 there.
  EXPECT_EQ(ZORVidLayGridConstraints(0, 0, 1, 1, 1, 1, 1, 0), cell);
  auto* filler = Find<ZORVidSpacer>("Filler");
  ASSERT_NE(nullptr, filler);
  ASSERT_TRUE(frame->GetConstraints(filler, cell));
  EXPECT_EQ(1, cell.row);
  EXPECT_FLOAT_EQ(1.0f, frame->GetRowWeight(1));
  EXPECT_EQ("Load", frame->GetAliasEditor()->GetText().str());
  EXPECT_EQ("Name", Find<QELFeaVidLabel>("AliasLabel")->GetTitle().str());
}

TEST_F(EntityFrameTest, EachSubComponentGetsItsRowThroughItsProviderAndOneWithoutKeepsANullEntry) {
  Declare([](ZORFeatureBuilder& load) {
    load.Child("SonsList", "Vals", "Pressure")
        .Integer("UpgradeVersion", 1)
        .Double("P", "PRESSURE", 1e5);
    load.Child("SonsList", "Part", "Plain");
    Switcher(load, "Switch", "Disp");
  });
  Build();
  // ZOR lists count from 1. There is one entry for each son in the order of SonsList, so index 2
  // stays reserved for the part although it has no frame.
  const ZORListPtrZORBaseUnknown& subs = frame->GetSubFrames();
  ASSERT_EQ(3, subs.Size());
  EXPECT_NE(nullptr, dynamic_cast<QELFeaBCValuesFrame*>(subs[1]));
  EXPECT_EQ(nullptr, subs[2]);
  // The switcher is edited through its command ("<name>Cmd") and that command's frame.
  auto* command = Find<QELFeaBCDataSwitcherCmd>("DispCmd");
  ASSERT_NE(nullptr, command);
  EXPECT_EQ(frame, command->GetFather());
  EXPECT_EQ(command->GetDataSwitcherFrame(), subs[3]);
  EXPECT_EQ("DispFrame", command->GetDataSwitcherFrame()->GetName().str());
  // Rows: name 0, values frame 1, switcher 2 (the plain part takes none), filler 3.
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(Find<ZORVidWidget>("PressureFrame"), cell));
  EXPECT_EQ(1, cell.row);
  ASSERT_TRUE(frame->GetConstraints(command->GetDataSwitcherFrame(), cell));
  EXPECT_EQ(2, cell.row);
  ASSERT_TRUE(frame->GetConstraints(Find<ZORVidWidget>("Filler"), cell));
  EXPECT_EQ(3, cell.row);
  // State commands: the null of the plain part, then the switcher command, which is selected.
  ZORListPtrZORBaseUnknown commands;
  // The values frame adds no entry at all, so positions differ from those of GetSubFrames: the
  // switcher is third there and second here.
  frame->GetAttributeStateCommands(commands);
  ASSERT_EQ(2, commands.Size());
  EXPECT_EQ(nullptr, commands[1]);
  EXPECT_TRUE(command->IsSelectionEnabled());
}

// Whatever the owner's order, every callback of every row is held and goes with the callback
// data: the name row and a sub-component can share a callback number, as when the owner's order
// puts the sub-component first.
TEST_F(EntityFrameTest, EveryCallbackGoesWithTheCallbackDataWhateverTheOrderOfTheRows) {
  Declare([](ZORFeatureBuilder& load) {
    load.Child("SonsList", "Vals", "Pressure")
        .Integer("UpgradeVersion", 1)
        .Double("P", "PRESSURE", 1e5);
    Switcher(load, "Switch", "Disp");
  });
  // Each row: the owner's order; the callbacks the entity frame holds (the name editor's three,
  // the values frame's three, the switcher command's four).
  const struct {
    // The expected counts are sums: 3 + 3 + 4 = 10 with all rows, and 3 + 3 = 6 when the switcher
    // is left out. A callback overwritten by another with the same number would make the count too
    // small.
    Strings visible;
    int callbacks;
  } rows[] = {
      {{}, 10},
      {{"Pressure", "Alias"}, 6},
      {{"Disp", "Pressure", "Alias"}, 10},
  };
  for (const auto& row : rows) {
    // Index 1 is the first name of the list, so a failure is reported under "Pressure" or "Disp".
    const std::string where = row.visible.IsEmpty() ? "(all)" : row.visible[1].str();
    Build(row.visible);
    EXPECT_EQ(row.callbacks, frame->GetCallbackCount()) << where;
    EXPECT_EQ(S_OK, frame->DeleteCallbackData()) << where;
    EXPECT_EQ(0, frame->GetCallbackCount()) << where;
    // Only this frame is deleted, and the events are processed at once, so the next pass builds
    // "LoadFrame" again under a top that no longer holds the old one.
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
  }
}

TEST_F(EntityFrameTest, EachRowShowsTheSubComponentOfItsNameAndLookupsAfterTheBuildStillWork) {
  // Deliberately not in alphabetical order, so that rows sorted by name would fail the test. Each
  // component also gets a parameter of its own, which proves that a frame shows the right
  // component and not merely the right title.
  const std::vector<std::string> names{"Gamma", "Alpha", "Beta"};
  Declare([&](ZORFeatureBuilder& load) {
    for (const std::string& name : names)
      load.Child("SonsList", "Vals", name)
          .Integer("UpgradeVersion", 1)
          .Double("P" + name, "LENGTH", 1);
  });
  Build();
  ASSERT_EQ(3, frame->GetSubFrames().Size());
  for (int k = 1; k <= 3; ++k) {
    // The list counts from 1 and the vector from 0: k = 2 reads names[1], "Alpha", and expects
    // "AlphaFrame" with the field "PAlphaEditor".
    const std::string& name = names[static_cast<size_t>(k - 1)];
    auto* sub = dynamic_cast<QELFeaBCValuesFrame*>(frame->GetSubFrames()[k]);
    ASSERT_NE(nullptr, sub) << name;
    EXPECT_EQ(name + "Frame", sub->GetName().str());
    EXPECT_NE(nullptr, sub->FindCommand(ZORString("P" + name + "Editor"))) << ZORVidDumpTree(sub);
  }
  ZORISpecObject_var found;
  ASSERT_EQ(S_OK, frame->GetSubComponent("Alpha", found));
  ASSERT_TRUE(found);
  EXPECT_EQ("Alpha", found->GetName().str());
  EXPECT_TRUE(FAILED(frame->GetSubComponent("Missing", found)));
}

TEST_F(EntityFrameTest, AResizableNestedFrameTakesTheSpareHeightInsteadOfAFiller) {
  Declare([](ZORFeatureBuilder& load) { load.Child("SonsList", "Tall", "Chart"); });
  Build();
  auto* tall = Find<TallFrame>("ChartFrame");
  ASSERT_NE(nullptr, tall);
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(tall, cell));
  EXPECT_EQ(ZORVidLayGridConstraints(0, 1, 1, 1, 1, 1, 1, 1), cell);
  EXPECT_FLOAT_EQ(1.0f, frame->GetRowWeight(1));
  EXPECT_EQ(nullptr, Find<ZORVidSpacer>("Filler"));
  // Both flags start with the opposite of the expected value, so a call that leaves them untouched
  // fails. The entity frame passes on the resizability of its nested frame.
  unsigned char first = TRUE, second = FALSE;
  EXPECT_EQ(S_OK, frame->IsResizable(first, second));
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST_F(EntityFrameTest, TheNameRowWidensToFitTheNameUpToTheCap) {
  // The expected widths follow 47 + 7 per character: 10 characters give 117 and 50 give 397. With
  // 51 the sum would be 404, so the cap of 400 applies, as it does for 100.
  struct Case {
    size_t length;
    float width;
  } cases[] = {{10, 117.0f}, {50, 397.0f}, {51, 400.0f}, {100, 400.0f}};
  Declare([](ZORFeatureBuilder&) {});
  Build();
  frame->SetResizeForName(TRUE);
  ZORIAlias_var alias(model->FindFeature("Load"));
  for (const Case& c : cases) {
    auto* grid = Find<ZORVidLayGrid>("AliasFrame");
    // Cleared before each case so that the width measured comes from this name. Without it the
    // last case would find the 400 left by the one before.
    grid->SetMinimumDimensions(0, 0);
    alias->SetAlias(std::string(c.length, 'n'));
    frame->UpdateNameFrame();
    float width = -1, height = -1;
    grid->GetMinimumDimensions(width, height);
    EXPECT_FLOAT_EQ(c.width, width) << c.length;
  }
}

TEST_F(EntityFrameTest, UpdatesAndNewVisibleListsReachTheNestedFrames) {
  Declare([](ZORFeatureBuilder& load) {
    load.Child("SonsList", "Vals", "Pressure")
        .Integer("UpgradeVersion", 1)
        .Double("P", "PRESSURE", 1e5)
        .Enum("Way", "Def", "Free");
  });
  Build();
  auto* combo = Find<ZORVidCtlComboBox>("WayCombo");
  ASSERT_NE(nullptr, combo);
  ASSERT_EQ(2, combo->GetLineCount());
  // The path is the sub-component, a backslash and its attribute. The combo found before the call
  // is still the one in use afterwards; only its lines change, from two to one.
  EXPECT_EQ(S_OK, frame->ChangeVisibleAttributes("Pressure\\Way", {"Const"}));
  ASSERT_EQ(1, combo->GetLineCount());
  EXPECT_EQ("Constant", combo->GetLineText(0).str());
  EXPECT_EQ(E_FAIL, frame->ChangeVisibleAttributes("Nowhere\\Way", {"Const"}));

  // A value changed behind the panel's back shows after UpdateFrame, and so does a new name.
  QELFeaObjectAccess(model->FindFeature("Load\\Pressure")).SetDouble("P", 2e5);
  ZORIAlias_var(model->FindFeature("Load"))->SetAlias("Lid load");
  EXPECT_EQ(S_OK, frame->UpdateFrame({}));
  EXPECT_EQ("200000 Pa", Find<QELFeaVidLiteral>("PEditor")->GetText().str());
  EXPECT_EQ("Lid load", frame->GetAliasEditor()->GetText().str());
}

TEST_F(EntityFrameTest, RenamingWritesTheAliasAndAnEmptyNameIsRefusedWithTheCatalogsError) {
  Declare([](ZORFeatureBuilder&) {});
  Build();
  ZORIAlias_var alias(model->FindFeature("Load"));
  // Typing covers entering the field, changing it and leaving it, which is why a focus-out follows
  // the value change.
  ASSERT_TRUE(ZORVidUser::Type(frame->GetAliasEditor(), ZORUnicodeString("Lid load")));
  EXPECT_EQ("Lid load", alias->GetAlias().str());
  // The editor's own focus-in is no UI notification: only the change and the focus-out arrive.
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ("QELFeaUIValueChangedNotification", received[0].kind);
  EXPECT_EQ("LoadFrame", received[0].frame);
  EXPECT_EQ("AliasEditor", received[0].widget);
  EXPECT_EQ("QELFeaUIFocusOutNotification", received[1].kind);

  received.clear();
  ZORVidUser::Type(frame->GetAliasEditor(), ZORUnicodeString());
  EXPECT_EQ("Lid load", alias->GetAlias().str());
  // The refused entry is also taken back in the editor, so the panel and the model agree again.
  EXPECT_EQ("Lid load", frame->GetAliasEditor()->GetText().str());
  // Other notifications, such as a focus-out, may still arrive, so only the value change is
  // excluded instead of expecting an empty list.
  for (const Received& r : received) EXPECT_NE("QELFeaUIValueChangedNotification", r.kind);
  const auto& records = ZORDlgDriver::GetRecords();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ("A feature needs a name.", records[0].text.str());
}

// Three sibling switchers in the order A, Axis, B. After the build A is selected, which is the
// starting point "100" of these tests.
struct SelectionTest : EntityFrameTest {
  QELFeaBCDataSwitcherCmd* a = nullptr;
  QELFeaBCAxisSystemCmd* axis = nullptr;
  QELFeaBCDataSwitcherCmd* b = nullptr;
  void SetUp() override {
    // The base must go first: it resets the global stores, defines the messages and attaches the
    // recorder before anything is built.
    EntityFrameTest::SetUp();
    Declare([](ZORFeatureBuilder& load) {
      Switcher(load, "Switch", "A");
      Switcher(load, "AxisSwitch", "Axis");
      Switcher(load, "Switch", "B");
    });
    Build();
    a = Find<QELFeaBCDataSwitcherCmd>("ACmd");
    axis = Find<QELFeaBCAxisSystemCmd>("AxisCmd");
    b = Find<QELFeaBCDataSwitcherCmd>("BCmd");
    ASSERT_TRUE(a && axis && b);
  }
  // One digit for each command in the order A, Axis, B, so "010" means that only the axis system
  // is selected. Comparing the whole string also catches a second command left selected.
  std::string Selected() {
    std::string s;
    // The cast gives the three pointers one type, which the braced list needs for its element type
    // to be deduced.
    for (QELFeaBCDataSwitcherCmd* c : {a, static_cast<QELFeaBCDataSwitcherCmd*>(axis), b})
      s += c->IsSelectionEnabled() ? "1" : "0";
    return s;
  }
};

TEST_F(SelectionTest, FocusInANestedFieldMovesTheSelectionToItsCommand) {
  EXPECT_EQ("100", Selected());
  // The user enters the displacement of B's constant data.
  auto* literal =
      dynamic_cast<QELFeaVidLiteral*>(b->GetDataSwitcherFrame()->FindCommand("DEditor"));
  ASSERT_NE(nullptr, literal);
  ASSERT_TRUE(ZORVidUser::MoveFocus(literal));
  EXPECT_EQ("001", Selected());
  ASSERT_FALSE(received.empty());
  EXPECT_EQ("QELFeaUIFocusInNotification", received.back().kind);
  EXPECT_EQ("BCmd", received.back().command);
  // The frame reported is the innermost one, that of the data, and not the switcher's own
  // "BFrame".
  EXPECT_EQ("ConstFrame", received.back().frame);
}

TEST_F(SelectionTest, AnAxisSystemCommandIsEnabledOnceMoreAfterTheOtherIsDisabled) {
  // Building the panel may already have enabled the command, so only the difference counts. The
  // two calls expected are the selection itself and the repeat after A is disabled.
  const int before = axis->enables;
  int count = -1;
  EXPECT_EQ(S_OK, frame->ManageCommandSelectionFocus(axis, axis->GetFocusInNotification(), count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(2, axis->enables - before);
  EXPECT_EQ("010", Selected());
}

TEST_F(SelectionTest, AFocusThatBelongsToNoCommandChangesNothing) {
  // Created on its own instead of being taken from a command, so no nested command recognises it.
  // That is a success with a count of 0, not an error; the count starts at -1 to show that it is
  // really written.
  QELFeaUIFocusInNotification foreign;
  int count = -1;
  EXPECT_EQ(S_OK, frame->ManageCommandSelectionFocus(top, &foreign, count));
  EXPECT_EQ(0, count);
  EXPECT_EQ("100", Selected());
  // Anything but a UI focus-in is refused.
  ZORNotification plain;
  EXPECT_EQ(E_FAIL, frame->ManageCommandSelectionFocus(top, &plain, count));
  // A null command is refused even with a valid focus-in, and the selection checked below is still
  // the initial one.
  EXPECT_EQ(E_FAIL, frame->ManageCommandSelectionFocus(nullptr, &foreign, count));
  EXPECT_EQ("100", Selected());
}

// A switcher command at the top of the panel (A) and one nested in a values component's panel
// (Holder\Disp): each focus change leaves exactly the command of the focused field selected.
TEST_F(EntityFrameTest, FocusLeavesExactlyOneCommandSelectedAtAnyDepth) {
  Declare([](ZORFeatureBuilder& load) {
    Switcher(load, "Switch", "A");
    load.Child("SonsList", "Vals", "Holder")
        .Integer("UpgradeVersion", 1)
        .Component("Disp", "Switch", "Disp")
        .Enum("Values", "Def", "Const")
        .Strings("Startups", {"", "Const"})
        .Empty("Data");
  });
  Build();
  auto* a = Find<QELFeaBCDataSwitcherCmd>("ACmd");
  auto* nested = Find<QELFeaBCDataSwitcherCmd>("DispCmd");
  ASSERT_TRUE(a && nested) << Dump();
  // The first digit is A, the second the nested command. "11" or "00" would mean that the two
  // levels of panels did not agree on one selection.
  auto selected = [&] {
    return std::string(a->IsSelectionEnabled() ? "1" : "0") +
           (nested->IsSelectionEnabled() ? "1" : "0");
  };
  // Both commands have a field of this name, so the search starts from the frame of the given
  // command.
  auto field = [](QELFeaBCDataSwitcherCmd* c) {
    return dynamic_cast<QELFeaVidLiteral*>(c->GetDataSwitcherFrame()->FindCommand("DEditor"));
  };
  ASSERT_TRUE(field(a) && field(nested));
  EXPECT_EQ("10", selected());
  // The steps go down, up and down again, and the last repeats the one before: focusing the same
  // field again must not drop or double the selection.
  struct Step {
    QELFeaBCDataSwitcherCmd* owner;
    const char* selected;
  } steps[] = {{nested, "01"}, {a, "10"}, {nested, "01"}, {nested, "01"}};
  for (const Step& step : steps) {
    ASSERT_TRUE(ZORVidUser::MoveFocus(field(step.owner)));
    EXPECT_EQ(step.selected, selected()) << step.owner->GetName().str();
  }
}

// A running switcher command reports an edit of its data and a new choice once each.
TEST_F(EntityFrameTest, ARunningSwitcherCommandReportsEachChangeOnce) {
  Declare([](ZORFeatureBuilder& load) { Switcher(load, "Switch", "Disp"); });
  Build();
  auto* command = Find<QELFeaBCDataSwitcherCmd>("DispCmd");
  ASSERT_EQ(S_OK, ZORDialogEngine::Get().Activate(command));
  auto valueChanges = [&] {
    return std::count_if(received.begin(), received.end(), [](const Received& r) {
      return r.kind == "QELFeaUIValueChangedNotification";
    });
  };
  struct Step {
    const char* what;
    std::function<bool()> act;
  } steps[] = {
      {"an edit",
       [&] {
         auto* literal = dynamic_cast<QELFeaVidLiteral*>(
             command->GetDataSwitcherFrame()->FindCommand("DEditor"));
         return literal && ZORVidUser::Type(literal, ZORUnicodeString("2mm"));
       }},
      {"a new choice",
       [&] {
         return ZORVidUser::SelectLine(command->GetDataSwitcherFrame()->GetValuesCombo(), 0);
       }},
      {"the choice back",
       [&] {
         return ZORVidUser::SelectLine(command->GetDataSwitcherFrame()->GetValuesCombo(), 1);
       }},
  };
  for (const Step& step : steps) {
    // Cleared for each step so that the count covers one action. The pending events are processed
    // before counting, so a second report that arrives late would be seen as well.
    received.clear();
    ASSERT_TRUE(step.act()) << step.what;
    ZOREventLoop::ProcessPendingEvents();
    EXPECT_EQ(1, valueChanges()) << step.what;
  }
}

TEST_F(EntityFrameTest, AnEditReachesTheTopWithTheDeepestOriginatorsThroughTheSwitcher) {
  Declare([](ZORFeatureBuilder& load) { Switcher(load, "Switch", "Disp"); });
  Build();
  auto* command = Find<QELFeaBCDataSwitcherCmd>("DispCmd");
  ASSERT_EQ(S_OK, ZORDialogEngine::Get().Activate(command));
  auto* literal =
      dynamic_cast<QELFeaVidLiteral*>(command->GetDataSwitcherFrame()->FindCommand("DEditor"));
  ASSERT_NE(nullptr, literal);
  ASSERT_TRUE(ZORVidUser::Type(literal, ZORUnicodeString("2mm")));
  ZORISpecObject_var data;
  // Read from the model and not from the editor, which shows that the edit reached the data
  // object. The typed 2 mm is stored in metres as 0.002.
  QELFeaObjectAccess(model->FindFeature("Load\\Disp")).GetSpecObject("Data", data);
  double d = 0;
  QELFeaObjectAccess(data).GetDouble("D", d);
  EXPECT_DOUBLE_EQ(0.002, d);
  // The checks in the loop run only for matching notifications, so with none received they would
  // pass unnoticed. These flags make sure that both kinds did arrive.
  bool sawFocus = false, sawValue = false;
  for (const Received& r : received) {
    if (r.kind == "QELFeaUIFocusInNotification") {
      sawFocus = true;
      // The command is the switcher's while frame and widget are those of the data inside it, so
      // passing through the outer frames does not replace the originators.
      EXPECT_EQ("DispCmd", r.command);
      EXPECT_EQ("ConstFrame", r.frame);
      EXPECT_EQ("DEditor", r.widget);
    }
    if (r.kind == "QELFeaUIValueChangedNotification") {
      sawValue = true;
      EXPECT_EQ("ConstFrame", r.frame);
      EXPECT_EQ("DEditor", r.widget);
    }
  }
  EXPECT_TRUE(sawFocus);
  EXPECT_TRUE(sawValue);
}

}  // namespace
