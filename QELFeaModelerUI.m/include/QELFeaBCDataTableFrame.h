// The older edit frame of a basic component that holds a table: a list widget over a
// tree-list model whose QELFeaBCTableRow rows read and write the component's table directly.
// It rebuilds model and list wholesale after every structural change (add, delete, import,
// undo or redo, a new table). The table provider creates it instead of QELFeaBCTableFrame
// when "QELFEA_OLD_TABLE" is defined.
//
// Its list is "<frame>TableView" (or "QELFeaBCTableFrame" with default names) with the column
// "Index" and one column per visible attribute named by its position ("1", "2", ...). The
// context menu adds, deletes and clears rows, imports a file and opens an XY plot; there is no
// export. Every change sends the frame's value-changed notification to its parent command.
#pragma once

#include <memory>
#include <vector>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORFmt.h"
#include "ZORPlt.h"

class QELFeaTableLocks;
struct QELFeaBlockColumn;
enum class QELFeaTableMenuEntry;
template <class Handler>
struct QELFeaTableMenuBinding;

class QELFeaBCDataTableFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBCDataTableFrame)
 public:
  // iEditable: cells can be typed into and the menu offers the editing entries;
  // iUseDefaultNames: list and configuration are named "QELFeaBCTableFrame". Builds nothing.
  QELFeaBCDataTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                         ZORCommand* iParentCommand, const ZORString& iFrameName,
                         unsigned char iEditable, unsigned char iUseDefaultNames);
  ~QELFeaBCDataTableFrame() override;

  //@{
  // Flags, compared with exactly 1 (or 0) where the menu tests them: the editing entries of
  // the menu, rows may be added and deleted, the XY plot (of the columns at iAbs and iOrd).
  void SetBuildMenuFlag(unsigned char iFlag) { m_buildMenu = iFlag; }
  void SetNonFixedNumberOfRowsFlag(unsigned char iFlag) { m_nonFixedNumberOfRows = iFlag; }
  void SetXYPlotFlag(unsigned char iFlag) { m_xyPlotFlag = iFlag; }
  void SetXYPlotAbsOrdColIndex(int iAbs, int iOrd);
  //@}

  [[nodiscard]] HRESULT BuildWidgets() override;
  // The one entry "UndoOrRedo", or "_All" in the list: the view is rebuilt; anything else
  // changes nothing.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  [[nodiscard]] HRESULT IsResizable(unsigned char& oWidth, unsigned char& oHeight) override;
  // A new model and list placed with iConstraints; a list shown before is handed to delayed
  // destruction.
  [[nodiscard]] HRESULT BuildTableView(ZORVidLayGridConstraints& iConstraints);
  // Edits another table: the view is rebuilt over it.
  [[nodiscard]] HRESULT UpdateTable(const ZORISimBCTable_var& iTable);
  // Created on first request, owned by the frame; until then selections send nothing.
  ZORNotification* GetTableRowSelectedNotification();

  //@{
  // The edited table and its list (null before BuildWidgets).
  ZORISimBCTable* GetBCTable() const { return m_spBCTable.get(); }
  ZORFmtVidList* GetTableList() const { return m_TableList; }
  //@}

  // Pastes a block of cells (tab-separated text as spreadsheet programs put on the clipboard)
  // with its first cell at table row iRow and data column iColumn, both 1-based, as
  // QELFeaBCTableFrame::PasteBlock does: titles with units convert, rows are added up to the
  // rows shown when their number is fixed, one step of the edit history and one value-changed
  // notification; E_FAIL with oMessage naming the refusing cell, nothing changed. A frame
  // that is not editable refuses every block.
  HRESULT PasteBlock(int iRow, int iColumn, const ZORUnicodeString& iText,
                     ZORUnicodeString& oMessage);
  // Copies table rows iRows of the data columns iFirstColumn .. iFirstColumn + iColumnCount - 1
  // (to the last when iColumnCount <= 0) with a title line, as QELFeaBCTableFrame::CopyBlock.
  HRESULT CopyBlock(const ZORRawCollint& iRows, int iFirstColumn, int iColumnCount,
                    ZORUnicodeString& oText);

 protected:
  // The table's column attribute names.
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const override;
  // Locks or unlocks the named columns: the list is disabled while every column of the table
  // is locked; otherwise the cells of locked columns refuse edits, and the menu offers no
  // entry that rewrites whole rows. Kept across rebuilds of the list.
  [[nodiscard]] HRESULT SetReadOnlyStateOnAttributes(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames) override;
  // How many table columns an import may write (columns 1 .. oNbColumns); preset by the caller
  // to the number of visible columns and left so here.
  [[nodiscard]] virtual HRESULT GetNumberOfColumns(int& oNbColumns);
  // The constraints the list is placed with.
  ZORVidLayGridConstraints& GetViewConstraints() { return m_layoutForView; }

 private:
  [[nodiscard]] HRESULT BuildTableModel(ZORIFmtTreeListModel*& opiModel);
  [[nodiscard]] HRESULT BuildColumns(const ZORListValZORString& iVisible);
  void AddMenuEntry(QELFeaTableMenuEntry iEntry);
  static const QELFeaTableMenuBinding<ZORFmtVidList::MenuAction<QELFeaBCDataTableFrame>>
      kMenuHandlers[];
  int BuildMenu(ZORCommand* ipList, ZORNotification* ipNotif);
  void AddRow(const ZORString& iName, void* iData, ZORNotification* ipNotif, void* iClientData,
              int iPosition);
  void DeleteRow(const ZORString& iName, void* iData, ZORNotification* ipNotif, void* iClientData,
                 int iPosition);
  void ClearRow(const ZORString& iName, void* iData, ZORNotification* ipNotif, void* iClientData,
                int iPosition);
  void ImportFile(const ZORString& iName, void* iData, ZORNotification* ipNotif, void* iClientData,
                  int iPosition);
  void OnXYPlotCB(const ZORString& iName, void* iData, ZORNotification* ipNotif, void* iClientData,
                  int iPosition);
  void InsertRowAbove(const ZORString& iName, void* iData, ZORNotification* ipNotif,
                      void* iClientData, int iPosition);
  void InsertRowBelow(const ZORString& iName, void* iData, ZORNotification* ipNotif,
                      void* iClientData, int iPosition);
  void SortAscending(const ZORString& iName, void* iData, ZORNotification* ipNotif,
                     void* iClientData, int iPosition);
  void SortDescending(const ZORString& iName, void* iData, ZORNotification* ipNotif,
                      void* iClientData, int iPosition);
  // Keys and the header menu of the list.
  int OnKey(ZORCommand* ipList, ZORNotification* ipNotif);
  int OnHeaderMenu(ZORCommand* ipList, ZORNotification* ipNotif);
  // An empty row above or below the notification's row; S_FALSE when rows may not change.
  [[nodiscard]] HRESULT InsertEmptyRow(ZORNotification* ipNotif, bool iAbove);
  [[nodiscard]] HRESULT SortRows(ZORNotification* ipNotif, bool iAscending);
  bool RowsMayChange() const;
  int TableColumnOf(const ZORString& iListColumn) const;
  // The mark of a cell of the abscissa column (0-based row, list column).
  ZORFmtListCellValidity AbscissaValidity(int iRow, int iColumn) const;
  [[nodiscard]] HRESULT readTableFromFile(const ZORUnicodeString& iPath);
  int OnCellEdited(ZORCommand* ipList, ZORNotification* ipNotif);
  int OnHighlight(ZORCommand* ipList, ZORNotification* ipNotif);
  int OnSelection(ZORCommand* ipList, ZORNotification* ipNotif);
  [[nodiscard]] HRESULT GetContentFromNotif(void* ipNotif, ZORBaseUnknown_var& oBase,
                                            ZORString& oColumn);
  [[nodiscard]] HRESULT DisplayErrorMessage(const ZORUnicodeString& iText);
  int GetMaxNumberOfRows();
  // The minimum number of rows: "DefaultNumRows" read each time, 10 when absent or below 1.
  int GetDefaultNumberOfRows() const;
  [[nodiscard]] HRESULT SendValueChanged();
  // The data columns as paste and copy see them.
  void GetBlockColumns(std::vector<QELFeaBlockColumn>& oColumns) const;
  bool OnPasteBlock(int iRow, int iViewColumn, const ZORUnicodeString& iText,
                    ZORUnicodeString& oReason);
  bool OnCopyBlock(const ZORRawCollint& iRows, int iFirstViewColumn, int iViewColumnCount,
                   ZORUnicodeString& oText);
  // Pushes the locked columns into the list and its rows.
  void ApplyLocks();
  bool HasLockedColumn() const;

  ZORVidLayGridConstraints m_layoutForView{0, 0, 1, 1, TRUE, TRUE, TRUE, TRUE};
  ZORVidLayGrid* m_pGrid = nullptr;
  ZORIFmtTreeListModel* m_TableModel = nullptr;
  ZORFmtVidList* m_TableList = nullptr;
  ZORISimBCTable_var m_spBCTable;
  unsigned char m_editable;
  int m_nbCols = 0;
  QELFeaMapOfIntToInt m_vsbColMap{QELFeaMapDefault::kBucketCount, QELFeaMapDefault::kLoadFactor};
  unsigned char m_useDefaultNames;
  unsigned char m_buildMenu = TRUE;
  unsigned char m_nonFixedNumberOfRows = TRUE;
  unsigned char m_xyPlotFlag = FALSE;
  ZORIPltVidPlot_var m_spPlotViewer;
  int m_xyPlotAbsColIndex = 1;
  int m_xyPlotOrdColIndex = 2;
  QELFeaUITableRowSelectedNotification* m_pTableRowSelectedNotification = nullptr;
  std::unique_ptr<QELFeaTableLocks> m_pLocks;
  // Entry t - 1: table column t is read-only; shared with the rows.
  std::shared_ptr<std::vector<bool>> m_lockedColumns = std::make_shared<std::vector<bool>>();
};
