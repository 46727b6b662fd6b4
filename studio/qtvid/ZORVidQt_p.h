// Private parts of the Qt backend: peer kinds, state translations, table and plot widgets.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>
#include <Qt>
#include <functional>
#include <vector>

#include "ZORPltDraw.h"

#include "ZORFmt.h"
#include "ZORVid.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QKeyEvent;
class QTableView;
class ZORIPltChart;
class ZORPltPlot;
class ZORPltVidPanel;

namespace zorvidqt {

enum class PeerKind {
  Label,
  Button,
  CheckBox,
  Radio,
  Combo,
  Editor,
  Spin,
  Expander,
  Tab,
  Table,
  Group,
  Spacer,
  Container
};

// The Qt widget a headless widget is shown as. A composite widget shown as one line (a
// literal) whose focus proxy is an editor is shown as that editor: one line edit.
PeerKind KindOf(ZORVidWidget* iWidget);
// The editor a composite editor types into, or null for any other widget.
ZORVidCtlEditor* CompositeEditor(ZORVidWidget* iWidget);
// Kinds without a read-only look of their own are disabled while read-only.
bool DisablesWhenReadOnly(PeerKind iKind);
// The widget or a parent widget is read-only.
bool IsReadOnlyInTree(const ZORVidWidget* iWidget);
// iWidget and its parents up to iTop (included) are enabled.
bool IsEnabledUpTo(const ZORVidWidget* iWidget, const ZORVidWidget* iTop);
// A child attached to both sides of a direction fills it; to one side, sits there; to none,
// is centred.
Qt::Alignment AlignmentOf(const ZORVidLayGridConstraints& iCell);
// A grid weight as a Qt stretch factor.
int StretchOf(float iWeight);
void FillCombo(const ZORVidCtlComboBox& iCombo, QComboBox& oCombo);
// A button's title and check state; check boxes and radio buttons are always checkable.
void ShowButton(const ZORVidCtlPushButton& iButton, bool iAlwaysCheckable,
                QAbstractButton& oButton);
// An editor's text (unless Qt shows it already) and read-only state (iReadOnly, or the
// editor's own tree, for the editor inside a composite).
void ShowEditor(const ZORVidCtlEditor& iEditor, bool iReadOnly, QLineEdit& oEdit);
void ShowSpin(const ZORVidCtlSpinBox& iSpin, bool iReadOnly, QDoubleSpinBox& oSpin);
// The widget whose context menu a right click on iWidget opens: iWidget when it has entries,
// else the nearest parent with entries inside the composite widget it belongs to (a literal's
// inner editor opens the literal's menu). Null when none has entries.
ZORVidWidget* MenuOwner(ZORVidWidget* iWidget);

// What the Qt table shows of a headless view with cells: a table view (ZORFmtVidCtlTableView)
// or a list (ZORFmtVidList), which share their cell and user-action vocabulary.
struct CellView {
  static bool IsCellView(const ZORVidWidget* iWidget);
  static int RowCount(const ZORVidWidget* iView);
  static int ColumnCount(const ZORVidWidget* iView);
  // 1-based columns.
  static ZORString ColumnName(const ZORVidWidget* iView, int iColumn);
  static ZORUnicodeString ColumnTitle(const ZORVidWidget* iView, int iColumn);
  static ZORUnicodeString CellText(const ZORVidWidget* iView, int iRow, int iColumn);
  static bool IsEditable(ZORVidWidget* iView, int iRow, int iColumn);
  // The validity mark of a cell (its item's or the one its view's owner works out), or of its
  // row.
  static ZORFmtListCellValidity Validity(const ZORVidWidget* iView, int iRow, int iColumn);
  static void SetScreen(ZORVidWidget* iView, int iFirstRow, int iRowCount);
  static int FirstScreenRow(const ZORVidWidget* iView);
  static int ScreenRowCount(const ZORVidWidget* iView);
  // 0-based rows of the selected elements, in selection order.
  static std::vector<int> SelectedRows(const ZORVidWidget* iView);
  static bool MultipleSelection(const ZORVidWidget* iView);
  // The refused text kept in that cell, or null.
  static const ZORFmtVidCtlTableView::RefusedCell* Refused(const ZORVidWidget* iView, int iRow,
                                                           int iColumn);
};

// The rows and columns of a headless cell view as a Qt model. Cells are read through the view,
// which keeps the texts of its screen; typed cells go to ZORVidUser::TypeCell.
class TableModel : public QAbstractTableModel {
 public:
  // Runs a user action on the view (the backend's Act).
  using Act = std::function<void(const std::function<bool(ZORVidWidget*)>&)>;
  TableModel(ZORVidWidget* iView, Act iAct, QObject* iParent);

  int rowCount(const QModelIndex& iParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& iParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& iIndex, int iRole) const override;
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override;
  Qt::ItemFlags flags(const QModelIndex& iIndex) const override;
  bool setData(const QModelIndex& iIndex, const QVariant& iValue, int iRole) override;

  // Rows came or went, or columns changed: the Qt view reads everything again.
  void Reset();
  // Items changed: the Qt view repaints its cells.
  void CellsChanged();
  ZORVidWidget* GetView() const;
  // Runs a user action on the view, as the backend does for typed cells.
  void RunAction(const std::function<bool(ZORVidWidget*)>& iAction) { _act(iAction); }

 private:
  ZORBaseUnknown_WR _view;
  Act _act;
};

// The headless screen follows the rows the Qt view shows, so only those are read.
void FollowScreen(QTableView& iTable, ZORVidWidget& ioView);
// Columns at least as wide as their titles (measured from the titles, not from the rows, so
// that no row off screen is read).
void FitColumnsToTitles(QTableView& ioTable);
// The headless selection shown in the Qt view.
void ShowSelection(const ZORVidWidget& iView, QTableView& oTable);
// Rows one text line high; an index column shown as the row header, which stays in view.
void LayOutTable(QTableView& ioTable);
// A file dropped on the table goes to iImport (after the drop has ended).
void AcceptFileDrops(QTableView& ioTable, std::function<void(const QString&)> iImport);
// Runs the view's import entry with iPath as the file chosen; false when it offers none.
bool ImportDroppedFile(ZORVidWidget* iView, const QString& iPath);
// The rows selected in the Qt view, the current row last.
ZORRawCollint SelectedRows(const QTableView& iTable);
// Ctrl+V pastes the clipboard's text with its first cell at the current cell, and Ctrl+C copies
// the selected rows (the current row when none is selected) with a title line, through the
// view's clipboard handlers (ZORFmtViewClipboard). A refused paste goes to iRefused with its
// reason.
void HandleClipboardKeys(QTableView& ioTable, TableModel& iModel,
                         std::function<void(ZORVidWidget*, const QString&)> iRefused);
// The key of the headless keyboard a Qt key press stands for (Enter with Ctrl, Ctrl+Shift;
// Tab, Backtab, the arrows with or without Shift, Delete); false for the others, which Qt keeps
// (typing and F2 open its editor, whose text goes to ZORVidUser::TypeCell).
bool KeyOf(const QKeyEvent& iEvent, ZORVidKey& oKey);
// Qt's current cell (and, with several rows selected, the far one in its column) made the
// headless current cell, unless they are the same already.
void TakeCurrent(const QTableView& iTable, ZORVidWidget& ioView);
// The headless current cell shown as Qt's current cell.
void ShowCurrent(const ZORVidWidget& iView, QTableView& oTable);

// A plot painted with QPainter from the same layout the SVG and PNG pictures use, laid out at
// the widget's size; tooltips over markers come from the curve data's texts for that point
// (asked by the point's index, else by its values). The wheel zooms around the cursor, a drag
// pans, a drag with Shift (or the right button) zooms to its box, a double click or Home shows
// the whole data again; the values of the point nearest to the cursor go to the readout.
class PlotCanvas : public QWidget {
 public:
  PlotCanvas(ZORPltPlot* iPlot, QWidget* iParent);
  ZORPltPlot* GetPlot() const;
  ZORPltLayout Layout() const;
  // The curve data's texts for the marker under iAt (pixels), empty when none is there.
  QString ToolTipAt(const QPointF& iAt) const;
  // The values of the point drawn nearest to iAt: "Temperature (K) = 373, ...", or empty.
  QString ReadoutAt(const QPointF& iAt) const;
  // The view of the chart under iAt zoomed by iFactor around it (below 1 zooms in), moved by
  // (iDx, iDy) pixels, boxed; every chart shown whole again; log axes on or off.
  void ZoomAt(const QPointF& iAt, double iFactor);
  void Pan(const QPointF& iAt, double iDx, double iDy);
  void ZoomToBox(const QRectF& iBox);
  void ShowAll();
  void SetLogAxes(bool iAbscissa, bool iOrdinate);
  // Called with the readout's text whenever it changes.
  void SetReadoutListener(std::function<void(const QString&)> iListener) {
    _readout = std::move(iListener);
  }

 protected:
  void paintEvent(QPaintEvent* iEvent) override;
  bool event(QEvent* iEvent) override;
  void wheelEvent(QWheelEvent* iEvent) override;
  void mousePressEvent(QMouseEvent* iEvent) override;
  void mouseMoveEvent(QMouseEvent* iEvent) override;
  void mouseReleaseEvent(QMouseEvent* iEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* iEvent) override;
  void keyPressEvent(QKeyEvent* iEvent) override;

 private:
  // The chart whose plotting area holds iAt (null when none), with its layout.
  ZORIPltChart* ChartAt(const QPointF& iAt, ZORPltChartLayout& oLayout) const;
  ZORBaseUnknown_WR _plot;
  enum class Drag { None, Pan, Box } _drag = Drag::None;
  QPointF _pressed, _last;
  QRubberBand* _band = nullptr;
  std::function<void(const QString&)> _readout;
};

// The Qt window of a plot window: a tool bar ("Save picture...", "Save data...", log toggles,
// "Show all") above the canvas and a readout line below it.
class PlotWindow : public QWidget {
 public:
  PlotWindow(ZORPltVidPanel* iPanel, QWidget* iParent);
  PlotCanvas* GetCanvas() const { return _canvas; }
  QAction* GetSaveAction() const { return _save; }
  QAction* GetSaveDataAction() const { return _saveData; }
  QAction* GetLogXAction() const { return _logX; }
  QAction* GetLogYAction() const { return _logY; }
  QAction* GetShowAllAction() const { return _showAll; }
  QLabel* GetReadout() const { return _readout; }
  // The menu of the columns to plot (null when the plot cannot make other curves): its
  // abscissa entries are exclusive, its ordinate entries toggle.
  QMenu* GetColumnsMenu() const { return _columns; }
  // Shows column iAbscissa against iOrdinates; false when the plot refused (the readout says
  // why).
  bool ShowColumns(int iAbscissa, const std::vector<int>& iOrdinates);
  // The curves follow their table: made again when it changed (checked twice a second).
  void FollowTable();
  void SavePicture();
  // The plotted points of every curve as comma-separated text (a header line, then one line
  // per point: curve, abscissa, ordinate, each value in the shortest text that reads back to
  // the plotted number), to a file the user chooses.
  void SaveData();
  // The headless window is going: the Qt window answers it no more.
  void Forget();

 protected:
  void closeEvent(QCloseEvent* iEvent) override;

 private:
  ZORBaseUnknown_WR _panel;
  PlotCanvas* _canvas = nullptr;
  QAction *_save = nullptr, *_saveData = nullptr, *_logX = nullptr, *_logY = nullptr,
          *_showAll = nullptr;
  QLabel* _readout = nullptr;
  QMenu* _columns = nullptr;
  void FillColumnsMenu();
};

}  // namespace zorvidqt
