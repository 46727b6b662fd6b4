// The studio's main window over the same widget tree and user actions as qelfea.
//
// The model tree, the panel of the chosen feature, the 3D view, the File menu and the status
// line.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "ZORFeature.h"

class QAction;
class QELFeaPanelRefresher;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSettings;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class ZORApplication;
class ZORCommand;
class ZORModel;
class ZORVidLayGrid;
class ZORVidQtBackend;
class ZORVidQtDialogs;
class ZORVidQtTableImport;
class ZORVidQtViewerWidget;

class QELFeaStudioWindow : public QMainWindow {
 public:
  // Recent files, the window's size and layout and the last model are kept in iSettingsFile
  // (an INI file), or in the user's settings when empty. The window opens as it was left, or
  // at a size that fits the screen, and always within the screen.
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
  // The File menu's dialogs: choose a file, then open or save it. A name chosen to save under
  // without an extension gets ".json".
  void AskOpen();
  void AskSaveAs();
  // The model open when the window was last closed, when that file is still there; else empty.
  QString GetLastModel() const;
  // Keeps the window's size, splitter positions and model in the settings (done when the
  // window goes).
  void SaveWindowState() const;
  // The menu bar's menu with that object name ("FileMenu", "EditMenu", "ViewMenu", "HelpMenu").
  QMenu* GetMenu(const QString& iName) const;
  // The texts of the Help menu's windows.
  static QString GetShortcutsText();
  static QString GetAboutText();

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
  // The import preview and the progress bar of long work.
  ZORVidQtTableImport& GetTableImport() const { return *_tableImport; }
  ZORVidQtViewerWidget* GetView() const { return _view; }
  // The search box over the panel.
  QLineEdit* GetSearchBox() const { return _search; }
  QString GetStatusText() const;
  // The Units menu: iName a unit system ("SI", "mm-N-MPa", "US"), or empty for the one the
  // model file names; remembered in the settings. The status line shows the system in use.
  void ChooseUnits(const QString& iName);
  QString GetUnitsText() const;

  // Edit history (QELFeaStudioEditing.cpp). Undo and redo take back or replay the model's
  // latest step and refresh the panel shown; false when there is none.
  bool UndoStep();
  bool RedoStep();
  QAction* GetUndoAction() const { return _undoAction; }
  QAction* GetRedoAction() const { return _redoAction; }
  // Whether the model differs from its file (the title then starts with "*").
  bool IsModified() const;
  // With unsaved changes, asks Save / Discard / Cancel: true to go on (saved, or discarded),
  // false to keep everything (cancelled, or the save failed).
  bool ConfirmUnsavedChanges();
  // Crash recovery: while the model differs from its file it is written every interval (30 s)
  // and after each import to a hidden file beside it, removed by a save or a discard.
  QString GetRecoveryPath() const;
  void SetRecoveryInterval(int iMilliseconds);
  bool WriteRecovery();

 protected:
  void closeEvent(QCloseEvent* iEvent) override;
  void dragEnterEvent(QDragEnterEvent* iEvent) override;
  void dropEvent(QDropEvent* iEvent) override;
  bool eventFilter(QObject* iObject, QEvent* iEvent) override;

 private:
  void BuildEditMenu();
  // Takes back (iUndo) or replays the model's latest step and refreshes the panel.
  bool StepHistory(bool iUndo);
  void WatchHistory();
  void StopWatchingHistory();
  void UpdateEditState();
  void UpdateTitle();
  void RemoveRecovery();
  // Offers the recovery file of iPath when it is newer than the file; true with the restored
  // model in oModel.
  bool OfferRecovery(const QString& iPath, std::unique_ptr<ZORModel>& oModel);
  void MarkSaved();

  std::unique_ptr<QSettings> OpenSettings() const;
  void RestoreWindowState();
  void ShowHelpBox(const QString& iTitle, const QString& iText);
  void AddHelpTexts(const ZORISpecObject_var& iComponent);
  void BuildMenus();
  void BuildTree();
  QString TreeShape() const;
  void RefreshTree();
  void BuildScene();
  void ShowPanel(QTreeWidgetItem* iItem);
  void ShowSelectionInView(QTreeWidgetItem* iItem);
  void OnFaceClicked(int iFaceId);
  void ClosePanel();
  bool BuildFrame(const QString& iPath, QString& oError);
  bool BuildEntityFrame(const ZORISpecObject_var& iFeature);
  void OnNotification(ZORCommand* iSender, const class ZORNotification* iNotification);
  void RememberRecent(const QString& iPath);
  void FillRecentMenu();
  // A message box; the status line tells the same with iFile named by its file name only.
  void ShowError(const QString& iTitle, const QString& iText, const QString& iFile = QString());
  void SetStatus(const QString& iText);
  void FilterPanel();
  void FollowMeasurement();
  void BuildUnitsMenu();
  void ShowUnits();

  std::unique_ptr<ZORApplication, void (*)(ZORApplication*)> _application;
  std::unique_ptr<ZORVidQtBackend> _backend;
  std::unique_ptr<ZORVidQtDialogs> _dialogs;
  std::unique_ptr<ZORVidQtTableImport> _tableImport;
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
  bool _refusalShown = false;  // the status line tells a refusal of the panel shown
  QMenu* _recentMenu = nullptr;
  QAction* _undoAction = nullptr;
  QAction* _redoAction = nullptr;
  class QTimer* _recoveryTimer = nullptr;
  int _historyCookie = 0;
  unsigned long long _savedState = 0;                // the history's state the file holds
  bool _fileDiffers = false;                         // restored from a recovery file: not the file
  unsigned long long _recoveredState = ~0ull;        // the state the recovery file holds
  std::unique_ptr<QELFeaPanelRefresher> _refresher;  // of the panel shown
  void RefreshPanel(const std::vector<ZOREditChange>& iChanges);
  QLineEdit* _search = nullptr;
  QSplitter* _mainSplitter = nullptr;
  QSplitter* _rightSplitter = nullptr;
  std::map<int, ZORSpecObject*> _faces;  // the plates of the 3D view, by face id
  QString _treeShape;         // what the tree shows (TreeShape), to see when it must follow
  ZORINveParm_var _measured;  // the length a running measurement writes
  double _measuredBefore = 0.0;
  ZORNveScale _measuredScale = ZORNveScaleNormal;
  QMenu* _unitsMenu = nullptr;
  QLabel* _unitsStatus = nullptr;
};
