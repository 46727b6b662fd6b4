// Grid placement and iteration, embedding, delayed destruction and the tree dump.
#include <gtest/gtest.h>

#include "ZORVid.h"

namespace {
// Checks a widget tree by building small trees under a grid and reading them back through
// iterators, cell lookups, parent links, change listeners and a text dump. Widgets are made with
// plain new under a father or owner, which destroys them along with itself, so tests delete one by
// hand only where its destruction is the subject. Names drains an iterator until Next gives null,
// which uses the iterator up. Delayed destruction happens only when the event loop runs, either in
// a test or in TearDown.
std::vector<std::string> Names(ZORVidLayIterator* iIterator) {
  std::vector<std::string> names;
  while (ZORVidWidget* w = iIterator->Next()) names.push_back(w->GetName().str());
  return names;
}

// Adopt takes over the reference that comes with new instead of adding one, so the grid goes when
// the fixture's handle does.
struct VidGridTest : ::testing::Test {
  // Runs before the members are destroyed, so destructions still pending are carried out while the
  // root grid exists.
  void TearDown() override { ZOREventLoop::ProcessPendingEvents(); }
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
};
}  // namespace

// Ordering by row first gives B (column 0, row 0), A (1, 0), C (0, 1), D (1, 1). A widget without
// a cell is still a child, so Unplaced appears only in the attachment order.
TEST_F(VidGridTest, RowIteratorGoesByRowThenColumnWhileChildIteratorKeepsAttachmentOrder) {
  auto* c = new ZORVidCtlLabel(root, "C");
  auto* a = new ZORVidCtlLabel(root, "A");
  auto* unplaced = new ZORVidSpacer(root, "Unplaced");
  auto* b = new ZORVidCtlLabel(root, "B");
  auto* d = new ZORVidCtlLabel(root, "D");
  // Constraints take the column first and then the row: C goes in column 0, row 1.
  root->SetConstraints(c, ZORVidLayGridConstraints(0, 1));
  root->SetConstraints(a, ZORVidLayGridConstraints(1, 0));
  root->SetConstraints(b, ZORVidLayGridConstraints(0, 0));
  // The two further numbers are the column and row spans: D covers columns 1 to 2 and rows 1 to 3.
  root->SetConstraints(d, ZORVidLayGridConstraints(1, 1, 2, 3));
  (void)unplaced;

  auto rows = ZORVar<ZORVidLayGridRowIterator>::Adopt(root->GetRowIterator());
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"B", "A", "C", "D"}));
  auto children = ZORVar<ZORVidLayIterator>::Adopt(root->GetIterator());
  EXPECT_EQ(Names(children), (std::vector<std::string>{"C", "A", "Unplaced", "B", "D"}));

  // The grid's size comes from the farthest covered cell, not from the number of widgets: 1 + 2 =
  // 3 columns and 1 + 3 = 4 rows, both set by D.
  EXPECT_EQ(root->GetNumberOfColumns(), 3);
  EXPECT_EQ(root->GetNumberOfRows(), 4);
  // Any cell under a span leads to its widget, here the far corner of D. An empty cell inside the
  // grid gives null.
  EXPECT_EQ(root->GetWidgetAt(2, 3), d);
  EXPECT_EQ(root->GetWidgetAt(2, 0), nullptr);
}

// The label starts as a child of root; giving it a cell in another grid also makes that grid its
// father.
TEST_F(VidGridTest, PlacingAdoptsTheWidgetAndMovingItAwayDropsItsCell) {
  auto* inner = new ZORVidLayGrid(root, "Inner");
  auto* label = new ZORVidCtlLabel(root, "Label");
  // The last four flags attach the widget to the sides of its cell. The dumps show their order:
  // 1,0,1,0 prints as LT and 1,1,1,0 as LRT.
  ASSERT_EQ(inner->SetConstraints(label, ZORVidLayGridConstraints(2, 1, 1, 1, 1, 0, 1, 0)), S_OK);
  EXPECT_EQ(label->GetFather(), inner);
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(inner->GetConstraints(label, cell));
  EXPECT_EQ(cell, ZORVidLayGridConstraints(2, 1, 1, 1, 1, 0, 1, 0));

  // Re-placing replaces the cell.
  inner->SetConstraints(label, ZORVidLayGridConstraints(0, 0));
  ASSERT_TRUE(inner->GetConstraints(label, cell));
  EXPECT_EQ(cell.column, 0);

  // Changing the father alone gives no cell in the new grid, so the label must be placed again to
  // have one there.
  label->SetFather(root);
  EXPECT_FALSE(inner->GetConstraints(label, cell));
  EXPECT_FALSE(root->GetConstraints(label, cell));
}

// A refusal must leave the earlier cell and the father as they were, so both are read again after
// all the bad calls.
TEST_F(VidGridTest, BadPlacementsAreRefusedAndChangeNothing) {
  auto* inner = new ZORVidLayGrid(root, "Inner");
  auto* label = new ZORVidCtlLabel(inner, "Label");
  inner->SetConstraints(label, ZORVidLayGridConstraints(1, 1));
  // One fault each: negative column, negative row, column span of zero, row span of zero.
  const ZORVidLayGridConstraints bad[] = {{-1, 0}, {0, -1}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  for (const auto& c : bad) EXPECT_EQ(inner->SetConstraints(label, c), E_INVALIDARG);
  EXPECT_EQ(inner->SetConstraints(nullptr, ZORVidLayGridConstraints(0, 0)), E_INVALIDARG);
  // A grid cannot be placed inside its own descendant.
  EXPECT_EQ(inner->SetConstraints(root, ZORVidLayGridConstraints(0, 0)), E_INVALIDARG);
  ZORVidLayGridConstraints cell;
  ASSERT_TRUE(inner->GetConstraints(label, cell));
  EXPECT_EQ(cell, ZORVidLayGridConstraints(1, 1));
  // Had the refused call attached root first, the tree would now contain a cycle.
  EXPECT_EQ(root->GetFather(), nullptr);

  // Weights have no result to report a refusal with: a negative weight or index is simply ignored,
  // so column 2 keeps 1.5. A column never given a weight reads 0.
  inner->SetColumnWeight(2, 1.5f);
  inner->SetColumnWeight(2, -1.0f);
  inner->SetRowWeight(-1, 1.0f);
  EXPECT_EQ(inner->GetColumnWeight(2), 1.5f);
  EXPECT_EQ(inner->GetColumnWeight(7), 0.0f);
}

TEST_F(VidGridTest, DelayedDestructionWaitsForTheEventLoop) {
  auto* label = new ZORVidCtlLabel(root, "Label");
  auto* child = new ZORVidCtlLabel(label, "Child");
  root->SetConstraints(label, ZORVidLayGridConstraints(0, 0));
  // Weak references do not keep the widgets alive and turn empty when they die, so destruction can
  // be observed without touching dangling pointers.
  ZORBaseUnknown_WR labelRef(label), childRef(child);
  // Taken before the destruction, so it still has the label in its list when the label goes.
  auto iterator = ZORVar<ZORVidLayIterator>::Adopt(root->GetIterator());

  label->RequestDelayedDestruction();
  EXPECT_FALSE(labelRef.IsEmpty());
  EXPECT_FALSE(label->IsInteractive());  // it refuses the user while it waits
  // One request counts as one event; the child goes with its father and adds nothing to the count.
  EXPECT_EQ(ZOREventLoop::ProcessPendingEvents(), 1);
  EXPECT_TRUE(labelRef.IsEmpty());
  EXPECT_TRUE(childRef.IsEmpty());
  EXPECT_TRUE(root->GetChildWidgets().empty());
  EXPECT_EQ(iterator->Next(), nullptr);  // the snapshot skips the destroyed widget
}

// Embedding changes the father as well, and the link from container to content ends when the
// content moves away or dies.
TEST_F(VidGridTest, EmbeddedContentAndPagesFollowTheirWidgets) {
  auto* expander = new ZORVidCtlExpander(root, "Expander");
  auto* content = new ZORVidLayGrid(root, "Content");
  ASSERT_EQ(expander->SetEmbededWidget(content), S_OK);
  EXPECT_EQ(content->GetFather(), expander);
  EXPECT_EQ(expander->GetEmbededWidget(), content);
  // Root is an ancestor of the expander, so embedding it would close a loop.
  EXPECT_EQ(expander->SetEmbededWidget(root), E_INVALIDARG);

  auto* tab = new ZORVidCtlTab(root, "Tab");
  auto* page = new ZORVidLayGrid(tab, "Page1");
  EXPECT_EQ(tab->AddPage(page, "First"), 0);
  // A refused page takes no index, so the count below is still 1.
  EXPECT_EQ(tab->AddPage(nullptr, "None"), -1);
  // The first page added is selected without any call to select it.
  EXPECT_EQ(tab->GetSelectedPage(), 0);
  page->RequestDelayedDestruction();
  ZOREventLoop::ProcessPendingEvents();
  // The slot of a destroyed page stays, so the count is not a number of live pages and GetPage
  // must be checked for null.
  EXPECT_EQ(tab->GetPageCount(), 1);
  EXPECT_EQ(tab->GetPage(0), nullptr);  // a destroyed page reads null

  // Moving the content by its father alone is enough to clear the expander's pointer to it.
  content->SetFather(root);
  EXPECT_EQ(expander->GetEmbededWidget(), nullptr);
}

TEST_F(VidGridTest, ChangeListenersSeeStateChanges) {
  auto* editor = new ZORVidCtlEditor(root, "Editor");
  std::vector<std::string> seen;
  // The cookie is the only handle for removing the listener; the visibility change made after the
  // removal is therefore absent from the expected list.
  int cookie = editor->AddChangeListener(
      [&seen](ZORVidWidget*, const ZORString& what) { seen.push_back(what.str()); });
  editor->SetText("a");
  editor->SetText("a");  // no change, no call
  editor->SetEnableFlag(0);
  editor->RemoveChangeListener(cookie);
  editor->SetVisibleFlag(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Text", "Enable"}));
}

// The expected text fixes the format: two spaces of indentation per level, quotes escaped inside
// titles, and a property printed only where it differs from its default. Flag and the spacer were
// never placed and so have no cell.
TEST_F(VidGridTest, DumpShowsCellsStateAndNonDefaultFlags) {
  root->SetCellSpacing(4);
  root->SetColumnWeight(1, 1.0f);
  auto* label = new ZORVidCtlLabel(root, "NameLabel", "Name \"x\"");
  root->SetConstraints(label, ZORVidLayGridConstraints(0, 0, 1, 1, 1, 0, 1, 0));
  auto* editor = new ZORVidCtlLineEditor(root, "NameEditor");
  root->SetConstraints(editor, ZORVidLayGridConstraints(1, 0));
  editor->SetText("Load.1");
  editor->SetReadOnlyFlag(1);
  auto* combo = new ZORVidCtlComboBox(root, "KindCombo");
  root->SetConstraints(combo, ZORVidLayGridConstraints(0, 1, 2, 1));
  // The optional second argument is printed after the @ sign; Moment has none and prints its text
  // alone.
  combo->AddLine("Force", "I_Force");
  combo->AddLine("Moment");
  // Lines are counted from 0, so this selects Moment.
  combo->SetSelect(1);
  auto* box = new ZORVidCtlCheckBox(root, "Flag", "Active");
  box->SetCheckState(1);
  box->SetVisibleFlag(0);
  box->SetLayoutWhenUnvisibleFlag(0);
  auto* spacer = new ZORVidSpacer(root);
  spacer->SetMinimumDimensions(4, 0);
  spacer->SetEnableFlag(0);

  EXPECT_EQ(ZORVidDumpTree(root),
            "Root (ZORVidLayGrid) spacing=4 colweights=1:1\n"
            "  NameLabel (ZORVidCtlLabel) cell=0,0 attach=LT title=\"Name \\\"x\\\"\"\n"
            "  NameEditor (ZORVidCtlLineEditor) cell=1,0 text=\"Load.1\" readonly\n"
            "  KindCombo (ZORVidCtlComboBox) cell=0,1 span=2x1 lines=[\"Force\"@I_Force,\"Moment\"]"
            " select=1\n"
            "  Flag (ZORVidCtlCheckBox) title=\"Active\" checked hidden nolayout\n"
            "  <unnamed> (ZORVidSpacer) min=4x0 disabled\n");
  EXPECT_EQ(ZORVidDumpTree(nullptr), "");
}

// A state command's frame: owned by the command, laid out in a grid.
TEST_F(VidGridTest, AFrameOwnedByACommandIsLaidOutInTheGridAndStaysTheCommands) {
  // Two relations are kept apart here: the father, which owns and destroys, and the parent widget,
  // which lays out. For a widget whose father is another widget, placing changes both; for this
  // frame only the second changes.
  auto* label = new ZORVidCtlLabel(root, "Label");
  root->SetConstraints(label, ZORVidLayGridConstraints(0, 0));
  auto* command = new ZORCommand(root, "Cmd");
  auto* frame = new ZORVidLayGrid(command, "Frame");
  EXPECT_EQ(frame->GetParentWidget(), nullptr);  // not laid out until placed
  auto* inner = new ZORVidCtlLabel(frame, "Inner");
  frame->SetConstraints(inner, ZORVidLayGridConstraints(0, 0));
  ASSERT_EQ(root->SetConstraints(frame, ZORVidLayGridConstraints(0, 1, 2, 1)), S_OK);

  EXPECT_EQ(frame->GetFather(), command);
  // The command still lists the frame as its child while the grid lists it too, but only the
  // command owns it.
  EXPECT_EQ(command->GetChildren(), (std::vector<ZORCommand*>{frame}));
  EXPECT_EQ(frame->GetParentWidget(), root.get());
  EXPECT_EQ(root->GetChildWidgets(), (std::vector<ZORVidWidget*>{label, frame}));
  auto children = ZORVar<ZORVidLayIterator>::Adopt(root->GetIterator());
  EXPECT_EQ(Names(children), (std::vector<std::string>{"Label", "Frame"}));
  auto rows = ZORVar<ZORVidLayGridRowIterator>::Adopt(root->GetRowIterator());
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Label", "Frame"}));
  // The frame starts in column 0 and spans two, so column 1 of its row leads to it as well.
  EXPECT_EQ(root->GetWidgetAt(1, 1), frame);
  EXPECT_EQ(ZORVidDumpTree(root),
            "Root (ZORVidLayGrid)\n"
            "  Label (ZORVidCtlLabel) cell=0,0\n"
            "  Frame (ZORVidLayGrid) cell=0,1 span=2x1\n"
            "    Inner (ZORVidCtlLabel) cell=0,0\n");
  // The grid cannot go inside the frame laid out in it.
  EXPECT_EQ(frame->SetConstraints(root, ZORVidLayGridConstraints(1, 0)), E_INVALIDARG);

  // Moved to another container, it leaves the first one and keeps its owner.
  auto* other = new ZORVidLayGrid(root, "Other");
  ASSERT_EQ(other->SetConstraints(frame, ZORVidLayGridConstraints(3, 0)), S_OK);
  ZORVidLayGridConstraints cell;
  EXPECT_FALSE(root->GetConstraints(frame, cell));
  ASSERT_TRUE(other->GetConstraints(frame, cell));
  EXPECT_EQ(cell.column, 3);
  // Other was created under root and is a child without a cell, while the frame has left this list
  // for Other's.
  EXPECT_EQ(root->GetChildWidgets(), (std::vector<ZORVidWidget*>{label, other}));
  EXPECT_EQ(frame->GetFather(), command);
}

// The frame has an owner and a container that may die in either order. Whichever goes first must
// leave no pointer behind in the other, and the frame must die with its command or its last
// handle, never with the grid.
TEST_F(VidGridTest, FramesAndGridsOfCommandsGoInEitherOrder) {
  struct Case {
    const char* what;
    bool gridFirst;
    bool keepFrame;  // a handle keeps the frame alive after its command goes
  };
  const Case cases[] = {
      {"command, then grid", false, false},
      {"grid, then command", true, false},
      {"command while the frame is held, then grid", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* grid = new ZORVidLayGrid(nullptr, "Grid");
    auto* command = new ZORCommand(nullptr, "Cmd");
    auto* frame = new ZORVidLayGrid(command, "Frame");
    auto* button = new ZORVidCtlPushButton(frame, "Button");
    ASSERT_EQ(grid->SetConstraints(frame, ZORVidLayGridConstraints(0, 0)), S_OK);
    ZORBaseUnknown_WR frameRef(frame), buttonRef(button);
    // Built directly from a pointer, the handle adds a reference, unlike Adopt. It stays null in
    // the cases that keep nothing.
    ZORVar<ZORVidWidget> held(c.keepFrame ? frame : nullptr);

    if (c.gridFirst) {
      // The grid only lays the frame out, so deleting it leaves the frame and its button alive and
      // usable, just without a parent widget.
      ZORCommandDeletion(grid);
      ASSERT_FALSE(frameRef.IsEmpty());
      EXPECT_EQ(frame->GetParentWidget(), nullptr);
      EXPECT_EQ(ZORVidDumpTree(frame), "Frame (ZORVidLayGrid)\n  Button (ZORVidCtlPushButton)\n");
      EXPECT_TRUE(button->IsInteractive());
      ZORCommandDeletion(command);
    } else {
      ZORCommandDeletion(command);
      // A held frame outlives its command, yet the checks below expect the grid to have dropped it
      // in both cases.
      EXPECT_EQ(frameRef.IsEmpty(), !c.keepFrame);
      EXPECT_TRUE(grid->GetChildWidgets().empty());
      EXPECT_EQ(grid->GetWidgetAt(0, 0), nullptr);
      EXPECT_EQ(ZORVidDumpTree(grid), "Grid (ZORVidLayGrid)\n");
      if (c.keepFrame) {
        EXPECT_EQ(frame->GetParentWidget(), nullptr);
      }
      ZORCommandDeletion(grid);
      // Releases the last reference after the grid is gone; the frame and its button are destroyed
      // here.
      held = nullptr;
    }
    EXPECT_TRUE(frameRef.IsEmpty());
    EXPECT_TRUE(buttonRef.IsEmpty());
  }
}

// What a rendering backend relies on to follow the tree: a container hears when a widget is
// attached to it or leaves it, and a widget's listeners hear its destruction last.
TEST_F(VidGridTest, ListenersHearChildrenComeAndGoAndTheWidgetsDestruction) {
  auto* other = new ZORVidLayGrid(root, "Other");
  std::vector<std::string> rootSeen, otherSeen, labelSeen;
  int rootCookie = root->AddChangeListener(
      [&](ZORVidWidget*, const ZORString& w) { rootSeen.push_back(w.str()); });
  int otherCookie = other->AddChangeListener(
      [&](ZORVidWidget*, const ZORString& w) { otherSeen.push_back(w.str()); });
  auto* label = new ZORVidCtlLabel(root, "Label");
  // Attachment happens while the label is constructed, so root is told once before the test can do
  // anything with the label.
  EXPECT_EQ(rootSeen, (std::vector<std::string>{"Children"}));
  label->AddChangeListener([&](ZORVidWidget* w, const ZORString& what) {
    EXPECT_EQ(w, label);
    labelSeen.push_back(what.str());
  });
  rootSeen.clear();
  ASSERT_EQ(other->SetConstraints(label, ZORVidLayGridConstraints(0, 0)), S_OK);
  EXPECT_EQ(rootSeen, (std::vector<std::string>{"Children"}));
  // The new container hears of the arrival first and of the cell second; the old one hears only
  // that its children changed.
  EXPECT_EQ(otherSeen, (std::vector<std::string>{"Children", "Layout"}));
  otherSeen.clear();
  labelSeen.clear();
  ZORCommandDeletion(label);
  EXPECT_EQ(otherSeen, (std::vector<std::string>{"Children"}));
  // Only the last entry is checked, since leaving the grid may notify the label before its
  // destruction does.
  EXPECT_EQ(labelSeen.back(), "Destroyed");
  // Root and Other outlive the vectors captured by reference above. Without removal, tearing the
  // tree down could call back into destroyed locals.
  root->RemoveChangeListener(rootCookie);
  other->RemoveChangeListener(otherCookie);
}

// Every state name a widget notifies stands for one change a backend can act on, and back; a
// name of no state is no change.
TEST_F(VidGridTest, EveryNotifiedStateNameIsAChangeAndBack) {
  std::vector<std::string> heard;
  auto* label = new ZORVidCtlLabel(root, "Label");
  label->AddChangeListener([&](ZORVidWidget*, const ZORString& w) { heard.push_back(w.str()); });
  label->SetVisibleFlag(0);
  label->SetEnableFlag(0);
  label->SetReadOnlyFlag(1);
  label->SetLayoutWhenUnvisibleFlag(0);
  label->SetTitle("Pressure");
  ASSERT_EQ(root->SetConstraints(label, ZORVidLayGridConstraints(0, 0)), S_OK);
  // Deleting the widget adds the final name, so the destruction notice goes through the round trip
  // too.
  ZORCommandDeletion(label);
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_GE(heard.size(), 6u);
  for (const std::string& name : heard) {
    const ZORVidChange change = ZORVidChangeOf(name);
    EXPECT_NE(ZORVidChange::Other, change) << name;
    EXPECT_EQ(name, ZORVidChangeName(change));
  }
  EXPECT_EQ(ZORVidChange::Other, ZORVidChangeOf("NoSuchState"));
  // The name of Other is an empty string and not null, so callers can compare it directly.
  EXPECT_STREQ("", ZORVidChangeName(ZORVidChange::Other));
}
