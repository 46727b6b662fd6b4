// The studio's main window: model tree, panels, 3D view, File menu and status line.
#include "QELFeaStudioWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>

#include "QELFeaBCTableFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELFeaMeasureLengthCmd.h"
#include "QELFeaPanelRefresh.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORVidQt.h"
#include "ZORVidQtTableImport.h"

namespace {

// Every tree item carries two keys. The path finds the feature in the model, while the object key
// recognises the same feature after its path has changed, as after a rename.
constexpr int kPathRole = Qt::UserRole;
// The pointer is held as an integer and is not turned back into a pointer in this file, so a key
// whose feature has gone can still be compared.
constexpr int kObjectRole = Qt::UserRole + 1;  // the feature, compared only
constexpr int kMaxRecent = 8;
// These strings are the names under which settings are stored: with a changed key, what earlier
// runs saved under the old one is no longer read.
constexpr const char* kRecentKey = "recentFiles";
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kMainSplitterKey = "window/mainSplitter";
constexpr const char* kPanelSplitterKey = "window/panelSplitter";
constexpr const char* kLastModelKey = "lastModel";

QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

// Deleter handed to the pointer that holds the application. Events left pending by the deletion
// request are run before it returns, so they are not left for a later loop.
void DeleteApplication(ZORApplication* iApplication) {
  if (iApplication) ZORCommandDeletion(iApplication);
  ZOREventLoop::ProcessPendingEvents();
}

// "QELFeaUIValueChangedNotification" -> "Value changed".
QString KindText(const ZORNotification& iNotification) {
  // The prefix goes first, then the suffix, but the suffix goes only if some text would remain: a
  // kind that is just "Notification" keeps its 12 letters instead of becoming empty.
  std::string kind = iNotification.IsA();
  const std::string prefix = "QELFeaUI", suffix = "Notification";
  if (kind.rfind(prefix, 0) == 0) kind = kind.substr(prefix.size());
  if (kind.size() > suffix.size() && kind.ends_with(suffix))
    kind.resize(kind.size() - suffix.size());
  QString text;
  for (char c : kind) {
    // "ValueChanged": V meets an empty text and is kept as it is; C meets "Value", so a space and
    // a small c follow. The cast is needed because isupper is undefined for negative char values.
    if (std::isupper(static_cast<unsigned char>(c)) && !text.isEmpty()) text += ' ';
    text += text.isEmpty() ? QChar(c) : QChar(c).toLower();
  }
  return text;
}

// The label the user reads beside a field: a label left of it in its row, looked for from the
// widget up through the grids holding it; for a button, its own title.
QString FieldLabel(ZORVidWidget* iWidget) {
  // A button without a title is not given up here: it goes through the same row search as other
  // widgets.
  if (auto* button = dynamic_cast<ZORVidCtlPushButton*>(iWidget);
      button && !button->GetTitle().IsEmpty())
    return ToQt(button->GetTitle());
  ZORVidWidget* child = iWidget;
  // At most four parents are tried. The cell looked up is that of the child on the current level,
  // not of the widget itself, so an editor nested in a small grid is matched by the row that small
  // grid takes in the outer one.
  for (int level = 0; child && level < 4; ++level, child = child->GetParentWidget()) {
    auto* grid = dynamic_cast<ZORVidLayGrid*>(child->GetParentWidget());
    ZORVidLayGridConstraints cell;
    if (!grid || !grid->GetConstraints(child, cell)) continue;
    // The first label in child order that lies in the same row and further left wins, which need
    // not be the nearest one.
    for (ZORVidWidget* other : grid->GetChildWidgets()) {
      ZORVidLayGridConstraints at;
      auto* label = dynamic_cast<ZORVidCtlLabel*>(other);
      if (label && grid->GetConstraints(other, at) && at.row == cell.row &&
          at.column < cell.column && !label->GetTitle().IsEmpty()) {
        // The status line adds its own separator, so one closing colon is dropped: "Pressure: " is
        // trimmed and becomes "Pressure".
        QString text = ToQt(label->GetTitle()).trimmed();
        if (text.endsWith(':')) text.chop(1);
        return text;
      }
    }
  }
  // Without a label text, the attribute the widget is named after ("PressureEditor").
  QString name = QString::fromStdString(iWidget->GetName().str());
  for (const char* suffix : {"Editor", "Combo", "Check"})
    if (name.endsWith(suffix) && name.size() > static_cast<qsizetype>(std::strlen(suffix))) {
      name.chop(static_cast<qsizetype>(std::strlen(suffix)));
      return name;
    }
  return QString();
}

// What a widget shows, for the status line.
QString ShownValue(ZORVidWidget* iWidget) {
  // The first cast that succeeds decides what is read. A widget of none of these kinds, or a
  // button that cannot be checked, gives an empty text, and OnNotification then reports the kind
  // of change instead.
  if (auto* literal = dynamic_cast<QELFeaVidLiteral*>(iWidget)) return ToQt(literal->GetText());
  if (auto* literal = dynamic_cast<QELExsVidLiteral*>(iWidget)) return ToQt(literal->GetText());
  if (auto* editor = dynamic_cast<ZORVidCtlEditor*>(iWidget)) return ToQt(editor->GetText());
  if (auto* combo = dynamic_cast<ZORVidCtlComboBox*>(iWidget))
    return ToQt(combo->GetLineText(combo->GetSelect()));
  if (auto* button = dynamic_cast<ZORVidCtlPushButton*>(iWidget);
      button && button->GetCheckableFlag())
    return button->GetCheckState() ? "on" : "off";
  return QString();
}

// "PressureLoad" -> "Pressure load".
QString Words(const std::string& iName) {
  QString text;
  for (char c : iName) {
    // Every capital after the first character starts a new word, so a run of capitals is split
    // too: "BCTable" gives "B c table".
    if (std::isupper(static_cast<unsigned char>(c)) && !text.isEmpty()) {
      text += ' ';
      text += QChar(c).toLower();
    } else {
      text += QChar(c);
    }
  }
  return text;
}

// Declared ahead because KindName needs it before its definition further down.
bool IsFace(const ZORSpecObject& iFeature);

// What a feature is, in the words of the user.
QString KindName(const ZORSpecObject& iFeature) {
  // The tests run from top to bottom and the first match names the feature. A type without an
  // entry here falls through to its own type name, split into words.
  if (iFeature.IsSubTypeOf("ZORSimBCDataTable")) return "Table";
  if (iFeature.IsSubTypeOf("ZORSimBCValues")) return "Values";
  if (iFeature.IsSubTypeOf("ZORSimBCDataSwitcher")) return "Choice of data";
  if (iFeature.IsSubTypeOf("ZORSimBCDataLists")) return "Lists";
  if (iFeature.IsSubTypeOf("QELFeaSimulationTask")) return "Analysis case";
  if (IsFace(iFeature)) return "Face";
  return Words(iFeature.GetTypeName().str());
}

// The entity a component belongs to (itself for an entity), or null.
ZORISpecObject_var EntityOf(const ZORSpecObject& iFeature) {
  // The const is cast away because the pointer type takes a non-const object; the walk itself
  // changes nothing. It starts at the feature, goes up father by father, and passes over fathers
  // that are no entities.
  ZORISpecObject_var object(const_cast<ZORSpecObject*>(&iFeature));
  for (ZORISpecObject_var at = object; at; at = at->GetFather())
    if (auto* feature = dynamic_cast<ZORSpecObject*>(at.get()); feature && feature->IsEntity())
      return at;
  return NULL_var;
}

// The name a feature shows: its catalog label ("<prefix>.Label"), else its alias.
QString DisplayName(const ZORSpecObject& iFeature) {
  // Three sources in falling order: the catalog label, read in the context of the entity, then the
  // alias, then the plain name. A feature outside any entity has no context for the catalog and
  // starts at the alias.
  auto* object = const_cast<ZORSpecObject*>(&iFeature);
  ZORUnicodeString label;
  ZORISpecObject_var entity = EntityOf(iFeature);
  if (entity &&
      SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(object, entity.get(), "Label",
                                                      ZORUnicodeString(), label)) &&
      !label.IsEmpty())
    return ToQt(label);
  if (auto* alias = dynamic_cast<ZORIAlias*>(object); alias && !alias->GetAlias().IsEmpty())
    return ToQt(alias->GetAlias());
  return ToQt(iFeature.GetName());
}

bool IsFace(const ZORSpecObject& iFeature) {
  // Being a face is decided by an extension type on the feature, not by its own type, so features
  // of different types can count as faces.
  for (const std::string& type : iFeature.GetExtensionTypes())
    if (type == "Face") return true;
  return false;
}

void CollectFaces(ZORSpecObject* iFeature, std::vector<ZORSpecObject*>& oFaces) {
  // A feature is listed before those it owns. This order fixes where BuildScene puts each plate,
  // so the layout follows the model's own order.
  if (IsFace(*iFeature)) oFaces.push_back(iFeature);
  for (ZORSpecObject* owned : iFeature->GetOwnedFeatures()) CollectFaces(owned, oFaces);
}

}  // namespace

// The order of construction matters: the splitters must exist before RestoreWindowState sets them,
// and the closing ShowPanel(nullptr) uses the panel area and the view. Handlers are lambdas on
// this window, so the members they use must be set before the first event arrives.
QELFeaStudioWindow::QELFeaStudioWindow(const QString& iSettingsFile, QWidget* iParent)
    : QMainWindow(iParent),
      _application(new ZORApplication("qelfea-studio"), &DeleteApplication),
      _backend(std::make_unique<ZORVidQtBackend>()),
      _dialogs(std::make_unique<ZORVidQtDialogs>(this)),
      _tableImport(std::make_unique<ZORVidQtTableImport>(this)),
      _settingsFile(iSettingsFile) {
  setWindowTitle("qelfea-studio");
  _top = new ZORCommand(nullptr, "qelfea-studio");
  // Every UI notification that reaches the top of the command tree.
  _top->AddAnalyseNotificationCB(
      nullptr, nullptr,
      [this](ZORCommand* s, ZORNotification* n, ZORCallbackData) { OnNotification(s, n); });
  _tree = new QTreeWidget;
  _tree->setObjectName("ModelTree");
  _tree->setHeaderLabels({"Feature", "Type"});
  _tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The signal passes the new current item first, and the lambda takes just that one. The item is
  // null when the tree loses its current item, which ShowPanel answers with a hint.
  connect(_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ShowPanel(item); });
  _panelArea = new QScrollArea;
  _panelArea->setObjectName("PanelArea");
  _panelArea->setWidgetResizable(true);
  _backend->SetScrollArea(_panelArea);  // long panels make their rows as they come near
  auto viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  ZORVizViewer::SetCurrentViewer(viewer);
  _view = new ZORVidQtViewerWidget(viewer);
  _view->setObjectName("View3D");
  // A pick in the view can change what the panel shows, so the panel is flushed first and the
  // measurement's prompt or result is written afterwards.
  _view->SetAfterUserAction([this] {
    _backend->Flush();
    FollowMeasurement();
  });
  // An edit in the panel can rename or replace features. RefreshTree is called after every user
  // action there, and leaves the tree alone while its shape is unchanged.
  _backend->SetAfterUserAction([this] {
    FollowMeasurement();
    RefreshTree();
  });
  _view->SetOnFaceClicked([this](int face) { OnFaceClicked(face); });
  _backend->SetInputRefused([this](ZORVidWidget* w, const QString& reason) {
    // The message is made of a place and a reason. The place is the field's label, or for a
    // refused table cell its row and column; rows count from 0 inside, so row 0 reads "Row 1".
    // With no place known, the reason stands alone.
    QString where = FieldLabel(w);
    // A refused paste names its cell in the reason; a refused typed cell is kept in the view.
    auto* table = dynamic_cast<ZORFmtVidCtlTableView*>(w);
    if (table && table->GetRefusedCell().row >= 0) {
      const ZORFmtVidCtlTableView::RefusedCell& cell = table->GetRefusedCell();
      where = QString("Row %1, %2")
                  .arg(cell.row + 1)
                  .arg(ToQt(table->GetColumnTitle(table->LocateColumn(cell.column))));
    }
    SetStatus(where.isEmpty() ? reason : where + ": " + reason);
    // Must follow SetStatus, which clears this flag. While it is set, ShowPanel wipes the message
    // when the panel changes.
    _refusalShown = true;  // about a field of this panel only
  });
  _search = new QLineEdit;
  _search->setObjectName("PanelSearch");
  _search->setPlaceholderText("Find in the panel (Ctrl+F)");
  _search->setClearButtonEnabled(true);
  // Lets eventFilter see the Escape key before the field does.
  _search->installEventFilter(this);
  connect(_search, &QLineEdit::textChanged, this, [this] { FilterPanel(); });
  auto* panelSide = new QWidget;
  auto* panelColumn = new QVBoxLayout(panelSide);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->setSpacing(2);
  panelColumn->addWidget(_search);
  panelColumn->addWidget(_panelArea, 1);
  auto* right = new QSplitter(Qt::Vertical);
  right->setObjectName("PanelSplitter");
  right->addWidget(panelSide);
  right->addWidget(_view);
  auto* main = new QSplitter(Qt::Horizontal);
  main->setObjectName("MainSplitter");
  main->addWidget(_tree);
  main->addWidget(right);
  // Extra width goes to the right side when the window grows. The start sizes add up to the
  // default window, 320 + 780 = 1100 wide and 400 + 350 = 750 high, and stay in force when no
  // saved state can be restored.
  main->setStretchFactor(1, 1);
  main->setSizes({320, 780});
  right->setSizes({400, 350});
  _mainSplitter = main;
  _rightSplitter = right;
  setCentralWidget(main);
  _status = new QLabel;
  _status->setObjectName("StatusText");
  statusBar()->addWidget(_status, 1);
  BuildMenus();
  BuildEditMenu();
  setAcceptDrops(true);
  RestoreWindowState();
  ShowPanel(nullptr);
}

std::unique_ptr<QSettings> QELFeaStudioWindow::OpenSettings() const {
  // An empty file name selects the user's own settings of the platform; a given one keeps
  // everything in that INI file, apart from the user's settings. The caller owns the object and
  // opens a new one for each use.
  return _settingsFile.isEmpty() ? std::make_unique<QSettings>("QELFeaModelerUI", "qelfea-studio")
                                 : std::make_unique<QSettings>(_settingsFile, QSettings::IniFormat);
}

// As it was left, else 1100 x 750; in both cases no larger than the screen and on it.
void QELFeaStudioWindow::RestoreWindowState() {
  auto settings = OpenSettings();
  // On a first run the stored value is an empty byte array, restoreGeometry returns false, and the
  // default size below is used. The splitters likewise keep the sizes set in the constructor.
  const bool restored = restoreGeometry(settings->value(kGeometryKey).toByteArray());
  _mainSplitter->restoreState(settings->value(kMainSplitterKey).toByteArray());
  _rightSplitter->restoreState(settings->value(kPanelSplitterKey).toByteArray());
  if (!restored) resize(1100, 750);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // The frame the window manager adds is not known before the window shows: keep a margin.
  const QSize most = room.size() - QSize(16, 48);
  // With 1366 x 768 available, the most allowed is 1350 x 720, so a default window of 1100 x 750
  // becomes 1100 x 720. Width and height are cut independently.
  if (width() > most.width() || height() > most.height())
    resize(std::min(width(), most.width()), std::min(height(), most.height()));
  // Both corners must lie on the screen, otherwise the window is centred: on a screen starting at
  // 0 and 1366 wide, a window of 1100 gets its left edge at (1366 - 1100) / 2 = 133. This brings
  // back a window last left on a screen that is no longer there.
  if (!room.contains(geometry().topLeft()) || !room.contains(geometry().bottomRight()))
    move(room.left() + (room.width() - width()) / 2, room.top() + (room.height() - height()) / 2);
}

// Reads the live window and splitters, so it has to run while they still exist; the destructor
// calls it first.
void QELFeaStudioWindow::SaveWindowState() const {
  auto settings = OpenSettings();
  settings->setValue(kGeometryKey, saveGeometry());
  settings->setValue(kMainSplitterKey, _mainSplitter->saveState());
  settings->setValue(kPanelSplitterKey, _rightSplitter->saveState());
  // Stored even when no model is open: the empty path then replaces the earlier one, and
  // GetLastModel finds nothing.
  settings->setValue(kLastModelKey, _path);
}

QString QELFeaStudioWindow::GetLastModel() const {
  const QString last = OpenSettings()->value(kLastModelKey).toString();
  // A model moved or deleted since the last run counts as none, so the caller gets either an
  // existing file or an empty string.
  return !last.isEmpty() && QFileInfo(last).isFile() ? last : QString();
}

// A model file dropped on the window is opened.
void QELFeaStudioWindow::dragEnterEvent(QDragEnterEvent* iEvent) {
  // One local file is the rule, here and again in dropEvent. The extension is not looked at: a
  // file that is no model is turned down by the loader with its own message.
  const QList<QUrl> urls = iEvent->mimeData()->urls();
  if (urls.size() == 1 && urls[0].isLocalFile()) iEvent->acceptProposedAction();
}

void QELFeaStudioWindow::dropEvent(QDropEvent* iEvent) {
  const QList<QUrl> urls = iEvent->mimeData()->urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return;
  iEvent->acceptProposedAction();
  // Asked before loading, because OpenModel replaces the current model without asking. A refusal
  // leaves everything as it was.
  if (!ConfirmUnsavedChanges()) return;
  OpenModel(urls[0].toLocalFile());
}

QELFeaStudioWindow::~QELFeaStudioWindow() {
  SaveWindowState();  // the window as it was left, for the next run
  StopWatchingHistory();
  RemoveRecovery();  // a window that ends normally leaves nothing to recover
  // The panel's editing command has _top as its father, so it is deleted before _top. The Qt child
  // widgets are still alive here, since the base class destroys them after this body, which is why
  // ClosePanel can still use the panel area.
  ClosePanel();
  ZORCommandDeletion(_top);
  ZORDialogEngine::Get().Cancel();
  // Lets work left over from the deletions and the cancelled dialog run while the window's members
  // still exist.
  ZOREventLoop::ProcessPendingEvents();
  ZORVidUser::Reset();
}

void QELFeaStudioWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("FileMenu");
  file->addAction("&Open...", QKeySequence::Open, this, [this] { AskOpen(); });
  file->addAction("&Save", QKeySequence::Save, this, [this] { SaveModel(); });
  file->addAction("Save &as...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                  [this] { AskSaveAs(); });
  // Has to be created before FillRecentMenu is called below, as that method clears and fills it.
  _recentMenu = file->addMenu("&Recent files");
  _recentMenu->setObjectName("RecentMenu");
  file->addSeparator();
  file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });
  FillRecentMenu();

  // Edit: copy and paste act on the field that has the keyboard focus (undo and redo, where
  // the model keeps an edit history, go before them).
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("EditMenu");
  edit->addAction("&Copy", QKeySequence::Copy, this, [] {
    // The cast gives null both when nothing has the focus and when the focused widget is no line
    // edit; the action then does nothing.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) field->copy();
  });
  edit->addAction("&Paste", QKeySequence::Paste, this, [] {
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) field->paste();
  });
  edit->addSeparator();
  edit->addAction("&Find in the panel", QKeySequence::Find, this, [this] {
    if (_search) {
      _search->setFocus(Qt::ShortcutFocusReason);
      // With the old text selected, typing replaces it and starts a new search.
      _search->selectAll();
    }
  });

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("ViewMenu");
  QAction* shown = view->addAction("&3D view");
  shown->setObjectName("Show3DView");
  shown->setCheckable(true);
  // Checked before the signal is connected, so this first setting does not reach the view; later
  // toggles do.
  shown->setChecked(true);
  shown->setShortcut(QKeySequence(Qt::Key_F3));
  connect(shown, &QAction::toggled, this, [this](bool on) { _view->setVisible(on); });
  BuildUnitsMenu();

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("HelpMenu");
  help->addAction("&Keyboard shortcuts", QKeySequence::HelpContents, this,
                  [this] { ShowHelpBox("Keyboard shortcuts", GetShortcutsText()); });
  help->addAction("&About qelfea-studio", this,
                  [this] { ShowHelpBox("About qelfea-studio", GetAboutText()); });
}

QMenu* QELFeaStudioWindow::GetMenu(const QString& iName) const {
  // The search goes by object name and through nested children, so submenus such as "RecentMenu"
  // are found as well. An unknown name gives null.
  return menuBar()->findChild<QMenu*>(iName);
}

QString QELFeaStudioWindow::GetShortcutsText() {
  // A tab parts the keys from their meaning, and a line that starts with a tab continues the
  // meaning above it. The text is not derived from the actions, so a shortcut changed in a menu
  // must be changed here too.
  return "Ctrl+O\tOpen a model\n"
         "Ctrl+S\tSave the model\n"
         "Ctrl+Shift+S\tSave the model as\n"
         "Ctrl+Q\tQuit\n"
         "Ctrl+C, Ctrl+V\tCopy, paste in a field; in a table, copy the selected rows or\n"
         "\tpaste a block (as a spreadsheet copies it) at the current cell\n"
         "Ctrl+F\tFind in the panel (Escape clears)\n"
         "F3\tShow or hide the 3D view\n"
         "Return, Tab\tTake the value typed\n"
         "Escape\tIn a refused field or cell: show the stored value again\n"
         "Mouse in the 3D view\tWheel: zoom; right drag: pan; middle drag: orbit;\n"
         "\tclick a plate: choose its face";
}

QString QELFeaStudioWindow::GetAboutText() {
  // The version set on the application comes first; the one built in stands in when none was set.
  // qVersion() gives the Qt library in use at run time.
  QString version = QCoreApplication::applicationVersion();
  if (version.isEmpty()) version = QEL_STUDIO_VERSION;
  return "qelfea-studio " + version +
         "\nThe feature editors of the finite-element pre-processor in a Qt window.\nQt " +
         qVersion();
}

void QELFeaStudioWindow::ShowHelpBox(const QString& iTitle, const QString& iText) {
  auto* box = new ZORDlgMsgBox(ZORApplication::GetCurrentLayout(), "StudioHelp");
  box->SetTitle(ZORUnicodeString(iTitle.toStdString()));
  box->SetIcon(ZORDlgInformationIcon);
  box->SetText(ZORUnicodeString(iText.toStdString()));
  box->SetStandardButtons(ZORDlgOkButton);
  // OK is also the escape button, so closing the box with Escape counts as the same answer.
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
}

// --- model files -------------------------------------------------------------------------
bool QELFeaStudioWindow::OpenModel(const QString& iPath) {
  // Does not ask about unsaved changes: callers in this file do that first. The new model is
  // loaded into a local pointer, so a file that cannot be read leaves the current model, tree and
  // panel untouched.
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath.toStdString(), error);
  if (!model) {
    ShowError("Cannot open the model", QString::fromStdString(error), iPath);
    return false;
  }
  // Gets the pointer itself, and its answer ends up in _fileDiffers: after a recovery the model in
  // memory no longer equals the file.
  const bool restored = OfferRecovery(iPath, model);
  // The history watch and the panel's editing command work on the old model, so both end before
  // that model is destroyed by the assignment below.
  StopWatchingHistory();
  ClosePanel();
  _model = std::move(model);
  // Applied before the tree and any panel are made.
  _model->ApplyUnitSystem();
  ShowUnits();
  _path = QFileInfo(iPath).absoluteFilePath();
  _fileDiffers = restored;
  WatchHistory();
  BuildTree();
  BuildScene();
  // BuildTree blocks the tree's signals, so no selection change arrives to reset the panel; it is
  // done by hand here. The status text comes after it, because ShowPanel may write to the status
  // line too.
  ShowPanel(nullptr);
  RememberRecent(_path);
  SetStatus("Opened " + QFileInfo(_path).fileName());
  return true;
}

bool QELFeaStudioWindow::SaveModel() {
  // Without a path nothing is saved and false is returned; the file dialog is left to AskSaveAs.
  return !_path.isEmpty() && SaveModelAs(_path);
}

bool QELFeaStudioWindow::SaveModelAs(const QString& iPath) {
  if (!_model) return false;
  std::string text;
  try {
    // The whole text is made before the file is opened, so a model that cannot be written out
    // leaves the file on disk as it was.
    text = _model->SaveToText();
  } catch (const ZORModelError& e) {
    ShowError("Cannot save the model", iPath + ": " + e.what(), iPath);
    return false;
  }
  QSaveFile file(iPath);
  // QSaveFile writes to a temporary file and replaces the target at commit. The tests run in
  // order: if opening fails or fewer bytes are written than the text has, commit is not reached
  // and the old file stays.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    ShowError("Cannot save the model", iPath + ": " + file.errorString(), iPath);
    return false;
  }
  // Must come before _path changes, since the recovery belongs to the path held until now.
  RemoveRecovery();  // of the file it was
  _path = QFileInfo(iPath).absoluteFilePath();
  MarkSaved();
  RememberRecent(_path);
  SetStatus("Saved " + QFileInfo(_path).fileName());
  return true;
}

void QELFeaStudioWindow::AskOpen() {
  // Settled before the dialog opens, so a user who wants to keep the edits does not pick a file
  // for nothing.
  if (!ConfirmUnsavedChanges()) return;
  // Patterns and labels belong together by index, and the count given to SetFilterStrings must
  // match both arrays.
  ZORUnicodeString patterns[2] = {"*.json", "*"};
  ZORUnicodeString labels[2] = {"Model files", "All files"};
  auto* dialog = new ZORDlgStdFile(ZORApplication::GetCurrentLayout(), "Open a model",
                                   ZORDlgStdFile::FileOpen);
  dialog->SetFilterStrings(labels, patterns, 2);
  const bool chosen = dialog->ShowModal() == 1;
  // Read before the dialog is deleted on the next line.
  const QString path = ToQt(dialog->GetSelection());
  ZORCommandDeletion(dialog);
  if (chosen) OpenModel(path);
}

void QELFeaStudioWindow::AskSaveAs() {
  if (!_model) return;
  ZORUnicodeString patterns[1] = {"*.json"};
  ZORUnicodeString labels[1] = {"Model files"};
  auto* dialog = new ZORDlgStdFile(ZORApplication::GetCurrentLayout(), "Save the model as",
                                   ZORDlgStdFile::FileSave);
  dialog->SetFilterStrings(labels, patterns, 1);
  dialog->SetFileName(ZORUnicodeString(_path.toStdString()));
  const bool chosen = dialog->ShowModal() == 1;
  QString path = ToQt(dialog->GetSelection());
  ZORCommandDeletion(dialog);
  if (!chosen || path.isEmpty()) return;
  // Model files are found by their extension: a bare name gets it.
  if (QFileInfo(path).suffix().isEmpty()) path += ".json";
  SaveModelAs(path);
}

QStringList QELFeaStudioWindow::GetRecentFiles() const {
  return OpenSettings()->value(kRecentKey).toStringList();
}

void QELFeaStudioWindow::RememberRecent(const QString& iPath) {
  QStringList recent = GetRecentFiles();
  // A path opened again moves to the front instead of appearing twice: A, B, C with C opened gives
  // C, A, B. With eight entries stored, a new ninth pushes out the oldest.
  recent.removeAll(iPath);
  recent.prepend(iPath);
  while (recent.size() > kMaxRecent) recent.removeLast();
  OpenSettings()->setValue(kRecentKey, recent);
  FillRecentMenu();
}

void QELFeaStudioWindow::FillRecentMenu() {
  _recentMenu->clear();
  const QStringList recent = GetRecentFiles();
  // The path is captured by value, since the list it comes from is gone by the time the action is
  // triggered.
  for (const QString& path : recent)
    _recentMenu->addAction(path, this, [this, path] {
      if (ConfirmUnsavedChanges()) OpenModel(path);
    });
  // An empty list greys the submenu out.
  _recentMenu->setEnabled(!recent.isEmpty());
}

// --- tree and scene ----------------------------------------------------------------------
// Features and components, by their display names and kinds; table columns are no nodes.
void QELFeaStudioWindow::BuildTree() {
  // Clearing the tree would otherwise report a lost current item, and ShowPanel would close the
  // panel the user is working in.
  const QSignalBlocker quiet(_tree);
  _tree->clear();
  // Taken together with the items, so that RefreshTree compares against what the tree really
  // shows.
  _treeShape = TreeShape();
  // A std::function because the lambda calls itself for owned features. Returning at a column also
  // leaves out whatever the column owns.
  std::function<void(ZORSpecObject*, QTreeWidgetItem*)> add = [&](ZORSpecObject* f,
                                                                  QTreeWidgetItem* parent) {
    if (f->IsSubTypeOf("ZORSimBCColumn")) return;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_tree);
    item->setText(0, DisplayName(*f));
    item->setText(1, KindName(*f));
    item->setData(0, kPathRole, QString::fromStdString(_model->GetPath(f).str()));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(f)));
    for (ZORSpecObject* owned : f->GetOwnedFeatures()) add(owned, item);
  };
  if (_model)
    for (const auto& root : _model->GetRootFeatures()) add(root.get(), nullptr);
  _tree->expandAll();
}

// What the tree would show now, as one text: a change of it (a switcher's new data, a rename)
// makes the tree again.
QString QELFeaStudioWindow::TreeShape() const {
  QString shape;
  if (!_model) return shape;
  std::function<void(ZORSpecObject*, int)> add = [&](ZORSpecObject* f, int depth) {
    // Must skip the same features as BuildTree. If the two differed, changes in skipped features
    // would rebuild the tree for nothing, or visible ones would be missed.
    if (f->IsSubTypeOf("ZORSimBCColumn")) return;
    // One line for each node: depth, name, kind and address, as in "1|Inner face|Face|...". The
    // depth catches a feature that has moved to another level, and the address one replaced by
    // another with the same name and kind.
    shape += QString::number(depth) + '|' + DisplayName(*f) + '|' + KindName(*f) + '|' +
             QString::number(reinterpret_cast<quintptr>(f)) + '\n';
    for (ZORSpecObject* owned : f->GetOwnedFeatures()) add(owned, depth + 1);
  };
  for (const auto& root : _model->GetRootFeatures()) add(root.get(), 0);
  return shape;
}

// The tree follows the model; the item chosen stays chosen (the panel is not made again).
void QELFeaStudioWindow::RefreshTree() {
  if (!_model || TreeShape() == _treeShape) return;
  QTreeWidgetItem* current = _tree->currentItem();
  // Both keys are copied out first, because BuildTree destroys the items they are read from.
  const QVariant object = current ? current->data(0, kObjectRole) : QVariant();
  const QString path = current ? current->data(0, kPathRole).toString() : QString();
  BuildTree();
  // BuildTree's own blocker ended when it returned. A second one is needed so that choosing the
  // item again does not run ShowPanel and discard the open panel.
  const QSignalBlocker quiet(_tree);
  QTreeWidgetItem* byPath = nullptr;
  for (QTreeWidgetItemIterator it(_tree); *it; ++it) {
    // The same object wins at once, which covers a rename. The first item with the old path is
    // kept as second choice, for a feature replaced by a new object in the same place. If neither
    // is found, no item is made current here.
    if (object.isValid() && (*it)->data(0, kObjectRole) == object) {
      _tree->setCurrentItem(*it);
      return;
    }
    if (!byPath && !path.isEmpty() && (*it)->data(0, kPathRole).toString() == path) byPath = *it;
  }
  if (byPath) _tree->setCurrentItem(byPath);
}

// Model files carry no geometry: each face feature is shown as a 100 x 80 mm plate, side by side,
// picked with its feature path.
void QELFeaStudioWindow::BuildScene() {
  // Expects a model to be loaded; OpenModel calls it after setting _model.
  ZORVizViewer* viewer = _view->GetViewer();
  viewer->ClearScene();
  while (viewer->GetRepCount() > 0) viewer->RemoveRep(viewer->GetRep(1));
  std::vector<ZORSpecObject*> faces;
  // The ids belong to the plates just removed. Keeping them could map a click to a feature of the
  // model before.
  _faces.clear();
  for (const auto& root : _model->GetRootFeatures()) CollectFaces(root.get(), faces);
  for (size_t i = 0; i < faces.size(); ++i) {
    auto path = ZORPathElement_var::Adopt(new ZORPathElement);
    path->AddChildElement(faces[i]);
    // The step of 120 is a plate's 100 plus a gap of 20: the third plate, i = 2, runs from x = 240
    // to 340. The name texts below use the same step and must change with it.
    const double x = 120.0 * static_cast<double>(i);
    // The id returned by the viewer is the link between plate and feature, used in both
    // directions: clicks look up the feature, highlighting looks up the ids.
    _faces[viewer->AddRectangle(x, 0, x + 100, 80, 0, path)] = faces[i];
  }
  // A model without faces still gets something to see. This plate has no path and no entry in
  // _faces, so OnFaceClicked ignores a click on it.
  if (faces.empty()) viewer->AddRectangle(0, 0, 200, 100, 0, nullptr);
  // Each plate is named by a text at its corner.
  auto names = ZOR3DCustomRep_var::Adopt(new ZOR3DCustomRep);
  for (size_t i = 0; i < faces.size(); ++i) {
    const ZORMathPointf corner{static_cast<float>(120.0 * static_cast<double>(i)), 80.0f, 0.0f};
    names->AddGP(new ZOR3DAnnotationTextGP(corner, faces[i]->GetName(), 0));
  }
  viewer->AddRep(names);
  // Comes after all plates and texts are added, so that the fit takes them in.
  _view->FitScene();
  viewer->Draw();
}

// --- panels ------------------------------------------------------------------------------
bool QELFeaStudioWindow::SelectFeature(const QString& iPath) {
  for (QTreeWidgetItemIterator it(_tree); *it; ++it)
    if ((*it)->data(0, kPathRole).toString() == iPath) {
      // Opens the panel through the tree's change signal. If the item is already current there is
      // no signal, and the open panel with its state is kept.
      _tree->setCurrentItem(*it);
      return true;
    }
  return false;
}

// The plates of the chosen feature: a face itself, or the face its entity is applied to.
void QELFeaStudioWindow::ShowSelectionInView(QTreeWidgetItem* iItem) {
  // Stays empty when nothing is chosen or no face fits, and the final call then clears an earlier
  // highlight.
  std::vector<int> shown;
  auto* chosen =
      iItem && _model
          ? _model->FindFeatureObject(ZORString(iItem->data(0, kPathRole).toString().toStdString()))
          : nullptr;
  if (chosen) {
    ZORBaseUnknown_var support;
    // A component has no support of its own to look for: the search goes to its entity, so
    // choosing a part of a load still shows the face the load acts on.
    ZORISpecObject_var entity = EntityOf(*chosen);
    if (auto* access = dynamic_cast<ZORISpecAttrAccess*>(entity.get());
        access && access->GetAttrKey("Support"))
      access->GetValueAsObject("Support", support);
    for (const auto& [id, face] : _faces)
      if (face == chosen || (support && support.get() == static_cast<ZORBaseUnknown*>(face)))
        shown.push_back(id);
  }
  _view->SetHighlightedFaces(shown);
}

void QELFeaStudioWindow::OnFaceClicked(int iFaceId) {
  // A click takes the same way as a choice in the tree: id to feature, feature to path, path to
  // tree item, whose change signal opens the panel and highlights the plate.
  auto it = _faces.find(iFaceId);
  if (it == _faces.end() || !_model) return;
  SelectFeature(QString::fromStdString(_model->GetPath(it->second).str()));
}

void QELFeaStudioWindow::ShowPanel(QTreeWidgetItem* iItem) {
  // The old panel goes first; the next lines depend on it, since closing can end a measurement,
  // and the message about a refused field loses its subject.
  ClosePanel();
  if (_refusalShown) SetStatus(QString());  // the refused field has gone with its panel
  FollowMeasurement();                      // one cancelled meanwhile says so
  ShowSelectionInView(iItem);
  if (!iItem || !_model) {
    auto* hint = new QLabel(_model ? "Choose a feature in the tree to edit it."
                                   : "Open a model with File > Open, or drop a model file here.");
    hint->setObjectName("PanelHint");
    hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    hint->setMargin(12);
    _panelArea->setWidget(hint);
    return;
  }
  QString error;
  // On failure the reason takes the panel's place as a label, so the user sees why a chosen
  // feature cannot be edited.
  if (!BuildFrame(iItem->data(0, kPathRole).toString(), error)) {
    auto* label = new QLabel(error);
    label->setObjectName("NoPanel");
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setMargin(12);
    _panelArea->setWidget(label);
    return;
  }
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(10, 10, 10, 10);
  // Done once _frame is set and before the backend shows it, so the rows are already filtered when
  // the panel appears.
  if (!_search->text().trimmed().isEmpty()) FilterPanel();  // the search goes on
  // A panel that can grow (a table) takes the height the area gives; others stay at the top.
  unsigned char growsSideways = FALSE, growsDown = FALSE;
  if (auto* frame = dynamic_cast<QELFeaBaseEditFrame*>(_frame))
    frame->IsResizable(growsSideways, growsDown);
  column->addWidget(_backend->Show(_frame, holder), growsDown ? 1 : 0);
  if (!growsDown) column->addStretch(1);
  // Set last, because a scroll area needs the widget's layout to be in place when it takes the
  // widget over.
  _panelArea->setWidget(holder);
}

// A whole feature gets an entity frame under a feature command of the studio.
bool QELFeaStudioWindow::BuildEntityFrame(const ZORISpecObject_var& iFeature) {
  const ZORString name = iFeature->GetName().ConvertToString();
  auto* command = new ZORSimFeatureCmd(name + "Cmd");
  command->SetFeature(iFeature);
  command->SetFather(_top);
  // Stored before the frame is built. If building fails, the caller's ClosePanel finds the command
  // here and deletes it.
  _editCommand = command;
  auto* frame = new QELFeaBasicEntityFrame(iFeature, command, name + "Frame");
  // The catalog is set before BuildWidgets, so that it is in place while the widgets are made. A
  // feature without one goes on without it.
  if (ZORString catalog; SUCCEEDED(ZORSpecResourceFile(iFeature, catalog)) && !catalog.IsEmpty())
    frame->SetResourceFile(catalog);
  if (FAILED(frame->BuildWidgets())) return false;
  // Set only on success and needed by AddHelpTexts, which does nothing without a frame.
  _frame = frame;
  AddHelpTexts(iFeature);
  return true;
}

// The component's provider builds the panel under an editing command: the provider's own
// command when it offers one, else a feature command of the studio.
bool QELFeaStudioWindow::BuildFrame(const QString& iPath, QString& oError) {
  // The same path is looked up twice, as an interface pointer for the provider and as the object
  // to ask whether it is an entity. With an unknown path the object is null and the entity branch
  // is skipped; the check on component then gives the "No panel" text.
  ZORISpecObject_var component = _model->FindFeature(ZORString(iPath.toStdString()));
  ZORSpecObject* object = _model->FindFeatureObject(ZORString(iPath.toStdString()));
  if (object && object->IsEntity()) {
    if (BuildEntityFrame(component)) return true;
    oError = "No panel could be built for " + iPath;
    ClosePanel();
    return false;
  }
  QELIFeaUIProvider_var provider(component);
  if (!component || !provider) {
    oError = "No panel for " + iPath;
    return false;
  }
  const ZORString name = component->GetName().ConvertToString();
  ZORStateCommand* command = nullptr;
  ZORVidLayGrid* frame = nullptr;
  HRESULT rc = provider->GetCommand(name + "Cmd", 0, ZORCommandModeShared, command);
  QELIFeaFeatureEditingCommand_var editing(command);
  // The provider's command is used only if it was delivered and also supports editing. Otherwise
  // one that did come is deleted, and the frame is built under a plain feature command; either way
  // _editCommand holds what ClosePanel must delete.
  if (SUCCEEDED(rc) && editing) {
    command->SetFather(_top);
    _editCommand = command;
    rc = editing->GetFrame(name + "Frame", {}, {}, frame);
  } else {
    if (command) ZORCommandDeletion(command);
    auto* feature = new ZORSimFeatureCmd(name + "Cmd");
    feature->SetFeature(component);
    feature->SetFather(_top);
    _editCommand = feature;
    rc = provider->GetFrame(_editCommand, name + "Frame", {}, {}, frame);
  }
  // A success code without a frame is a failure too. The command already sits in _editCommand, so
  // ClosePanel removes it before returning.
  if (FAILED(rc) || !frame) {
    // "0x", eight hex digits and the closing zero take 11 characters, which fit.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(rc));
    oError = "No panel could be built for " + iPath + " (" + code + ")";
    ClosePanel();
    return false;
  }
  // Tables of the studio offer their XY plot.
  if (auto* table = dynamic_cast<QELFeaBCTableFrame*>(frame)) table->SetXYPlotFlag(TRUE);
  _frame = frame;
  AddHelpTexts(component);
  return true;
}

namespace {
// The attribute a frame's widget edits, from its name ("PressureEditor" -> "Pressure").
std::string AttributeOf(const std::string& iWidgetName) {
  // The first suffix that fits is cut: "PressureLabel" and "PressureEditor" both give "Pressure",
  // which is how a label gets the same help as its field. A name without a known suffix, or one
  // that is nothing but the suffix, is returned whole.
  for (const char* suffix : {"Editor", "Label", "Combo", "CheckBox", "RadioBox1", "RadioBox2"}) {
    const size_t length = std::strlen(suffix);
    if (iWidgetName.size() > length && iWidgetName.ends_with(suffix))
      return iWidgetName.substr(0, iWidgetName.size() - length);
  }
  return iWidgetName;
}

void CollectEditors(ZORSpecObject* iObject, std::vector<ZORSpecObject*>& oObjects) {
  // The object itself comes before those it owns, so in AddHelpTexts an attribute of the outer
  // component is found ahead of one with the same name further in.
  oObjects.push_back(iObject);
  for (ZORSpecObject* owned : iObject->GetOwnedFeatures()) CollectEditors(owned, oObjects);
}
}  // namespace

// A field without help text of its own gets the catalog's "<attribute>.Help" of the component
// that holds the attribute (in the context of its entity); its label gets the same.
void QELFeaStudioWindow::AddHelpTexts(const ZORISpecObject_var& iComponent) {
  auto* top = dynamic_cast<ZORSpecObject*>(iComponent.get());
  if (!_frame || !top) return;
  std::vector<ZORSpecObject*> objects;
  CollectEditors(top, objects);
  std::function<void(ZORVidWidget*)> visit = [&](ZORVidWidget* iWidget) {
    if (iWidget->GetHelpText().IsEmpty()) {
      const std::string attribute = AttributeOf(iWidget->GetName().str());
      for (ZORSpecObject* object : objects) {
        // The first object that has the attribute settles the matter: the loop ends there even if
        // the catalog holds no help for it, so the help of another object's attribute of that name
        // is not used by mistake.
        if (!object->GetAttrKey(ZORString(attribute))) continue;
        ZORUnicodeString help;
        ZORISpecObject_var entity = EntityOf(*object);
        if (entity &&
            SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(
                object, entity.get(), ZORString(attribute + ".Help"), ZORUnicodeString(), help)) &&
            !help.IsEmpty())
          iWidget->SetHelpText(help);
        break;
      }
    }
    // Widgets that do not hand out their children are not entered, so inner parts of a compound
    // widget get no help of their own here.
    if (iWidget->DumpChildren())
      for (ZORVidWidget* child : iWidget->GetChildWidgets()) visit(child);
  };
  visit(_frame);
}

void QELFeaStudioWindow::ClosePanel() {
  // deleteLater instead of delete, since the call may come from inside an event of a widget on
  // this very panel. With no panel open there is nothing to take and the step is skipped.
  if (QWidget* panel = _panelArea ? _panelArea->takeWidget() : nullptr) panel->deleteLater();
  ZORVidUser::Reset();
  // Cleared before the command is deleted and events run, so a search or a query arriving
  // meanwhile finds no frame and returns early.
  _frame = nullptr;
  if (_editCommand) ZORCommandDeletion(_editCommand);
  _editCommand = nullptr;
  ZOREventLoop::ProcessPendingEvents();
}

ZORVidLayGrid* QELFeaStudioWindow::GetPanelFrame() const {
  return _frame;
}

QWidget* QELFeaStudioWindow::GetPanelWidget() const {
  return _frame ? _backend->GetPeer(_frame) : nullptr;
}

// --- search ------------------------------------------------------------------------------
// The rows of the panel shown are hidden or shown by the search text; nothing is made again.
void QELFeaStudioWindow::FilterPanel() {
  // Without a panel the text stays in the box, and ShowPanel applies it to the next panel opened.
  if (!_frame) return;
  const QString text = _search->text().trimmed();
  const int found = ZORVidFilterRows(_frame, ZORUnicodeString(text.toStdString()));
  _backend->Flush();
  // An emptied search has nothing to count, so the status line keeps its text.
  if (text.isEmpty()) return;
  if (found == 0)
    SetStatus(QString("Nothing in the panel matches \"%1\"").arg(text));
  else if (found == 1)
    SetStatus(QString("1 field matches \"%1\"").arg(text));
  else
    SetStatus(QString("%1 fields match \"%2\"").arg(found).arg(text));
}

// Escape in the search box clears it.
bool QELFeaStudioWindow::eventFilter(QObject* iObject, QEvent* iEvent) {
  // With an empty box the key is passed on. Clearing emits textChanged, so FilterPanel brings the
  // rows back without a call here.
  if (iObject == _search && iEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(iEvent)->key() == Qt::Key_Escape && !_search->text().isEmpty()) {
    _search->clear();
    return true;
  }
  return QMainWindow::eventFilter(iObject, iEvent);
}

// --- status ------------------------------------------------------------------------------
// A running measurement prompts for its clicks; once it ends, the length it wrote is told.
void QELFeaStudioWindow::FollowMeasurement() {
  // Called after each action in the panel or view and whenever the panel changes. It compares the
  // active command with what was noted earlier: while a measurement runs it notes and prompts, and
  // on the first call after the end it reports once.
  auto* measure = dynamic_cast<QELFeaMeasureLengthCmd*>(ZORDialogEngine::Get().GetActiveCommand());
  if (measure) {
    // Parameter, old value and scale are noted on the first call only. They are needed after the
    // command has ended, when it can no longer be asked.
    if (!_measured) {
      _measured = measure->GetParameter();
      _measuredBefore = _measured ? _measured->GetValue() : 0.0;
      _measuredScale = measure->GetScale();
    }
    const bool first = measure->GetCurrentState() == measure->GetInitialState();
    SetStatus(first ? "Click the first point" : "Click the second point");
    return;
  }
  if (!_measured) return;
  ZORINveParm_var parm = _measured;
  // Cleared before the report, so the next call returns at once and the result is told a single
  // time.
  _measured = NULL_var;
  // The command leaves no other sign here of how it ended: a value equal to the one noted at the
  // start is read as no measurement taken.
  if (parm->GetValue() == _measuredBefore) {
    SetStatus("Measurement cancelled");
    return;
  }
  // Each link may be missing. The first gap leaves the unit null, and the value is then printed as
  // a bare number, unconverted.
  ZORINveType_var type = parm->GetType();
  ZORINveMagnitude_var magnitude = type ? type->GetMagnitude() : ZORINveMagnitude_var();
  ZORINveUnit_var unit = magnitude ? magnitude->GetCurrentUnit(_measuredScale) : ZORINveUnit_var();
  const double value = parm->GetValue();
  const ZORUnicodeString text =
      unit ? ZORNveNumbersDisplay::DoubleToStringForceUnit(unit->Convert(value), unit.get(),
                                                           ZORNveNumbersDisplay::DropTrailingZeros,
                                                           true, magnitude.get())
           : ZORNveNumbersDisplay::DoubleToString(value, ZORNveNumbersDisplay::DropTrailingZeros);
  SetStatus("Length = " + ToQt(text));
}

void QELFeaStudioWindow::OnNotification(ZORCommand*, const ZORNotification* iNotification) {
  // Null for notifications that are not from the user interface; those end here without touching
  // the status line.
  auto* ui = dynamic_cast<const QELFeaUINotification*>(iNotification);
  // Focus moves are not news to the user; edits and reloads are.
  if (!ui || dynamic_cast<const QELFeaUIFocusInNotification*>(ui) ||
      dynamic_cast<const QELFeaUIFocusOutNotification*>(ui))
    return;
  // In the user's words: the field's label and what it shows now ("Pressure = 0.25 MPa", a
  // choice as "Displacement: Time table"); the kind of change when no field tells more.
  ZORVidWidget* widget = ui->GetOriginatedWidget();
  const QString label = widget ? FieldLabel(widget) : QString();
  const QString value = widget ? ShownValue(widget) : QString();
  // Both parts are needed for the full form. With a label alone the kind of change stands before
  // it, as in "Value changed: Pressure"; without a label a value would have no subject, so the
  // kind is shown alone.
  if (!label.isEmpty() && !value.isEmpty()) {
    const bool choice =
        dynamic_cast<ZORVidCtlComboBox*>(widget) || dynamic_cast<ZORVidCtlPushButton*>(widget);
    SetStatus(label + (choice ? ": " : " = ") + value);
  } else if (!label.isEmpty()) {
    SetStatus(KindText(*ui) + ": " + label);
  } else {
    SetStatus(KindText(*ui));
  }
}

void QELFeaStudioWindow::SetStatus(const QString& iText) {
  // Any new text replaces a refusal message, so the flag falls with it, and ShowPanel will not
  // wipe a message that has nothing to do with a refused field.
  _refusalShown = false;
  _status->setText(iText);
}

QString QELFeaStudioWindow::GetStatusText() const {
  return _status->text();
}

void QELFeaStudioWindow::ShowError(const QString& iTitle, const QString& iText,
                                   const QString& iFile) {
  // The box shows the full text, while the status line keeps a shorter form after the box has
  // closed.
  auto* box = new ZORDlgMsgBox(ZORApplication::GetCurrentLayout(), "StudioError");
  box->SetTitle(ZORUnicodeString(iTitle.toStdString()));
  box->SetIcon(ZORDlgErrorIcon);
  box->SetText(ZORUnicodeString(iText.toStdString()));
  box->SetStandardButtons(ZORDlgOkButton);
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
  // The status line names the file, not where it lies.
  QString text = iText;
  // "models/plate.json: ..." becomes "plate.json: ...". The replacement works only when the text
  // holds the path exactly as passed in iFile.
  if (!iFile.isEmpty()) text.replace(iFile, QFileInfo(iFile).fileName());
  SetStatus(iTitle + ": " + text);
}
