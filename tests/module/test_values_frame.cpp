// The values frame.
//
// One row per attribute by kind, grid cells, order and filtering, radio and combo forms, nested
// components, combined (optional) attributes, every handler's write and notification, read-only
// state, narrowing and destruction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QELFeaBCValuesFrame.h"
#include "QELFeaBaseEditCommand.h"
#include "QELFeaMeasureAction.h"
#include "QELFeaTestNotifications.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {

using Strings = ZORListValZORString;

// Exposes the protected operations the tests drive directly.
class TestValuesFrame : public QELFeaBCValuesFrame {
  // The macro pairs with ZOR_IMPLEMENT_CLASS after the namespace closes, and the two must name the
  // same class. The using lines below turn protected members into public ones and inherit the
  // constructors, so a TestValuesFrame behaves as the frame under test.
  ZOR_DECLARE_CLASS(TestValuesFrame)
 public:
  using QELFeaBCValuesFrame::ExpandCombinedAttributeNames;
  using QELFeaBCValuesFrame::GetOrderedListOfAllAttributes;
  using QELFeaBCValuesFrame::GetWidgetFromMap;
  using QELFeaBCValuesFrame::QELFeaBCValuesFrame;
};

// Sets an environment variable for the life of the object.
struct ScopedEnv {
  // The last argument of setenv makes it overwrite a value that is already set, and the destructor
  // unsets the variable instead of restoring that value. The object keeps just the pointer, so the
  // name must outlive it, as a string literal does. Tests declare it before building the frame, so
  // the variable is set while the widgets are created.
  explicit ScopedEnv(const char* iName) : name(iName) { setenv(iName, "1", 1); }
  ~ScopedEnv() { unsetenv(name); }
  const char* name;
};

// Each test gets a fresh model, root command and list of notifications, but builds its own frame,
// since the settings that matter must be given before BuildWidgets. A test may point component at
// a model of its own. It then deletes the frame itself, before that local model goes out of scope.
struct ValuesFrameTest : ::testing::Test {
  // Members are destroyed in reverse order of declaration, so the reference held by component is
  // released before the model it came from. Keep model declared first.
  std::unique_ptr<ZORModel> model;
  ZORISamBasicComponent_var component;
  // A plain owning pointer, created with the fixture and deleted in TearDown. It is the father of
  // the frames built here, so notifications sent upward arrive at it.
  ZORCommand* root = new ZORCommand(nullptr, "root");
  TestValuesFrame* frame = nullptr;
  // Filled by the recorder that SetUp attaches to root, in order of arrival. Tests check exact
  // sizes, so one that makes several edits either clears the list between them or counts on from
  // the earlier total.
  std::vector<Received> received;

  // The error records and the catalog are reached through static calls and outlive a single test,
  // so both are emptied first. The recorder is attached to root before any frame exists, and so
  // misses nothing a frame sends.
  void SetUp() override {
    QELFeaErrorManager::ClearRecords();
    ZORCatalogStore::Reset();
    RecordUINotifications(root, received);
    // The text is made from the part of the key before the dot: "Depth.Label" gives "Depth text".
    // This differs from the attribute name, so a label showing "Depth text" must have come from
    // the catalog.
    for (const char* key : {"Depth.Label", "Factor.Label", "Count.Label", "Direction.Label",
                            "Active.Label", "Comment.Label", "UseRamp.Label", "RampTime.Label"})
      ZORMsgCatalog::DefineMessage(
          "ValuesNLS", key, std::string(key).substr(0, std::string(key).find('.')) + " text");
    // Button 1 stands for false and button 2 for true. The radio test relies on this order when it
    // picks button 1 and expects FALSE to be stored.
    ZORMsgCatalog::DefineMessage("ValuesNLS", "Active.Radio1.Label", "Off");
    ZORMsgCatalog::DefineMessage("ValuesNLS", "Active.Radio2.Label", "On");

    ZORModelBuilder b;
    b.Type("Load").Type("Vals", "ZORSimBCValues").Type("SubVals", "ZORSimBCValues");
    b.Enumeration("Dir",
                  {{"Normal", "Normal to face"}, {"GlobalX", "Along X"}, {"GlobalZ", "Along Z"}});
    auto values = b.Feature("Load", "Load").Entity().Component("Values", "Vals", "Vals");
    // The order of declaration is part of the tests. Attributes before "UpgradeVersion" get no
    // row, and those after it get rows in this order, so inserting or moving one changes the
    // expected cells and lists below.
    values.Double("Before", "LENGTH", 1.0)
        .Integer("UpgradeVersion", 1)
        .Double("Depth", "LENGTH", 0.012)
        .Double("Factor", "Real", 2.0)
        .Strings("Tags", {"a"})
        .Integer("Count", 3)
        .Enum("Direction", "Dir", "GlobalX")
        .Boolean("Active", true)
        .String("Comment", "hello")
        .Boolean("UseRamp", false)
        .Double("RampTime", "TIME", 2.0);
    // The nested component needs an "UpgradeVersion" of its own ahead of its values, because its
    // frame applies the same rule and would otherwise show neither Inner nor Other.
    values.Component("Sub", "SubVals", "Sub")
        .Integer("UpgradeVersion", 1)
        .Double("Inner", "PRESSURE", 5.0)
        .Double("Other", "PRESSURE", 6.0);
    model = b.Build();
    ZORISpecObject_var spValues;
    QELFeaObjectAccess(model->FindFeature("Load")).GetSpecObject("Values", spValues);
    component = spValues;
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs with a
    // null component.
    ASSERT_NE(NULL_var, component);
  }
  void TearDown() override {
    // The simulated user is reset while the widgets still exist, and the root command is deleted
    // after that. The read-only test keeps the same order between its cases.
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
  }

  // A frame over the component, listened to from the root command.
  TestValuesFrame* Build(const Strings& iVisible = {}, bool iOptional = false,
                         std::vector<std::pair<const char*, int>> iRadio = {}) {
    // Everything that shapes the panel is set between construction and BuildWidgets: catalog,
    // visible names, triples and radio parameters. The checks here are EXPECT ones because the
    // fatal ASSERT forms cannot be used in a function that returns a value.
    frame = new TestValuesFrame(component, root, "Frame");
    frame->SetResourceFile("ValuesNLS");
    frame->SetVisibleAttributes(iVisible);
    if (iOptional) {
      EXPECT_EQ(S_OK, frame->SetOptionalAttributes({"Ramp"}, {"UseRamp"}, {"RampTime"}));
    }
    for (auto& [name, param] : iRadio) frame->SetRadioButtonParams(name, param);
    EXPECT_EQ(S_OK, frame->BuildWidgets());
    return frame;
  }
  // The result is null both when no command has the name and when it has one of another class. The
  // search starts at the frame and goes down into nested frames, which is how tests reach
  // "InnerEditor" from the outer frame.
  template <class W = ZORVidWidget>
  W* Find(const char* iName) {
    return dynamic_cast<W*>(frame->FindCommand(iName));
  }
  QELFeaObjectAccess Access() { return QELFeaObjectAccess(component); }
  // The result code is dropped, so a misspelt name shows as an unexpected number and not as an
  // error. Compare with nonzero values, because zero is also what v starts from.
  double Double(const char* iName) {
    double v = 0;
    Access().GetDouble(iName, v);
    return v;
  }
  int Integer(const char* iName) {
    int v = 0;
    Access().GetInteger(iName, v);
    return v;
  }
};

}  // namespace

// This stands outside the unnamed namespace, and the second argument must be the actual base class
// of the first.
ZOR_IMPLEMENT_CLASS(TestValuesFrame, QELFeaBCValuesFrame)

TEST_F(ValuesFrameTest, EveryKindGetsItsWidgetsInItsCells) {
  Build();
  // The first two numbers of a cell are column and row, so {1, 2, ...} puts CountEditor in column
  // 1 of row 2. Check boxes start in column 0 and span two columns, since they carry their own
  // title and need no separate label.
  struct Expected {
    const char* name;
    const char* kind;
    ZORVidLayGridConstraints cell;
  } expected[] = {
      {"DepthLabel", "QELFeaVidLabel", {0, 0, 1, 1, 1, 0, 1, 0}},
      {"DepthEditor", "QELFeaVidLiteral", {1, 0, 1, 1, 1, 1, 1, 0}},
      {"FactorEditor", "QELFeaVidLiteral", {1, 1, 1, 1, 1, 1, 1, 0}},
      // "Tags" (a list) is not shown: "Count" takes its row.
      {"CountLabel", "QELFeaVidLabel", {0, 2, 1, 1, 1, 0, 1, 0}},
      {"CountEditor", "QELFeaVidEditor", {1, 2, 1, 1, 1, 0, 1, 0}},
      {"DirectionCombo", "QELFeaVidComboBox", {1, 3, 1, 1, 1, 0, 1, 0}},
      {"ActiveButton", "QELFeaVidCheckBox", {0, 4, 2, 1, 1, 1, 1, 0}},
      {"CommentEditor", "QELFeaVidEditor", {1, 5, 1, 1, 1, 1, 1, 0}},
      {"UseRampButton", "QELFeaVidCheckBox", {0, 6, 2, 1, 1, 1, 1, 0}},
      {"RampTimeEditor", "QELFeaVidLiteral", {1, 7, 1, 1, 1, 1, 1, 0}},
      {"SubFrame", "QELFeaBCValuesFrame", {0, 8, 2, 1, 1, 1, 1, 1}},
  };
  for (const Expected& e : expected) {
    ZORVidWidget* w = Find(e.name);
    // This check is fatal because the next lines use the pointer.
    ASSERT_NE(nullptr, w) << e.name;
    EXPECT_STREQ(e.kind, w->IsA()) << e.name;
    ZORVidLayGridConstraints cell;
    ASSERT_TRUE(frame->GetConstraints(w, cell)) << e.name;
    EXPECT_TRUE(cell == e.cell) << e.name << " at " << cell.column << "," << cell.row;
  }
  EXPECT_EQ(nullptr, Find("BeforeEditor"));  // declared before "UpgradeVersion"
  EXPECT_EQ(nullptr, Find("TagsEditor"));
  EXPECT_EQ(4, frame->GetCellSpacing());
  EXPECT_EQ(1.0f, frame->GetColumnWeight(1));
  // The nested frame sits in row 8, the last one used, so row 9 is the first empty row. Its weight
  // lets it take spare height, which keeps the rows above together at the top.
  EXPECT_EQ(1.0f, frame->GetRowWeight(9));

  // Labels from the catalog, values loaded, magnitudes and the measure action on lengths.
  EXPECT_EQ("Depth text", Find<ZORVidCtl>("DepthLabel")->GetTitle());
  EXPECT_EQ("Active text", Find<ZORVidCtl>("ActiveButton")->GetTitle());
  auto* depth = Find<QELFeaVidLiteral>("DepthEditor");
  // A magnitude declared as "LENGTH" is passed on unchanged, while "Real" becomes "DIMENSIONLESS"
  // in the check on FactorEditor below. The measure action is offered for the length and not for
  // the plain number.
  EXPECT_EQ("LENGTH", depth->GetMagnitudeName());
  EXPECT_DOUBLE_EQ(0.012, depth->GetValue());
  ASSERT_EQ(1u, depth->GetContextMenuItems().size());
  EXPECT_TRUE(depth->GetContextMenuItems()[0]->IsAKindOf("QELFeaMeasureAction"));
  EXPECT_EQ("DIMENSIONLESS", Find<QELFeaVidLiteral>("FactorEditor")->GetMagnitudeName());
  EXPECT_TRUE(Find<QELFeaVidLiteral>("FactorEditor")->GetContextMenuItems().empty());
  EXPECT_EQ(1, Find<QELFeaVidEditor>("CountEditor")->GetDataType());
  EXPECT_EQ(3, Find<QELFeaVidEditor>("CountEditor")->GetIntegerValue());
  EXPECT_EQ("hello", Find<QELFeaVidEditor>("CommentEditor")->GetText());
  EXPECT_EQ(1, Find<ZORVidCtlPushButton>("ActiveButton")->GetCheckState());
  auto* combo = Find<QELFeaVidComboBox>("DirectionCombo");
  ASSERT_EQ(3, combo->GetLineCount());
  EXPECT_EQ("Along Z", combo->GetLineText(2));
  EXPECT_EQ(1, combo->GetSelect());
  EXPECT_DOUBLE_EQ(5.0, Find<QELFeaVidLiteral>("InnerEditor")->GetValue());
  // Narrowing applies to attributes with a list of named values. For a double, a boolean or a
  // string the request is answered with E_NOTIMPL, which differs from the E_FAIL given for an
  // unknown attribute or value name.
  for (const char* notNarrowable : {"Depth", "Active", "Comment"})
    EXPECT_EQ(E_NOTIMPL, frame->ChangeVisibleAttributes(notNarrowable, {"x"})) << notNarrowable;
}

TEST_F(ValuesFrameTest, ComponentWithoutUpgradeVersionShowsNoRows) {
  ZORModelBuilder b;
  b.Type("Bare", "ZORSimBCValues");
  // Depth is an ordinary editable double, so the missing "UpgradeVersion" is the one reason why it
  // gets no row.
  b.Feature("Bare", "Bare").Double("Depth", "LENGTH", 1.0);
  auto bare = b.Build();
  component = ZORISamBasicComponent_var(bare->FindFeature("Bare"));
  frame = new TestValuesFrame(component, root, "Frame");
  EXPECT_EQ(S_OK, frame->BuildWidgets());
  // No attribute row: the one widget is the label that says why.
  ASSERT_EQ(1u, frame->GetChildWidgets().size());
  EXPECT_EQ(Find<QELFeaVidLabel>("NoValuesLabel"), frame->GetChildWidgets()[0]);
  // A filled panel gives weight to the row after its last one. With no rows that would be row 0,
  // and here it must stay without weight.
  EXPECT_EQ(0.0f, frame->GetRowWeight(0));
  // The frame works on the component of the local model, so it is deleted before that model is
  // destroyed at the end of the test.
  ZORCommandDeletion(frame);
}

// A panel that has no row to show tells the user why, instead of showing nothing.
TEST_F(ValuesFrameTest, APanelWithoutRowsSaysWhy) {
  // The two flags and the visible names choose which condition leaves the panel empty. The last
  // field holds just a part of the expected message, which is looked for anywhere in the label's
  // title.
  struct Case {
    const char* what;
    bool upgradeVersion;  // declared, first
    bool after;           // a double declared after it
    Strings visible;
    const char* says;
  };
  const Case cases[] = {
      {"no UpgradeVersion",
       false,
       true,
       {},
       "No values to edit: \"Bare\" (Bare) declares no \"UpgradeVersion\" attribute"},
      {"nothing after it",
       true,
       false,
       {},
       "No values to edit: \"Bare\" (Bare) declares no attribute after \"UpgradeVersion\"."},
      {"none of the visible names",
       true,
       true,
       {"Nowhere"},
       "none of the attributes this panel was asked to show is an attribute of \"Bare\""},
      {"no attribute it can edit",
       true,
       false,
       {},
       "no attribute of \"Bare\" (Bare) could be shown (Tags)"},
  };
  // The loop replaces component on each pass, so the fixture's own one is kept here for the check
  // after the loop.
  const ZORISamBasicComponent_var values = component;
  for (const Case& c : cases) {
    ZORModelBuilder b;
    b.Type("Bare", "ZORSimBCValues");
    auto f = b.Feature("Bare", "Bare");
    if (c.upgradeVersion) f.Integer("UpgradeVersion", 1);
    if (c.after) f.Double("Depth", "LENGTH", 1.0);
    // The text of the case also selects what is declared: a list attribute, for which the frame
    // has no widget. Rewording that case means changing this comparison too, or the case turns
    // into "nothing after it".
    if (std::string(c.what) == "no attribute it can edit") f.Strings("Tags", {"a"});
    auto bare = b.Build();
    component = ZORISamBasicComponent_var(bare->FindFeature("Bare"));
    frame = new TestValuesFrame(component, root, "Frame");
    frame->SetVisibleAttributes(c.visible);
    EXPECT_EQ(S_OK, frame->BuildWidgets()) << c.what;
    auto* label = Find<QELFeaVidLabel>("NoValuesLabel");
    ASSERT_NE(nullptr, label) << c.what;
    EXPECT_NE(std::string::npos, label->GetTitle().str().find(c.says))
        << c.what << ": " << label->GetTitle().str();
    // A refresh of the whole panel must also work when the explaining label is its one widget and
    // there is no attribute to reload.
    EXPECT_EQ(S_OK, frame->UpdateFrame({})) << c.what;
    ZORCommandDeletion(frame);
  }
  // A panel with rows has no such label.
  component = values;
  Build();
  EXPECT_EQ(nullptr, Find<QELFeaVidLabel>("NoValuesLabel"));
}

TEST_F(ValuesFrameTest, EnumerationsShowAllOrTheNamedValuesAndWritePositions) {
  // A visible name may carry a value after a backslash, and several entries for one attribute
  // gather its values. Lines follow the order asked for and not that of the enumeration, so
  // GlobalZ comes first here. Count has no suffix and is shown as usual.
  Build({"Direction\\GlobalZ", "Direction\\Normal", "Count"});
  auto* combo = Find<QELFeaVidComboBox>("DirectionCombo");
  ASSERT_EQ(2, combo->GetLineCount());
  EXPECT_EQ("Along Z", combo->GetLineText(0));
  EXPECT_EQ("Normal to face", combo->GetLineText(1));
  EXPECT_EQ(-1, combo->GetSelect());  // GlobalX is not offered

  ASSERT_TRUE(ZORVidUser::SelectLine(combo, 0));
  EXPECT_EQ(3, Integer("Direction"));  // the enumeration position, not the line
  // Picking a line sends one value change without focus notifications, unlike typing in an editor,
  // which sends three in all.
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ(
      (std::vector<std::string>{"QELFeaUIValueChangedNotification", "Frame", "DirectionCombo"}),
      (std::vector<std::string>{received[0].kind, received[0].frame, received[0].widget}));
  ASSERT_TRUE(ZORVidUser::SelectLine(combo, 0));  // the same value again
  EXPECT_EQ(1u, received.size());

  // Narrowing refills the lines; a name the enumeration lacks leaves the combo as it was.
  ASSERT_EQ(S_OK, frame->ChangeVisibleAttributes("Direction", {}));
  EXPECT_EQ(3, combo->GetLineCount());
  EXPECT_EQ(2, combo->GetSelect());
  // GlobalX alone would be accepted, but one unknown name refuses the whole request, so the three
  // lines stay.
  EXPECT_EQ(E_FAIL, frame->ChangeVisibleAttributes("Direction", {"GlobalX", "Sideways"}));
  EXPECT_EQ(3, combo->GetLineCount());
  ASSERT_EQ(S_OK, frame->ChangeVisibleAttributes("Direction", {"GlobalX"}));
  ASSERT_EQ(1, combo->GetLineCount());
  // The component still holds 3, which is GlobalZ, and the one line left is GlobalX, so no line is
  // selected.
  EXPECT_EQ(-1, combo->GetSelect());
  EXPECT_EQ(E_NOTIMPL, frame->ChangeVisibleAttributes("Count", {"x"}));  // a plain integer
}

TEST_F(ValuesFrameTest, BadEnumerationSubNameDropsTheAttributeWithoutLeftovers) {
  // "Sideways" is not a value of the enumeration. BuildWidgets still succeeds, because one
  // attribute that cannot be shown does not stop the others, and Comment moves up to row 0.
  Build({"Direction\\Sideways", "Comment"});
  EXPECT_EQ(nullptr, Find("DirectionLabel"));
  EXPECT_EQ(nullptr, Find("DirectionCombo"));
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(Find("CommentEditor"), cell));
  EXPECT_EQ(0, cell.row);
  ZORListPtrZORBaseUnknown widgets;
  // The lookup must fail outright. A remaining entry would hand later calls, such as the read-only
  // request below, pointers to widgets that have been deleted.
  EXPECT_EQ(E_FAIL, frame->GetWidgetFromMap("Direction", widgets));
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {}));  // touches no widget that is gone
}

// A combined attribute whose optional value cannot be shown goes whole: its switch, kept
// first, is taken back with its widgets, map entries and callbacks, and the next attribute
// takes its row and callback index.
TEST_F(ValuesFrameTest, ACombinedAttributeWhoseValueFailsLeavesNothingOfItsSwitch) {
  frame = new TestValuesFrame(component, root, "Frame");
  frame->SetResourceFile("ValuesNLS");
  frame->SetVisibleAttributes({"Ramp", "Comment"});
  // The triple is accepted because declaring it does not look at the kind of the optional value.
  // Tags is a list without a widget, so the failure comes while building, after the switch has
  // been made.
  ASSERT_EQ(S_OK, frame->SetOptionalAttributes({"Ramp"}, {"UseRamp"}, {"Tags"}));
  ASSERT_EQ(S_OK, frame->BuildWidgets());
  for (const char* gone : {"RampOuterFrame", "UseRampButton", "TagsEditor"})
    EXPECT_EQ(nullptr, Find(gone)) << gone;
  ZORListPtrZORBaseUnknown widgets;
  EXPECT_EQ(E_FAIL, frame->GetWidgetFromMap("UseRamp", widgets));
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(frame->GetConstraints(Find("CommentEditor"), cell));
  EXPECT_EQ(0, cell.row);
  // The comment's callbacks carry the first index: an edit reaches its attribute.
  ASSERT_TRUE(ZORVidUser::Type(Find<QELFeaVidEditor>("CommentEditor"), "typed"));
  ZORUnicodeString comment;
  Access().GetString("Comment", comment);
  EXPECT_EQ("typed", comment.str());
  // Its three callbacks are the only ones left on the frame; destroying it removes them.
  EXPECT_EQ(3, frame->GetCallbackCount());
  EXPECT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {}));
}

TEST_F(ValuesFrameTest, RadioFormsOnBooleansAndEnumeratedIntegers) {
  // Parameter 2 lays the buttons out horizontally and 1 vertically. Either value replaces the
  // usual check box or combo with a radio box.
  Build({}, false, {{"Active", 2}, {"Direction", 1}});
  auto* box = Find<QELFeaVidRadioBox>("ActiveRadioBox");
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(nullptr, Find("ActiveButton"));
  EXPECT_EQ(TRUE, box->GetHorizontalFlag());  // radio parameter 2
  EXPECT_EQ(FALSE, Find<QELFeaVidRadioBox>("DirectionRadioBox")->GetHorizontalFlag());
  // Button numbers start at 1. Numbers outside the pair, such as 0 and 3, and attributes without a
  // radio form, such as Depth, give null.
  ZORVidCtlRadioButton* off = frame->GetRadioButton("Active", 1);
  ZORVidCtlRadioButton* on = frame->GetRadioButton("Active", 2);
  ASSERT_TRUE(off && on);
  EXPECT_EQ("Off", off->GetTitle());
  EXPECT_EQ("On", on->GetTitle());
  EXPECT_EQ(1, on->GetCheckState());
  EXPECT_EQ(nullptr, frame->GetRadioButton("Active", 0));
  EXPECT_EQ(nullptr, frame->GetRadioButton("Active", 3));
  EXPECT_EQ(nullptr, frame->GetRadioButton("Depth", 1));

  ASSERT_TRUE(ZORVidUser::PickRadio(off));
  // Starting from TRUE means that a read which leaves the variable untouched cannot pass for the
  // expected FALSE.
  unsigned char active = TRUE;
  Access().GetBoolean("Active", active);
  EXPECT_EQ(FALSE, active);
  ASSERT_TRUE(ZORVidUser::PickRadio(off));  // set already: nothing written, nothing sent
  EXPECT_EQ(1u, received.size());

  // Direction holds 2 (GlobalX): the second button. Button 1 writes 1; a stored 3 is shown
  // by neither button, so a reload leaves them as they are.
  ZORVidCtlRadioButton* first = frame->GetRadioButton("Direction", 1);
  EXPECT_EQ(1, frame->GetRadioButton("Direction", 2)->GetCheckState());
  ASSERT_TRUE(ZORVidUser::PickRadio(first));
  EXPECT_EQ(1, Integer("Direction"));
  // The total is one notification from the Active pair and one from Direction, as picking the
  // button already set added none.
  EXPECT_EQ(2u, received.size());
  // The notification names the button and not its box: the box's name followed by the button
  // number, which starts at 1.
  EXPECT_EQ("DirectionRadioBox1", received.back().widget);
  ASSERT_EQ(S_OK, Access().SetInteger("Direction", 3));
  ASSERT_EQ(S_OK, frame->UpdateFrame({}));
  EXPECT_EQ(1, first->GetCheckState());
}

TEST_F(ValuesFrameTest, EditsWriteOnlyChangedValuesAndNotifyUpward) {
  ScopedEnv formulas("QEL_KW_FORMULAS");  // literals unbound: the frame writes doubles too
  Build();
  struct Case {
    const char* widget;
    const char* typed;
    // Text with the same value as the first entry. "30mm" and "0.03m" are spelt differently but
    // equal, so the depth case shows that values are compared and not the typed characters.
    const char* same;
  } cases[] = {{"CountEditor", "7", "7"},
               {"CommentEditor", "new text", "new text"},
               {"DepthEditor", "30mm", "0.03m"}};
  for (const Case& c : cases) {
    // Clearing here makes the counts apply to one widget: the first entry gives 3, and repeating
    // the value adds the two focus notifications to make 5.
    received.clear();
    ZORVidWidget* w = Find(c.widget);
    ASSERT_TRUE(ZORVidUser::Type(w, c.typed)) << c.widget;
    ASSERT_EQ(3u, received.size()) << c.widget;  // focus in, value changed, focus out
    EXPECT_EQ("QELFeaUIFocusInNotification", received[0].kind);
    EXPECT_EQ("QELFeaUIValueChangedNotification", received[1].kind);
    EXPECT_EQ(c.widget, received[1].widget);
    EXPECT_EQ("Frame", received[1].frame);
    EXPECT_EQ("QELFeaUIFocusOutNotification", received[2].kind);
    ASSERT_TRUE(ZORVidUser::Type(w, c.same)) << c.widget;
    EXPECT_EQ(5u, received.size()) << c.widget;  // only the two focus notifications
  }
  EXPECT_EQ(7, Integer("Count"));
  // The stored value is in metres, so typing "30mm" leaves 0.03.
  EXPECT_DOUBLE_EQ(0.03, Double("Depth"));
  ZORUnicodeString comment;
  Access().GetString("Comment", comment);
  EXPECT_EQ("new text", comment);

  received.clear();
  ASSERT_TRUE(ZORVidUser::Check(Find("ActiveButton"), false));
  // A check box sends its value change alone, without the focus pair around it.
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("ActiveButton", received[0].widget);
  unsigned char active = TRUE;
  Access().GetBoolean("Active", active);
  EXPECT_EQ(FALSE, active);
  // The component already holds what the box is switched to: nothing is sent.
  ASSERT_EQ(S_OK, Access().SetBoolean("Active", TRUE));
  // The box was left unchecked while the component was set to TRUE directly. Checking it changes
  // the widget but not the stored value, so the handler must compare with the component and not
  // with the earlier state of the box.
  ASSERT_TRUE(ZORVidUser::Check(Find("ActiveButton"), true));
  EXPECT_EQ(1u, received.size());
}

TEST_F(ValuesFrameTest, BoundLiteralsWriteThemselvesAndReportOnlyChanges) {
  Build();
  auto* depth = Find<QELFeaVidLiteral>("DepthEditor");
  ZORINveParm_var parm;
  Access().GetParameter("Depth", parm);
  // Without the formulas variable the literal is bound to the parameter itself, so both pointers
  // are the same object and the literal does its own writing. The frame has just the reporting to
  // do.
  EXPECT_EQ(parm.get(), depth->GetNveParm());
  ASSERT_TRUE(ZORVidUser::Type(depth, "20mm"));
  EXPECT_DOUBLE_EQ(0.02, Double("Depth"));
  ASSERT_EQ(3u, received.size());
  EXPECT_EQ("DepthEditor", received[1].widget);
  ASSERT_TRUE(ZORVidUser::Type(depth, "20mm"));
  // Typing the same value again adds the focus pair to the three notifications above. An unchanged
  // bound literal must not report a value change.
  EXPECT_EQ(5u, received.size());
}

TEST_F(ValuesFrameTest, LengthLiteralsNameTheirLineEditorOnRequest) {
  // The variable must be set before Build, as the literals are created there. It affects the
  // length literal but not the dimensionless one, which is why both are checked.
  ScopedEnv rename("QELFEA_EXSLITERAL_SETEDITORNAME");
  Build();
  EXPECT_EQ("Editor",
            Find<QELFeaVidLiteral>("DepthEditor")->GetLiteral()->GetLineEditor()->GetName());
  EXPECT_NE("Editor",
            Find<QELFeaVidLiteral>("FactorEditor")->GetLiteral()->GetLineEditor()->GetName());
}

TEST_F(ValuesFrameTest, FormulaDrivenValuesTurnReadOnly) {
  ScopedEnv formulas("QEL_KW_FORMULAS");
  ZORINveParm_var parm;
  Access().GetParameter("Factor", parm);
  // The parameter is marked before the frame exists, so the read-only state has to come from
  // building and not from a later refresh. Depth has no formula and shows that the state is
  // decided attribute by attribute.
  parm->SetDrivenByFormula(true);
  Build();
  EXPECT_NE(parm.get(), Find<QELFeaVidLiteral>("FactorEditor")->GetNveParm());  // not bound
  EXPECT_EQ(TRUE, Find("FactorEditor")->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, Find("DepthEditor")->GetReadOnlyFlag());
  parm->SetDrivenByFormula(false);
  // The flag is cleared on the parameter, and a full refresh then makes the field editable again.
  ASSERT_EQ(S_OK, frame->UpdateFrame({}));
  EXPECT_EQ(FALSE, Find("FactorEditor")->GetReadOnlyFlag());
}

// The list of all attributes is asked on every read-only request over the whole panel: it
// must follow attributes declared later and triples given later, not the first answer.
TEST_F(ValuesFrameTest, AllAttributesFollowLaterDeclarationsAndTriples) {
  Build();
  Strings all;
  // The list starts after "UpgradeVersion". It includes Tags, although that gets no row, and names
  // the nested component once as "Sub" without its inner attributes.
  ASSERT_EQ(S_OK, frame->GetOrderedListOfAllAttributes(all));
  const Strings first{"Depth",  "Factor",  "Tags",    "Count",    "Direction",
                      "Active", "Comment", "UseRamp", "RampTime", "Sub"};
  EXPECT_EQ(first, all);

  // Attributes are declared on the object behind the component interface, so the test goes down to
  // the implementation to add one to a component that a frame already shows.
  auto* feature = dynamic_cast<ZORSpecObject*>(component->GetImpl());
  ASSERT_NE(nullptr, feature);
  std::string error;
  ZORSpecObject::AttrDecl decl;
  decl.name = "Added";
  decl.kind = tk_integer;
  ASSERT_TRUE(feature->DeclareAttribute(decl, error)) << error;
  ASSERT_EQ(S_OK, frame->GetOrderedListOfAllAttributes(all));
  // A late declaration goes to the end, so the expected list is a copy of the first with the new
  // name appended.
  Strings added = first;
  added.Append("Added");
  EXPECT_EQ(added, all);

  ASSERT_EQ(S_OK, frame->SetOptionalAttributes({"Ramp"}, {"UseRamp"}, {"RampTime"}));
  // The triple removes both UseRamp and RampTime from the list and puts "Ramp" in their place,
  // while "Added" keeps its position at the end.
  ASSERT_EQ(S_OK, frame->GetOrderedListOfAllAttributes(all));
  EXPECT_EQ((Strings{"Depth", "Factor", "Tags", "Count", "Direction", "Active", "Comment", "Ramp",
                     "Sub", "Added"}),
            all);
}

TEST_F(ValuesFrameTest, CombinedAttributeTakesTheOptionalValuesPlaceAndFollowsItsSwitch) {
  Build({}, true);
  Strings all;
  ASSERT_EQ(S_OK, frame->GetOrderedListOfAllAttributes(all));
  EXPECT_EQ((Strings{"Depth", "Factor", "Tags", "Count", "Direction", "Active", "Comment", "Ramp",
                     "Sub"}),
            all);
  auto* outer = Find<ZORVidLayGrid>("RampOuterFrame");
  ASSERT_NE(nullptr, outer);
  ZORVidLayGridConstraints cell;
  // Tags takes no row and UseRamp has none of its own, so Depth to Comment fill rows 0 to 5, the
  // combined attribute gets row 6 and the nested frame row 7.
  ASSERT_TRUE(frame->GetConstraints(outer, cell));
  EXPECT_TRUE(cell == ZORVidLayGridConstraints(0, 6, 2, 1, 1, 1, 1, 1));
  auto* inner2 = Find<ZORVidLayGrid>("RampInnerFrame2");
  auto* ramp = Find<QELFeaVidLiteral>("RampTimeEditor");
  ASSERT_TRUE(inner2 && ramp);
  EXPECT_EQ(inner2, ramp->GetFather());
  EXPECT_EQ(nullptr, Find("RampTimeLabel"));  // a spacer stands in for the label
  ASSERT_TRUE(inner2->GetConstraints(Find("RampTimeSpacer"), cell));
  EXPECT_TRUE(cell == ZORVidLayGridConstraints(0, 0, 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(Find<ZORVidLayGrid>("RampInnerFrame1")->GetConstraints(Find("UseRampButton"), cell));
  EXPECT_EQ(2, cell.columnSpan);
  ASSERT_TRUE(frame->GetConstraints(Find("SubFrame"), cell));
  EXPECT_EQ(7, cell.row);

  EXPECT_EQ(TRUE, ramp->GetReadOnlyFlag());              // switch off
  ASSERT_EQ(S_OK, Access().SetDouble("RampTime", 4.0));  // changed behind the frame's back
  ASSERT_TRUE(ZORVidUser::Check(Find("UseRampButton"), true));
  EXPECT_EQ(FALSE, ramp->GetReadOnlyFlag());
  EXPECT_DOUBLE_EQ(4.0, ramp->GetValue());  // reloaded when the switch changed
  // The one notification is for the switch. Neither the direct write to RampTime nor the reload of
  // its literal counts as an edit by the user.
  ASSERT_EQ(1u, received.size());
  ASSERT_TRUE(ZORVidUser::Check(Find("UseRampButton"), false));
  EXPECT_EQ(TRUE, ramp->GetReadOnlyFlag());

  // Read-only lists name the combined attribute; its parts named directly do nothing.
  Strings expanded;
  // A suffix on the combined name is passed to both parts, so "Ramp\x" gives "UseRamp\x" and
  // "RampTime\x". Parts named directly are dropped, and a name that is not involved, such as
  // Depth, passes through unchanged.
  frame->ExpandCombinedAttributeNames({"Ramp\\x", "UseRamp", "RampTime", "Depth"}, expanded);
  EXPECT_EQ((Strings{"UseRamp\\x", "RampTime\\x", "Depth"}), expanded);
  // The call succeeds although its one name is dropped. The empty result must not be taken for an
  // empty request, which would mean the whole panel.
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"UseRamp"}));
  EXPECT_EQ(FALSE, Find("UseRampButton")->GetReadOnlyFlag());
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"Ramp"}));
  EXPECT_EQ(TRUE, Find("UseRampButton")->GetReadOnlyFlag());
}

// Cells inside the radio frame and inside the inner frame of optional integers and strings.
TEST_F(ValuesFrameTest, RadioFramesAndOptionalValuesLayTheirWidgetsInTheirCells) {
  frame = new TestValuesFrame(component, root, "Frame");
  frame->SetResourceFile("ValuesNLS");
  // CountOpt joins the switch Active with the value Count, and CommentOpt joins UseRamp with
  // Comment. A combined attribute sits where its optional value was declared: CountOpt takes row
  // 2, ahead of Direction in row 3, even though Active is declared after Direction.
  ASSERT_EQ(S_OK, frame->SetOptionalAttributes({"CountOpt", "CommentOpt"}, {"Active", "UseRamp"},
                                               {"Count", "Comment"}));
  frame->SetRadioButtonParams("Direction", 1);
  ASSERT_EQ(S_OK, frame->BuildWidgets());
  struct Expected {
    const char* grid;
    const char* name;
    ZORVidLayGridConstraints cell;
    float minWidth, minHeight;  // spacers only
  } expected[] = {
      {"Frame", "DirectionRadioFrame", {0, 3, 2, 1, 1, 1, 1, 0}, 0, 0},
      {"DirectionRadioFrame", "DirectionLabel", {0, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
      {"DirectionRadioFrame", "DirectionRadioBox", {1, 0, 1, 2, 1, 1, 1, 1}, 0, 0},
      {"DirectionRadioFrame", "DirectionSpacer", {2, 0, 1, 1, 1, 1, 1, 1}, 0, 0},
      {"CountOptInnerFrame2", "CountLabel", {0, 0, 1, 1, 1, 0, 1, 0}, 0, 0},
      {"CountOptInnerFrame2", "CountSpacer", {1, 0, 1, 1, 1, 0, 1, 0}, 4, 1},
      {"CountOptInnerFrame2", "CountEditor", {2, 0, 1, 1, 1, 0, 1, 0}, 0, 0},
      {"CommentOptInnerFrame2", "CommentSpacer", {1, 0, 1, 1, 1, 0, 1, 0}, 4, 1},
      {"CommentOptInnerFrame2", "CommentEditor", {2, 0, 1, 1, 1, 1, 1, 0}, 0, 0},
      {"CountOptOuterFrame", "CountOptInnerFrame2", {1, 0, 1, 1, 1, 1, 1, 1}, 0, 0},
  };
  for (const Expected& e : expected) {
    // The outermost grid is the frame itself and is taken directly. The other grids are looked up
    // by name inside it.
    auto* grid = e.grid == std::string("Frame") ? frame : Find<ZORVidLayGrid>(e.grid);
    ZORVidWidget* w = Find(e.name);
    ASSERT_TRUE(grid && w) << e.name;
    ZORVidLayGridConstraints cell;
    ASSERT_TRUE(grid->GetConstraints(w, cell)) << e.name;
    EXPECT_TRUE(cell == e.cell) << e.name << " at " << cell.column << "," << cell.row;
    // A zero in the table means that the minimum size is not checked for that widget, not that it
    // must be zero.
    if (e.minWidth > 0) {
      float width = 0, height = 0;
      w->GetMinimumDimensions(width, height);
      EXPECT_EQ(e.minWidth, width) << e.name;
      EXPECT_EQ(e.minHeight, height) << e.name;
    }
  }
  // Column 2 takes the spare width in both grids. In the radio frame it holds the spacer, so the
  // buttons stay to the left, while in the inner frame it holds the editor.
  EXPECT_EQ(1.0f, Find<ZORVidLayGrid>("DirectionRadioFrame")->GetColumnWeight(2));
  EXPECT_EQ(1.0f, Find<ZORVidLayGrid>("CountOptInnerFrame2")->GetColumnWeight(2));
  // The switches Active and UseRamp have no rows of their own outside their outer frames.
  EXPECT_EQ(Find<ZORVidLayGrid>("CountOptInnerFrame1"), Find("ActiveButton")->GetParentWidget());
}

TEST_F(ValuesFrameTest, OptionalDeclarationsAreCheckedTripleByTriple) {
  // The frame is never built, as declaring triples needs no widgets. The cases share it and run in
  // order, each checked against what the earlier ones left: A with s and o, then B with t and p.
  frame = new TestValuesFrame(component, root, "Frame");
  struct Case {
    Strings combined, switches, optionals;
    HRESULT rc;
    const char* assertion;
  } cases[] = {
      {{"A", "B"},
       {"s"},
       {"o", "p"},
       E_FAIL,
       "iCombinedAttrNames.Size() == iBooleanAttrNames.Size()"},
      {{"A"}, {"s"}, {"o", "p"}, E_FAIL, "iCombinedAttrNames.Size() == iOptionalAtrrNames.Size()"},
      {{}, {}, {}, S_OK, nullptr},
      {{"A"}, {"s"}, {"o"}, S_OK, nullptr},
      // The second triple fails on its switch: the first one of the call stays declared.
      {{"B", "C"},
       {"t", "s"},
       {"p", "q"},
       E_FAIL,
       "_booleanAttrNames.Locate(iBooleanAttrNames[i]) == 0"},
      {{"B"}, {"u"}, {"r"}, E_FAIL, "_combinedAttrNames.Locate(iCombinedAttrNames[i]) == 0"},
      {{"D"}, {"u"}, {"p"}, E_FAIL, "_optionalAtrrNames.Locate(iOptionalAtrrNames[i]) == 0"},
      // A combined name that is also its own optional value would expand into itself forever.
      {{"X"}, {"u"}, {"X"}, E_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    // Records are emptied for each case, so the last one found below belongs to this call.
    QELFeaErrorManager::ClearRecords();
    EXPECT_EQ(c.rc, frame->SetOptionalAttributes(c.combined, c.switches, c.optionals));
    // A null assertion leaves the records unchecked, both for the calls that succeed and for X,
    // where just the result code matters.
    if (c.assertion) {
      ASSERT_FALSE(QELFeaErrorManager::GetRecords().empty());
      EXPECT_EQ(c.assertion, QELFeaErrorManager::GetRecords().back().text);
    }
  }
  Strings expanded;
  frame->ExpandCombinedAttributeNames({"A", "B", "C", "X"}, expanded);
  // A and B expand to their switch and value. C and X come back unchanged because their triples
  // were refused, which also shows that the failing call kept B but added nothing of C.
  EXPECT_EQ((Strings{"s", "o", "t", "p", "C", "X"}), expanded);
}

TEST_F(ValuesFrameTest, NestedFramesRelayWithTheirOriginatorsAndTakeNarrowing) {
  Build();
  auto* sub = Find<QELFeaBCValuesFrame>("SubFrame");
  ASSERT_NE(nullptr, sub);
  ASSERT_TRUE(ZORVidUser::Type(Find("InnerEditor"), "7Pa"));
  ASSERT_EQ(3u, received.size());
  EXPECT_EQ("QELFeaUIValueChangedNotification", received[1].kind);
  // The notification passes through the outer frame on its way to root, yet still names the nested
  // frame and the widget that was edited.
  EXPECT_EQ("SubFrame", received[1].frame);  // the deepest originators survive the relay
  EXPECT_EQ("InnerEditor", received[1].widget);
  EXPECT_EQ("SubFrame", received[0].frame);

  // The part before the backslash picks the nested component and the rest is handed to its frame.
  // The E_NOTIMPL below is therefore the nested frame's answer for a plain double, while E_FAIL
  // for "Missing" means that the outer frame knows no such attribute.
  ASSERT_EQ(S_OK, frame->UpdateFrame({"Sub\\Inner"}));
  EXPECT_EQ(E_NOTIMPL, frame->ChangeVisibleAttributes("Sub\\Inner", {"x"}));  // forwarded
  EXPECT_EQ(E_FAIL, frame->ChangeVisibleAttributes("Missing", {"x"}));
  ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, {"Sub\\Other"}));
  EXPECT_EQ(TRUE, Find("OtherEditor")->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, Find("InnerEditor")->GetReadOnlyFlag());
}

namespace {
// A component whose provider answers an editing command; the command builds a values frame
// under itself and relays the frame's value changes, with itself as originating command.
class TestSubCommand : public QELFeaBaseEditCommand {
  ZOR_DECLARE_CLASS(TestSubCommand)
 public:
  TestSubCommand(const ZORString& iName, ZORISamBasicComponent* iComponent)
      : QELFeaBaseEditCommand(iName, 0, ZORCommandModeShared), _component(iComponent) {}
  // The frame is created with this command as its father, so its notifications come here first and
  // not to the outer frame. The visible names are set before BuildWidgets because they decide
  // which rows are made.
  HRESULT GetFrame(const ZORString& iName, const ZORListValZORString& iAttrNames,
                   const ZORListValZORString&, ZORVidLayGrid*& oFrame) override {
    frameName = iName;
    auto* f = new QELFeaBCValuesFrame(_component, this, iName);
    f->SetVisibleAttributes(iAttrNames);
    f->BuildWidgets();
    SetEditFrame(f);
    // The change is sent on to this command's father as a new notification from this command,
    // carrying the widget that was edited. If the incoming notification is of another class, the
    // cast gives null and no widget is named.
    AddAnalyseNotificationCB(f, f->GetValueChangedNotification(),
                             [this](ZORCommand*, ZORNotification* in, ZORCallbackData) {
                               auto* ui = dynamic_cast<QELFeaUINotification*>(in);
                               PackageAndSendNotification(GetFather(),
                                                          GetValueChangedNotification(),
                                                          ui ? ui->GetOriginatedWidget() : nullptr);
                             });
    oFrame = f;
    return S_OK;
  }
  ZORString frameName;

 private:
  ZORISamBasicComponent_var _component;
};

// Both GetFrame forms answer E_NOTIMPL, which leaves GetCommand as the way to obtain an editor for
// the component. This steers the outer frame onto its command path.
class TestCommandProvider : public ZORExtension, public QELIFeaUIProvider {
  ZOR_DECLARE_CLASS(TestCommandProvider)
 public:
  HRESULT GetFrame(ZORCommand*, const ZORString&, const Strings&, const Strings&,
                   const ZORPathElement&, ZORVidLayGrid*&) override {
    return E_NOTIMPL;
  }
  HRESULT GetFrame(ZORCommand*, const ZORString&, const Strings&, const Strings&,
                   ZORVidLayGrid*&) override {
    return E_NOTIMPL;
  }
  HRESULT GetCommand(const ZORString& iName, std::uint64_t, ZORCommandMode iMode,
                     ZORStateCommand*& oCommand) override {
    EXPECT_EQ(ZORCommandModeShared, iMode);
    // The command edits the component this extension is attached to, so the nested frame shows the
    // values of "Nested" and not those of the outer component.
    oCommand = new TestSubCommand(iName, ZORISamBasicComponent_var(GetExtendedObject()));
    return S_OK;
  }
  HRESULT SetResourceFile(const ZORString&) override { return S_OK; }
  HRESULT GetAttribute(const ZORString&, ZORINveParm_var&) override { return E_NOTIMPL; }
  HRESULT GetComponent(const ZORString&, ZORBaseUnknown_var&) override { return E_NOTIMPL; }
};
}  // namespace

ZOR_IMPLEMENT_CLASS(TestSubCommand, QELFeaBaseEditCommand)
ZOR_IMPLEMENT_CLASS(TestCommandProvider, ZORExtension)

namespace {
// An outer values component whose "Nested" component answers TestCommandProvider.
std::unique_ptr<ZORModel> BuildModelWithCommandNesting() {
  // The registration is keyed by the type name "CmdVals", which must match the type declared
  // below, and it outlasts the model. Tests that call this function unregister it at their end, so
  // that later tests do not meet the provider.
  ZORExtensionRegistry::Register("CmdVals", QELIFeaUIProvider::ClassIID(),
                                 TestCommandProvider::MetaObject(),
                                 [] { return new TestCommandProvider; });
  ZORModelBuilder b;
  b.Type("Outer", "ZORSimBCValues").Type("CmdVals", "ZORSimBCValues");
  auto outer = b.Feature("Outer", "Outer");
  outer.Integer("UpgradeVersion", 1);
  outer.Component("Nested", "CmdVals", "Nested")
      .Integer("UpgradeVersion", 1)
      .Double("X", "LENGTH", 1.0);
  return b.Build();
}
}  // namespace

TEST_F(ValuesFrameTest, NestedComponentsThroughTheirCommand) {
  auto built = BuildModelWithCommandNesting();
  component = ZORISamBasicComponent_var(built->FindFeature("Outer"));
  frame = new TestValuesFrame(component, root, "Frame");
  ASSERT_EQ(S_OK, frame->BuildWidgets());

  // Names are built from the attribute: "NestedCmd" for the command and "NestedFrame" for the
  // frame requested from it.
  auto* command = dynamic_cast<TestSubCommand*>(frame->FindCommand("NestedCmd"));
  ASSERT_NE(nullptr, command);
  EXPECT_EQ(frame, command->GetFather());
  EXPECT_EQ("NestedFrame", command->frameName);
  ZORListPtrZORBaseUnknown commands;
  frame->GetAttributeStateCommands(commands);
  // Locate counts from 1 and gives 0 when nothing is found, so 1 means that the command is the
  // first entry.
  EXPECT_EQ(1, commands.Locate(command));
  EXPECT_NE(nullptr, frame->FindCommand("XEditor"));
  ZORCommandDeletion(frame);  // deletes the command it created
  ZORExtensionRegistry::Unregister("CmdVals", QELIFeaUIProvider::ClassIID());
}

TEST_F(ValuesFrameTest, AValueChangedInAFrameNestedThroughItsCommandComesFromThatCommand) {
  auto built = BuildModelWithCommandNesting();
  component = ZORISamBasicComponent_var(built->FindFeature("Outer"));
  frame = new TestValuesFrame(component, root, "Frame");
  ASSERT_EQ(S_OK, frame->BuildWidgets());
  auto* command = dynamic_cast<TestSubCommand*>(frame->FindCommand("NestedCmd"));
  ASSERT_NE(nullptr, command);
  auto* nested = dynamic_cast<ZORVidWidget*>(frame->FindCommand("NestedFrame"));
  ASSERT_NE(nullptr, nested);
  // Owned by the command, laid out in the outer frame.
  EXPECT_EQ(command, nested->GetFather());
  EXPECT_EQ(frame, nested->GetParentWidget());

  // Holds the originating command and widget as pointers, because the test must tell which objects
  // are reported and not just their names.
  std::vector<std::pair<ZORStateCommand*, ZORVidWidget*>> seen;
  // Root listens for value changes coming from the outer frame, so what is seen has passed through
  // the relaying command and then the frame. Focus notifications are not asked for, and typing
  // therefore adds one entry and not three.
  root->AddAnalyseNotificationCB(frame, frame->GetValueChangedNotification(),
                                 [&seen](ZORCommand*, ZORNotification* in, ZORCallbackData) {
                                   auto* ui = dynamic_cast<QELFeaUINotification*>(in);
                                   ASSERT_NE(nullptr, ui);
                                   seen.emplace_back(ui->GetOriginatedCommand(),
                                                     ui->GetOriginatedWidget());
                                 });
  auto* x = dynamic_cast<ZORVidWidget*>(frame->FindCommand("XEditor"));
  ASSERT_TRUE(ZORVidUser::Type(x, "2mm"));
  ASSERT_EQ(1u, seen.size());
  // The origin must be the nested command, not the outer frame that relayed the change, while the
  // widget is still the editor typed in.
  EXPECT_EQ(command, seen[0].first);
  EXPECT_EQ(x, seen[0].second);
  ZORCommandDeletion(frame);
  ZORExtensionRegistry::Unregister("CmdVals", QELIFeaUIProvider::ClassIID());
}

TEST_F(ValuesFrameTest, DestructionRemovesParameterListenersAndGetFeatureNamesTheHolder) {
  Build();
  ASSERT_NE(NULL_var, frame->GetFeature());
  // The component is the "Values" part inside the feature, and GetFeature goes up to the feature
  // that holds it.
  EXPECT_EQ("Load", frame->GetFeature()->GetName());
  ZORINveParm_var parm;
  Access().GetParameter("Depth", parm);
  ZORCommandDeletion(frame);
  // The member is cleared because the frame it pointed to has just been deleted. The parameter
  // belongs to the model and is still valid for the write below.
  frame = nullptr;
  EXPECT_EQ(S_OK, parm->Valuate(0.5));  // no listener of the frame is left to run
}

// The owner may ask for a read-only state before the widgets exist: the widgets come up with
// it, whether the request named attributes or all of them, and the user cannot edit them.
TEST_F(ValuesFrameTest, ReadOnlyRequestedBeforeBuildingReachesTheNewWidgets) {
  struct Case {
    const char* label;
    // An empty list asks for the whole panel. A named list must still contain Count and Active,
    // because the checks after the two loops use them in both cases.
    Strings requested;
    std::vector<const char*> readOnly, editable;
  };
  const std::vector<Case> cases = {
      {"named", {"Depth", "Count", "Active"}, {"DepthEditor", "CountEditor"}, {"FactorEditor"}},
      {"all", {}, {"DepthEditor", "CountEditor", "FactorEditor", "CommentEditor"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    frame = new TestValuesFrame(component, root, "Frame");
    frame->SetResourceFile("ValuesNLS");
    frame->SetRadioButtonParams("Active", 1);
    // No widget exists yet, so the request has to be remembered by the frame and applied by
    // BuildWidgets.
    ASSERT_EQ(S_OK, frame->SetReadOnlyState(TRUE, c.requested));
    ASSERT_EQ(S_OK, frame->BuildWidgets());
    for (const char* name : c.readOnly) {
      EXPECT_EQ(TRUE, Find(name)->GetReadOnlyFlag()) << name;
      EXPECT_FALSE(ZORVidUser::Type(Find(name), "7")) << name;
    }
    for (const char* name : c.editable) EXPECT_EQ(FALSE, Find(name)->GetReadOnlyFlag()) << name;
    // The radio pair of a read-only boolean sits in a read-only box: no button can be picked.
    EXPECT_EQ(TRUE, Find("ActiveRadioBox")->GetReadOnlyFlag());
    EXPECT_FALSE(ZORVidUser::PickRadio(Find("ActiveRadioBox2")));
    // The refused typing and picking must leave the component untouched as well as the widgets.
    EXPECT_EQ(3, Integer("Count"));
    // Made editable again, the widgets take edits.
    ASSERT_EQ(S_OK, frame->SetReadOnlyState(FALSE, c.requested));
    // The same names are released that were locked before, so this edit also proves that the
    // remembered request does not outlive its withdrawal.
    EXPECT_TRUE(ZORVidUser::Type(Find("CountEditor"), "4"));
    EXPECT_EQ(4, Integer("Count"));
    // Both cases work on the one model, so Count goes back to 3, the value the next pass expects
    // to find.
    Access().SetInteger("Count", 3, 0);
    ZORVidUser::Reset();
    ZORCommandDeletion(frame);
    frame = nullptr;
  }
}

// With formulas shown the literals are not bound to their parameters; a measurement writes the
// parameter directly, and the field must then show the stored value, so that typing over it
// is a real edit rather than an undoing of the measurement.
TEST_F(ValuesFrameTest, UnboundLiteralShowsAMeasuredValue) {
  ScopedEnv formulas("QEL_KW_FORMULAS");
  Build();
  auto* literal = Find<QELFeaVidLiteral>("DepthEditor");
  ASSERT_NE(nullptr, literal);
  ZORINveParm_var parm;
  ASSERT_EQ(S_OK, Access().GetParameter("Depth", parm));
  ASSERT_EQ(S_OK, parm->Valuate(0.05));  // what the measure command writes: 50 mm
  // There is no UpdateFrame between the write and this check, so the literal must have followed
  // the parameter by itself.
  EXPECT_DOUBLE_EQ(0.05, literal->GetValue());
  // Typing the shown value again writes and reports nothing.
  received.clear();
  // The literal's own text is typed back, so the value is unchanged whatever unit or format the
  // field displays.
  ASSERT_TRUE(ZORVidUser::Type(literal, literal->GetText()));
  EXPECT_DOUBLE_EQ(0.05, Double("Depth"));
  // Focus notifications may be present and are allowed; just a value change would be wrong here.
  for (const Received& r : received) EXPECT_NE("QELFeaUIValueChangedNotification", r.kind);
}
