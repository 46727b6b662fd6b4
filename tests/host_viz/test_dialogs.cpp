// Headless windows: file dialog, message boxes and notify windows answered from the queue.
#include <gtest/gtest.h>

#include "ZORDlg.h"

namespace {

// Each test gets its own father command. Windows created under it and not deleted by the test go
// with it, so a test may leave a message box behind. The driver is static and shared by the tests,
// which is why it is cleared at the end.
struct Dialogs : ::testing::Test {
  ZORCommand* frame = new ZORCommand(nullptr, "TableFrame");
  // Reset comes last: deleting the frame and running the delayed destructions can still change the
  // driver's state, and nothing of that may reach the next test.
  void TearDown() override {
    ZORCommandDeletion(frame);
    ZOREventLoop::ProcessPendingEvents();
    ZORDlgDriver::Reset();
  }
  // Needs at least one record: back() on an empty list is undefined, so call it only after a
  // window was shown since the last Reset.
  static const ZORDlgRecord& Last() { return ZORDlgDriver::GetRecords().back(); }
};

// The import dialog of a table: three filters, the first active, style 0x200.
int ShowImportDialog(ZORCommand* iFather, ZORUnicodeString& oPath) {
  ZORUnicodeString patterns[3] = {"*.xls;*.xlsx", "*.txt", "*.csv"};
  auto* dialog = new ZORDlgStdFile(iFather, "Open a file", 0x200);
  // The same array serves as the names and as the patterns of the filters, hence one count for
  // both.
  dialog->SetFilterStrings(patterns, patterns, 3);
  dialog->SetFilterPosition(0);
  int result = dialog->ShowModal();
  // The selection is read while the dialog still exists. Any result other than 1 empties oPath, so
  // a path left by an earlier call never looks like the answer to this one.
  oPath = result == 1 ? dialog->GetSelection() : ZORUnicodeString();
  ZORCommandDeletion(dialog);
  return result;
}

// Four dialogs meet three answers: a path, a cancel, a button that does not fit, and then an empty
// queue. The last three all return 0, and only the flags in their records tell them apart.
TEST_F(Dialogs, FileDialogTakesQueuedAnswersAndCancelsWithoutOne) {
  ZORDlgDriver::QueuePath("/data/table.csv", 2);
  ZORDlgDriver::QueueCancel();
  ZORDlgDriver::QueueButton(ZORDlgOkButton);  // does not fit a file dialog
  // The unfitting button counts as pending too: an answer is matched against a window when it is
  // taken, not when it is queued.
  EXPECT_EQ(3, ZORDlgDriver::GetPendingAnswerCount());

  ZORUnicodeString path;
  EXPECT_EQ(1, ShowImportDialog(frame, path));
  EXPECT_EQ("/data/table.csv", path);
  EXPECT_EQ(0, ShowImportDialog(frame, path));
  EXPECT_EQ(0, ShowImportDialog(frame, path));
  EXPECT_EQ(0, ShowImportDialog(frame, path));  // nothing queued: never blocks
  EXPECT_EQ("", path);
  // The unfitting button was used up by the third dialog and does not wait for a window it would
  // fit.
  EXPECT_EQ(0, ZORDlgDriver::GetPendingAnswerCount());

  const auto& records = ZORDlgDriver::GetRecords();
  // The dialog that found the queue empty leaves a record as well, so there are four records for
  // three answers.
  ASSERT_EQ(4u, records.size());
  const ZORDlgRecord& chosen = records[0];
  EXPECT_EQ("FileDialog", chosen.kind);
  EXPECT_EQ("Open a file", chosen.title);  // the name is the title
  EXPECT_TRUE(chosen.modal);
  EXPECT_EQ(0x200u, chosen.style);
  EXPECT_EQ((ZORListValZORUnicodeString{"*.xls;*.xlsx", "*.txt", "*.csv"}), chosen.filters);
  EXPECT_EQ(0, chosen.filterPosition);
  EXPECT_TRUE(chosen.closed);
  EXPECT_FALSE(chosen.cancelled);
  EXPECT_EQ(1, chosen.result);
  EXPECT_EQ("/data/table.csv", chosen.path);

  // One row for each of records 1 to 3, in the order the dialogs were shown. All three count as
  // cancelled, while mismatch marks the unfitting button and unanswered the empty queue.
  struct Expect {
    bool cancelled, unanswered, mismatch;
  } expected[] = {{true, false, false}, {true, false, true}, {true, true, false}};
  for (int i = 0; i < 3; ++i) {
    const ZORDlgRecord& r = records[static_cast<size_t>(i + 1)];
    SCOPED_TRACE(i);
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(expected[i].cancelled, r.cancelled);
    EXPECT_EQ(expected[i].unanswered, r.unanswered);
    EXPECT_EQ(expected[i].mismatch, r.mismatch);
    EXPECT_EQ(0, r.result);
    EXPECT_EQ("", r.path);
  }
}

TEST_F(Dialogs, ModalMessageBoxWithAutoCloseAnswersAndGoesAway) {
  // Shows one box and returns its answer. It never deletes the box: auto-close does that through
  // the event loop, so the raw pointer must not be used after the loop has run.
  auto show = [&] {
    auto* box = new ZORDlgMsgBox(frame, "ErrorPanel");
    box->SetTitle("Import error");
    box->SetIcon(ZORDlgErrorIcon);
    box->SetInformativeText("bad value in row 3\n");
    box->SetStandardButtons(ZORDlgOkButton);
    // This button is the result when the queue holds no fitting answer. As it is also the only
    // button offered, all three calls below return Ok.
    box->SetEscapeButton(ZORDlgOkButton);
    box->SetAutoClose(true);
    box->SetModal(true);
    // The weak reference becomes empty when the box dies, so the test can ask about the box
    // without touching a deleted object.
    ZORBaseUnknown_WR alive(box);
    int result = box->Show();
    EXPECT_FALSE(alive.IsEmpty());  // still there until the event loop runs
    ZOREventLoop::ProcessPendingEvents();
    EXPECT_TRUE(alive.IsEmpty());
    return result;
  };
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  EXPECT_EQ(ZORDlgOkButton, show());
  ZORDlgDriver::QueueButton(ZORDlgCancelButton);  // not offered: the escape button answers
  EXPECT_EQ(ZORDlgOkButton, show());
  EXPECT_EQ(ZORDlgOkButton, show());  // unanswered: the escape button answers

  const auto& records = ZORDlgDriver::GetRecords();
  // The records outlive their windows: all three boxes are already destroyed here.
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ("MessageBox", records[0].kind);
  EXPECT_EQ("ErrorPanel", records[0].name);
  EXPECT_EQ("Import error", records[0].title);
  EXPECT_EQ(ZORDlgErrorIcon, records[0].icon);
  EXPECT_EQ("bad value in row 3\n", records[0].informativeText);
  EXPECT_EQ(ZORDlgOkButton, records[0].buttons);
  EXPECT_TRUE(records[0].modal);
  EXPECT_FALSE(records[0].cancelled);
  EXPECT_TRUE(records[1].mismatch);
  EXPECT_TRUE(records[2].unanswered);
  for (const ZORDlgRecord& r : records) EXPECT_EQ(ZORDlgOkButton, r.result);
}

// A non-modal box returns from Show at once and gets its button later through Answer, which closes
// it. The object itself lives on until the event loop runs.
TEST_F(Dialogs, NonModalMessageBoxStaysOpenUntilAnswered) {
  auto* box = new ZORDlgMsgBox(frame, "ErrorPanel");
  box->SetStandardButtons(ZORDlgOkButton);
  box->SetAutoClose(true);
  box->SetModal(false);
  ZORBaseUnknown_WR alive(box);
  // 0 means that no button has been chosen yet.
  EXPECT_EQ(0, box->Show());
  EXPECT_TRUE(box->IsOpen());
  ASSERT_EQ(1u, ZORDlgDriver::GetOpenWindows().size());
  EXPECT_FALSE(Last().closed);
  EXPECT_FALSE(Last().modal);

  // Yes is not among the standard buttons, so the answer is refused and the box stays open. A
  // modal box would fall back to its escape button instead.
  EXPECT_FALSE(ZORDlgDriver::Answer(box, ZORDlgAnswer::MakeButton(ZORDlgYesButton)));
  EXPECT_TRUE(box->IsOpen());
  EXPECT_TRUE(ZORDlgDriver::Answer(box, ZORDlgAnswer::MakeButton(ZORDlgOkButton)));
  EXPECT_FALSE(box->IsOpen());
  EXPECT_TRUE(ZORDlgDriver::GetOpenWindows().empty());
  EXPECT_TRUE(Last().closed);
  EXPECT_EQ(ZORDlgOkButton, Last().result);
  // Closed but not yet destroyed, the box can still be passed here. A second answer is refused
  // because the window is no longer open.
  EXPECT_FALSE(ZORDlgDriver::Answer(box, ZORDlgAnswer::MakeButton(ZORDlgOkButton)));
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_TRUE(alive.IsEmpty());

  // An open window destroyed with its father is no longer open; a record kept across a
  // Reset is not touched by windows shown before it.
  auto* other = new ZORDlgMsgBox(frame, "Other");
  other->SetModal(false);
  other->Show();
  ZORDlgDriver::Reset();
  ZORDlgDriver::Answer(other, ZORDlgAnswer::MakeButton(ZORDlgOkButton));
  EXPECT_TRUE(ZORDlgDriver::GetRecords().empty());
  // Showing the window again after the Reset adds a new record, the one Last() reads below.
  other->Show();
  ZORCommandDeletion(frame);
  // TearDown deletes the frame, so the deleted one has to be replaced or it would be deleted
  // twice.
  frame = new ZORCommand(nullptr, "TableFrame");
  EXPECT_TRUE(ZORDlgDriver::GetOpenWindows().empty());
  // Being destroyed is not being answered: the window leaves the open list, but its record is not
  // marked closed.
  EXPECT_FALSE(Last().closed);
}

TEST_F(Dialogs, NotifyWindowOnTheApplication) {
  // Without an application there is nothing to show a notify window on.
  EXPECT_EQ(nullptr, ZORApplication::GetApplication());
  EXPECT_EQ(nullptr, ZORApplication::GetCurrentLayout());

  auto* app = new ZORApplication("qelfea");
  EXPECT_EQ(app, ZORApplication::GetApplication());
  ASSERT_NE(nullptr, app->GetMainWindow());
  EXPECT_EQ(app, app->GetMainWindow()->GetFather());
  // As long as no layout has been set, the main window is the current one.
  EXPECT_EQ(app->GetMainWindow(), ZORApplication::GetCurrentLayout());

  const std::uint64_t errorStyle = 0x10140000;  // modal, error icon, Ok
  // Each call makes a window, shows it and asks for its delayed destruction. The two calls below
  // therefore leave two events for the loop to process.
  auto display = [&](const char* iMessage) {
    auto* window =
        new ZORDlgNotify(ZORApplication::GetApplication(), "QELFeaFeaXYPlotWindow", errorStyle);
    int result = window->DisplayBlocked(iMessage, "XY plot");
    window->RequestDelayedDestruction();
    return result;
  };
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  EXPECT_EQ(ZORDlgOkButton, display("Columns differ in length"));
  EXPECT_EQ(0, display("Empty cell in row 3"));  // unanswered, no Cancel button
  EXPECT_EQ(2, ZOREventLoop::ProcessPendingEvents());

  const auto& records = ZORDlgDriver::GetRecords();
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ("Notify", records[0].kind);
  EXPECT_EQ("QELFeaFeaXYPlotWindow", records[0].name);
  EXPECT_EQ("XY plot", records[0].title);
  EXPECT_EQ("Columns differ in length", records[0].text);
  EXPECT_EQ(ZORDlgErrorIcon, records[0].icon);
  EXPECT_EQ(ZORDlgOkButton, records[0].buttons);
  EXPECT_TRUE(records[0].modal);
  // The record keeps the style word as given, next to the icon, buttons and modality read from it.
  EXPECT_EQ(errorStyle, records[0].style);
  EXPECT_TRUE(records[1].unanswered);

  // A question with Yes, No and Cancel: cancelling answers Cancel.
  ZORDlgNotify question(nullptr, "Question",
                        ZORDlgNotify::QuestionIcon | ZORDlgNotify::YesButton |
                            ZORDlgNotify::NoButton | ZORDlgNotify::CancelButton);
  EXPECT_EQ(ZORDlgQuestionIcon, question.GetIcon());
  // The queue is empty here. Since this style offers Cancel, the result is the Cancel button and
  // not 0 as for the window with only Ok.
  EXPECT_EQ(ZORDlgCancelButton, question.DisplayBlocked("Save?", "Save"));
  ZORDlgDriver::QueueButton(ZORDlgNoAnswerButton);
  EXPECT_EQ(ZORDlgNoAnswerButton, question.DisplayBlocked("Save?", "Save"));

  // The current layout follows the one set while it lives.
  auto* layout = new ZORCommand(app->GetMainWindow(), "Layout");
  app->SetCurrentLayout(layout);
  EXPECT_EQ(layout, ZORApplication::GetCurrentLayout());
  // Deleting the layout that was set must not leave a dangling pointer behind: the application
  // falls back to its main window.
  ZORCommandDeletion(layout);
  EXPECT_EQ(app->GetMainWindow(), ZORApplication::GetCurrentLayout());

  ZORCommandDeletion(app);
  EXPECT_EQ(nullptr, ZORApplication::GetApplication());
}

// All windows draw on one queue, whatever their kind: the path goes to the file dialog shown
// first, the button to the message box after it.
TEST_F(Dialogs, AnswersAreConsumedInOrderAcrossWindows) {
  ZORDlgDriver::QueuePath("/tmp/out.csv");
  ZORDlgDriver::QueueButton(ZORDlgYesButton);
  ZORUnicodeString path;
  EXPECT_EQ(1, ShowImportDialog(frame, path));
  auto* box = new ZORDlgMsgBox(frame, "Confirm");  // owned by the frame
  box->SetStandardButtons(ZORDlgYesButton | ZORDlgNoAnswerButton);
  // SetModal was not called, yet Show returns the chosen button: a message box is modal unless
  // told otherwise.
  EXPECT_EQ(ZORDlgYesButton, box->Show());
  ASSERT_EQ(2u, ZORDlgDriver::GetRecords().size());
  EXPECT_EQ("FileDialog", ZORDlgDriver::GetRecords()[0].kind);
  // No title was set, so the name stands in for it.
  EXPECT_EQ("Confirm", ZORDlgDriver::GetRecords()[1].title);
}

}  // namespace

namespace {
// A presenter that answers modal windows with a fixed answer and lists the non-modal ones.
struct ScriptedPresenter : ZORDlgPresenter {
  void AskModal(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord,
                ZORDlgAnswer& oAnswer) override {
    // Kept as text, because the import dialog is deleted before the test looks at the list.
    asked.push_back(iWindow.GetName().str() + ":" + iRecord.kind.str());
    oAnswer = answer;
  }
  void ShowModeless(ZORDlgWindow& iWindow, const ZORDlgRecord&) override {
    shown.push_back(&iWindow);
  }
  void Closed(ZORDlgWindow& iWindow) override { closed.push_back(&iWindow); }
  ZORDlgAnswer answer = ZORDlgAnswer::MakePath("/chosen.csv");
  std::vector<std::string> asked;
  // These pointers may outlive their windows, so they are only compared and never dereferenced.
  std::vector<ZORDlgWindow*> shown, closed;
};
}  // namespace

TEST_F(Dialogs, APresenterAnswersWhatIsNotQueuedAndShowsNonModalWindowsUntilTheyClose) {
  ScriptedPresenter presenter;
  // The driver is handed the address of a local object, so the presenter has to be taken out again
  // before the test returns.
  ZORDlgDriver::SetPresenter(&presenter);
  ZORDlgDriver::QueuePath("/queued.csv");
  ZORUnicodeString path;
  EXPECT_EQ(1, ShowImportDialog(frame, path));  // the queued answer comes first
  EXPECT_EQ("/queued.csv", path);
  EXPECT_TRUE(presenter.asked.empty());
  EXPECT_EQ(1, ShowImportDialog(frame, path));
  EXPECT_EQ("/chosen.csv", path);
  EXPECT_EQ(presenter.asked, (std::vector<std::string>{"Open a file:FileDialog"}));
  // An answer from the presenter counts as an answer. Only a window that gets none from either
  // source is marked unanswered.
  EXPECT_FALSE(Last().unanswered);
  presenter.answer = ZORDlgAnswer::MakeCancel();
  EXPECT_EQ(0, ShowImportDialog(frame, path));
  EXPECT_TRUE(Last().cancelled);

  auto* box = new ZORDlgMsgBox(frame, "Info");
  box->SetModal(false);
  box->Show();
  auto* other = new ZORDlgMsgBox(frame, "Other");
  other->SetModal(false);
  other->Show();
  ASSERT_EQ(presenter.shown, (std::vector<ZORDlgWindow*>{box, other}));
  // No buttons were set on this box, and Ok is still accepted.
  EXPECT_TRUE(ZORDlgDriver::Answer(box, ZORDlgAnswer::MakeButton(ZORDlgOkButton)));
  ZORCommandDeletion(other);  // destroyed while open: the presenter forgets it too
  EXPECT_EQ(presenter.closed, (std::vector<ZORDlgWindow*>{box, other}));
  // The answer has already closed this box, so deleting it is not reported a second time and the
  // count stays at 2.
  ZORCommandDeletion(box);
  EXPECT_EQ(presenter.closed.size(), 2u);
  ZORDlgDriver::SetPresenter(nullptr);
}
