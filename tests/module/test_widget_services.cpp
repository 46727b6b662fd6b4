// Widget and layout services.
//
// Spacing hook, nested widgets, widget conversion, support relabelling, the point under the mouse
// and the length test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QELFeaModelerUIServices.h"
#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORViz.h"

namespace {

using Widgets = ZORListPtrZORBaseUnknown;

// Checks the static widget services one at a time: spacing, pointer conversion, the length test,
// nested widgets, relabelling and the point under the mouse. The spacing callback, the two
// switches of the enhanced mode and the current viewer are process-wide, so the tests that set
// them clear them again at the end. The nested-widget test runs in a fixture that owns one root
// grid and deletes it afterwards. The callback below builds its number from both arguments, so
// that a swapped or dropped one shows in the result.
int Spacing(ZORString iFrame, ZORString iParentClass) {
  return static_cast<int>(iFrame.str().size() + 10 * iParentClass.str().size());
}

TEST(WidgetServices, SpacingHook) {
  QELFeaModelerUIServices::SetCustomSpacingCB(nullptr);
  EXPECT_EQ(FALSE, QELFeaModelerUIServices::GetCustomSpacingFlag());
  EXPECT_EQ(4, QELFeaModelerUIServices::GetCustomSpacingValue("any", "thing"));
  QELFeaModelerUIServices::SetCustomSpacingCB(&Spacing);
  EXPECT_EQ(TRUE, QELFeaModelerUIServices::GetCustomSpacingFlag());
  // The 3 characters of "abc" plus 10 times the 2 of "xy" give 23; swapped arguments would give
  // 32.
  EXPECT_EQ(23, QELFeaModelerUIServices::GetCustomSpacingValue("abc", "xy"));
  QELFeaModelerUIServices::SetCustomSpacingCB(nullptr);
  EXPECT_EQ(4, QELFeaModelerUIServices::GetCustomSpacingValue("abc", "xy"));
}

TEST(WidgetServices, ConversionAndLengthTest) {
  EXPECT_EQ(nullptr, QELFeaModelerUIServices::ConvertToWidgetPtr(nullptr));
  // A path element is a base object but no widget, so the conversion has to check the type and
  // answer null.
  auto notWidget = ZORBaseUnknown_var::Adopt(new ZORPathElement);
  EXPECT_EQ(nullptr, QELFeaModelerUIServices::ConvertToWidgetPtr(notWidget));
  ZORVidWidget* widget = new ZORVidCtlLabel(nullptr, "L");
  EXPECT_EQ(widget, QELFeaModelerUIServices::ConvertToWidgetPtr(widget));
  // The label has no parent that would delete it, so the test does.
  ZORCommandDeletion(widget);

  for (const char* yes : {"LENGTH", "DISPLACEMENT"})
    EXPECT_EQ(TRUE, QELFeaModelerUIServices::IsSharpTypeALength(yes));
  // The comparison is exact: a difference in case or one more letter is enough for FALSE.
  for (const char* no : {"Length", "", "LENGTHS", "FORCE"})
    EXPECT_EQ(FALSE, QELFeaModelerUIServices::IsSharpTypeALength(no)) << no;
}

// One widget of each kind the nested-widget rules tell apart, each with inner widgets.
struct NestedTest : ::testing::Test {
  // Parent of the widgets under test; TearDown deletes the tree through it.
  ZORVidLayGrid* root = new ZORVidLayGrid(nullptr, "Root");
  void TearDown() override {
    ZORCommandDeletion(root);
    // Either switch left on would change what GetNestedWidgets returns in later tests.
    unsetenv("QEL_FEA_ENHANCED_DUMP");
    QELFeaRecordTool::SetRecordLevel(2017041, false);
  }
  // Checks the result code as well, so an empty list from here means that nothing is nested and
  // not that the call failed.
  Widgets Nested(ZORVidWidget* w) {
    Widgets out{nullptr};
    EXPECT_EQ(S_OK, QELFeaModelerUIServices::GetNestedWidgets(w, out));
    return out;
  }
};

TEST_F(NestedTest, EveryRuleOfTheTable) {
  auto* literal = new QELFeaVidLiteral(root, "Literal");
  auto* exsLiteral = new QELExsVidLiteral(root, "ExsLiteral");
  auto* lineEditor = new ZORVidCtlLineEditor(root, "Line");
  auto* layer = new ZORVidLayLayer(root, "Layer");
  new ZORVidCtlLabel(layer, "InLayer");
  auto* container = new QELFeaVidContainer(root, "Container");
  auto* radioBox = new QELFeaVidRadioBox(root, "Radio");
  radioBox->AddRadioButton("R1", "one");
  auto* headered = new ZORVidCtlHeaderedContent(root, "Headered");
  auto* content = new ZORVidCtlLabel(nullptr, "Content");
  headered->SetContent(content);
  auto* emptyHeadered = new ZORVidCtlHeaderedContent(root, "EmptyHeadered");
  auto* tab = new ZORVidCtlTab(root, "Tab");
  auto* page1 = new ZORVidCtlLabel(nullptr, "Page1");
  auto* page2 = new ZORVidCtlLabel(nullptr, "Page2");
  tab->AddPage(page1, "1");
  tab->AddPage(page2, "2");
  auto* button = new ZORVidCtlPushButton(root, "Button");
  auto* embedded = new ZORVidCtlLabel(nullptr, "Embedded");
  button->SetEmbededWidget(embedded);
  auto* bare = new ZORVidCtlLabel(root, "Bare");
  auto* grid = new ZORVidLayGrid(root, "Grid");
  // Second is created before First, so the expected list below tells creation order from an order
  // by name.
  auto* second = new ZORVidCtlLabel(grid, "Second");
  auto* first = new ZORVidCtlLabel(grid, "First");
  auto* spacer = new ZORVidSpacer(root, "Spacer");

  ASSERT_FALSE(literal->GetChildWidgets().empty());  // composite, yet handled as one widget
  EXPECT_EQ(Widgets{}, Nested(literal));
  EXPECT_EQ(Widgets{}, Nested(exsLiteral));
  EXPECT_EQ(Widgets{}, Nested(lineEditor));
  EXPECT_EQ(Widgets{}, Nested(layer));
  EXPECT_EQ(Widgets{}, Nested(container));
  EXPECT_EQ(Widgets{content}, Nested(headered));
  EXPECT_EQ(Widgets{}, Nested(emptyHeadered));
  EXPECT_EQ(Widgets{}, Nested(tab));  // a control without embedded widget
  EXPECT_EQ(Widgets{embedded}, Nested(button));
  EXPECT_EQ(Widgets{}, Nested(bare));
  EXPECT_EQ((Widgets{second, first}), Nested(grid));  // iterator order
  EXPECT_EQ(Widgets{}, Nested(spacer));

  Widgets out{nullptr};
  // A null widget is an error, unlike a widget without inner ones, which gives S_OK and an empty
  // list.
  EXPECT_EQ(E_FAIL, QELFeaModelerUIServices::GetNestedWidgets(nullptr, out));
  EXPECT_TRUE(out.IsEmpty());

  // Enhanced mode, by the environment or the record level.
  for (int way = 0; way < 2; ++way) {
    // The first pass switches the mode on by the variable, the second by the record level. The
    // unset at the end of the body keeps the variable from still being on in the second pass,
    // which would hide a record level that has no effect.
    if (way == 0)
      setenv("QEL_FEA_ENHANCED_DUMP", "", 1);
    else
      QELFeaRecordTool::SetRecordLevel(2017041, true);
    // Without the enhanced mode the tab and the container gave empty lists; now the pages come in
    // the order they were added.
    EXPECT_EQ((Widgets{page1, page2}), Nested(tab));
    EXPECT_EQ(Widgets{container->GetContent()}, Nested(container));
    // The radio box has a button inside, yet it stays a single widget even in this mode, as do the
    // layer and the literal.
    EXPECT_EQ(Widgets{}, Nested(radioBox));
    EXPECT_EQ(Widgets{}, Nested(layer));
    EXPECT_EQ(Widgets{}, Nested(literal));
    unsetenv("QEL_FEA_ENHANCED_DUMP");
  }
}

TEST(WidgetServices, ChangeGridLabelRelabelsTheFirstSupportField) {
  EXPECT_EQ(FALSE, QELFeaModelerUIServices::ChangeGridLabel(nullptr, "x"));
  auto* grid = new ZORVidLayGrid(nullptr, "Grid");
  // A grid without a support field is refused just like a null one.
  EXPECT_EQ(FALSE, QELFeaModelerUIServices::ChangeGridLabel(grid, "x"));
  // The plain editor is created before the support fields, so taking simply the first editor of
  // the grid would relabel the wrong one.
  auto* plainEditor = new ZORFmtVidBaseEditor(grid, "Plain");
  auto* support1 = new ZORFmtVidSupportManager(grid, "Support1");
  auto* support2 = new ZORFmtVidSupportManager(grid, "Support2");
  EXPECT_EQ(TRUE, QELFeaModelerUIServices::ChangeGridLabel(grid, "Faces"));
  EXPECT_EQ(ZORUnicodeString("Faces"), support1->GetLabel());
  EXPECT_TRUE(support2->GetLabel().IsEmpty());
  EXPECT_TRUE(plainEditor->GetLabel().IsEmpty());
  EXPECT_NE(std::string::npos, ZORVidDumpTree(grid).find("label=\"Faces\""));
  ZORCommandDeletion(grid);
}

TEST(WidgetServices, MousePositionFromTheCurrentViewer) {
  ZORVizViewer::SetCurrentViewer(nullptr);
  ZORMathPoint point{1, 2, 3};
  QELFeaErrorManager::ClearRecords();
  EXPECT_EQ(E_FAIL, QELFeaModelerUIServices::GetMousePosition(point));
  auto records = QELFeaErrorManager::GetRecords();
  // One failure leaves two records: the condition that failed, then the call it failed in.
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ("pCurrentViewer != NULL", records[0].text);
  EXPECT_EQ("QELFeaModelerUIServices::GetMousePosition( point )", records[1].text);
  EXPECT_EQ((ZORMathPoint{1, 2, 3}), point);

  auto viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  ZORVizViewer::SetCurrentViewer(viewer);
  viewer->SetCamera(1.0, ZORMathPoint{0, 0, 0});
  viewer->SetMousePosition(10, 20);
  QELFeaErrorManager::ClearRecords();
  EXPECT_EQ(E_FAIL, QELFeaModelerUIServices::GetMousePosition(point));  // nothing under it
  // With a viewer set, the call gets past the first check and fails on the empty path list
  // instead.
  EXPECT_EQ("pathList.GetPathCount() > 0", QELFeaErrorManager::GetRecords()[0].text);

  // The mouse at 10, 20 lies inside this rectangle from 0, 0 to 100, 100. Its x and y come back
  // unchanged with this camera, and the 5 given here comes back as z.
  viewer->AddRectangle(0, 0, 100, 100, 5, nullptr);
  ZORMathPointf single;
  ASSERT_EQ(S_OK, QELFeaModelerUIServices::GetMousePosition(single));
  EXPECT_EQ((ZORMathPointf{10, 20, 5}), single);
  ASSERT_EQ(S_OK, QELFeaModelerUIServices::GetMousePosition(point));
  EXPECT_EQ((ZORMathPoint{10, 20, 5}), point);
  ZORVizViewer::SetCurrentViewer(nullptr);
}

}  // namespace
