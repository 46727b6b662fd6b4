// The studio's main window over the same widget tree and user actions as qelfea.
//
// The model tree, the panel of the chosen feature, the 3D view, the File menu and the status
// line.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

#include "ZORFeature.h"

class QLabel;
class QMenu;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class ZORApplication;
class ZORCommand;
class ZORModel;
class ZORVidLayGrid;
class ZORVidQtBackend;
class ZORVidQtDialogs;
class ZORVidQtViewerWidget;

class QELFeaStudioWindow : public QMainWindow {
 public:
  // Recent files are kept in iSettingsFile (an INI file), or in the user's settings when empty.
  explicit QELFeaStudioWindow(const QString& iSettingsFile = QString(), QWidget* iParent = nullptr);
  ~QELFeaStudioWindow() override;

  // Loads a model file and shows its tree. A file that cannot be read is reported in a message
  // box and the model shown stays as it was; false then.
  bool OpenModel(const QString& iPath);
  // Saves to the model's file, or to iPath (which then becomes the model's file). The text is
  // written to a temporary file that replaces the target only once complete, so a failed save
  // leaves the file that was there untouched; it is reported in a message box and answers false.
  bool SaveModel();
  bool SaveModelAs(const QString& iPath);
  // The File menu's dialogs: choose a file, then open or save it.
  void AskOpen();
  void AskSaveAs();

  // Chooses the feature at the model path iPath in the tree and shows its panel; false when
  // there is no such feature.
  bool SelectFeature(const QString& iPath);

  ZORModel* GetModel() const { return _model.get(); }
  const QString& GetModelPath() const { return _path; }
  QStringList GetRecentFiles() const;
  QTreeWidget* GetTree() const { return _tree; }
  // The frame of the panel shown, or null, and its Qt peer.
  ZORVidLayGrid* GetPanelFrame() const;
  QWidget* GetPanelWidget() const;
  ZORVidQtBackend& GetBackend() const { return *_backend; }
  ZORVidQtViewerWidget* GetView() const { return _view; }
  QString GetStatusText() const;
  // The Units menu: iName a unit system ("SI", "mm-N-MPa", "US"), or empty for the one the
  // model file names; remembered in the settings. The status line shows the system in use.
  void ChooseUnits(const QString& iName);
  QString GetUnitsText() const;

 private:
  void BuildMenus();
  void BuildTree();
  void BuildScene();
  void ShowPanel(QTreeWidgetItem* iItem);
  void ClosePanel();
  bool BuildFrame(const QString& iPath, QString& oError);
  bool BuildEntityFrame(const ZORISpecObject_var& iFeature);
  void OnNotification(ZORCommand* iSender, const class ZORNotification* iNotification);
  void RememberRecent(const QString& iPath);
  void FillRecentMenu();
  void ShowError(const QString& iTitle, const QString& iText);
  void SetStatus(const QString& iText);
  void BuildUnitsMenu();
  void ShowUnits();

  std::unique_ptr<ZORApplication, void (*)(ZORApplication*)> _application;
  std::unique_ptr<ZORVidQtBackend> _backend;
  std::unique_ptr<ZORVidQtDialogs> _dialogs;
  std::unique_ptr<ZORModel> _model;
  QString _path;
  QString _settingsFile;
  ZORCommand* _top = nullptr;
  ZORCommand* _editCommand = nullptr;
  ZORVidLayGrid* _frame = nullptr;
  QTreeWidget* _tree = nullptr;
  QScrollArea* _panelArea = nullptr;
  ZORVidQtViewerWidget* _view = nullptr;
  QLabel* _status = nullptr;
  QMenu* _recentMenu = nullptr;
  QMenu* _unitsMenu = nullptr;
  QLabel* _unitsStatus = nullptr;
};
