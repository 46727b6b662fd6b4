// Qt dialogs for the host's dialog windows: file dialogs, message boxes and notify windows.
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <map>

#include "ZORPlt.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

// Shows the host's dialog windows as Qt widgets. Constructing ZORVidQtDialogs installs it as the
// driver's presenter, and destroying it puts the earlier presenter back if it is still the
// installed one. A modal window runs to its end inside AskModal, which leaves the answer argument
// untouched when nothing was chosen. A modeless one is entered in a map from host window to
// widget, its message box sends answers to ZORDlgDriver, and Closed takes the widget away. Button
// values are translated both ways through one table.
QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

// Read in both directions: ToQtButtons tests the first member as a bit of a mask, FromQtButton
// compares the second for equality. A button added here therefore works both ways.
constexpr std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {ZORDlgAbortButton, QMessageBox::Abort},   {ZORDlgRetryButton, QMessageBox::Retry},
    {ZORDlgIgnoreButton, QMessageBox::Ignore}, {ZORDlgYesButton, QMessageBox::Yes},
    {ZORDlgNoAnswerButton, QMessageBox::No},   {ZORDlgOkButton, QMessageBox::Ok},
    {ZORDlgCancelButton, QMessageBox::Cancel}, {ZORDlgCloseButton, QMessageBox::Close},
    {ZORDlgSaveButton, QMessageBox::Save},     {ZORDlgDiscardButton, QMessageBox::Discard},
};

QMessageBox::StandardButtons ToQtButtons(int iButtons) {
  QMessageBox::StandardButtons buttons;
  for (const auto& [bit, button] : kButtons)
    if (iButtons & bit) buttons |= button;
  // A mask of zero, or one without a listed bit, gives a lone Ok button.
  return buttons ? buttons : QMessageBox::StandardButtons(QMessageBox::Ok);
}

int FromQtButton(int iButton) {
  for (const auto& [bit, button] : kButtons)
    if (iButton == button) return bit;
  // Callers take this as "no button": AskModal then sets no answer, and ShowModeless sends a
  // cancel.
  return ZORDlgNoButton;
}

QMessageBox::Icon ToQtIcon(int iIcon) {
  switch (iIcon) {
    case ZORDlgQuestionIcon:
      return QMessageBox::Question;
    case ZORDlgInformationIcon:
      return QMessageBox::Information;
    case ZORDlgWarningIcon:
      return QMessageBox::Warning;
    case ZORDlgErrorIcon:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// The caller looks after the box: AskModal deletes it after exec, ShowModeless keeps it in the map
// until Closed.
QMessageBox* MakeBox(const ZORDlgRecord& iRecord, QWidget* iParent) {
  auto* box = new QMessageBox(ToQtIcon(iRecord.icon), ToQt(iRecord.title), ToQt(iRecord.text),
                              ToQtButtons(iRecord.buttons), iParent);
  box->setObjectName(QString::fromStdString(iRecord.name.str()));
  if (!iRecord.informativeText.IsEmpty()) box->setInformativeText(ToQt(iRecord.informativeText));
  return box;
}

// "Label (*.csv)" filters of a file dialog, in order.
QStringList FiltersOf(const ZORDlgStdFile& iDialog) {
  QStringList filters;
  for (int i = 1; i <= iDialog.GetFilterCount(); ++i) {
    // Qt separates patterns with spaces, so "*.csv;*.txt" labelled "Tables" becomes "Tables (*.csv
    // *.txt)".
    QString pattern = ToQt(iDialog.GetFilterPatterns()[i]).replace(';', ' ');
    QString label = ToQt(iDialog.GetFilterLabels()[i]);
    // A label that only repeats the raw pattern is dropped, which avoids "*.csv (*.csv)".
    filters << (label == ToQt(iDialog.GetFilterPatterns()[i]) ? pattern
                                                              : label + " (" + pattern + ")");
  }
  return filters;
}

void AskFile(ZORDlgStdFile& iDialog, QWidget* iParent, ZORDlgAnswer& oAnswer) {
  QFileDialog dialog(iParent, ToQt(iDialog.GetTitle()));
  dialog.setObjectName(QString::fromStdString(iDialog.GetName().str()));
  const bool save = (iDialog.GetStyle() & ZORDlgStdFile::FileSave) != 0;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = FiltersOf(iDialog);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The position counts from 0 here, like the index in the answer below. Out of range, value()
    // yields an empty string instead of failing.
    dialog.selectNameFilter(filters.value(iDialog.GetFilterPosition()));
  }
  if (!iDialog.GetFileName().IsEmpty()) dialog.selectFile(ToQt(iDialog.GetFileName()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The filter index is -1 when the selected filter is not in the list, as when the dialog has no
  // filters.
  oAnswer = ZORDlgAnswer::MakePath(ZORUnicodeString(dialog.selectedFiles().first().toStdString()),
                                   static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
}

}  // namespace

struct ZORVidQtDialogs::Impl {
  QPointer<QWidget> parent;
  // A QPointer turns null when Qt destroys the widget first, so an entry can outlive its widget.
  std::map<const ZORDlgWindow*, QPointer<QWidget>> open;
  ZORDlgPresenter* previous = nullptr;
};

ZORVidQtDialogs::ZORVidQtDialogs(QWidget* iParent) : _impl(std::make_unique<Impl>()) {
  _impl->parent = iParent;
  _impl->previous = ZORDlgDriver::GetPresenter();
  ZORDlgDriver::SetPresenter(this);
}

ZORVidQtDialogs::~ZORVidQtDialogs() {
  for (auto& [window, shown] : _impl->open)
    if (shown) shown->deleteLater();
  // A presenter installed after this one stays in place.
  if (ZORDlgDriver::GetPresenter() == this) ZORDlgDriver::SetPresenter(_impl->previous);
}

void ZORVidQtDialogs::AskModal(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord,
                               ZORDlgAnswer& oAnswer) {
  // A file dialog is built from the window object itself, so iRecord plays no part in it.
  if (auto* file = dynamic_cast<ZORDlgStdFile*>(&iWindow))
    return AskFile(*file, _impl->parent, oAnswer);
  QMessageBox* box = MakeBox(iRecord, _impl->parent);
  if (auto* message = dynamic_cast<ZORDlgMsgBox*>(&iWindow);
      message && message->GetEscapeButton() != ZORDlgNoButton)
    for (const auto& [bit, button] : kButtons)
      if (bit == message->GetEscapeButton()) box->setEscapeButton(button);
  const int pressed = box->exec();
  QAbstractButton* clicked = box->clickedButton();
  // exec's own result is translated only when the box knows of no clicked button.
  const int button = clicked ? FromQtButton(box->standardButton(clicked)) : FromQtButton(pressed);
  delete box;
  if (button != ZORDlgNoButton) oAnswer = ZORDlgAnswer::MakeButton(button);
}

void ZORVidQtDialogs::ShowModeless(ZORDlgWindow& iWindow, const ZORDlgRecord& iRecord) {
  if (auto* panel = dynamic_cast<ZORPltVidPanel*>(&iWindow)) {
    auto* window = new zorvidqt::PlotWindow(panel, _impl->parent);
    // Closing the window destroys the widget; the map's QPointer then reads null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    _impl->open[&iWindow] = window;
    window->show();
    return;
  }
  QMessageBox* box = MakeBox(iRecord, _impl->parent);
  box->setModal(false);
  _impl->open[&iWindow] = box;
  ZORDlgWindow* window = &iWindow;
  QObject::connect(box, &QMessageBox::buttonClicked, box, [this, window, box](QAbstractButton* b) {
    const int button = FromQtButton(box->standardButton(b));
    if (!ZORDlgDriver::Answer(window, button != ZORDlgNoButton ? ZORDlgAnswer::MakeButton(button)
                                                               : ZORDlgAnswer::MakeCancel()))
      box->show();  // not an answer the window takes: it stays open
  });
  QObject::connect(box, &QDialog::rejected, box,
                   [window] { ZORDlgDriver::Answer(window, ZORDlgAnswer::MakeCancel()); });
  box->show();
}

void ZORVidQtDialogs::Closed(ZORDlgWindow& iWindow) {
  auto it = _impl->open.find(&iWindow);
  if (it == _impl->open.end()) return;
  // Copied before the erase, which invalidates the iterator.
  QPointer<QWidget> window = it->second;
  _impl->open.erase(it);
  // The plot window lets go of its panel at once, because the widget itself lives on until its
  // deferred deletion.
  if (auto* plot = dynamic_cast<zorvidqt::PlotWindow*>(window.data())) plot->Forget();
  if (window) {
    window->hide();
    // Deferred, so that a handler of this widget still on the call stack can finish.
    window->deleteLater();
  }
}

// Null both for a window that was never shown and for one whose widget is already gone.
QWidget* ZORVidQtDialogs::GetModelessWidget(const ZORDlgWindow* iWindow) const {
  auto it = _impl->open.find(iWindow);
  return it == _impl->open.end() ? nullptr : it->second.data();
}
