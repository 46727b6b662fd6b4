// The read-only walk's machinery: the copy of the widget map it reads, the cursor over names in
// the map's order, the rule handed to the recursion, a nested frame taking the state and the
// widgets a collection gathers.
#include <gtest/gtest.h>

#include <vector>

#include "QELFeaTestEditFrame.h"
#include "QELFeaVid.h"
#include "ZORVid.h"
#include "detail/QELFeaReadOnlyWalk.h"

namespace {

using Walk = QELFeaReadOnlyWalk;

// Supplies a grid for the widgets and a bare widget map, so the walk's parts can be tried without
// a frame around them.
struct ReadOnlyWalkTest : ::testing::Test {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  ZORVidLayGrid* grid = new ZORVidLayGrid(root, "Grid");
  Walk::WidgetMap map{12, 0.75};

  void TearDown() override {
    // The map holds pointers to widgets under the root, so it is emptied while they still exist.
    map.Clear(12, 0.75);
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
  }
  QELFeaVidLabel* Label(const char* iName) {
    return QELFeaVidWidgetFactory::CreateLabel(grid, iName, ZORVidLayGridConstraints(0, 0));
  }
  QELFeaVidEditor* Editor(const char* iName) {
    return QELFeaVidWidgetFactory::CreateEditor(grid, iName, ZORVidLayGridConstraints(1, 0));
  }
};

TEST_F(ReadOnlyWalkTest, TheMapsCopyFollowsTheMapsRevision) {
  QELFeaVidLabel* label = Label("ALabel");
  QELFeaVidEditor* editor = Editor("AEditor");
  map.Put("A", ZORListPtrZORBaseUnknown{label, editor});
  Walk walk;
  EXPECT_FALSE(walk.MappedHolds(map));
  // The widgets of all names lie in one array, and each key keeps the index of its first widget
  // and a count. Here A has count 2, so its widgets are at first and first + 1.
  const Walk::MappedWidgets& copy = walk.Mapped(map);
  ASSERT_EQ(1u, copy.keys.size());
  EXPECT_EQ("A", copy.keys[0].name);
  ASSERT_EQ(2u, copy.keys[0].count);
  EXPECT_EQ(label, copy.objects[copy.keys[0].first].target.widget);
  EXPECT_EQ(editor, copy.objects[copy.keys[0].first + 1].target.widget);
  EXPECT_TRUE(walk.MappedHolds(map));

  // A changed map makes the copy stale until it is worked out again.
  QELFeaVidEditor* other = Editor("BEditor");
  map.Put("B", ZORListPtrZORBaseUnknown{other});
  EXPECT_FALSE(walk.MappedHolds(map));
  // LastMapped gives the copy as it was, still with one key. Mapped then renews it: two keys, and
  // three widgets, two under A and one under B.
  EXPECT_EQ(1u, walk.LastMapped().keys.size());
  EXPECT_EQ(2u, walk.Mapped(map).keys.size());
  EXPECT_EQ(3u, walk.LastMapped().objects.size());
  EXPECT_TRUE(walk.MappedHolds(map));
}

TEST_F(ReadOnlyWalkTest, TheCursorFindsNamesInAndOutOfTheMapsOrder) {
  // The order is read from the map itself, because nothing says that it matches the order of
  // insertion.
  std::vector<ZORString> order;
  for (const char* name : {"A", "B", "C"}) map.Put(name, ZORListPtrZORBaseUnknown{Label(name)});
  for (auto entry = map.Begin(); !entry.IsEnd(); entry.Next()) order.push_back(entry.Key());
  Walk::Cursor cursor(map);
  for (const ZORString& name : order) {
    const ZORListPtrZORBaseUnknown* widgets = cursor.Find(name);
    ASSERT_NE(nullptr, widgets) << name;
    // The same pointer is expected, so the cursor returns the map's own list and not a copy.
    EXPECT_EQ(map.FindValue(name), widgets);
  }
  EXPECT_EQ(map.FindValue(order[0]), cursor.Find(order[0]));  // back to the first
  // A missing name gives null and must not spoil the cursor: the last name is still found right
  // after it.
  EXPECT_EQ(nullptr, cursor.Find("Z"));
  EXPECT_EQ(map.FindValue(order[2]), cursor.Find(order[2]));
}

TEST_F(ReadOnlyWalkTest, AHandedRuleServesItsWidgetOnce) {
  QELFeaVidLabel* label = Label("ALabel");
  QELFeaVidEditor* editor = Editor("AEditor");
  const QELFeaWidgetReadOnly::Rule own = QELFeaWidgetReadOnly::RuleOf(*editor);
  EXPECT_EQ(QELFeaWidgetReadOnly::Form::ReadOnlyFlag, own.form);
  // A rule that no class has, to tell it apart.
  QELFeaWidgetReadOnly::Rule handed = own;
  handed.form = QELFeaWidgetReadOnly::Form::Disable;
  Walk walk;
  walk.HandRule(editor, handed);
  // Asking for another widget's rule gives that widget's own rule and leaves the one handed for
  // the editor in place, as the next line shows.
  EXPECT_EQ(QELFeaWidgetReadOnly::RuleOf(*label).form, walk.TakeRule(*label).form);
  EXPECT_EQ(QELFeaWidgetReadOnly::Form::Disable, walk.TakeRule(*editor).form);
  EXPECT_EQ(own.form, walk.TakeRule(*editor).form);  // used up
  walk.HandRule(editor, handed);
  // Discards a handed rule nobody took, so the editor falls back to the rule of its class.
  walk.DropRule();
  EXPECT_EQ(own.form, walk.TakeRule(*editor).form);
}

TEST_F(ReadOnlyWalkTest, ANestedFrameTakesTheStateAndAPlainWidgetDoesNot) {
  auto* nested = new QELFeaTestEditFrame(root, "Nested", {"X", "Y"});
  ASSERT_EQ(S_OK, nested->BuildWidgets());
  bool handed = false;
  EXPECT_EQ(S_OK, Walk::SetNestedFrameState(TRUE, ZORListValZORString{"X"}, *nested, handed));
  EXPECT_TRUE(handed);
  ASSERT_EQ(1u, nested->pushes.size());
  EXPECT_EQ(ZORListValZORString{"X"}, nested->pushes[0].names);
  QELFeaVidEditor* editor = Editor("AEditor");
  // The call succeeds, but handed goes from TRUE back to FALSE and the editor's flag is unchanged:
  // this function sets the state on nested frames only.
  EXPECT_EQ(S_OK, Walk::SetNestedFrameState(TRUE, {}, *editor, handed));
  EXPECT_FALSE(handed);
  EXPECT_FALSE(editor->GetReadOnlyFlag());
}

TEST_F(ReadOnlyWalkTest, ACollectionsWidgetsAreVisitedInOrderUntilOneFails) {
  // A braced list is evaluated from left to right, so the widgets are created in the order in
  // which they are listed and later expected.
  std::vector<ZORVidWidget*> children{Label("ALabel"), Editor("AEditor"), Label("BLabel")};
  const QELFeaNestedWidgets::Shape shape = QELFeaWidgetReadOnly::RuleOf(*grid).shape;
  std::vector<ZORVidWidget*> seen;
  EXPECT_EQ(S_OK, Walk::ForEachInside(*grid, shape, [&](ZORVidWidget* ipWidget) {
              seen.push_back(ipWidget);
              return S_OK;
            }));
  EXPECT_EQ(children, seen);
  seen.clear();
  // The second widget makes the visit fail: its exact code comes back, and the third widget is not
  // visited.
  EXPECT_EQ(E_NOTIMPL, Walk::ForEachInside(*grid, shape, [&](ZORVidWidget* ipWidget) {
              seen.push_back(ipWidget);
              return seen.size() == 2 ? E_NOTIMPL : S_OK;
            }));
  EXPECT_EQ(2u, seen.size());
}

}  // namespace
