// The sample module in a headless session: its provider answers the bolt's component, its frame
// writes values typed in any unit in SI, and its hook locks the force with the method.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BoltPretensionFrame.h"
#include "BoltPretensionUI.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORModel.h"
#include "ZORVid.h"

namespace {

// A new fixture is made for each test, so a method or value changed in one test does not reach the
// next. The frame stays null until Open has run, and Find depends on it.
struct BoltPretensionTest : ::testing::Test {
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var pretension;
  // The host's top command: the panel's notifications end there.
  ZORCommand* top = new ZORCommand(nullptr, "top");
  ZORVidLayGrid* frame = nullptr;

  void SetUp() override {
    std::string error;
    model = ZORModel::Load(BOLT_MODEL, error);
    ASSERT_TRUE(model) << error;
    pretension = model->FindFeature("Assembly\\FlangeBolt\\Pretension");
    ASSERT_NE(NULL_var, pretension);
  }
  void TearDown() override {
    ZORVidUser::Reset();
    // Deleting the top command takes the panel under it away while the model still exists; the
    // model goes later, with the fixture's members.
    ZORCommandDeletion(top);
    ZOREventLoop::ProcessPendingEvents();
  }

  // The panel a host opens: the component's provider builds it under the top command.
  void Open() {
    QELIFeaUIProvider_var provider(pretension);
    ASSERT_NE(NULL_var, provider);
    ASSERT_EQ(S_OK, provider->GetFrame(top, "Bolt", {}, {}, frame));
  }
  template <class W = ZORVidWidget>
  W* Find(const char* iName) {
    return dynamic_cast<W*>(frame->FindCommand(iName));
  }
  double Stored(const char* iName) {
    double value = 0;
    // An ASSERT returns without a value and cannot be used in a method that answers a double, so a
    // failed read is recorded and the test goes on.
    EXPECT_EQ(S_OK, QELFeaObjectAccess(pretension).GetDouble(iName, value));
    return value;
  }
};

TEST_F(BoltPretensionTest, TheModuleEntryRegistersTheProviderForItsType) {
  EXPECT_EQ(1, ZORModuleRegistry::RunCount("BoltPretension"));
  QELIFeaUIProvider_var provider(pretension);
  ASSERT_NE(NULL_var, provider);
  EXPECT_STREQ("BoltPretensionUI", provider->IsA());
  // An ASSERT that fails inside Open leaves only Open; this wrapper ends the test too, before the
  // null frame is used.
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_STREQ("BoltPretensionFrame", frame->IsA());
  EXPECT_TRUE(frame->IsAKindOf("QELFeaBCValuesFrame"));
}

TEST_F(BoltPretensionTest, ValuesTypedInAnyUnitAreStoredInSI) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // The tolerance is relative to the stored value: 2000 lbf is about 8896.44 N and may differ by
  // about 8.9e-6, while 45 mm may differ by 4.5e-11.
  struct Case {
    const char* editor;
    const char* typed;
    const char* attribute;
    double stored;
  } cases[] = {{"ForceEditor", "30kN", "Force", 30000.0},
               {"ForceEditor", "2000lbf", "Force", 2000 * 4.4482216152605},
               {"LengthEditor", "45mm", "Length", 0.045}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ZORVidUser::Type(Find(c.editor), c.typed)) << c.editor;
    EXPECT_NEAR(c.stored, Stored(c.attribute), 1e-9 * c.stored) << c.typed;
  }
}

TEST_F(BoltPretensionTest, LockingTheLengthMakesTheForceReadOnlyUntilTheMethodChangesBack) {
  ASSERT_NO_FATAL_FAILURE(Open());
  auto* combo = Find<QELFeaVidComboBox>("MethodCombo");
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(FALSE, Find("ForceEditor")->GetReadOnlyFlag());
  ASSERT_TRUE(ZORVidUser::SelectLine(combo, BoltPretensionFrame::kLock - 1));
  EXPECT_EQ(TRUE, Find("ForceEditor")->GetReadOnlyFlag());
  EXPECT_EQ(FALSE, Find("LengthEditor")->GetReadOnlyFlag());
  ASSERT_TRUE(ZORVidUser::SelectLine(combo, 0));
  EXPECT_EQ(FALSE, Find("ForceEditor")->GetReadOnlyFlag());
}

TEST_F(BoltPretensionTest, ABoltStoredLockedOpensWithItsForceReadOnly) {
  // The method is set before the panel exists, so the lock must come from building the frame, not
  // from a change in the combo.
  ASSERT_EQ(S_OK, QELFeaObjectAccess(pretension).SetInteger("Method", BoltPretensionFrame::kLock));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(TRUE, Find("ForceEditor")->GetReadOnlyFlag());
}

}  // namespace
