// The base edit command.
//
// Defaults, frame delegation, selection switches, own notifications and relaying.
#include <gtest/gtest.h>

#include "QELFeaTestEditFrame.h"
#include "QELFeaUIFocusInNotification.h"

namespace {

// Checks the base edit command: its answers without a frame, its forwarding to the frame it hosts,
// its selection flag and its notifications. Tests that need a frame call GetFrame, which builds
// and registers one, and then compare what the command reports with the frame itself. The command
// starts without a father and is attached to root in SetUp, so that notifications have a receiver
// above it and TearDown can delete from the top.
struct CommandTest : ::testing::Test {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaTestEditCommand* command = new QELFeaTestEditCommand("Cmd");
  void SetUp() override {
    command->SetFather(root);
    QELFeaErrorManager::ClearRecords();
  }
  void TearDown() override { ZORCommandDeletion(root); }
};

TEST_F(CommandTest, DefaultsBeforeAFrameExists) {
  // Tested directly because the derived command overrides GetFrame. It gets no father, so the test
  // must release it at the end.
  QELFeaBaseEditCommand* base = new QELFeaBaseEditCommand("Base", 0, ZORCommandModeShared);
  ZORVidLayGrid* frame = nullptr;
  EXPECT_EQ(E_NOTIMPL, base->GetFrame("F", {}, {}, frame));
  EXPECT_EQ(nullptr, frame);
  EXPECT_EQ(E_NOTIMPL, base->SetAllowableSelectionTypes({1}, {"Face"}));
  EXPECT_EQ(E_NOTIMPL, base->ManageSelection(nullptr));
  EXPECT_EQ(E_NOTIMPL, base->ManageSelections({}));
  EXPECT_EQ(E_NOTIMPL, base->ClearSupport());

  // Forwarding without a frame fails and records the check, whereas the operations above simply
  // answer that they are not implemented.
  EXPECT_EQ(E_FAIL, base->UpdateFrame({}));
  EXPECT_EQ("NULL_var != spEditFrame", QELFeaErrorManager::GetRecords().back().text);
  ZORCommand* sender = root;
  ZORNotification* notification = nullptr;
  EXPECT_EQ(E_FAIL, base->GetFocusInNotification(sender, notification));
  EXPECT_EQ(E_FAIL, base->GetValueChangedNotification(sender, notification));
  EXPECT_EQ(root, sender);  // outputs unchanged
  EXPECT_EQ(nullptr, notification);
  unsigned char visible = TRUE;
  // The value 1 is a success code for HRESULT, so FAILED does not catch it; a caller has to read
  // the flag, which is set to FALSE.
  EXPECT_EQ(1, base->IsFrameVisible(visible));
  EXPECT_EQ(FALSE, visible);

  EXPECT_STREQ("ZORSimFeatureCmd", QELFeaBaseEditCommand::MetaObject().GetMetaParent()->GetName());
  EXPECT_STREQ("QELFeaModelerUI", QELFeaBaseEditCommand::MetaObject().GetModuleName());
  QELIFeaFeatureEditingCommand_var spCommand(static_cast<ZORCommand*>(base));
  EXPECT_NE(NULL_var, spCommand);
  // The interface handle holds a reference of its own and is emptied before the test gives up the
  // last one.
  spCommand = nullptr;
  base->Release();
}

TEST_F(CommandTest, FrameDelegationAndNotificationPairs) {
  ZORVidLayGrid* frame = nullptr;
  // Fatal on failure, since the lines below use the frame.
  ASSERT_EQ(S_OK, command->GetFrame("F", {"A"}, {}, frame));
  ASSERT_EQ(frame, command->GetEditFrame());
  auto* testFrame = dynamic_cast<QELFeaTestEditFrame*>(frame);

  EXPECT_EQ(S_OK, command->UpdateFrame({"A"}));
  ASSERT_EQ(1u, testFrame->updates.size());
  EXPECT_EQ((ZORListValZORString{"A"}), testFrame->updates[0]);

  ZORCommand* sender = nullptr;
  ZORNotification* notification = nullptr;
  ASSERT_EQ(S_OK, command->GetFocusInNotification(sender, notification));
  EXPECT_EQ(frame, sender);
  EXPECT_EQ(testFrame->GetFocusInNotification(), notification);
  // Frame and command each have their own notification object, so a subscriber can tell which of
  // them is sending.
  EXPECT_NE(command->GetFocusInNotification(), notification);  // the command's own differs
  ASSERT_EQ(S_OK, command->GetValueChangedNotification(sender, notification));
  EXPECT_EQ(testFrame->GetValueChangedNotification(), notification);

  unsigned char visible = FALSE;
  EXPECT_EQ(S_OK, command->IsFrameVisible(visible));
  EXPECT_EQ(TRUE, visible);
  // The command asks the frame at each call, so the change shows at once.
  frame->SetVisibleFlag(FALSE);
  EXPECT_EQ(S_OK, command->IsFrameVisible(visible));
  EXPECT_EQ(FALSE, visible);

  // The frame belongs to the widget tree: once destroyed the command has none.
  ZORCommandDeletion(frame);
  // The command must notice the destruction by itself, as nobody calls SetEditFrame here. From
  // this point its answers match those of a command that had no frame at all.
  EXPECT_EQ(nullptr, command->GetEditFrame());
  EXPECT_EQ(1, command->IsFrameVisible(visible));
  EXPECT_EQ(E_FAIL, command->UpdateFrame({}));
}

TEST_F(CommandTest, SelectionSwitchesAndOwnNotifications) {
  EXPECT_FALSE(command->IsSelectionEnabled());
  EXPECT_EQ(S_OK, command->EnableSelection());
  EXPECT_EQ(TRUE, command->IsSelectionEnabled());
  EXPECT_EQ(S_OK, command->DisableSelection());
  EXPECT_EQ(FALSE, command->IsSelectionEnabled());

  ZORNotification* own[] = {command->GetFocusInNotification(), command->GetFocusOutNotification(),
                            command->GetValueChangedNotification(),
                            command->GetReloadResourcesNotification()};
  // Repeated calls return the same object, which matters because callbacks are registered for a
  // particular notification pointer.
  EXPECT_EQ(own[0], command->GetFocusInNotification());
  EXPECT_EQ(own[3], command->GetReloadResourcesNotification());
  EXPECT_TRUE(own[1]->IsAKindOf("QELFeaUIFocusOutNotification"));
  EXPECT_TRUE(own[2]->IsAKindOf("QELFeaUIValueChangedNotification"));
}

TEST_F(CommandTest, RelaysFocusFromItsFrameNamingItself) {
  ZORVidLayGrid* frame = nullptr;
  ASSERT_EQ(S_OK, command->GetFrame("F", {}, {}, frame));
  auto* testFrame = dynamic_cast<QELFeaTestEditFrame*>(frame);
  ZORVidWidget* editor = testFrame->GetEditor("A");
  ASSERT_NE(nullptr, editor);

  // The command relays its frame's focus-in to its father with its own notification.
  command->AddAnalyseNotificationCB(frame, testFrame->GetFocusInNotification(),
                                    [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
                                      // Passing the incoming notification as the source carries
                                      // its frame and widget over into the command's own
                                      // notification, while the command enters itself as the
                                      // originating command.
                                      command->PackageAndSendNotification(
                                          root, command->GetFocusInNotification(), n);
                                    });
  QELFeaUINotification* seen = nullptr;
  // Bound to the command's own notification, so root reacts to the relayed message and not to the
  // frame's.
  root->AddAnalyseNotificationCB(command, command->GetFocusInNotification(),
                                 [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
                                   seen = dynamic_cast<QELFeaUINotification*>(n);
                                 });
  // One call runs the whole chain from frame to command to root before it returns, so the result
  // can be checked right after it.
  ASSERT_EQ(S_OK, testFrame->PackageAndSendNotification(
                      command, testFrame->GetFocusInNotification(), editor));
  ASSERT_NE(nullptr, seen);
  EXPECT_EQ(command, seen->GetOriginatedCommand());
  EXPECT_EQ(frame, seen->GetOriginatedFrame());
  EXPECT_EQ(editor, seen->GetOriginatedWidget());

  // Relaying a notification that is not a UI notification leaves the originators as they are
  // (the command does not take it for "relaying nothing" and name itself alone).
  seen = nullptr;
  auto plain = ZORNotification_var::Adopt(new ZORNotification);
  // The command reuses one notification object, so the frame and editor seen below are those left
  // by the previous relay.
  ASSERT_EQ(S_OK, command->PackageAndSendNotification(root, command->GetFocusInNotification(),
                                                      plain.get()));
  ASSERT_NE(nullptr, seen);
  EXPECT_EQ(frame, seen->GetOriginatedFrame());
  EXPECT_EQ(editor, seen->GetOriginatedWidget());

  seen = nullptr;
  // Both checks come before any sending; seen was reset above so that a stray delivery would show.
  EXPECT_EQ(E_FAIL, command->PackageAndSendNotification(nullptr, command->GetFocusInNotification(),
                                                        editor));
  EXPECT_EQ("NULL != ipNotifReceiver", QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(E_FAIL, command->PackageAndSendNotification(root, nullptr, editor));
  EXPECT_EQ("NULL != iopOutNotification", QELFeaErrorManager::GetRecords().back().text);
  EXPECT_EQ(nullptr, seen);  // nothing sent
}

}  // namespace
