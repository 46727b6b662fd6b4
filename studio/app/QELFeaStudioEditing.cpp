// The studio's edit history: Undo and Redo, the unsaved-changes marker and guard, recovery.
//
// The model's history (ZOREditHistory) tells each step; its state number at the last save
// tells whether the model differs from the file. The recovery file is the model's text,
// written through the replacing-file path beside the model under a hidden name.
#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "QELFeaPanelRefresh.h"
#include "QELFeaStudioWindow.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORSystem.h"
#include "ZORVidQt.h"

namespace {
// Thirty seconds (30 * 1000 ms) between recovery checks. SetRecoveryInterval can replace it once
// BuildEditMenu has created the timer.
constexpr int kRecoveryMilliseconds = 30 * 1000;

// Null-tolerant on the model, so callers can ask with no document open. They still have to test
// the result before using it.
ZOREditHistory* HistoryOf(ZORModel* iModel) {
  return iModel ? iModel->GetCatalog()->GetEditHistory() : nullptr;
}

// A modal question through the dialog layer (the Qt presenter, or a test's queued answer).
int Ask(const QString& iTitle, const QString& iText, int iButtons, int iEscape, const char* iName) {
  // The box is created on the current layout and released through ZORCommandDeletion rather than
  // delete. The answer is therefore copied out of Show before the box goes.
  auto* box = new ZORDlgMsgBox(ZORApplication::GetCurrentLayout(), iName);
  box->SetTitle(ZORUnicodeString(iTitle.toStdString()));
  box->SetIcon(ZORDlgQuestionIcon);
  box->SetText(ZORUnicodeString(iText.toStdString()));
  box->SetStandardButtons(iButtons);
  box->SetEscapeButton(iEscape);
  const int answer = box->Show();
  ZORCommandDeletion(box);
  return answer;
}
}  // namespace

// Creates the undo and redo actions and the recovery timer. UpdateEditState tests only _undoAction
// before touching both actions, so the two must keep being created together.
void QELFeaStudioWindow::BuildEditMenu() {
  // The Edit menu may exist already (its other entries): undo and redo go first.
  QMenu* edit = menuBar()->findChild<QMenu*>("EditMenu");
  if (!edit) {
    edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
  }
  // With a null anchor, insertAction appends. A menu holding only "Find" becomes Undo, Redo,
  // separator, Find; an empty menu gets just Undo and Redo.
  QAction* first = edit->actions().isEmpty() ? nullptr : edit->actions().first();
  _undoAction = new QAction("&Undo", this);
  _undoAction->setObjectName("UndoAction");
  _undoAction->setShortcut(QKeySequence::Undo);
  connect(_undoAction, &QAction::triggered, this, [this] { UndoStep(); });
  _redoAction = new QAction("&Redo", this);
  _redoAction->setObjectName("RedoAction");
  _redoAction->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  connect(_redoAction, &QAction::triggered, this, [this] { RedoStep(); });
  edit->insertAction(first, _undoAction);
  edit->insertAction(first, _redoAction);
  if (first) edit->insertSeparator(first);
  _recoveryTimer = new QTimer(this);
  _recoveryTimer->setInterval(kRecoveryMilliseconds);
  connect(_recoveryTimer, &QTimer::timeout, this, [this] {
    if (IsModified()) WriteRecovery();
  });
  _recoveryTimer->start();
  UpdateEditState();
}

// Starts tracking the history of the model now in _model. Call StopWatchingHistory before that
// model is replaced: there is room for one cookie only, and a second call here would overwrite it.
void QELFeaStudioWindow::WatchHistory() {
  _savedState = 0;
  // The all-ones value means that no state has been written yet. Zero would not do, because
  // WriteRecovery uses state 0 for a model without a history and would skip its first write.
  _recoveredState = ~0ull;
  if (ZOREditHistory* history = HistoryOf(_model.get()))
    _historyCookie = history->AddListener(
        [this](ZOREditHistory::Event iEvent, const std::vector<ZOREditChange>&) {
          UpdateEditState();
          // An import is written at once: it is the step that loses the most.
          if (iEvent == ZOREditHistory::Event::Recorded && IsModified())
            if (ZOREditHistory* h = HistoryOf(_model.get());
                h && h->GetUndoText().rfind("Import ", 0) == 0)
              WriteRecovery();
        });
  UpdateEditState();
}

// Must run while _model still holds the history that was watched, since the listener is looked up
// through it. A cookie of 0 means nothing is registered, so a repeated call does nothing.
void QELFeaStudioWindow::StopWatchingHistory() {
  if (ZOREditHistory* history = HistoryOf(_model.get()); history && _historyCookie)
    history->RemoveListener(_historyCookie);
  _historyCookie = 0;
}

// Compares states for inequality, not order: with state 7 saved, both 6 (after an undo) and 8
// count as modified. _fileDiffers marks the model modified whatever the history says, until
// MarkSaved clears it.
bool QELFeaStudioWindow::IsModified() const {
  ZOREditHistory* history = HistoryOf(_model.get());
  return _model && (_fileDiffers || (history && history->GetStateId() != _savedState));
}

void QELFeaStudioWindow::MarkSaved() {
  ZOREditHistory* history = HistoryOf(_model.get());
  _savedState = history ? history->GetStateId() : 0;
  _fileDiffers = false;
  UpdateEditState();
}

void QELFeaStudioWindow::UpdateTitle() {
  if (!_model) {
    setWindowTitle("qelfea-studio");
    return;
  }
  setWindowTitle((IsModified() ? "*" : "") + QFileInfo(_path).fileName() + " - qelfea-studio");
}

// Brings menu texts, enabled flags and title in line with the history. It copes with a missing
// model and with actions not yet built, so it can be called at any stage of start-up or loading.
void QELFeaStudioWindow::UpdateEditState() {
  ZOREditHistory* history = HistoryOf(_model.get());
  const bool undo = history && history->CanUndo(), redo = history && history->CanRedo();
  if (_undoAction) {
    _undoAction->setEnabled(undo);
    _undoAction->setText(undo ? "&Undo " + QString::fromStdString(history->GetUndoText())
                              : "&Undo");
    _redoAction->setEnabled(redo);
    _redoAction->setText(redo ? "&Redo " + QString::fromStdString(history->GetRedoText())
                              : "&Redo");
  }
  UpdateTitle();
}

// The open edit command takes precedence over the frame as the root to refresh. The refresher is
// kept between calls and rebuilt only when that root is a different one.
void QELFeaStudioWindow::RefreshPanel(const std::vector<ZOREditChange>& iChanges) {
  ZORCommand* root = _editCommand ? _editCommand : static_cast<ZORCommand*>(_frame);
  if (!root) return;
  if (!_refresher || !_refresher->IsFor(root))
    _refresher = std::make_unique<QELFeaPanelRefresher>(root);
  _refresher->Refresh(iChanges);
}

bool QELFeaStudioWindow::UndoStep() {
  return StepHistory(true);
}

bool QELFeaStudioWindow::RedoStep() {
  return StepHistory(false);
}

// Shared body of undo and redo. Undo and Redo hand back only the step's text, so a temporary
// listener gathers the changes that RefreshPanel needs.
bool QELFeaStudioWindow::StepHistory(bool iUndo) {
  ZOREditHistory* history = HistoryOf(_model.get());
  if (!history) return false;
  std::vector<ZOREditChange> changes;
  const int cookie =
      history->AddListener([&](ZOREditHistory::Event, const std::vector<ZOREditChange>& c) {
        // Appends rather than assigns, so the changes of several events within one step are all
        // kept.
        changes.insert(changes.end(), c.begin(), c.end());
      });
  std::string text;
  const bool done = iUndo ? history->Undo(&text) : history->Redo(&text);
  // Removed before the early return as well: the listener refers to the local vector and must not
  // outlive this call.
  history->RemoveListener(cookie);
  if (!done) return false;
  RefreshPanel(changes);
  _backend->Flush();
  SetStatus((iUndo ? "Undone: " : "Redone: ") + QString::fromStdString(text));
  UpdateEditState();
  return true;
}

// True means the caller may go on and drop the model. Choosing Save passes on SaveModel's result,
// so a save that answers false also stops the caller.
bool QELFeaStudioWindow::ConfirmUnsavedChanges() {
  if (!IsModified()) return true;
  const int answer =
      Ask("Unsaved changes", "Save the changes to " + QFileInfo(_path).fileName() + "?",
          ZORDlgSaveButton | ZORDlgDiscardButton | ZORDlgCancelButton, ZORDlgCancelButton,
          "UnsavedChanges");
  if (answer == ZORDlgSaveButton) return SaveModel();
  // Whatever is neither Save nor Discard counts as Cancel, and the recovery file is then left
  // alone.
  if (answer != ZORDlgDiscardButton) return false;
  RemoveRecovery();
  return true;
}

void QELFeaStudioWindow::closeEvent(QCloseEvent* iEvent) {
  if (!ConfirmUnsavedChanges()) {
    iEvent->ignore();
    return;
  }
  // Nothing of the model's changes is kept: no recovery is offered for them any more.
  RemoveRecovery();
  QMainWindow::closeEvent(iEvent);
}

// --- recovery ----------------------------------------------------------------------------
namespace {
// For "/work/plate.dat" this gives "/work/.plate.dat.recovery". Writing, removing and offering all
// build the name here, so they agree on the file.
QString RecoveryPathOf(const QString& iModelPath) {
  const QFileInfo file(iModelPath);
  return file.absolutePath() + "/." + file.fileName() + ".recovery";
}
}  // namespace

QString QELFeaStudioWindow::GetRecoveryPath() const {
  return _path.isEmpty() ? QString() : RecoveryPathOf(_path);
}

void QELFeaStudioWindow::SetRecoveryInterval(int iMilliseconds) {
  _recoveryTimer->setInterval(iMilliseconds);
}

// True means the recovery file holds the current state, whether written now or earlier. It does
// not check IsModified; the timer and the history listener do that before calling.
bool QELFeaStudioWindow::WriteRecovery() {
  ZOREditHistory* history = HistoryOf(_model.get());
  if (!_model || _path.isEmpty()) return false;
  const unsigned long long state = history ? history->GetStateId() : 0;
  if (state == _recoveredState) return true;  // written already
  std::string text, error;
  try {
    text = _model->SaveToText();
  } catch (const ZORModelError& e) {
    SetStatus("Cannot write the recovery file: " + QString::fromStdString(e.what()));
    return false;
  }
  ZORSysReplacingFile file(ZORUnicodeString(GetRecoveryPath().toStdString()));
  // The steps stop at the first failure, and error then holds that step's message.
  if (FAILED(file.Open(error)) || FAILED(file.Write(text, error)) || FAILED(file.Commit(error))) {
    SetStatus("Cannot write the recovery file: " + QString::fromStdString(error));
    return false;
  }
  // Recorded only after the commit, so a failed write is tried again at the next timer tick.
  _recoveredState = state;
  return true;
}

// Resetting the recorded state matters as much as deleting the file: otherwise WriteRecovery would
// take the same state as already written and leave no file.
void QELFeaStudioWindow::RemoveRecovery() {
  if (!_path.isEmpty()) QFile::remove(GetRecoveryPath());
  _recoveredState = ~0ull;
}

// Fills oModel only when it answers true; on false the caller's pointer is untouched and the model
// file is the one to load.
bool QELFeaStudioWindow::OfferRecovery(const QString& iPath, std::unique_ptr<ZORModel>& oModel) {
  const QString recovery = RecoveryPathOf(QFileInfo(iPath).absoluteFilePath());
  const QFileInfo saved(recovery), model(iPath);
  // The recovery must be strictly newer than the model file. Written at 10:00:30 against a save at
  // 10:00:00 it is offered; with equal times it is not.
  if (!saved.exists() || saved.lastModified() <= model.lastModified()) return false;
  const int answer =
      Ask("Recover unsaved changes",
          QFileInfo(iPath).fileName() + " has unsaved changes from " +
              saved.lastModified().toString("yyyy-MM-dd hh:mm:ss") +
              " that were not saved (the studio did not close normally). Restore them?",
          ZORDlgYesButton | ZORDlgNoAnswerButton, ZORDlgNoAnswerButton, "RecoverChanges");
  if (answer != ZORDlgYesButton) {
    QFile::remove(recovery);  // declined: not offered again
    return false;
  }
  std::ifstream in(recovery.toStdString(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::unique_ptr<ZORModel> restored =
      ZORModel::LoadFromText(text.str(), recovery.toStdString(), error);
  // The recovery file stays on disk when it cannot be loaded, unlike when the user declines it.
  if (!restored) {
    ShowError("Cannot restore the unsaved changes", QString::fromStdString(error));
    return false;
  }
  oModel = std::move(restored);
  return true;
}
