// Host dialogs and windows: file dialog, message boxes, notify windows, the application.
//
// Windows are commands: a window constructed with a father belongs to it (a message box is a
// child of the frame that shows it, a file dialog of the current layout, a notify window of the
// application). Showing a window records what the user saw in ZORDlgDriver; a modal window
// takes its answer from the driver's queue at once and never blocks. A modal question with no
// queued answer is answered "cancel". A window with auto-close asks for its own delayed
// destruction when it closes.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "ZORBase.h"
#include "ZORCommand.h"

// Standard buttons (bit values; a window offers a set of them).
enum ZORDlgButton : int {
  ZORDlgNoButton = 0,
  ZORDlgAbortButton = 1,
  ZORDlgRetryButton = 2,
  ZORDlgIgnoreButton = 4,
  ZORDlgYesButton = 8,
  ZORDlgNoAnswerButton = 16,  // the "No" button
  ZORDlgOkButton = 32,
  ZORDlgCancelButton = 64,
  ZORDlgCloseButton = 128,
  ZORDlgSaveButton = 256,
  ZORDlgDiscardButton = 512,
};

// Icons of message boxes and notify windows.
enum ZORDlgIcon : int {
  ZORDlgNoIcon = 0,
  ZORDlgQuestionIcon = 1,
  ZORDlgInformationIcon = 2,
  ZORDlgWarningIcon = 3,
  ZORDlgErrorIcon = 4,
};

class ZORDlgWindow;

// What the user saw in one window and how it was answered.
struct ZORDlgRecord {
  ZORString kind;  // "FileDialog", "MessageBox" or "Notify"
  ZORString name;  // the window's command name
  ZORUnicodeString title;
  ZORUnicodeString text;
  ZORUnicodeString informativeText;  // message boxes only
  int icon = ZORDlgNoIcon;
  int buttons = 0;  // set of ZORDlgButton values offered
  bool modal = false;
  std::uint64_t style = 0;
  ZORListValZORUnicodeString filters;  // file dialogs: the patterns offered, in order
  int filterPosition = 0;              // file dialogs: 0-based active filter when shown
  // Filled when the window closes.
  bool closed = false;
  bool cancelled = false;   // closed without a choice (cancel, escape or no queued answer)
  bool unanswered = false;  // a modal question found no queued answer
  bool mismatch = false;    // the queued answer did not fit the window (treated as cancel)
  int result = 0;           // the button pressed, or the file dialog's result
  ZORUnicodeString path;    // file dialogs: the chosen path
};

// A user's answer, queued before the window appears.
struct ZORDlgAnswer {
  enum Kind { Cancel, Button, Path };
  Kind kind = Cancel;
  int button = 0;
  ZORUnicodeString path;
  int filterPosition = -1;  // file dialogs: the filter the user switched to; -1 keeps it

  static ZORDlgAnswer MakeCancel() { return {}; }
  static ZORDlgAnswer MakeButton(int iButton) { return {Button, iButton, {}, -1}; }
  static ZORDlgAnswer MakePath(const ZORUnicodeString& iPath, int iFilterPosition = -1) {
    return {Path, 0, iPath, iFilterPosition};
  }
};

// Shows windows to a person (a rendering backend). With a presenter set, a modal window with
// no queued answer asks the presenter, and non-modal windows are shown through it until they
// close. Queued answers still come first, so scripted answers behave as without a presenter.
class ZORDlgPresenter {
 public:
  virtual ~ZORDlgPresenter() = default;
  // Shows the modal window and waits for the user; oAnswer starts as a cancel.
  virtual void AskModal(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord,
                        ZORDlgAnswer& oAnswer) = 0;
  // Shows a non-modal window; the user's answer goes to ZORDlgDriver::Answer.
  virtual void ShowModeless(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord) = 0;
  // A non-modal window closed or is being destroyed: the presenter forgets it.
  virtual void Closed(ZORDlgWindow& iWindow) = 0;
};

// The headless user of the dialogs: answers queued in advance, windows recorded as shown.
class ZORDlgDriver {
 public:
  // The presenter of windows, or null (the default: windows are headless). Not owned.
  static void SetPresenter(ZORDlgPresenter* iPresenter);
  static ZORDlgPresenter* GetPresenter();

  // Answers are consumed in order by the modal windows shown next.
  static void QueueAnswer(const ZORDlgAnswer& iAnswer);
  static void QueueCancel() { QueueAnswer(ZORDlgAnswer::MakeCancel()); }
  static void QueueButton(int iButton) { QueueAnswer(ZORDlgAnswer::MakeButton(iButton)); }
  static void QueuePath(const ZORUnicodeString& iPath, int iFilterPosition = -1) {
    QueueAnswer(ZORDlgAnswer::MakePath(iPath, iFilterPosition));
  }
  static int GetPendingAnswerCount();

  // Every window shown since the last Reset, in the order shown.
  static const std::vector<ZORDlgRecord>& GetRecords();
  // Non-modal windows still open, in the order shown.
  static std::vector<ZORDlgWindow*> GetOpenWindows();
  // The user answers an open non-modal window; false when it is not open or the answer does
  // not fit it.
  static bool Answer(ZORDlgWindow* iWindow, const ZORDlgAnswer& iAnswer);

  // Forgets queued answers and records (open windows stay open).
  static void Reset();

 private:
  friend class ZORDlgWindow;
  static bool TakeAnswer(ZORDlgAnswer& oAnswer);
  static int AddRecord(const ZORDlgRecord& iRecord, ZORDlgWindow* iOpenWindow);
  static ZORDlgRecord* FindRecord(int iIndex, unsigned iGeneration);
  static void Forget(ZORDlgWindow* iWindow);
};

// Base of every window: a title, a modal flag, auto-close, and an open/closed state.
class ZORDlgWindow : public ZORCommand {
  ZOR_DECLARE_CLASS(ZORDlgWindow)
 public:
  explicit ZORDlgWindow(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORDlgWindow() override;

  void SetTitle(const ZORUnicodeString& iTitle) { _title = iTitle; }
  // The title shown; the window's name when no title was set.
  ZORUnicodeString GetTitle() const;
  void SetModal(bool iModal) { _modal = iModal; }
  bool IsModal() const { return _modal; }
  // A window with auto-close asks for its own delayed destruction when it closes.
  void SetAutoClose(bool iAutoClose) { _autoClose = iAutoClose; }
  bool GetAutoClose() const { return _autoClose; }
  bool IsOpen() const { return _open; }
  // The answer of the last time the window closed (0 before).
  int GetResult() const { return _result; }

 protected:
  // Records the window and, when modal, answers it from the queue at once. Answers the result
  // for a modal window, 0 for a non-modal one (which stays open).
  int Open(ZORDlgRecord iRecord);
  // Whether iAnswer (never a cancel) fits this window; fills oResult, the window's result for
  // that answer. May be called more than once for one answer. A plain window fits none.
  virtual bool Accept(const ZORDlgAnswer& iAnswer, int& oResult);
  // The result when the window is cancelled.
  virtual int CancelResult() const { return 0; }
  // The path entered in the record when the window closes.
  virtual ZORUnicodeString GetRecordedPath() const { return ZORUnicodeString(); }

 private:
  friend class ZORDlgDriver;
  // Closes with iAnswer; false (and a cancel) when the answer does not fit.
  bool Close(const ZORDlgAnswer& iAnswer, bool iUnanswered);

  ZORUnicodeString _title;
  bool _modal = false;
  bool _autoClose = false;
  bool _open = false;
  int _result = 0;
  int _recordIndex = -1;
  unsigned _recordGeneration = 0;
};

// The standard file dialog: a title, filters, a style; shown modally, it answers 1 when a file
// was chosen (read it with GetSelection) and 0 when cancelled.
class ZORDlgStdFile : public ZORDlgWindow {
  ZOR_DECLARE_CLASS(ZORDlgStdFile)
 public:
  static constexpr int FileOpen = 0x200;
  static constexpr int FileSave = 0x400;

  ZORDlgStdFile(ZORCommand* iFather, const ZORString& iName, int iStyle = FileOpen);

  int GetStyle() const { return _style; }
  // iCount filters, each a label and a pattern such as "*.csv".
  void SetFilterStrings(const ZORUnicodeString* iLabels, const ZORUnicodeString* iPatterns,
                        int iCount);
  int GetFilterCount() const { return _patterns.Size(); }
  const ZORListValZORUnicodeString& GetFilterLabels() const { return _labels; }
  const ZORListValZORUnicodeString& GetFilterPatterns() const { return _patterns; }
  // 0-based active filter; outside 0..count-1 it is ignored.
  void SetFilterPosition(int iPosition);
  int GetFilterPosition() const { return _filterPosition; }
  // Preset file name shown in the dialog.
  void SetFileName(const ZORUnicodeString& iName) { _fileName = iName; }
  const ZORUnicodeString& GetFileName() const { return _fileName; }

  // Shows the dialog modally: 1 when a file was chosen, 0 when cancelled.
  int ShowModal();
  // The chosen path (empty unless the last ShowModal answered 1).
  const ZORUnicodeString& GetSelection() const { return _selection; }

 protected:
  bool Accept(const ZORDlgAnswer& iAnswer, int& oResult) override;
  ZORUnicodeString GetRecordedPath() const override { return _selection; }

 private:
  int _style;
  ZORListValZORUnicodeString _labels;
  ZORListValZORUnicodeString _patterns;
  int _filterPosition = 0;
  ZORUnicodeString _fileName;
  ZORUnicodeString _selection;
};

// A message box: title, icon, text and informative text, a set of standard buttons with an
// escape button (the answer to a cancel). Modal by default.
class ZORDlgMsgBox : public ZORDlgWindow {
  ZOR_DECLARE_CLASS(ZORDlgMsgBox)
 public:
  explicit ZORDlgMsgBox(ZORCommand* iFather, const ZORString& iName = "MessageBox");

  void SetIcon(int iIcon) { _icon = iIcon; }
  int GetIcon() const { return _icon; }
  void SetText(const ZORUnicodeString& iText) { _text = iText; }
  const ZORUnicodeString& GetText() const { return _text; }
  void SetInformativeText(const ZORUnicodeString& iText) { _informativeText = iText; }
  const ZORUnicodeString& GetInformativeText() const { return _informativeText; }
  // A set of ZORDlgButton values.
  void SetStandardButtons(int iButtons) { _buttons = iButtons; }
  int GetStandardButtons() const { return _buttons; }
  // The button a cancel answers; it must be one of the standard buttons to count.
  void SetEscapeButton(int iButton) { _escapeButton = iButton; }
  int GetEscapeButton() const { return _escapeButton; }

  // Shows the box. Modal: answers the button pressed (the escape button, or 0 without one,
  // when cancelled). Non-modal: answers 0 and stays open until answered.
  int Show();

 protected:
  bool Accept(const ZORDlgAnswer& iAnswer, int& oResult) override;
  int CancelResult() const override;

 private:
  int _icon = ZORDlgNoIcon;
  ZORUnicodeString _text;
  ZORUnicodeString _informativeText;
  int _buttons = ZORDlgOkButton;
  int _escapeButton = ZORDlgNoButton;
};

// A notify window: name and style give its icon, buttons and modality.
class ZORDlgNotify : public ZORDlgWindow {
  ZOR_DECLARE_CLASS(ZORDlgNotify)
 public:
  // Style bits; a style combines at most one icon, any buttons and the modal bit.
  static constexpr std::uint64_t OkButton = 0x00040000;
  static constexpr std::uint64_t CancelButton = 0x00080000;
  static constexpr std::uint64_t YesButton = 0x00010000;
  static constexpr std::uint64_t NoButton = 0x00020000;
  static constexpr std::uint64_t ErrorIcon = 0x00100000;
  static constexpr std::uint64_t WarningIcon = 0x00200000;
  static constexpr std::uint64_t InformationIcon = 0x00400000;
  static constexpr std::uint64_t QuestionIcon = 0x00800000;
  static constexpr std::uint64_t Modal = 0x10000000;

  ZORDlgNotify(ZORCommand* iFather, const ZORString& iName, std::uint64_t iStyle);

  std::uint64_t GetStyle() const { return _style; }
  int GetIcon() const;
  // The buttons of the style as a set of ZORDlgButton values (Ok when the style names none).
  int GetButtons() const;
  const ZORUnicodeString& GetText() const { return _text; }

  // Shows the message and waits for the user: answers the button pressed (Cancel when offered,
  // else 0, when cancelled or unanswered).
  int DisplayBlocked(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle);
  // Shows the message without waiting (modal when the style says so).
  int Display(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle);

 protected:
  bool Accept(const ZORDlgAnswer& iAnswer, int& oResult) override;
  int CancelResult() const override;

 private:
  int Show(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle, bool iModal);
  std::uint64_t _style;
  ZORUnicodeString _text;
};

// The application's main object: the root of the window tree. Constructing one makes it the
// current application; destroying it clears that.
class ZORApplication : public ZORCommand {
  ZOR_DECLARE_CLASS(ZORApplication)
 public:
  explicit ZORApplication(const ZORString& iName = "ZORApplication");
  ~ZORApplication() override;

  // The current application, or null when none exists.
  static ZORApplication* GetApplication();
  // The application's main window ("MainWindow", a child of the application).
  ZORDlgWindow* GetMainWindow() const { return _mainWindow; }
  // Where dialogs are parented: the layout set last (while it lives), else the main window
  // of the current application; null without an application.
  static ZORCommand* GetCurrentLayout();
  void SetCurrentLayout(ZORCommand* iLayout) { _currentLayout = iLayout; }

 private:
  ZORDlgWindow* _mainWindow = nullptr;
  ZORBaseUnknown_WR _currentLayout;
};
