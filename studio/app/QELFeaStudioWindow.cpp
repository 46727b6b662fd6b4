// The studio's main window: model tree, panels, 3D view, File menu and status line.
#include "QELFeaStudioWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QELFeaBCTableFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORVidQt.h"

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kMaxRecent = 8;
constexpr const char* kRecentKey = "recentFiles";

QString ToQt(const ZORUnicodeString& iText) {
  return QString::fromStdString(iText.str());
}

void DeleteApplication(ZORApplication* iApplication) {
  if (iApplication) ZORCommandDeletion(iApplication);
  ZOREventLoop::ProcessPendingEvents();
}

// "QELFeaUIValueChangedNotification" -> "Value changed".
QString KindText(const ZORNotification& iNotification) {
  std::string kind = iNotification.IsA();
  const std::string prefix = "QELFeaUI", suffix = "Notification";
  if (kind.rfind(prefix, 0) == 0) kind = kind.substr(prefix.size());
  if (kind.size() > suffix.size() && kind.ends_with(suffix))
    kind.resize(kind.size() - suffix.size());
  QString text;
  for (char c : kind) {
    if (std::isupper(static_cast<unsigned char>(c)) && !text.isEmpty()) text += ' ';
    text += text.isEmpty() ? QChar(c) : QChar(c).toLower();
  }
  return text;
}

// What a widget shows, for the status line.
QString ShownValue(ZORVidWidget* iWidget) {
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

bool IsFace(const ZORSpecObject& iFeature) {
  for (const std::string& type : iFeature.GetExtensionTypes())
    if (type == "Face") return true;
  return false;
}

void CollectFaces(ZORSpecObject* iFeature, std::vector<ZORSpecObject*>& oFaces) {
  if (IsFace(*iFeature)) oFaces.push_back(iFeature);
  for (ZORSpecObject* owned : iFeature->GetOwnedFeatures()) CollectFaces(owned, oFaces);
}

}  // namespace

QELFeaStudioWindow::QELFeaStudioWindow(const QString& iSettingsFile, QWidget* iParent)
    : QMainWindow(iParent),
      _application(new ZORApplication("qelfea-studio"), &DeleteApplication),
      _backend(std::make_unique<ZORVidQtBackend>()),
      _dialogs(std::make_unique<ZORVidQtDialogs>(this)),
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
  _view->SetAfterUserAction([this] { _backend->Flush(); });
  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(_panelArea);
  right->addWidget(_view);
  auto* main = new QSplitter(Qt::Horizontal);
  main->addWidget(_tree);
  main->addWidget(right);
  main->setStretchFactor(1, 1);
  main->setSizes({320, 780});
  right->setSizes({400, 350});
  setCentralWidget(main);
  _status = new QLabel;
  _status->setObjectName("StatusText");
  statusBar()->addWidget(_status, 1);
  BuildMenus();
  resize(1100, 750);
}

QELFeaStudioWindow::~QELFeaStudioWindow() {
  ClosePanel();
  ZORCommandDeletion(_top);
  ZORDialogEngine::Get().Cancel();
  ZOREventLoop::ProcessPendingEvents();
  ZORVidUser::Reset();
}

void QELFeaStudioWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("FileMenu");
  file->addAction("&Open...", QKeySequence::Open, this, [this] { AskOpen(); });
  file->addAction("&Save", QKeySequence::Save, this, [this] { SaveModel(); });
  file->addAction("Save &as...", QKeySequence::SaveAs, this, [this] { AskSaveAs(); });
  _recentMenu = file->addMenu("&Recent files");
  _recentMenu->setObjectName("RecentMenu");
  file->addSeparator();
  file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });
  FillRecentMenu();
  BuildUnitsMenu();
}

// --- model files -------------------------------------------------------------------------
bool QELFeaStudioWindow::OpenModel(const QString& iPath) {
  std::string error;
  std::unique_ptr<ZORModel> model = ZORModel::Load(iPath.toStdString(), error);
  if (!model) {
    ShowError("Cannot open the model", QString::fromStdString(error));
    return false;
  }
  ClosePanel();
  _model = std::move(model);
  _model->ApplyUnitSystem();
  ShowUnits();
  _path = QFileInfo(iPath).absoluteFilePath();
  setWindowTitle(QFileInfo(_path).fileName() + " - qelfea-studio");
  BuildTree();
  BuildScene();
  RememberRecent(_path);
  SetStatus("Opened " + _path);
  return true;
}

bool QELFeaStudioWindow::SaveModel() {
  return !_path.isEmpty() && SaveModelAs(_path);
}

bool QELFeaStudioWindow::SaveModelAs(const QString& iPath) {
  if (!_model) return false;
  std::string text;
  try {
    text = _model->SaveToText();
  } catch (const ZORModelError& e) {
    ShowError("Cannot save the model", iPath + ": " + e.what());
    return false;
  }
  QSaveFile file(iPath);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.commit()) {
    ShowError("Cannot save the model", iPath + ": " + file.errorString());
    return false;
  }
  _path = QFileInfo(iPath).absoluteFilePath();
  setWindowTitle(QFileInfo(_path).fileName() + " - qelfea-studio");
  RememberRecent(_path);
  SetStatus("Saved " + _path);
  return true;
}

void QELFeaStudioWindow::AskOpen() {
  ZORUnicodeString patterns[2] = {"*.json", "*"};
  ZORUnicodeString labels[2] = {"Model files", "All files"};
  auto* dialog = new ZORDlgStdFile(ZORApplication::GetCurrentLayout(), "Open a model",
                                   ZORDlgStdFile::FileOpen);
  dialog->SetFilterStrings(labels, patterns, 2);
  const bool chosen = dialog->ShowModal() == 1;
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
  const QString path = ToQt(dialog->GetSelection());
  ZORCommandDeletion(dialog);
  if (chosen) SaveModelAs(path);
}

QStringList QELFeaStudioWindow::GetRecentFiles() const {
  auto settings = _settingsFile.isEmpty()
                      ? std::make_unique<QSettings>("QELFeaModelerUI", "qelfea-studio")
                      : std::make_unique<QSettings>(_settingsFile, QSettings::IniFormat);
  return settings->value(kRecentKey).toStringList();
}

void QELFeaStudioWindow::RememberRecent(const QString& iPath) {
  QStringList recent = GetRecentFiles();
  recent.removeAll(iPath);
  recent.prepend(iPath);
  while (recent.size() > kMaxRecent) recent.removeLast();
  auto settings = _settingsFile.isEmpty()
                      ? std::make_unique<QSettings>("QELFeaModelerUI", "qelfea-studio")
                      : std::make_unique<QSettings>(_settingsFile, QSettings::IniFormat);
  settings->setValue(kRecentKey, recent);
  FillRecentMenu();
}

void QELFeaStudioWindow::FillRecentMenu() {
  _recentMenu->clear();
  const QStringList recent = GetRecentFiles();
  for (const QString& path : recent)
    _recentMenu->addAction(path, this, [this, path] { OpenModel(path); });
  _recentMenu->setEnabled(!recent.isEmpty());
}

// --- tree and scene ----------------------------------------------------------------------
void QELFeaStudioWindow::BuildTree() {
  _tree->clear();
  std::function<void(ZORSpecObject*, QTreeWidgetItem*)> add = [&](ZORSpecObject* f,
                                                                  QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_tree);
    item->setText(0, ToQt(f->GetName()));
    item->setText(1, QString::fromStdString(f->GetTypeName().str()));
    item->setData(0, kPathRole, QString::fromStdString(_model->GetPath(f).str()));
    for (ZORSpecObject* owned : f->GetOwnedFeatures()) add(owned, item);
  };
  for (const auto& root : _model->GetRootFeatures()) add(root.get(), nullptr);
  _tree->expandAll();
}

// Model files carry no geometry: each face feature is shown as a 100 x 80 mm plate, side by side,
// picked with its feature path.
void QELFeaStudioWindow::BuildScene() {
  ZORVizViewer* viewer = _view->GetViewer();
  viewer->ClearScene();
  while (viewer->GetRepCount() > 0) viewer->RemoveRep(viewer->GetRep(1));
  std::vector<ZORSpecObject*> faces;
  for (const auto& root : _model->GetRootFeatures()) CollectFaces(root.get(), faces);
  for (size_t i = 0; i < faces.size(); ++i) {
    auto path = ZORPathElement_var::Adopt(new ZORPathElement);
    path->AddChildElement(faces[i]);
    const double x = 120.0 * static_cast<double>(i);
    viewer->AddRectangle(x, 0, x + 100, 80, 0, path);
  }
  if (faces.empty()) viewer->AddRectangle(0, 0, 200, 100, 0, nullptr);
  // Each plate is named by a text at its corner.
  auto names = ZOR3DCustomRep_var::Adopt(new ZOR3DCustomRep);
  for (size_t i = 0; i < faces.size(); ++i) {
    const ZORMathPointf corner{static_cast<float>(120.0 * static_cast<double>(i)), 80.0f, 0.0f};
    names->AddGP(new ZOR3DAnnotationTextGP(corner, faces[i]->GetName(), 0));
  }
  viewer->AddRep(names);
  _view->FitScene();
  viewer->Draw();
}

// --- panels ------------------------------------------------------------------------------
bool QELFeaStudioWindow::SelectFeature(const QString& iPath) {
  for (QTreeWidgetItemIterator it(_tree); *it; ++it)
    if ((*it)->data(0, kPathRole).toString() == iPath) {
      _tree->setCurrentItem(*it);
      return true;
    }
  return false;
}

void QELFeaStudioWindow::ShowPanel(QTreeWidgetItem* iItem) {
  ClosePanel();
  if (!iItem || !_model) return;
  QString error;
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
  column->addWidget(_backend->Show(_frame, holder));
  column->addStretch(1);
  _panelArea->setWidget(holder);
}

// A whole feature gets an entity frame under a feature command of the studio.
bool QELFeaStudioWindow::BuildEntityFrame(const ZORISpecObject_var& iFeature) {
  const ZORString name = iFeature->GetName().ConvertToString();
  auto* command = new ZORSimFeatureCmd(name + "Cmd");
  command->SetFeature(iFeature);
  command->SetFather(_top);
  _editCommand = command;
  auto* frame = new QELFeaBasicEntityFrame(iFeature, command, name + "Frame");
  if (ZORString catalog; SUCCEEDED(ZORSpecResourceFile(iFeature, catalog)) && !catalog.IsEmpty())
    frame->SetResourceFile(catalog);
  return SUCCEEDED(frame->BuildWidgets()) && (_frame = frame);
}

// The component's provider builds the panel under an editing command: the provider's own
// command when it offers one, else a feature command of the studio.
bool QELFeaStudioWindow::BuildFrame(const QString& iPath, QString& oError) {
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
  if (FAILED(rc) || !frame) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(rc));
    oError = "No panel could be built for " + iPath + " (" + code + ")";
    ClosePanel();
    return false;
  }
  // Tables of the studio offer their XY plot.
  if (auto* table = dynamic_cast<QELFeaBCTableFrame*>(frame)) table->SetXYPlotFlag(TRUE);
  _frame = frame;
  return true;
}

void QELFeaStudioWindow::ClosePanel() {
  if (QWidget* panel = _panelArea ? _panelArea->takeWidget() : nullptr) panel->deleteLater();
  ZORVidUser::Reset();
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

// --- status ------------------------------------------------------------------------------
void QELFeaStudioWindow::OnNotification(ZORCommand*, const ZORNotification* iNotification) {
  auto* ui = dynamic_cast<const QELFeaUINotification*>(iNotification);
  // Focus moves are not news to the user; edits and reloads are.
  if (!ui || dynamic_cast<const QELFeaUIFocusInNotification*>(ui) ||
      dynamic_cast<const QELFeaUIFocusOutNotification*>(ui))
    return;
  QString text = KindText(*ui);
  if (ZORVidLayCollection* frame = ui->GetOriginatedFrame())
    text += " in " + QString::fromStdString(frame->GetName().str());
  if (ZORVidWidget* widget = ui->GetOriginatedWidget()) {
    text += ": " + QString::fromStdString(widget->GetName().str());
    const QString value = ShownValue(widget);
    if (!value.isEmpty()) text += " = " + value;
  }
  SetStatus(text);
}

void QELFeaStudioWindow::SetStatus(const QString& iText) {
  _status->setText(iText);
}

QString QELFeaStudioWindow::GetStatusText() const {
  return _status->text();
}

void QELFeaStudioWindow::ShowError(const QString& iTitle, const QString& iText) {
  auto* box = new ZORDlgMsgBox(ZORApplication::GetCurrentLayout(), "StudioError");
  box->SetTitle(ZORUnicodeString(iTitle.toStdString()));
  box->SetIcon(ZORDlgErrorIcon);
  box->SetText(ZORUnicodeString(iText.toStdString()));
  box->SetStandardButtons(ZORDlgOkButton);
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
  SetStatus(iTitle + ": " + iText);
}
