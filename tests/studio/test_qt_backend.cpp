// Qt peers of the headless widgets.
//
// What they show, how they follow the tree, and Qt input turned into the toolkit's user actions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "QELFeaVid.h"
#include "StudioTestApp.h"
#include "ZORVidQt.h"

namespace {

// Compares a tree of headless widgets with the Qt widgets a backend makes for it. A test builds
// its tree under root, calls Show to get the peers into a window, and then works in one of two
// directions: it changes the toolkit side and reads Qt, or sends Qt input and reads the toolkit.
// Notifications that reach root are collected in heard, once Listen has been called for them. The
// order of the bases matters: the application has to exist before the QWidget member is built.
// SetUp activates the window because focus and key input depend on it.
struct QtBackend : WithStudioTestApp, ::testing::Test {
  void SetUp() override {
    window.resize(500, 400);
    window.show();
    window.activateWindow();
  }
  void TearDown() override {
    // The simulated user is static state shared by the tests. It is reset and the pending events
    // are run while root and backend still exist, as the members are destroyed only after
    // TearDown.
    ZORVidUser::Reset();
    ZOREventLoop::ProcessPendingEvents();
  }
  // Notifications of iWidget that reach the root, as "<name>:<kind>".
  void Listen(ZORVidWidget* iWidget, ZORNotification* iNotification) {
    root->AddAnalyseNotificationCB(
        iWidget, iNotification, [this](ZORCommand* s, ZORNotification* n, ZORCallbackData) {
          heard.push_back(s->GetName().str() + ":" +
                          dynamic_cast<ZORVidNotification*>(n)->GetKind().str());
        });
  }
  // Null both for a widget without a peer and for a peer of another Qt class, so a result that is
  // not null also proves the class.
  template <class Q>
  Q* Peer(const ZORVidWidget* iWidget) {
    return qobject_cast<Q*>(backend.GetPeer(iWidget));
  }
  // Call it once the tree is built. Resizing and running the events lets the layout place the
  // peers, which the clicks at fixed points in the tests rely on.
  QWidget* Show() {
    QWidget* shown = backend.Show(root, &window);
    shown->resize(window.size());
    shown->show();
    ProcessQtEvents();
    return shown;
  }
  // Sends the context menu event itself, with the same point in local and in global coordinates,
  // and returns when the widget has handled it.
  static void RightClick(QWidget* iWidget) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            iWidget->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(iWidget, &event);
  }

  // Members are destroyed in reverse order: the backend goes before the tree it mirrors, and the
  // window that was given to Show goes last.
  QWidget window;
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
  ZORVidQtBackend backend;
  std::vector<std::string> heard;
};

// Reads the position from the grid layout of the parent widget. If there is no such layout, row
// and column are -1 and the spans keep the caller's values.
int RowOf(QWidget* iWidget, int& oColumn, int& oRowSpan, int& oColumnSpan) {
  auto* grid = qobject_cast<QGridLayout*>(iWidget->parentWidget()->layout());
  int row = -1;
  oColumn = -1;
  if (grid) grid->getItemPosition(grid->indexOf(iWidget), &row, &oColumn, &oRowSpan, &oColumnSpan);
  return row;
}

}  // namespace

TEST_F(QtBackend, EachWidgetKindHasItsQtPeerInItsGridCell) {
  root->SetCellSpacing(6);
  root->SetColumnWeight(1, 2.0f);
  auto* label = new ZORVidCtlLabel(root, "NameLabel", "Name");
  // The last four numbers are the attachments: 1, 0, 1, 0 ends up as left and top alignment in Qt,
  // checked at the end of the test. The editor is given none, so it has no alignment and fills its
  // cell.
  root->SetConstraints(label, ZORVidLayGridConstraints(0, 0, 1, 1, 1, 0, 1, 0));
  auto* editor = new QELFeaVidEditor(root, "NameEditor");
  editor->SetText("Load.1");
  root->SetConstraints(editor, ZORVidLayGridConstraints(1, 0));
  auto* literal = new QELFeaVidLiteral(root, "DepthEditor", "LENGTH", 0, 0.012);
  // The column comes before the row, and the column span before the row span: column 0, row 1, two
  // columns wide. RowOf below therefore returns 1 for this literal.
  literal->SetConstraints(ZORVidLayGridConstraints(0, 1, 2, 1));
  auto* combo = new QELFeaVidComboBox(root, "DirectionCombo");
  combo->AddLine("Normal");
  combo->AddLine("Global");
  // Combo lines count from 0, so this selects "Global"; radio buttons count from 1, as
  // GetRadioButton(2) for "Second" shows below.
  combo->SetSelect(1);
  root->SetConstraints(combo, ZORVidLayGridConstraints(0, 2));
  auto* check = new QELFeaVidCheckBox(root, "RampButton");
  check->SetTitle("Ramp");
  check->SetCheckState(1);
  root->SetConstraints(check, ZORVidLayGridConstraints(1, 2));
  auto* radios = new QELFeaVidRadioBox(root, "Radios", 1, 1);
  radios->AddRadioButton("A", "First");
  radios->AddRadioButton("B", "Second")->SetCheckState(1);
  root->SetConstraints(radios, ZORVidLayGridConstraints(0, 3, 2, 1));
  auto* spin = new ZORVidCtlSpinBox(root, "Count");
  spin->SetRange(0, 10);
  spin->SetValue(4);
  root->SetConstraints(spin, ZORVidLayGridConstraints(0, 4));
  auto* spacer = new ZORVidSpacer(root, "Gap");
  spacer->SetMinimumDimensions(10, 20);
  root->SetConstraints(spacer, ZORVidLayGridConstraints(1, 4));
  // Comes after the whole tree is built, so the peers are checked as they are first created, with
  // no later update involved.
  Show();

  ASSERT_NE(Peer<QLabel>(label), nullptr);
  EXPECT_EQ(Peer<QLabel>(label)->text(), "Name");
  EXPECT_EQ(Peer<QLineEdit>(editor)->text(), "Load.1");
  // A literal is one line edit showing its value with its unit; its inner widgets have no peer.
  auto* inner = Peer<QLineEdit>(literal);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->text().toStdString(), literal->GetText().str());
  // The 0.012 given above is shown with the unit that belongs to LENGTH.
  EXPECT_EQ(inner->text(), "0.012 m");
  EXPECT_EQ(backend.GetPeer(literal->GetLiteral()->GetLineEditor()), nullptr);
  EXPECT_EQ(Peer<QComboBox>(combo)->count(), 2);
  EXPECT_EQ(Peer<QComboBox>(combo)->currentText(), "Global");
  EXPECT_TRUE(Peer<QCheckBox>(check)->isChecked());
  EXPECT_TRUE(Peer<QRadioButton>(radios->GetRadioButton(2))->isChecked());
  EXPECT_FALSE(Peer<QRadioButton>(radios->GetRadioButton(1))->isChecked());
  EXPECT_EQ(Peer<QDoubleSpinBox>(spin)->value(), 4.0);
  // A spacer shows nothing but still needs a peer, as its minimum size has to hold the space in
  // the Qt layout.
  EXPECT_EQ(backend.GetPeer(spacer)->minimumSize(), QSize(10, 20));

  // Cells, spans, attachments, weights and spacing.
  int column = 0, rowSpan = 0, columnSpan = 0;
  EXPECT_EQ(RowOf(backend.GetPeer(literal), column, rowSpan, columnSpan), 1);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(columnSpan, 2);
  EXPECT_EQ(RowOf(Peer<QCheckBox>(check), column, rowSpan, columnSpan), 2);
  EXPECT_EQ(column, 1);
  auto* layout = qobject_cast<QGridLayout*>(backend.GetPeer(root)->layout());
  EXPECT_EQ(layout->spacing(), 6);
  // Qt takes whole numbers as stretch factors, so the weight is scaled by 100: 2.0 becomes 200. A
  // column without a weight stays at 0.
  EXPECT_EQ(layout->columnStretch(1), 200);
  EXPECT_EQ(layout->columnStretch(0), 0);
  EXPECT_EQ(layout->itemAt(layout->indexOf(Peer<QLabel>(label)))->alignment(),
            Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(layout->itemAt(layout->indexOf(Peer<QLineEdit>(editor)))->alignment(), Qt::Alignment());
}

TEST_F(QtBackend, PeersFollowStateAndStructureChanges) {
  auto* label = new ZORVidCtlLabel(root, "Label", "Before");
  root->SetConstraints(label, ZORVidLayGridConstraints(0, 0));
  auto* editor = new QELFeaVidEditor(root, "Editor");
  root->SetConstraints(editor, ZORVidLayGridConstraints(1, 0));
  auto* check = new QELFeaVidCheckBox(root, "Check");
  root->SetConstraints(check, ZORVidLayGridConstraints(0, 1));
  Show();
  // Baseline for the counts below, which are checked relative to it and so do not depend on how
  // many peers the first tree needs.
  const int before = backend.GetPeerCount();

  // A change of state reaches an existing peer at once, without Flush; the new widgets further
  // down have to wait for it.
  label->SetTitle("After");
  EXPECT_EQ(Peer<QLabel>(label)->text(), "After");
  label->SetVisibleFlag(0);
  EXPECT_TRUE(Peer<QLabel>(label)->isHidden());
  // The hidden label keeps its place in the layout, so its neighbours do not move.
  EXPECT_TRUE(Peer<QLabel>(label)->sizePolicy().retainSizeWhenHidden());
  label->SetVisibleFlag(1);
  EXPECT_FALSE(Peer<QLabel>(label)->isHidden());
  editor->SetEnableFlag(0);
  EXPECT_FALSE(Peer<QLineEdit>(editor)->isEnabled());
  editor->SetEnableFlag(1);
  root->SetReadOnlyFlag(1);  // read-only reaches everything inside
  EXPECT_TRUE(Peer<QLineEdit>(editor)->isReadOnly());
  // A Qt check box has no read-only state, so its peer is disabled instead, while the line edit
  // stays enabled and becomes read-only.
  EXPECT_FALSE(Peer<QCheckBox>(check)->isEnabled());
  root->SetReadOnlyFlag(0);
  EXPECT_FALSE(Peer<QLineEdit>(editor)->isReadOnly());
  EXPECT_TRUE(Peer<QCheckBox>(check)->isEnabled());

  // A widget attached later gets a peer; a destroyed one loses it.
  auto* added = new ZORVidCtlLabel(root, "Added", "New");
  root->SetConstraints(added, ZORVidLayGridConstraints(1, 1));
  // Makes the waiting peer now and not on a later turn of the Qt loop.
  backend.Flush();
  ASSERT_NE(Peer<QLabel>(added), nullptr);
  EXPECT_EQ(Peer<QLabel>(added)->text(), "New");
  EXPECT_EQ(backend.GetPeerCount(), before + 1);
  // A widget attached without a cell (here in a layer) gets its peer on the next turn of the
  // Qt loop: it may still be under construction when its container hears of it.
  auto* layer = new ZORVidLayLayer(root, "Layer");
  root->SetConstraints(layer, ZORVidLayGridConstraints(2, 0));
  backend.Flush();
  auto* stacked = new ZORVidCtlLabel(layer, "Stacked", "On top");
  EXPECT_EQ(backend.GetPeer(stacked), nullptr);
  ProcessQtEvents();
  ASSERT_NE(Peer<QLabel>(stacked), nullptr);
  EXPECT_EQ(Peer<QLabel>(stacked)->parentWidget(), backend.GetPeer(layer));
  ZORCommandDeletion(layer);
  // A QPointer becomes null by itself when its widget is destroyed, so it can still be tested
  // after the deletion, which a plain pointer could not.
  QPointer<QWidget> gone = backend.GetPeer(label);
  ZORCommandDeletion(label);
  // The backend forgets the widget at once, while the Qt widget itself is deleted later.
  EXPECT_EQ(backend.GetPeer(label), nullptr);
  ProcessQtEvents();
  // Outside a running event loop, processEvents does not carry out deferred deletions, so they are
  // sent explicitly; without this line the Qt label would still exist at the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  // One label was added and one deleted, and the layer took its stacked label along: before + 1 -
  // 1.
  EXPECT_EQ(backend.GetPeerCount(), before);
}

TEST_F(QtBackend, QtInputBecomesTheToolkitsUserActions) {
  auto* editor = new QELFeaVidEditor(root, "Editor");
  root->SetConstraints(editor, ZORVidLayGridConstraints(0, 0));
  auto* check = new QELFeaVidCheckBox(root, "Check");
  root->SetConstraints(check, ZORVidLayGridConstraints(0, 1));
  auto* combo = new QELFeaVidComboBox(root, "Combo");
  combo->AddLine("One");
  combo->AddLine("Two");
  combo->SetSelect(0);
  root->SetConstraints(combo, ZORVidLayGridConstraints(0, 2));
  auto* spin = new ZORVidCtlSpinBox(root, "Spin");
  spin->SetRange(0, 10);
  root->SetConstraints(spin, ZORVidLayGridConstraints(0, 3));
  // The listeners are set up before Show and the first input, so heard holds the complete
  // sequence.
  Listen(editor, editor->GetEditFocusInNotification());
  Listen(editor, editor->GetEditModifyNotification());
  Listen(editor, editor->GetEditFocusOutNotification());
  Listen(check, check->GetClickNotification());
  Listen(combo, combo->GetSelectNotification());
  Listen(spin, spin->GetEditModifyNotification());
  Show();

  QLineEdit* edit = Peer<QLineEdit>(editor);
  // The click gives the line edit the focus, which is the first notification expected below.
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, "Load.2");
  EXPECT_EQ(editor->GetText(), "Load.2");  // typed, not yet committed
  // Return commits the text: one EditModify for all six characters and not one for each key,
  // followed by the loss of the focus.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(heard, (std::vector<std::string>{"Editor:EditFocusIn", "Editor:EditModify",
                                             "Editor:EditFocusOut"}));
  heard.clear();

  // A point near the left edge hits the box itself. The default, the middle of the peer, may lie
  // beside the clickable part when the cell is wide.
  QTest::mouseClick(Peer<QCheckBox>(check), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(check->GetCheckState(), 1);
  EXPECT_TRUE(Peer<QCheckBox>(check)->isChecked());
  Peer<QComboBox>(combo)->setFocus();
  QTest::keyClick(Peer<QComboBox>(combo), Qt::Key_Down);
  EXPECT_EQ(combo->GetSelect(), 1);
  // One step up from 0 gives 1.0 and is reported at once, unlike typed text.
  QTest::keyClick(Peer<QDoubleSpinBox>(spin), Qt::Key_Up);
  EXPECT_EQ(spin->GetValue(), 1.0);
  // Typed into the spin box: reported when the focus leaves.
  auto* spinEdit = Peer<QDoubleSpinBox>(spin)->findChild<QLineEdit*>();
  // Selects the old value so that the 7 replaces it and is not added to its digits.
  spinEdit->selectAll();
  QTest::keyClicks(spinEdit, "7");
  // The click, the selection and the step up make three; the typed 7 is not among them yet.
  EXPECT_EQ(heard.size(), 3u);
  // Taking the focus away through the toolkit commits the 7, which adds the second
  // "Spin:EditModify".
  ZORVidUser::MoveFocus(nullptr);
  EXPECT_EQ(spin->GetValue(), 7.0);
  EXPECT_EQ(Peer<QDoubleSpinBox>(spin)->value(), 7.0);
  EXPECT_EQ(heard, (std::vector<std::string>{"Check:Click", "Combo:Select", "Spin:EditModify",
                                             "Spin:EditModify"}));
  heard.clear();

  // What the toolkit refuses changes nothing, in Qt either.
  check->SetReadOnlyFlag(1);
  QTest::mouseClick(Peer<QCheckBox>(check), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(check->GetCheckState(), 1);
  editor->SetReadOnlyFlag(1);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(editor->GetText(), "Load.2");
  // Both sides are compared, because a line edit that accepted the key on its own would show
  // "Load.2x" while the toolkit still held "Load.2".
  EXPECT_EQ(edit->text(), "Load.2");
  EXPECT_TRUE(heard.empty());
}

TEST_F(QtBackend, RadioButtonsExpandersAndTabsGoThroughTheToolkit) {
  auto* radios = new QELFeaVidRadioBox(root, "Radios", 1);
  auto* first = radios->AddRadioButton("A", "First");
  auto* second = radios->AddRadioButton("B", "Second");
  first->SetCheckState(1);
  root->SetConstraints(radios, ZORVidLayGridConstraints(0, 0));
  auto* expander = new ZORVidCtlExpander(root, "More");
  expander->SetTitle("More");
  auto* content = new ZORVidCtlLabel(root, "Hidden", "Inside");
  // The label was created under root; from here on the expander decides whether it is visible.
  expander->SetEmbededWidget(content);
  root->SetConstraints(expander, ZORVidLayGridConstraints(0, 1));
  auto* tab = new ZORVidCtlTab(root, "Tabs");
  auto* page1 = new ZORVidCtlLabel(nullptr, "Page1", "one");
  auto* page2 = new ZORVidCtlLabel(nullptr, "Page2", "two");
  tab->AddPage(page1, "One");
  tab->AddPage(page2, "Two");
  // Gives back the reference from new. The tab still shows both pages afterwards, so it holds
  // references of its own.
  page1->Release();
  page2->Release();
  root->SetConstraints(tab, ZORVidLayGridConstraints(0, 2));
  Show();

  // Choosing the second button has to clear the first one in the toolkit and in its peer, though
  // only one of them was clicked.
  QTest::mouseClick(Peer<QRadioButton>(second), Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(second->GetCheckState(), 1);
  EXPECT_EQ(first->GetCheckState(), 0);
  EXPECT_FALSE(Peer<QRadioButton>(first)->isChecked());

  EXPECT_FALSE(backend.GetPeer(content)->isHidden());
  // The expander starts open, so this click closes it. The tool button is a child of the peer and
  // is found by its type.
  QTest::mouseClick(backend.GetPeer(expander)->findChild<QToolButton*>(), Qt::LeftButton);
  EXPECT_EQ(expander->GetExpandedFlag(), 0);
  EXPECT_TRUE(backend.GetPeer(content)->isHidden());

  auto* tabs = Peer<QTabWidget>(tab);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Two");
  // Clicks the middle of the second tab's own rectangle, since the middle of the tab widget would
  // hit the page. Tabs count from 0.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
  EXPECT_EQ(tab->GetSelectedPage(), 1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  // The other direction: a page chosen in the toolkit moves the Qt tab as well.
  tab->SetSelectedPage(0);
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(QtBackend, ContextMenusShowTheEntriesAndRunThemThroughTheToolkit) {
  auto* literal = new QELFeaVidLiteral(root, "Literal", "LENGTH");
  literal->SetConstraints(ZORVidLayGridConstraints(0, 0));
  int runs = 0;
  auto action = ZORVidAction_var::Adopt(new ZORVidAction("Measure distance"));
  action->SetRunCallback([&runs] { ++runs; });
  auto disabled = ZORVidAction_var::Adopt(new ZORVidAction("Disabled"));
  // A disabled entry is still listed in the menu, so two actions are expected below.
  disabled->SetEnableFlag(0);
  literal->AppendCustomMenuItem(action);
  literal->AppendCustomMenuItem(disabled);
  Show();

  // A right click on the literal's line edit opens the literal's menu.
  RightClick(Peer<QLineEdit>(literal));
  // The menu is open although RightClick has returned, so it does not block and the test can work
  // with it.
  QMenu* menu = backend.GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Measure distance");
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  EXPECT_TRUE(ZORVidUser::IsMenuOpen());
  // Triggering the Qt action runs the callback once and ends the menu for the toolkit; the Qt menu
  // is closed separately below.
  menu->actions()[0]->trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(ZORVidUser::IsMenuOpen());
  menu->close();
}
