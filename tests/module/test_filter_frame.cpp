// The row filter over a real panel: a whole feature's entity frame with its nested frames.
#include <gtest/gtest.h>

#include "QELFeaBasicEntityFrame.h"
#include "QELFeaVid.h"
#include "ZORModel.h"

namespace {

// Appends the subtree parent first, then each child's subtree in order, so two walks of an
// unchanged tree give equal lists. The test relies on this to show that filtering keeps the same
// widget objects. The output list is added to, not emptied.
void Collect(ZORVidWidget* iRoot, std::vector<ZORVidWidget*>& oWidgets) {
  oWidgets.push_back(iRoot);
  for (ZORVidWidget* child : iRoot->GetChildWidgets()) Collect(child, oWidgets);
}

struct FilterFrameTest : ::testing::Test {
  void SetUp() override {
    std::string error;
    model = ZORModel::Load(std::string(QEL_SOURCE_DIR) + "/examples/static_case.json", error);
    ASSERT_NE(model, nullptr) << error;
    ZORISpecObject_var feature = model->FindFeature("StaticCase\\FixedEdge");
    ASSERT_TRUE(feature);
    command = new ZORSimFeatureCmd("FixedEdgeCmd");
    command->SetFeature(feature);
    frame = new QELFeaBasicEntityFrame(feature, command, "FixedEdgeFrame");
    ZORString catalog;
    if (SUCCEEDED(ZORSpecResourceFile(feature, catalog)) && !catalog.IsEmpty())
      frame->SetResourceFile(catalog);
    ASSERT_TRUE(SUCCEEDED(frame->BuildWidgets()));
  }
  void TearDown() override {
    ZORCommandDeletion(command);
    ZOREventLoop::ProcessPendingEvents();
  }
  // False means hidden, but also a name that is not found or is not a widget, so a lone negative
  // check cannot tell these apart.
  bool Shown(const char* iName) const {
    auto* widget = dynamic_cast<ZORVidWidget*>(frame->FindCommand(iName));
    return widget && widget->IsShown();
  }
  std::unique_ptr<ZORModel> model;
  ZORSimFeatureCmd* command = nullptr;
  QELFeaBasicEntityFrame* frame = nullptr;
};

}  // namespace

TEST_F(FilterFrameTest, FilteringANestedPanelHidesAndShowsRowsOfTheSameWidgets) {
  std::vector<ZORVidWidget*> before;
  Collect(frame, before);
  const std::string dump = ZORVidDumpTree(frame);
  // All three must start visible; otherwise the later checks for hidden rows could pass without
  // the filter doing anything.
  ASSERT_TRUE(Shown("AliasEditor") && Shown("ValuesCombo") && Shown("DisplacementEditor"));

  // A label inside the switcher's nested values frame.
  EXPECT_EQ(ZORVidFilterRows(frame, "IMPOSED"), 1);
  EXPECT_TRUE(Shown("DisplacementEditor"));
  EXPECT_FALSE(Shown("AliasEditor"));
  EXPECT_FALSE(Shown("ValuesCombo"));
  std::vector<ZORVidWidget*> after;
  Collect(frame, after);
  // The vectors hold pointers, so equality means no widget was recreated, dropped or reordered
  // while rows were hidden.
  EXPECT_EQ(after, before);
  auto* alias = dynamic_cast<ZORVidWidget*>(frame->FindCommand("AliasEditor"));
  ASSERT_NE(alias, nullptr);
  EXPECT_FALSE(ZORVidUser::Type(alias, "Other"));  // a hidden field takes no input

  // The combo's chosen line; then nothing.
  EXPECT_EQ(ZORVidFilterRows(frame, "constant value"), 1);
  // The combo was hidden by the previous filter and comes back without a clear in between: each
  // filter text is applied afresh, not on top of the last one.
  EXPECT_TRUE(Shown("ValuesCombo"));
  EXPECT_FALSE(Shown("DisplacementEditor"));
  EXPECT_EQ(ZORVidFilterRows(frame, "no such text"), 0);
  EXPECT_FALSE(Shown("ValuesCombo"));

  // Cleared: everything shows again, as it was.
  ZORVidFilterRows(frame, "");
  EXPECT_TRUE(Shown("AliasEditor") && Shown("ValuesCombo") && Shown("DisplacementEditor"));
  EXPECT_EQ(ZORVidDumpTree(frame), dump);
  // Collect appends, so without this the second walk would follow the first and the comparison
  // would fail.
  after.clear();
  Collect(frame, after);
  EXPECT_EQ(after, before);
}
