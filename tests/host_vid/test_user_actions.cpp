// User actions: the notifications each fires, their order, and refusal.
#include <gtest/gtest.h>

#include "VidRecorder.h"
#include "ZORVid.h"

namespace {
using Events = std::vector<std::string>;

struct VidUserTest : ::testing::Test {
  void TearDown() override {
    // Focus, pending edit and open menu live in ZORVidUser, outside the fixture, and would
    // otherwise carry over into the next test.
    ZORVidUser::Reset();
    ZOREventLoop::ProcessPendingEvents();
  }
  // Builds a widget under panel unless another father is given. The father holds the widget, so
  // tests keep plain pointers and do not delete them.
  template <class T>
  T* Make(const char* iName, ZORCommand* iFather = nullptr) {
    return new T(iFather ? iFather : panel, iName);
  }
  void ListenEditor(ZORVidCtlEditor* e) {
    recorder.Listen(e, e->GetEditFocusInNotification());
    recorder.Listen(e, e->GetEditModifyNotification());
    recorder.Listen(e, e->GetEditFocusOutNotification());
  }
  // The root listens: every notification travels up from the widget.
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
  ZORVidLayGrid* panel = new ZORVidLayGrid(root, "Panel");
  // Declared after root because it is built from it, and so destroyed before it.
  VidRecorder recorder{root};
};
}  // namespace

TEST_F(VidUserTest, TypingFocusesThenCommitsWithModifyBeforeFocusOut) {
  auto* a = Make<ZORVidCtlEditor>("A");
  auto* b = Make<ZORVidCtlLineEditor>("B");
  ListenEditor(a);
  ListenEditor(b);

  // Type is the whole round trip: focus in, enter the text, commit, focus out. Afterwards no
  // widget has the focus.
  EXPECT_TRUE(ZORVidUser::Type(a, "one"));
  EXPECT_EQ(a->GetText(), "one");
  EXPECT_EQ(recorder.Take(), (Events{"A:EditFocusIn", "A:EditModify", "A:EditFocusOut"}));
  EXPECT_EQ(ZORVidUser::GetFocus(), nullptr);

  // Moving the focus on commits the pending edit before the next widget gets focus-in.
  EXPECT_TRUE(ZORVidUser::TypeAndStay(a, "two"));
  // TypeAndStay leaves the edit pending. Focusing B is what commits "two" in A, so A's modify and
  // focus-out come before B's focus-in.
  EXPECT_TRUE(ZORVidUser::TypeAndStay(b, "line\nrest"));
  EXPECT_EQ(b->GetText(), "line");  // a line editor keeps the first line
  EXPECT_TRUE(ZORVidUser::MoveFocus(nullptr));
  EXPECT_EQ(recorder.Take(), (Events{"A:EditFocusIn", "A:EditModify", "A:EditFocusOut",
                                     "B:EditFocusIn", "B:EditModify", "B:EditFocusOut"}));

  // Retyping the same text still commits; focusing without typing does not.
  ZORVidUser::Type(a, "two");
  ZORVidUser::MoveFocus(a);
  ZORVidUser::MoveFocus(nullptr);
  EXPECT_EQ(recorder.Take(), (Events{"A:EditFocusIn", "A:EditModify", "A:EditFocusOut",
                                     "A:EditFocusIn", "A:EditFocusOut"}));
}

TEST_F(VidUserTest, ActingOnAnotherWidgetCommitsThePendingEditFirst) {
  auto* editor = Make<ZORVidCtlEditor>("Editor");
  auto* button = Make<ZORVidCtlPushButton>("Button");
  auto* combo = Make<ZORVidCtlComboBox>("Combo");
  combo->AddLine("a");
  auto* spin = Make<ZORVidCtlSpinBox>("Spin");
  auto* other = Make<ZORVidCtlEditor>("Other");
  // One action serves two menus: the one on other is opened in the table below, the editor's own
  // at the end of the test.
  auto action = ZORVidAction_var::Adopt(new ZORVidAction("Entry"));
  other->AppendContextMenuItem(action);
  editor->AppendContextMenuItem(action);
  ListenEditor(editor);
  recorder.Listen(button, button->GetClickNotification());
  recorder.Listen(combo, combo->GetSelectNotification());
  recorder.Listen(spin, spin->GetEditFocusInNotification());
  recorder.Listen(spin, spin->GetEditModifyNotification());
  // The events expected at the head of every case, before anything the action itself fires.
  const Events commit{"Editor:EditFocusIn", "Editor:EditModify", "Editor:EditFocusOut"};

  struct Case {
    const char* what;
    std::function<bool()> act;
    Events after;  // what the action fires once the edit committed
  };
  // The spin case expects no focus-out, as the spin box keeps the focus after a step. The menu
  // case fires nothing of its own, so its list is empty.
  const Case cases[] = {
      {"click", [&] { return ZORVidUser::Click(button); }, {"Button:Click"}},
      {"select", [&] { return ZORVidUser::SelectLine(combo, 0); }, {"Combo:Select"}},
      {"spin", [&] { return ZORVidUser::Spin(spin, 1); }, {"Spin:EditFocusIn", "Spin:EditModify"}},
      {"menu of another widget", [&] { return ZORVidUser::OpenContextMenu(other); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZORVidUser::TypeAndStay(editor, c.what);
    EXPECT_TRUE(c.act());
    Events expected = commit;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(recorder.Take(), expected);
    // Drops the focus and the menu left by the case, so that the next one starts with the editor
    // unfocused and gets its EditFocusIn again.
    ZORVidUser::Reset();
  }
  EXPECT_EQ(button->GetCheckState(), 0);  // a plain button does not toggle

  // The widget's own menu leaves its edit going.
  ZORVidUser::TypeAndStay(editor, "own");
  EXPECT_TRUE(ZORVidUser::OpenContextMenu(editor));
  EXPECT_EQ(ZORVidUser::GetFocus(), editor);
  // Only the focus-in was sent: there is no modify or focus-out, because the edit is still
  // pending.
  EXPECT_EQ(recorder.Take(), (Events{"Editor:EditFocusIn"}));
}

TEST_F(VidUserTest, CheckBoxesToggleAndCheckOnlyClicksOnAChange) {
  auto* box = Make<ZORVidCtlCheckBox>("Box");
  recorder.Listen(box, box->GetClickNotification());
  EXPECT_TRUE(ZORVidUser::Click(box));
  EXPECT_EQ(box->GetCheckState(), 1);
  // Check clicks only when the wanted state differs from the current one, and answers true either
  // way. The two recorded clicks are therefore the Click above and the Check(box, false) below.
  EXPECT_TRUE(ZORVidUser::Check(box, true));  // already set: nothing happens
  EXPECT_TRUE(ZORVidUser::Check(box, false));
  EXPECT_EQ(box->GetCheckState(), 0);
  EXPECT_EQ(recorder.Take(), (Events{"Box:Click", "Box:Click"}));
  // A push button has no state to set, so Check refuses it rather than clicking it.
  EXPECT_FALSE(ZORVidUser::Check(Make<ZORVidCtlPushButton>("Plain"), true));
}

TEST_F(VidUserTest, PickingARadioSetsItClearsItsGroupAndOnlyItClicks) {
  auto* r1 = Make<ZORVidCtlRadioButton>("R1");
  auto* r2 = Make<ZORVidCtlRadioButton>("R2");
  // Radio buttons are grouped by their father: this one sits under root while R1 and R2 sit under
  // panel, so picking R2 must leave it set.
  auto* other = Make<ZORVidCtlRadioButton>("Other", root);  // another group
  other->SetCheckState(1);
  r1->SetCheckState(1);
  for (auto* r : {r1, r2}) recorder.Listen(r, r->GetClickNotification());

  EXPECT_TRUE(ZORVidUser::PickRadio(r2));
  EXPECT_EQ(r1->GetCheckState(), 0);
  EXPECT_EQ(r2->GetCheckState(), 1);
  EXPECT_EQ(other->GetCheckState(), 1);
  EXPECT_TRUE(ZORVidUser::PickRadio(r2));  // picking the set one clicks again
  // R1 is listened to as well, so this also shows that being cleared by its group sends no click.
  EXPECT_EQ(recorder.Take(), (Events{"R2:Click", "R2:Click"}));
  EXPECT_FALSE(ZORVidUser::PickRadio(Make<ZORVidCtlCheckBox>("Box")));
}

TEST_F(VidUserTest, SelectingALineSelectsAndNotifiesEvenTheSameLine) {
  auto* combo = Make<ZORVidCtlComboBox>("Combo");
  combo->AddLine("a");
  combo->AddLine("b");
  recorder.Listen(combo, combo->GetSelectNotification());
  EXPECT_TRUE(ZORVidUser::SelectLine(combo, 1));
  EXPECT_TRUE(ZORVidUser::SelectLine(combo, 1));
  // Indices run from 0 and there are two lines, so 2 is one past the end. A refused index leaves
  // the selection at 1 and notifies nobody.
  EXPECT_FALSE(ZORVidUser::SelectLine(combo, 2));
  EXPECT_FALSE(ZORVidUser::SelectLine(combo, -1));
  EXPECT_EQ(combo->GetSelect(), 1);
  EXPECT_EQ(recorder.Take(), (Events{"Combo:Select", "Combo:Select"}));

  // Lines added before the selection move it along; removing the selected line clears it.
  combo->AddLine("first", "", 0);
  EXPECT_EQ(combo->GetSelect(), 2);
  combo->RemoveLine(2);
  EXPECT_EQ(combo->GetSelect(), -1);
}

TEST_F(VidUserTest, SpinBoxesStepTypeAndClamp) {
  auto* spin = Make<ZORVidCtlSpinBox>("Spin");
  spin->SetRange(0, 10);
  spin->SetStep(2);
  recorder.Listen(spin, spin->GetEditModifyNotification());
  recorder.Listen(spin, spin->GetEditFocusOutNotification());
  // Spin counts steps, not units: 3 steps of 2 from 0 give 6. The next 5 steps would reach 16 and
  // stop at the maximum, 10.
  EXPECT_TRUE(ZORVidUser::Spin(spin, 3));
  EXPECT_EQ(spin->GetValue(), 6);
  EXPECT_TRUE(ZORVidUser::Spin(spin, 5));
  EXPECT_EQ(spin->GetValue(), 10);
  EXPECT_TRUE(ZORVidUser::Spin(spin, 1));  // at the maximum: no change, no modify
  // Text that is no number is refused, but the focus still comes and goes, which gives the first
  // EditFocusOut below.
  EXPECT_FALSE(ZORVidUser::Type(spin, "seven"));
  EXPECT_EQ(spin->GetValue(), 10);
  EXPECT_TRUE(ZORVidUser::Type(spin, " 42 "));
  EXPECT_EQ(spin->GetValue(), 10);  // clamped, unchanged: no modify
  EXPECT_TRUE(ZORVidUser::Type(spin, "3.5"));
  // In order: the two effective spins; "seven" and " 42 ", which leave the value at 10 and send
  // focus-out only; then "3.5", which changes the value and so sends a modify before its
  // focus-out.
  EXPECT_EQ(recorder.Take(), (Events{"Spin:EditModify", "Spin:EditModify", "Spin:EditFocusOut",
                                     "Spin:EditFocusOut", "Spin:EditModify", "Spin:EditFocusOut"}));
}

TEST_F(VidUserTest, ExpandersAndTabsAnswerClicksAndSelections) {
  auto* expander = Make<ZORVidCtlExpander>("Expander");
  auto* tab = Make<ZORVidCtlTab>("Tab");
  tab->AddPage(new ZORVidLayGrid(tab, "P0"), "Zero");
  tab->AddPage(new ZORVidLayGrid(tab, "P1"), "One");
  recorder.Listen(expander, expander->GetExpandNotification());
  recorder.Listen(tab, tab->GetPageSelectNotification());
  // An expander starts expanded, so the first click collapses it and the flag becomes 0.
  EXPECT_TRUE(ZORVidUser::Click(expander));
  EXPECT_EQ(expander->GetExpandedFlag(), 0);
  // SelectLine also works on a tab, where the index is that of the page, counted from 0.
  EXPECT_TRUE(ZORVidUser::SelectLine(tab, 1));
  EXPECT_EQ(tab->GetSelectedPage(), 1);
  EXPECT_EQ(recorder.Take(), (Events{"Expander:Expand", "Tab:PageSelect"}));
}

TEST_F(VidUserTest, UnreachableWidgetsRefuseEveryActionAndFireNothing) {
  auto* editor = Make<ZORVidCtlEditor>("Editor");
  auto* button = Make<ZORVidCtlCheckBox>("Button");
  auto* combo = Make<ZORVidCtlComboBox>("Combo");
  combo->AddLine("a");
  ListenEditor(editor);
  recorder.Listen(button, button->GetClickNotification());
  recorder.Listen(combo, combo->GetSelectNotification());
  auto action = ZORVidAction_var::Adopt(new ZORVidAction("Entry"));
  int runs = 0;
  action->SetRunCallback([&runs] { ++runs; });
  editor->AppendContextMenuItem(action);

  struct Case {
    const char* what;
    std::function<void(bool)> apply;
  };
  // The first three cases set a flag on each widget itself. The last three set it on panel or root
  // only, and the widgets below must refuse just the same.
  const Case cases[] = {
      {"read-only widget",
       [&](bool on) {
         // The list type is spelled out because the three pointers have different types, from
         // which no common element type could be deduced.
         for (ZORVidWidget* w : std::initializer_list<ZORVidWidget*>{editor, button, combo})
           w->SetReadOnlyFlag(on);
       }},
      {"disabled widget",
       [&](bool on) {
         for (ZORVidWidget* w : std::initializer_list<ZORVidWidget*>{editor, button, combo})
           w->SetEnableFlag(!on);
       }},
      {"hidden widget",
       [&](bool on) {
         for (ZORVidWidget* w : std::initializer_list<ZORVidWidget*>{editor, button, combo})
           w->SetVisibleFlag(!on);
       }},
      {"disabled parent", [&](bool on) { panel->SetEnableFlag(!on); }},
      {"read-only parent", [&](bool on) { panel->SetReadOnlyFlag(on); }},
      {"invisible grandparent", [&](bool on) { root->SetVisibleFlag(!on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply(true);
    EXPECT_FALSE(ZORVidUser::Type(editor, "x"));
    EXPECT_FALSE(ZORVidUser::MoveFocus(editor));
    EXPECT_FALSE(ZORVidUser::Click(button));
    EXPECT_FALSE(ZORVidUser::Check(button, true));
    EXPECT_FALSE(ZORVidUser::SelectLine(combo, 0));
    EXPECT_FALSE(ZORVidUser::OpenContextMenu(editor));
    // Even the focus-in is missing: reachability is checked before anything is sent.
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(button->GetCheckState(), 0);
    EXPECT_EQ(combo->GetSelect(), -1);
    // All cases share the same widgets. Without this undo, a later case could be refused because
    // of an earlier flag and prove nothing.
    c.apply(false);
  }
  EXPECT_EQ(runs, 0);
  // Shows that the refusals came from the flags and that undoing them is enough.
  EXPECT_TRUE(ZORVidUser::Click(button));  // reachable again
}

TEST_F(VidUserTest, ACollapsedExpanderAndAnUnselectedPageHideTheirWidgets) {
  auto* expander = Make<ZORVidCtlExpander>("Expander");
  auto* inside = new ZORVidCtlPushButton(expander, "Inside");
  // Makes the button the expander's content, so that collapsing the expander hides it.
  expander->SetEmbededWidget(inside);
  auto* tab = Make<ZORVidCtlTab>("Tab");
  ZORVidCtlPushButton* onPage[2];
  for (int i = 0; i < 2; ++i) {
    auto* page = new ZORVidLayGrid(tab, i ? "P1" : "P0");
    tab->AddPage(page, i ? "One" : "Zero");
    // The button is added after its page joined the tab; its visibility still follows the page.
    onPage[i] = new ZORVidCtlPushButton(page, i ? "B1" : "B0");
  }
  EXPECT_TRUE(inside->IsShown());
  expander->SetExpandedFlag(0);
  EXPECT_FALSE(inside->IsShown());
  EXPECT_FALSE(ZORVidUser::Click(inside));
  // Collapsing hides the content but not the expander, which must stay clickable or the user could
  // never open it again.
  EXPECT_TRUE(ZORVidUser::Click(expander));  // the user expands it again
  EXPECT_TRUE(ZORVidUser::Click(inside));

  // The page added first is the selected one without any call to select it.
  EXPECT_TRUE(ZORVidUser::Click(onPage[0]));
  EXPECT_FALSE(ZORVidUser::Click(onPage[1]));
  EXPECT_TRUE(ZORVidUser::SelectLine(tab, 1));
  EXPECT_FALSE(ZORVidUser::Click(onPage[0]));
  EXPECT_TRUE(ZORVidUser::Click(onPage[1]));
}

TEST_F(VidUserTest, ACallbackMayDestroyTheEditorBeingTypedIn) {
  auto* editor = Make<ZORVidCtlEditor>("Editor");
  // A weak reference does not keep the editor alive and turns empty once it is destroyed, so it
  // can be asked afterwards where the raw pointer cannot.
  ZORBaseUnknown_WR ref(editor);
  root->AddAnalyseNotificationCB(
      editor, editor->GetEditFocusInNotification(),
      [](ZORCommand* s, ZORNotification*, ZORCallbackData) { ZORCommandDeletion(s); });
  // The editor is gone as soon as focus-in is sent, before the text is entered. Type must
  // therefore check that its widget still exists after each notification, and must not leave the
  // focus on a dead one.
  ZORVidUser::Type(editor, "x");
  EXPECT_TRUE(ref.IsEmpty());
  EXPECT_EQ(ZORVidUser::GetFocus(), nullptr);
  EXPECT_TRUE(panel->GetChildWidgets().empty());
}

TEST_F(VidUserTest, AnEditorMadeUnreachableWhileFocusedDropsTheEditSilently) {
  auto* editor = Make<ZORVidCtlEditor>("Editor");
  editor->SetText("kept");
  ListenEditor(editor);
  ZORVidUser::TypeAndStay(editor, "lost");
  // Throws away the focus-in, so that the check below sees only what follows the change to
  // read-only.
  recorder.Take();
  editor->SetReadOnlyFlag(1);
  // The pending "lost" is neither committed nor announced, and no focus-out is sent either, yet
  // the focus does leave the editor.
  ZORVidUser::MoveFocus(nullptr);
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_EQ(editor->GetText(), "kept");
  EXPECT_EQ(ZORVidUser::GetFocus(), nullptr);
}

TEST_F(VidUserTest, ContextMenusOpenAndRunTheirEntries) {
  auto* editor = Make<ZORVidCtlEditor>("Editor");
  auto measure = ZORVidAction_var::Adopt(new ZORVidAction("Measure"));
  auto off = ZORVidAction_var::Adopt(new ZORVidAction("Off"));
  // A disabled entry is still listed in the menu, but running it is refused.
  off->SetEnableFlag(0);
  int runs = 0;
  measure->SetRunCallback([&runs] { ++runs; });
  editor->AppendContextMenuItem(measure);
  editor->AppendContextMenuItem(off);

  EXPECT_FALSE(ZORVidUser::RunMenuEntry("Measure"));  // no menu open
  // A widget without entries has no menu to open.
  EXPECT_FALSE(ZORVidUser::OpenContextMenu(Make<ZORVidCtlEditor>("Bare")));
  ZORListValZORUnicodeString entries;
  ASSERT_TRUE(ZORVidUser::OpenContextMenu(editor, &entries));
  EXPECT_EQ(entries, (ZORListValZORUnicodeString{"Measure", "Off"}));
  EXPECT_FALSE(ZORVidUser::RunMenuEntry("Off"));
  EXPECT_FALSE(ZORVidUser::RunMenuEntry("Missing"));
  // The two refused entries left the menu open; only an entry that runs closes it.
  EXPECT_TRUE(ZORVidUser::IsMenuOpen());
  EXPECT_TRUE(ZORVidUser::RunMenuEntry("Measure"));
  EXPECT_FALSE(ZORVidUser::IsMenuOpen());
  EXPECT_EQ(runs, 1);
}

TEST_F(VidUserTest, ACallbackMayDestroyTheWidgetThatNotified) {
  auto* button = Make<ZORVidCtlPushButton>("Button");
  ZORBaseUnknown_WR ref(button);
  root->AddAnalyseNotificationCB(
      button, button->GetClickNotification(),
      [](ZORCommand* s, ZORNotification*, ZORCallbackData) { ZORCommandDeletion(s); });
  // Unlike in the typing test the action is already complete when the callback deletes the button,
  // so Click still answers true.
  EXPECT_TRUE(ZORVidUser::Click(button));
  EXPECT_TRUE(ref.IsEmpty());
}

// A state command's frame: owned by the command, laid out in a grid of the panel.
TEST_F(VidUserTest, AFrameOwnedByACommandIsReachedThroughItsGridAndNotifiesTheCommand) {
  auto* command = new ZORCommand(root, "Cmd");
  auto* frame = new ZORVidLayGrid(command, "Frame");
  auto* button = new ZORVidCtlPushButton(frame, "Button");
  // Placing the frame in the grid does not change its father. From here on it has two chains: the
  // command for ownership and notifications, the grid for layout and reachability.
  ASSERT_EQ(panel->SetConstraints(frame, ZORVidLayGridConstraints(0, 0)), S_OK);
  ASSERT_EQ(frame->GetFather(), command);
  recorder.Listen(button, button->GetClickNotification());

  // Its notifications go to the command (and from there up), never to the grid.
  auto own = ZORVidNotification_var::Adopt(new ZORVidNotification("Own"));
  int byCommand = 0, byGrid = 0;
  command->AddAnalyseNotificationCB(frame, own,
                                    [&](ZORCommand*, ZORNotification*, void*) { ++byCommand; });
  // Names neither a sender nor a notification, so the count does not depend on which one would
  // arrive at the grid.
  panel->AddAnalyseNotificationCB(nullptr, nullptr,
                                  [&](ZORCommand*, ZORNotification*, void*) { ++byGrid; });
  frame->SendNotification(frame->GetFather(), own);
  EXPECT_TRUE(ZORVidUser::Click(button));
  // The click does not count here, because this callback was registered for Own sent by the frame.
  EXPECT_EQ(byCommand, 1);
  EXPECT_EQ(byGrid, 0);
  EXPECT_EQ(recorder.Take(), (Events{"Button:Click"}));  // root is the command's father

  // Its reachability follows the grid and the grid's parents.
  struct Case {
    const char* what;
    std::function<void(bool)> apply;
  };
  // None of these touches the command or the frame: the state comes down through the grid the
  // frame is placed in.
  const Case cases[] = {
      {"hidden grid", [&](bool on) { panel->SetVisibleFlag(!on); }},
      {"disabled grid", [&](bool on) { panel->SetEnableFlag(!on); }},
      {"read-only grid", [&](bool on) { panel->SetReadOnlyFlag(on); }},
      {"hidden root", [&](bool on) { root->SetVisibleFlag(!on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply(true);
    EXPECT_FALSE(button->IsInteractive());
    EXPECT_FALSE(ZORVidUser::Click(button));
    c.apply(false);
  }
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_TRUE(ZORVidUser::Click(button));
  recorder.Take();

  // An owner waiting for destruction takes the frame with it: the user cannot reach it.
  command->RequestDelayedDestruction();
  EXPECT_FALSE(ZORVidUser::Click(button));
  ZOREventLoop::ProcessPendingEvents();
  // Destroying the command destroyed the frame, which must also leave the grid that listed it, or
  // the grid would keep a dangling child.
  EXPECT_TRUE(panel->GetChildWidgets().empty());
}
