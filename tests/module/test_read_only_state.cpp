// Read-only state and the widget map.
//
// The two lists, the smallest push into the widgets, state by widget kind, nested frames,
// re-applying and the formula test.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QELFeaTestEditFrame.h"
#include "QELFeaVid.h"
#include "ZORFeature.h"

namespace {

using Strings = ZORListValZORString;
using Widgets = ZORListPtrZORBaseUnknown;

// Each test starts with a frame under a fresh root whose editors for A, B and C are already built
// and mapped. Tests create further widgets with new and never delete them; the teardown hands only
// the root to ZORCommandDeletion.
struct ReadOnlyTest : ::testing::Test {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaTestEditFrame* frame = new QELFeaTestEditFrame(root, "Frame", {"A", "B", "C"});
  void SetUp() override {
    QELFeaErrorManager::ClearRecords();
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    // Cleared after the build, so a test that counts pushes starts from zero whatever the build
    // itself recorded.
    frame->pushes.clear();
  }
  void TearDown() override { ZORCommandDeletion(root); }
  // The editor is looked up again at each call, so after a rebuild this reads the new editor and
  // not the one a test saw before.
  unsigned char ReadOnly(const char* first) { return frame->GetEditor(first)->GetReadOnlyFlag(); }
};

TEST_F(ReadOnlyTest, WidgetMapKeysOnFirstLevelNamesAndKeepsOneEntryPerWidget) {
  auto* w = new ZORVidCtlLineEditor(frame, "W");
  // Only the part before the backslash is the key, so D\x and D\y both lead to D. The second
  // append of the same widget adds no duplicate, and the null one adds nothing.
  frame->AppendWidgetToMap("D\\x", w);
  frame->AppendWidgetToMap("D\\y", w);
  frame->AppendWidgetToMap("D", nullptr);
  Widgets widgets;
  // The lookup shortens its name in the same way: D\anything was never mapped, yet it finds the
  // entry of D.
  ASSERT_EQ(S_OK, frame->GetWidgetFromMap("D\\anything", widgets));
  EXPECT_EQ(Widgets{w}, widgets);

  // Filled beforehand so that the failing lookup has something to empty; a caller does not keep
  // old widgets after E_FAIL.
  widgets = {w};
  EXPECT_EQ(E_FAIL, frame->GetWidgetFromMap("Never", widgets));
  EXPECT_TRUE(widgets.IsEmpty());
  EXPECT_EQ("_attrWidgetMap.Find(key) == TRUE", QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(S_OK, frame->RemoveKeyFromWidgetMap("D"));
  EXPECT_EQ(E_FAIL, frame->RemoveKeyFromWidgetMap("D"));
  frame->ClearWidgetMap();
  EXPECT_EQ(E_FAIL, frame->GetWidgetFromMap("A", widgets));
}

// Widgets mapped one after the other under a name, with the map changed or not in between: the
// name then lists what the map holds now, and a read-only request reaches every one of them.
TEST_F(ReadOnlyTest, WidgetsMappedInTurnFollowTheMapAsItIsNow) {
  struct Case {
    const char* name;
    // Runs after the first widget is mapped under D\x and before the second is mapped under D.
    std::function<void(ZORVidWidget* first)> between;
    // Whether the first widget is still mapped after that step; it selects both the expected list
    // and the flag expected on the first widget.
    bool firstStays;
  };
  const Case cases[] = {
      {"nothing", [](ZORVidWidget*) {}, true},
      {"the same widget again", [&](ZORVidWidget* w) { (void)frame->AppendWidgetToMap("D", w); },
       true},
      {"another name", [&](ZORVidWidget*) { (void)frame->AppendWidgetToMap("E", nullptr); }, true},
      {"a walk over every name",
       [&](ZORVidWidget*) {
         ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, Strings{"A", "B", "C", "D"}));
       },
       true},
      {"the name forgotten",
       [&](ZORVidWidget*) { ASSERT_EQ(S_OK, frame->RemoveKeyFromWidgetMap("D")); }, false},
      {"every name forgotten", [&](ZORVidWidget*) { (void)frame->ClearWidgetMap(); }, false},
  };
  int n = 0;
  // Each round first makes the four names editable and forgets D, so nothing is left from the
  // round before. The result of the removal is ignored, since D is not mapped yet in the first
  // round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)frame->SetReadOnlyState(FALSE, Strings{"A", "B", "C", "D"});
    (void)frame->RemoveKeyFromWidgetMap("D");
    auto* first = new ZORVidCtlLineEditor(frame, "First" + std::to_string(n));
    // The counter moves on only here, so both widgets of a round share a number: First0 and
    // Second0, then First1 and Second1.
    auto* second = new ZORVidCtlLineEditor(frame, "Second" + std::to_string(n++));
    ASSERT_EQ(S_OK, frame->AppendWidgetToMap("D\\x", first));
    c.between(first);
    ASSERT_EQ(S_OK, frame->AppendWidgetToMap("D", second));
    Widgets widgets;
    ASSERT_EQ(S_OK, frame->GetWidgetFromMap("D", widgets));
    const Widgets expected = c.firstStays ? Widgets{first, second} : Widgets{second};
    EXPECT_EQ(expected, widgets);
    // The round began with everything editable, so this request changes the list and has to reach
    // the widgets mapped now.
    ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, Strings{"A", "B", "C", "D"}));
    EXPECT_TRUE(second->GetReadOnlyFlag());
    // A forgotten widget must stay editable: a TRUE here would mean that the walk still used a
    // list from before the removal.
    EXPECT_EQ(c.firstStays, first->GetReadOnlyFlag() != 0);
  }
}

TEST_F(ReadOnlyTest, EmptyListMeansAllAttributes) {
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {}));
  for (const char* a : {"A", "B", "C"}) EXPECT_EQ(TRUE, ReadOnly(a)) << a;

  // This frame provides no attributes, so an empty list cannot be turned into names: the request
  // returns E_NOTIMPL and pushes nothing.
  auto* bare = new QELFeaTestEditFrame(root, "Bare", {}, /*iProvidesAttributes=*/false);
  EXPECT_EQ(E_NOTIMPL, bare->SetReadOnlyState(TRUE, {}));
  EXPECT_TRUE(bare->pushes.empty());
}

TEST_F(ReadOnlyTest, RequestsThatChangeNoListTouchNoWidget) {
  // One request gives one push, and only for the names whose state changes, so the number of
  // pushes shows whether the widgets were touched at all.
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"A"}));
  ASSERT_EQ(1u, frame->pushes.size());
  EXPECT_EQ(TRUE, ReadOnly("A"));
  EXPECT_EQ(FALSE, ReadOnly("B"));
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"A"}));  // again: nothing changes
  EXPECT_EQ(1u, frame->pushes.size());
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"B"}));  // B was editable already
  EXPECT_EQ(1u, frame->pushes.size());

  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"A"}));
  ASSERT_EQ(2u, frame->pushes.size());
  EXPECT_EQ(FALSE, frame->pushes.back().readOnly);
  EXPECT_EQ(FALSE, ReadOnly("A"));
}

TEST_F(ReadOnlyTest, ForcedAndSpecifiedListsCombine) {
  // Forced and specified names are kept apart, and an attribute is read-only while either holds
  // it. A is forced first, then also specified, and becomes editable only once both entries are
  // gone.
  ASSERT_EQ(S_OK, frame->SetForcedReadOnlyAttributes(TRUE, ZORString("A")));
  EXPECT_EQ(TRUE, ReadOnly("A"));
  // The forced request pushed as well; without this the empty check below would count that push.
  frame->pushes.clear();
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"A"}));  // the frame's own rule wins
  EXPECT_EQ(TRUE, ReadOnly("A"));
  EXPECT_TRUE(frame->pushes.empty());

  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"A"}));  // also specified now
  ASSERT_EQ(S_OK, frame->SetForcedReadOnlyAttributes(FALSE, ZORString("A")));
  EXPECT_EQ(TRUE, ReadOnly("A"));  // still specified
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"A"}));
  EXPECT_EQ(FALSE, ReadOnly("A"));
}

TEST_F(ReadOnlyTest, AliasesExpandAndUnmappedNamesAreSkipped) {
  // X stands for A and B, so the request for X and Unmapped becomes A, B, Unmapped, in that order
  // and in one push. The unmapped name stays in the list and the call still returns S_OK.
  ASSERT_EQ(S_OK, frame->AppendDuplicateName("X", {"A", "B"}));
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"X", "Unmapped"}));
  EXPECT_EQ(TRUE, ReadOnly("A"));
  EXPECT_EQ(TRUE, ReadOnly("B"));
  EXPECT_EQ(FALSE, ReadOnly("C"));
  ASSERT_EQ(1u, frame->pushes.size());
  EXPECT_EQ((Strings{"A", "B", "Unmapped"}), frame->pushes[0].names);
}

TEST_F(ReadOnlyTest, NestedFramesReceiveSubLevelNames) {
  auto* nested = new QELFeaTestEditFrame(frame, "Nested", {"x", "y", "z"});
  ASSERT_EQ(S_OK, nested->BuildWidgets());
  frame->AppendWidgetToMap("N", nested);
  // N leads to a nested frame and a plain editor at once, so each case shows how the same names
  // act on both.
  auto* plain = new ZORVidCtlLineEditor(frame, "PlainUnderN");
  frame->AppendWidgetToMap("N", plain);

  struct Case {
    Strings names;
    // The names the nested frame should receive, without the first level and without repeats: N\x,
    // N\y, N\x gives x, y. Empty means the whole nested frame, because N itself is in the list,
    // before or after N\x.
    Strings nestedGets;
  } cases[] = {{{"N\\x", "N\\y", "N\\x"}, {"x", "y"}}, {{"N\\x", "N"}, {}}, {{"N", "N\\x"}, {}}};
  for (const Case& c : cases) {
    nested->pushes.clear();
    ASSERT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(TRUE, c.names));
    EXPECT_EQ(TRUE, plain->GetReadOnlyFlag());  // plain widgets ignore sub-level names
    if (c.nestedGets.IsEmpty()) {
      // No case names z, so z is read-only only if the nested frame was asked for all of its
      // attributes.
      EXPECT_EQ(TRUE, nested->GetEditor("z")->GetReadOnlyFlag());  // all of its attributes
    } else {
      // Checked with an assertion because the next line indexes the first push, which must exist.
      ASSERT_FALSE(nested->pushes.empty());
      EXPECT_EQ(c.nestedGets, nested->pushes[0].names);
      EXPECT_EQ(FALSE, nested->GetEditor("z")->GetReadOnlyFlag());
    }
    // Makes the whole of N editable again. Otherwise the third case would find z still read-only
    // from the second and show nothing.
    ASSERT_EQ(S_OK, frame->SetReadOnlyStateOnAttributes(FALSE, {"N"}));
    EXPECT_EQ(FALSE, plain->GetReadOnlyFlag());
  }
}

// The owner may ask before the widgets exist: a widget mapped later takes the state of its
// attribute (a nested frame the sub-level names), and follows later changes.
TEST_F(ReadOnlyTest, WidgetsMappedAfterARequestTakeItsState) {
  // No widget is mapped under these names yet. E is added here and taken out by the next request,
  // so D, N\x and N\y remain when the widgets arrive.
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"D", "N\\x", "N\\y", "E"}));
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"E"}));
  auto* d = new ZORVidCtlLineEditor(frame, "LateD");
  auto* e = new ZORVidCtlLineEditor(frame, "LateE");
  auto* nested = new QELFeaTestEditFrame(frame, "Nested", {"x", "y", "z"});
  ASSERT_EQ(S_OK, nested->BuildWidgets());
  // Drops what the build recorded, so the single push expected below comes from mapping the frame
  // under N.
  nested->pushes.clear();
  ASSERT_EQ(S_OK, frame->AppendWidgetToMap("D", d));
  ASSERT_EQ(S_OK, frame->AppendWidgetToMap("E", e));
  ASSERT_EQ(S_OK, frame->AppendWidgetToMap("N", nested));
  EXPECT_EQ(TRUE, d->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, e->GetReadOnlyFlag());
  // The two names under N arrive together in one push, as x and y, and z stays editable.
  ASSERT_EQ(1u, nested->pushes.size());
  EXPECT_EQ((Strings{"x", "y"}), nested->pushes[0].names);
  EXPECT_EQ(TRUE, nested->GetEditor("x")->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, nested->GetEditor("z")->GetReadOnlyFlag());

  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"D", "N\\x", "N\\y"}));
  EXPECT_EQ(FALSE, d->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, nested->GetEditor("x")->GetReadOnlyFlag());
}

// Changes the widget map from inside the walk when it reaches A's editor: another widget under
// A, and C unmapped; then walks B itself, from the changed map.
class ReshapingFrame : public QELFeaTestEditFrame {
 public:
  using QELFeaTestEditFrame::QELFeaTestEditFrame;
  ZORVidWidget* extra = nullptr;
  // Works once: it is switched off before the map is changed, so a later visit to A's editor goes
  // straight to the base class.
  bool reshape = false;
  HRESULT SetReadOnlyStateHelperRecursive(unsigned char iReadOnly, const Strings& iNames,
                                          ZORVidWidget* ipWid) override {
    if (reshape && ipWid == GetEditor("A")) {
      reshape = false;
      AppendWidgetToMap("A", extra);
      RemoveKeyFromWidgetMap("C");
      // Starts a second walk while the outer one is still at A, so the outer walk must go on
      // correctly after an inner one has run through the same frame.
      if (FAILED(SetReadOnlyStateOnAttributes(iReadOnly, {"B"}))) return E_FAIL;
    }
    return QELFeaTestEditFrame::SetReadOnlyStateHelperRecursive(iReadOnly, iNames, ipWid);
  }
};

TEST_F(ReadOnlyTest, AMapChangedDuringTheWalkIsReadAsItIsNow) {
  auto* reshaping = new ReshapingFrame(root, "Reshaping", {"A", "B", "C"});
  ASSERT_EQ(S_OK, reshaping->BuildWidgets());
  // Taken before the walk because C is unmapped during it, while the test still has to read the
  // editor's flag afterwards.
  ZORVidWidget* c = reshaping->GetEditor("C");
  ASSERT_EQ(S_OK, reshaping->SetReadOnlyState(TRUE, {}));
  reshaping->extra = new ZORVidCtlLineEditor(reshaping, "Extra");
  // Starts read-only, like the other editors, so a FALSE at the end proves that the walk reached
  // it although it was mapped only halfway through.
  reshaping->extra->SetReadOnlyFlag(TRUE);
  reshaping->reshape = true;
  ASSERT_EQ(S_OK, reshaping->SetReadOnlyState(FALSE, {}));
  EXPECT_EQ(FALSE, reshaping->extra->GetReadOnlyFlag());  // mapped under A before A was done
  EXPECT_EQ(FALSE, reshaping->GetEditor("B")->GetReadOnlyFlag());
  EXPECT_EQ(TRUE, c->GetReadOnlyFlag());  // no longer mapped when its turn came
}

TEST_F(ReadOnlyTest, StateByWidgetKind) {
  // Only this grid is mapped, under K; the widgets in it get their state because the walk goes
  // down into the grid.
  auto* grid = new ZORVidLayGrid(frame, "Holder");
  auto* radio = new ZORVidCtlRadioButton(grid, "Radio");
  auto* push = new QELFeaVidPushButton(grid, "Push");
  auto* plainPush = new ZORVidCtlPushButton(grid, "PlainPush");
  auto* combo = new QELFeaVidComboBox(grid, "Combo");
  auto* check = new QELFeaVidCheckBox(grid, "Check");
  auto* spin = new ZORVidCtlSpinBox(grid, "Spin");
  auto* literal = new QELFeaVidLiteral(grid, "Literal");
  auto* label = new ZORVidCtlLabel(grid, "Label");
  // Widgets inside controls: a control's embedded widget, a headered widget's content.
  auto* inPush = new ZORVidCtlSpinBox(nullptr, "InPush");
  // The spin box and the check box are created without a parent and are reached only through the
  // control that holds them, not as children of the grid.
  plainPush->SetEmbededWidget(inPush);
  auto* headered = new ZORVidCtlHeaderedContent(grid, "Headered");
  auto* content = new QELFeaVidCheckBox(nullptr, "Content");
  headered->SetContent(content);
  frame->AppendWidgetToMap("K", grid);

  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"K"}));
  // Radio buttons and QELFeaVidPushButton are disabled instead of flagged, so their read-only flag
  // stays FALSE while the enable flag drops.
  EXPECT_EQ(FALSE, radio->GetEnableFlag());
  EXPECT_EQ(FALSE, radio->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, push->GetEnableFlag());
  EXPECT_EQ(FALSE, push->GetReadOnlyFlag());
  EXPECT_EQ(TRUE, plainPush->GetEnableFlag());  // not one of the kinds: keeps its state
  EXPECT_EQ(FALSE, plainPush->GetReadOnlyFlag());
  // The list type is written out because the pointers have different classes, from which no common
  // element type could be deduced.
  for (ZORVidWidget* w :
       std::initializer_list<ZORVidWidget*>{combo, check, spin, literal, inPush, content})
    EXPECT_EQ(TRUE, w->GetReadOnlyFlag()) << w->GetName();
  EXPECT_EQ(FALSE, label->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, grid->GetReadOnlyFlag());

  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"K"}));
  EXPECT_EQ(TRUE, radio->GetEnableFlag());
  EXPECT_EQ(TRUE, push->GetEnableFlag());
  EXPECT_EQ(FALSE, combo->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, inPush->GetReadOnlyFlag());
}

TEST_F(ReadOnlyTest, ReApplyAfterRebuildShowsTheCurrentState) {
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"A"}));
  ASSERT_EQ(S_OK, frame->SetForcedReadOnlyAttributes(TRUE, Strings{"B"}));
  // Before widgets exist, lists still change; the rebuild shows them.
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"C"}));
  // Used only for comparison after the rebuild and not dereferenced again.
  ZORVidWidget* oldA = frame->GetEditor("A");
  ASSERT_EQ(S_OK, frame->BuildWidgets());  // new editors, map refilled, state re-applied
  EXPECT_NE(oldA, frame->GetEditor("A"));
  for (const char* a : {"A", "B", "C"}) EXPECT_EQ(TRUE, ReadOnly(a)) << a;

  // An editor made read-only by hand is made editable again when it is not in the set.
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, {"C"}));
  // Set on the widget directly, so the frame's lists still say that C is editable. Re-applying
  // follows the lists and corrects the widget, although no list has changed.
  frame->GetEditor("C")->SetReadOnlyFlag(TRUE);
  ASSERT_EQ(S_OK, frame->ReApplyReadOnlyState());
  EXPECT_EQ(FALSE, ReadOnly("C"));
  EXPECT_EQ(TRUE, ReadOnly("A"));
}

TEST_F(ReadOnlyTest, FormulaTest) {
  auto catalog = ZORFeatureCatalog::Create();
  std::string error;
  ASSERT_TRUE(catalog->DeclareType("Load", "ZORSimBCValues", error)) << error;
  auto feature = catalog->CreateFeature("Load", "L");
  ZORSpecObject::AttrDecl decl;
  decl.name = "Force";
  decl.kind = tk_double;
  decl.parmType = "FORCE";
  ASSERT_TRUE(feature->DeclareAttribute(decl, error)) << error;
  decl.name = "Name";
  decl.kind = tk_string;
  // The declaration is reused for the second attribute, so the type FORCE has to be emptied or the
  // string would be declared with it.
  decl.parmType = ZORString();
  ASSERT_TRUE(feature->DeclareAttribute(decl, error)) << error;

  // Starts as TRUE so that the FALSE below must have been written by the call.
  unsigned char byFormula = TRUE;
  ASSERT_EQ(S_OK, frame->IsAttributeValueByFormula(feature, "Force", byFormula));
  EXPECT_EQ(FALSE, byFormula);
  ZORINveParm_var parm;
  ASSERT_EQ(S_OK, feature->GetScalarParm("Force", parm));
  // Set through the parameter the feature handed out; the frame sees it at the next question, so
  // both work on the same parameter.
  parm->SetDrivenByFormula(true);
  ASSERT_EQ(S_OK, frame->IsAttributeValueByFormula(feature, "Force", byFormula));
  EXPECT_EQ(TRUE, byFormula);

  // The flag was TRUE after the last call, so this also shows that a failing call resets it to
  // FALSE.
  EXPECT_EQ(E_FAIL, frame->IsAttributeValueByFormula(feature, "Missing", byFormula));
  EXPECT_EQ(FALSE, byFormula);
  EXPECT_EQ("piKey != NULL", QELFeaErrorManager::GetRecords().back().text);
  auto notFeature = ZORBaseUnknown_var::Adopt(new ZORPathElement);
  EXPECT_EQ(E_FAIL, frame->IsAttributeValueByFormula(notFeature, "Force", byFormula));
  EXPECT_EQ("spAccess != NULL_var", QELFeaErrorManager::GetRecords().back().text);
  // Both handles are let go before the catalog releases its startups, so neither outlives that
  // call.
  parm = nullptr;
  feature = nullptr;
  catalog->ReleaseStartups();
}

}  // namespace
