// Edit frame of a basic component that holds a table: one table view with an index column and
// one data column per visible attribute, each bound to a column of the component's table
// (ZORISimBCTable). The view's rows are QELFeaBCTableModelRow objects that read and write the
// table directly; the view always shows at least a minimum number of rows ("DefaultNumRows" of
// the frame's resource file, 10 by default) so that a short table can be filled in place.
//
// Its context menu adds, deletes and clears rows, imports and exports files and opens an XY
// plot; an edited cell is written back to the table; every change sends the frame's
// value-changed notification to its parent command, and selections send the row-selected
// notification once it has been requested.
//
// Handlers bound to the view get the clicked or edited row in their arguments
// (ZORFmtAdvEventArgs::GetItem(), a QELFeaBCTableModelRow whose GetIndex() is the table row),
// the view column name ("Index", "Column<i>" for visible position i; GetVsbColMap() maps i to
// the table column), and read the selection with GetTableWidget()->GetSelection().
#pragma once

#include <memory>
#include <vector>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORFmt.h"
#include "ZORPlt.h"

class QELFeaBCTableModelRow;
class QELFeaTableLocks;
struct QELFeaBlockColumn;
enum class QELFeaTableMenuEntry;
template <class Handler>
struct QELFeaTableMenuBinding;

class QELFeaBCTableFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBCTableFrame)
 public:
  // iBuildMenu enables the editing entries of the context menu; iUseDefaultNames names the
  // view and its configuration "QELFeaBCTableFrame" (otherwise the view is "<frame>TableView"
  // and the configuration is the resource file). Builds no widgets.
  QELFeaBCTableFrame(const ZORISamBasicComponent_var& iBasicComponent, ZORCommand* iParentCommand,
                     const ZORString& iFrameName, unsigned char iBuildMenu,
                     unsigned char iUseDefaultNames);
  ~QELFeaBCTableFrame() override;

  //@{
  // Flags, taking effect at the next build of the view or the next context menu: the last
  // column stretches, the menu offers the export to a file, the menu offers the XY plot (of
  // the columns at iAbs and iOrd, 1-based), rows may be added and deleted.
  void SetAutoStretchLastColumnFlag(unsigned char iFlag) { _autoStretchLastColumn = iFlag; }
  void SetExportOptionFlag(unsigned char iFlag) { _exportOption = iFlag; }
  void SetXYPlotFlag(unsigned char iFlag) { _xyPlotFlag = iFlag; }
  void SetXYPlotAbsOrdColIndex(int iAbs, int iOrd);
  void SetNonFixedNumberOfRowsFlag(unsigned char iFlag) { _fixedNumberOfRows = !iFlag; }
  //@}
  // Minimum view size; a value of 0 or less gives the default (300 by 200).
  void SetMinimumSize(float iWidth, float iHeight);

  //@{
  // The edited table and its view (null before BuildWidgets).
  ZORISimBCTable* GetBCTable() const { return _spBCTable.get(); }
  ZORFmtVidCtlTableView* GetTableWidget() const { return _pTableView; }
  //@}
  // Visible data-column position (1-based) to table column number (1-based).
  const QELFeaMapOfIntToInt& GetVsbColMap() const { return _vsbColMap; }

  [[nodiscard]] HRESULT BuildWidgets() override;
  // "_All" in the list, or the one entry "UndoOrRedo": the model is completed to its minimum
  // rows and every view re-reads its cells.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  [[nodiscard]] HRESULT IsResizable(unsigned char& oWidth, unsigned char& oHeight) override;
  // Builds the table view over the model, with its configuration and context menu.
  [[nodiscard]] virtual HRESULT BuildTableWidget();

  // Edits the table of another component: column information, model and view are rebuilt.
  [[nodiscard]] HRESULT UpdateBasicComponent(const ZORISamBasicComponent_var& iBasicComponent);

  //@{
  // Validity of a whole row (1-based model position).
  [[nodiscard]] HRESULT GetRowValidity(int iRowIndex, ZORFmtListCellValidity& oValidity);
  [[nodiscard]] HRESULT SetRowValidity(int iRowIndex, ZORFmtListCellValidity iValidity);
  //@}

  // Created on first request, owned by the frame; until then selections send nothing.
  ZORNotification* GetTableRowSelectedNotification();

  // Pastes a block of cells (tab-separated text as spreadsheet programs put on the clipboard:
  // quoted cells, a decimal comma, a line end after the last row) with its first cell at table
  // row iRow and data column iColumn (visible position), both 1-based. An optional first line
  // of titles converts its columns from the units it names ("Time (min)"); other columns are
  // read in the units they show. Rows are added as needed, up to the rows shown when their
  // number is fixed. One step of the edit history and one value-changed notification. E_FAIL,
  // with oMessage naming the cell that refuses the block ("row 3, column 2: \"abc\" is not a
  // number"), for a block wider than the columns from iColumn on, longer than the rows
  // allowed, or holding a text, a unit of another quantity or a read-only column: then
  // nothing changes. S_FALSE, nothing changed and no notification, when the person cancelled
  // the paste's progress.
  HRESULT PasteBlock(int iRow, int iColumn, const ZORUnicodeString& iText,
                     ZORUnicodeString& oMessage);
  // Copies table rows iRows (1-based, written in ascending order) of the data columns
  // iFirstColumn .. iFirstColumn + iColumnCount - 1 (to the last when iColumnCount <= 0) as
  // such a block: a title line ("Time (s)\tPressure (MPa)"), then each value in the unit its
  // column shows, as the shortest text that pastes back to the same value.
  HRESULT CopyBlock(const ZORRawCollint& iRows, int iFirstColumn, int iColumnCount,
                    ZORUnicodeString& oText);

 protected:
  // The table's column attribute names.
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const override;
  // Locks or unlocks the named columns: the view is disabled while every column of the table
  // is locked; otherwise the cells of locked columns refuse edits, and the menu offers no
  // entry that rewrites whole rows. Kept across rebuilds of the view.
  [[nodiscard]] HRESULT SetReadOnlyStateOnAttributes(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames) override;

  // Builds the list model, one row per table row (and the column information first when
  // iRebuildColumnInfo is TRUE).
  [[nodiscard]] virtual HRESULT BuildTableModel(unsigned char iRebuildColumnInfo);
  // Reads the visible columns: titles, magnitudes, units and their table column numbers.
  [[nodiscard]] virtual HRESULT BuildTableColumnInfo();
  // A new row numbered iRowNumber with one cell per visible column (one reference, the
  // caller's; a material row of 135 cells for more than 35 columns); null on failure.
  virtual QELFeaBCTableModelRow* CreateTableModelRow(int iRowNumber);
  // The rows the model shows at least, empty ones included.
  virtual int GetMinNumberOfRows();
  // The length of the longest table column.
  int GetMaxNumberOfRows();
  // Appends rows up to max(stored rows, minimum rows); never removes any.
  [[nodiscard]] HRESULT CompleteTableModelRows();
  // Moves the row numbers of model positions iStart..iEnd (1-based; -1: the last) by iShift.
  [[nodiscard]] HRESULT UpdateTableModelRowIds(int iStartRowIndex, int iEndRowIndex, int iShift);
  // The title of column iAttrName: the entity's resource text "<column>.Title", else the name.
  ZORUnicodeString GetColumnTitle(const ZORString& iAttrName,
                                  const ZORListValZORString& iColumnAttrNames,
                                  const ZORISpecObject_var& iEntity);
  // Severity 1 information, 2 warning, anything else error: a modal message box.
  [[nodiscard]] HRESULT DisplayErrorMessage(const ZORUnicodeString& iText, int iSeverity);
  // Called after an edited value was stored (row, visible position, table column, empty text,
  // the stored text); does nothing here.
  [[nodiscard]] virtual HRESULT CustomValueChangedAction(int iRowIndex, int iVisibleColIndex,
                                                         int iTableColIndex,
                                                         const ZORUnicodeString& iOldValue,
                                                         const ZORUnicodeString& iNewValue);
  // Asks for a file and imports it (the "ImportFile" entry); nothing changes when the dialog
  // is cancelled.
  [[nodiscard]] virtual HRESULT ImportFile();
  // Reads the file at iPath into the table (.csv, .txt, .xlsx, .xls), reporting the
  // importer's messages; after a failure the table is as it was.
  [[nodiscard]] virtual HRESULT ReadTableFromFile(const ZORUnicodeString& iPath);
  // Asks for a file and writes the table to it (the "ExportToFile" entry): S_OK when written,
  // S_FALSE when the dialog was cancelled, E_FAIL after an error box.
  [[nodiscard]] HRESULT ExportToFile();

 private:
  QELFeaBCTableModelRow* GetTableModelRowQ(int iRowIndex);
  // Refuses, with a message, visible columns more than a row holds; the view shown before
  // goes, as its rows no longer match the columns.
  [[nodiscard]] HRESULT CheckRowCapacity();
  // Pushes the locked columns into the view.
  void ApplyLocks();
  bool HasLockedColumn() const;
  void AddMenuEntry(QELFeaTableMenuEntry iEntry);
  static const QELFeaTableMenuBinding<ZORFmtVidCtlTableView::AdvHandler<QELFeaBCTableFrame>>
      kMenuHandlers[];
  // The view's selection, once the table, model and view are there.
  [[nodiscard]] HRESULT GetEditedSelection(ZORFmtAdvEventArgs* ipArgs,
                                           ZORListValZORBaseUnknown_var& oSelection);
  [[nodiscard]] HRESULT SendValueChanged();
  // The data columns as paste and copy see them.
  void GetBlockColumns(std::vector<QELFeaBlockColumn>& oColumns) const;

  // View handlers.
  bool OnPasteBlock(int iRow, int iViewColumn, const ZORUnicodeString& iText,
                    ZORUnicodeString& oReason);
  bool OnCopyBlock(const ZORRawCollint& iRows, int iFirstViewColumn, int iViewColumnCount,
                   ZORUnicodeString& oText);
  void OnContextMenu(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnItemEvent(ZORBaseUnknown* ipSender, ZORFmtCompoundEventArgs* ipCompArgs);
  void OnSelection(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  // Menu entries.
  void OnAddRow(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnDeleteRow(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnClearRow(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnXYPlot(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnImportFile(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnExportToFile(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnInsertRowAbove(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnInsertRowBelow(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnSortAscending(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnSortDescending(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  // Keys and the header menu of the view.
  void OnKey(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void OnHeaderMenu(ZORBaseUnknown* ipSender, ZORFmtAdvEventArgs* ipArgs);
  void InsertClickedRow(ZORFmtAdvEventArgs* ipArgs, bool iAbove);
  // An empty row above or below row iRowIndex, in the table and the model; S_FALSE when the
  // rows are fixed or a column is read-only.
  HRESULT InsertEmptyRow(int iRowIndex, bool iAbove);
  HRESULT SortRows(const ZORString& iViewColumn, bool iAscending);
  int TableColumnOf(const ZORString& iViewColumn) const;
  // The mark of a cell of the abscissa column (0-based row, view column).
  ZORFmtListCellValidity AbscissaValidity(int iRow, int iColumn) const;

  ZORISimBCTable_var _spBCTable;
  ZORFmtVidListModel* _pTableModel = nullptr;
  ZORFmtVidCtlTableView* _pTableView = nullptr;
  ZORVidLayGrid* _pTableViewParent = nullptr;
  ZORVidLayGridConstraints* _pTableViewConstraints = nullptr;
  unsigned char _useDefaultNames;
  unsigned char _buildMenu;
  unsigned char _fixedNumberOfRows = FALSE;
  int _minNumberOfRows = -1;
  unsigned char _autoStretchLastColumn = TRUE;
  int _numVsbDataCols = -1;
  QELFeaMapOfIntToInt _vsbColMap{QELFeaMapDefault::kBucketCount, QELFeaMapDefault::kLoadFactor};
  float _minimumWidth = 300.0f;
  float _minimumHeight = 200.0f;
  unsigned char _xyPlotFlag = FALSE;
  // The plot window last opened from this frame.
  ZORIPltVidPlot_var _spPlotViewer;
  int _xyPlotAbsColIndex = 1;
  int _xyPlotOrdColIndex = 2;
  unsigned char _exportOption = FALSE;
  QELFeaUITableRowSelectedNotification* _pTableRowSelectedNotification = nullptr;
  unsigned char _inItemEvent = FALSE;
  std::unique_ptr<QELFeaTableLocks> _pLocks;
};
