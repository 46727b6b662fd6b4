// Headless windows: file dialog, message boxes, notify windows, the application, the driver.
#include "ZORDlg.h"

#include <algorithm>

// Opens dialogs without a screen and logs each one as a record. A window's show method fills a
// record and calls Open. A modal window takes a queued answer, else asks the presenter, else is
// cancelled; a modeless one stays in the open list until it is answered or destroyed. Close lets
// the window's Accept judge the answer, then writes the outcome to the record. Answers, records,
// open windows and the presenter live in one shared DriverState, which the windows reach by record
// index and generation.
ZOR_IMPLEMENT_CLASS(ZORDlgWindow, ZORCommand)
ZOR_IMPLEMENT_CLASS(ZORDlgStdFile, ZORDlgWindow)
ZOR_IMPLEMENT_CLASS(ZORDlgMsgBox, ZORDlgWindow)
ZOR_IMPLEMENT_CLASS(ZORDlgNotify, ZORDlgWindow)
ZOR_IMPLEMENT_CLASS(ZORApplication, ZORCommand)

// ---------------------------------------------------------------------------------------------
namespace {
struct DriverState {
  std::deque<ZORDlgAnswer> answers;
  std::vector<ZORDlgRecord> records;
  std::vector<ZORDlgWindow*> open;  // non-modal windows shown and not yet closed
  unsigned generation = 1;          // changes on Reset so windows never touch new records
  ZORDlgPresenter* presenter = nullptr;
};
DriverState& State() {
  static DriverState state;
  return state;
}

// Returns a reference to the pointer, so the constructor and destructor of ZORApplication can
// assign through it.
ZORApplication*& CurrentApplication() {
  static ZORApplication* application = nullptr;
  return application;
}
}  // namespace

void ZORDlgDriver::SetPresenter(ZORDlgPresenter* iPresenter) {
  State().presenter = iPresenter;
}

ZORDlgPresenter* ZORDlgDriver::GetPresenter() {
  return State().presenter;
}

void ZORDlgDriver::QueueAnswer(const ZORDlgAnswer& iAnswer) {
  State().answers.push_back(iAnswer);
}

int ZORDlgDriver::GetPendingAnswerCount() {
  return static_cast<int>(State().answers.size());
}

const std::vector<ZORDlgRecord>& ZORDlgDriver::GetRecords() {
  return State().records;
}

// Returns a copy, so the caller can answer windows while walking the list.
std::vector<ZORDlgWindow*> ZORDlgDriver::GetOpenWindows() {
  return State().open;
}

// Serves modeless windows only, since modal ones are not put in the open list and take their
// answers from the queue.
bool ZORDlgDriver::Answer(ZORDlgWindow* iWindow, const ZORDlgAnswer& iAnswer) {
  auto& open = State().open;
  if (!iWindow || std::find(open.begin(), open.end(), iWindow) == open.end()) return false;
  int result = 0;
  // A user cannot press a button the window does not offer: the window stays open.
  if (iAnswer.kind != ZORDlgAnswer::Cancel && !iWindow->Accept(iAnswer, result)) return false;
  return iWindow->Close(iAnswer, false);
}

// Open windows and the presenter stay as they are.
void ZORDlgDriver::Reset() {
  DriverState& s = State();
  s.answers.clear();
  s.records.clear();
  // A window that holds index 0 of generation 1 must not write to the new record 0 of generation
  // 2; FindRecord returns null for it.
  ++s.generation;
}

bool ZORDlgDriver::TakeAnswer(ZORDlgAnswer& oAnswer) {
  auto& answers = State().answers;
  if (answers.empty()) return false;
  oAnswer = answers.front();
  answers.pop_front();
  return true;
}

// Returns the record's index, 2 for the third record. A window shown again gets a new record but
// appears once in the open list.
int ZORDlgDriver::AddRecord(const ZORDlgRecord& iRecord, ZORDlgWindow* iOpenWindow) {
  DriverState& s = State();
  s.records.push_back(iRecord);
  if (iOpenWindow && std::find(s.open.begin(), s.open.end(), iOpenWindow) == s.open.end())
    s.open.push_back(iOpenWindow);
  return static_cast<int>(s.records.size()) - 1;
}

// The pointer is good only until records are added or cleared, so windows store the index instead.
ZORDlgRecord* ZORDlgDriver::FindRecord(int iIndex, unsigned iGeneration) {
  DriverState& s = State();
  if (iGeneration != s.generation || iIndex < 0 || iIndex >= static_cast<int>(s.records.size()))
    return nullptr;
  return &s.records[static_cast<size_t>(iIndex)];
}

void ZORDlgDriver::Forget(ZORDlgWindow* iWindow) {
  auto& open = State().open;
  open.erase(std::remove(open.begin(), open.end(), iWindow), open.end());
}

// ---------------------------------------------------------------------------------------------
ZORDlgWindow::ZORDlgWindow(ZORCommand* iFather, const ZORString& iName)
    : ZORCommand(iFather, iName) {}

ZORDlgWindow::~ZORDlgWindow() {
  ZORDlgPresenter* presenter = ZORDlgDriver::GetPresenter();
  // The derived parts are already destroyed here, so virtual calls the presenter makes on the
  // window reach the versions of ZORDlgWindow.
  if (_open && !_modal && presenter) presenter->Closed(*this);
  ZORDlgDriver::Forget(this);
}

ZORUnicodeString ZORDlgWindow::GetTitle() const {
  return _title.IsEmpty() ? ZORUnicodeString(GetName()) : _title;
}

// A plain window offers no choice, so only a cancel closes it through the driver.
bool ZORDlgWindow::Accept(const ZORDlgAnswer&, int&) {
  return false;
}

int ZORDlgWindow::Open(ZORDlgRecord iRecord) {
  iRecord.name = GetName();
  iRecord.title = GetTitle();
  iRecord.modal = _modal;
  _open = true;
  _recordIndex = ZORDlgDriver::AddRecord(iRecord, _modal ? nullptr : this);
  _recordGeneration = State().generation;
  ZORDlgPresenter* presenter = ZORDlgDriver::GetPresenter();
  if (!_modal) {
    if (presenter) presenter->ShowModeless(*this, State().records.back());
    // The real result of a modeless window is set later, by Close.
    return 0;
  }
  // Without a presenter a modal question never blocks: with no queued answer it is cancelled.
  ZORDlgAnswer answer;
  // A queued answer wins over the presenter, which is asked only when the queue is empty.
  bool answered = ZORDlgDriver::TakeAnswer(answer);
  if (!answered && presenter) {
    // A copy, because the presenter may open other windows meanwhile and the growing vector would
    // move its records.
    ZORDlgRecord shown = State().records.back();
    presenter->AskModal(*this, shown, answer);
    answered = true;
  }
  Close(answered ? answer : ZORDlgAnswer::MakeCancel(), !answered);
  return _result;
}

bool ZORDlgWindow::Close(const ZORDlgAnswer& iAnswer, bool iUnanswered) {
  int result = 0;
  bool chosen = iAnswer.kind != ZORDlgAnswer::Cancel && Accept(iAnswer, result);
  if (!chosen) result = CancelResult();
  _result = result;
  // Lets the presenter hear of the closing only if the window was still open.
  const bool wasOpen = _open;
  _open = false;
  ZORDlgDriver::Forget(this);
  ZORDlgPresenter* presenter = ZORDlgDriver::GetPresenter();
  if (wasOpen && !_modal && presenter) presenter->Closed(*this);
  if (ZORDlgRecord* record = ZORDlgDriver::FindRecord(_recordIndex, _recordGeneration)) {
    record->closed = true;
    record->cancelled = !chosen;
    record->unanswered = iUnanswered;
    // A button answer given to a file dialog, for example, is recorded as both cancelled and a
    // mismatch, whereas a plain cancel is no mismatch.
    record->mismatch = iAnswer.kind != ZORDlgAnswer::Cancel && !chosen;
    record->result = result;
    record->path = GetRecordedPath();
  }
  // Delayed, because Open still reads _result after Close returns.
  if (_autoClose) RequestDelayedDestruction();
  return chosen;
}

// ---------------------------------------------------------------------------------------------
ZORDlgStdFile::ZORDlgStdFile(ZORCommand* iFather, const ZORString& iName, int iStyle)
    : ZORDlgWindow(iFather, iName), _style(iStyle) {
  SetModal(true);
}

// Without labels the patterns serve as labels, and without patterns the list ends up empty.
void ZORDlgStdFile::SetFilterStrings(const ZORUnicodeString* iLabels,
                                     const ZORUnicodeString* iPatterns, int iCount) {
  _labels.RemoveAll();
  _patterns.RemoveAll();
  for (int i = 0; iPatterns && i < iCount; ++i) {
    _patterns.Append(iPatterns[i]);
    _labels.Append(iLabels ? iLabels[i] : iPatterns[i]);
  }
  // With position 2 selected, a new list of two filters has only positions 0 and 1, so the first
  // is selected.
  if (_filterPosition >= iCount) _filterPosition = 0;
}

// A position out of range is ignored and the current one stays.
void ZORDlgStdFile::SetFilterPosition(int iPosition) {
  if (iPosition >= 0 && iPosition < GetFilterCount()) _filterPosition = iPosition;
}

int ZORDlgStdFile::ShowModal() {
  SetModal(true);
  // Cleared so that a cancelled dialog does not return the path of an earlier one.
  _selection = ZORUnicodeString();
  ZORDlgRecord record;
  record.kind = "FileDialog";
  record.style = static_cast<std::uint64_t>(_style);
  record.filters = _patterns;
  record.filterPosition = _filterPosition;
  record.text = _fileName;
  return Open(record);
}

// Accepts a non-empty path only; the result is then 1.
bool ZORDlgStdFile::Accept(const ZORDlgAnswer& iAnswer, int& oResult) {
  if (iAnswer.kind != ZORDlgAnswer::Path || iAnswer.path.IsEmpty()) return false;
  _selection = iAnswer.path;
  SetFilterPosition(iAnswer.filterPosition);
  oResult = 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
ZORDlgMsgBox::ZORDlgMsgBox(ZORCommand* iFather, const ZORString& iName)
    : ZORDlgWindow(iFather, iName) {
  SetModal(true);
}

int ZORDlgMsgBox::Show() {
  ZORDlgRecord record;
  record.kind = "MessageBox";
  record.text = _text;
  record.informativeText = _informativeText;
  record.icon = _icon;
  record.buttons = _buttons;
  return Open(record);
}

// Each bit of the answer must be offered: with bits 1 and 2 offered (3), answer 2 gives 2 & 3 = 2
// and passes, while 4 gives 0 and is refused.
bool ZORDlgMsgBox::Accept(const ZORDlgAnswer& iAnswer, int& oResult) {
  if (iAnswer.kind != ZORDlgAnswer::Button || iAnswer.button == 0 ||
      (iAnswer.button & _buttons) != iAnswer.button)
    return false;
  oResult = iAnswer.button;
  return true;
}

// The escape button counts only if the box offers it.
int ZORDlgMsgBox::CancelResult() const {
  return (_escapeButton & _buttons) == _escapeButton ? _escapeButton : ZORDlgNoButton;
}

// ---------------------------------------------------------------------------------------------
ZORDlgNotify::ZORDlgNotify(ZORCommand* iFather, const ZORString& iName, std::uint64_t iStyle)
    : ZORDlgWindow(iFather, iName), _style(iStyle) {
  SetModal((iStyle & Modal) != 0);
}

// The first match wins, so a style with both the error and question bits shows the error icon.
int ZORDlgNotify::GetIcon() const {
  if (_style & ErrorIcon) return ZORDlgErrorIcon;
  if (_style & WarningIcon) return ZORDlgWarningIcon;
  if (_style & InformationIcon) return ZORDlgInformationIcon;
  if (_style & QuestionIcon) return ZORDlgQuestionIcon;
  return ZORDlgNoIcon;
}

int ZORDlgNotify::GetButtons() const {
  int buttons = 0;
  if (_style & YesButton) buttons |= ZORDlgYesButton;
  if (_style & NoButton) buttons |= ZORDlgNoAnswerButton;
  if (_style & OkButton) buttons |= ZORDlgOkButton;
  if (_style & CancelButton) buttons |= ZORDlgCancelButton;
  // A style without button bits offers OK, and Accept and the record both see this since they call
  // this method.
  return buttons ? buttons : ZORDlgOkButton;
}

int ZORDlgNotify::DisplayBlocked(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle) {
  return Show(iMessage, iTitle, true);
}

// Takes the mode from the style again, so an earlier DisplayBlocked has no lasting effect.
int ZORDlgNotify::Display(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle) {
  return Show(iMessage, iTitle, (_style & Modal) != 0);
}

int ZORDlgNotify::Show(const ZORUnicodeString& iMessage, const ZORUnicodeString& iTitle,
                       bool iModal) {
  _text = iMessage;
  SetTitle(iTitle);
  SetModal(iModal);
  ZORDlgRecord record;
  record.kind = "Notify";
  record.text = _text;
  record.icon = GetIcon();
  record.buttons = GetButtons();
  record.style = _style;
  return Open(record);
}

bool ZORDlgNotify::Accept(const ZORDlgAnswer& iAnswer, int& oResult) {
  if (iAnswer.kind != ZORDlgAnswer::Button || iAnswer.button == 0 ||
      (iAnswer.button & GetButtons()) != iAnswer.button)
    return false;
  oResult = iAnswer.button;
  return true;
}

// Gives the cancel button only if the style offers it; with the default OK alone the result is
// ZORDlgNoButton.
int ZORDlgNotify::CancelResult() const {
  return (GetButtons() & ZORDlgCancelButton) ? ZORDlgCancelButton : ZORDlgNoButton;
}

// ---------------------------------------------------------------------------------------------
ZORApplication::ZORApplication(const ZORString& iName) : ZORCommand(nullptr, iName) {
  _mainWindow = new ZORDlgWindow(this, "MainWindow");  // owned by the application
  // The application built last becomes the current one.
  CurrentApplication() = this;
}

ZORApplication::~ZORApplication() {
  // If A and then B were built, destroying A leaves B current.
  if (CurrentApplication() == this) CurrentApplication() = nullptr;
}

ZORApplication* ZORApplication::GetApplication() {
  return CurrentApplication();
}

// Falls back to the main window when no layout is set or the referenced one is gone; without an
// application the result is null.
ZORCommand* ZORApplication::GetCurrentLayout() {
  ZORApplication* application = CurrentApplication();
  if (!application) return nullptr;
  if (auto* layout = dynamic_cast<ZORCommand*>(application->_currentLayout.Peek())) return layout;
  return application->_mainWindow;
}
