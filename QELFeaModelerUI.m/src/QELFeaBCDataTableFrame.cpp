// The older table frame: model and list rebuilt wholesale, the context menu, row editing, the
// XY plot, the import and the selection notification.
#include "QELFeaBCDataTableFrame.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "QELFeaBCTableRow.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaTableBlocks.h"
#include "detail/QELFeaTableEditing.h"
#include "detail/QELFeaTableFrameState.h"
#include "detail/QELFeaTableImport.h"
#include "detail/QELFeaTablePaste.h"
#include "detail/QELFeaTableRows.h"

// Shows a table object as an editable list and turns menu choices, keys, pastes and file imports
// into changes of that table. The edits made by these handlers follow one path: find the rows or
// columns meant, change the table, rebuild model and list through BuildTableView, then send the
// value-changed notification to the parent command. BuildTableModel has to run before columns are
// added or looked up, since it fills m_nbCols and m_vsbColMap, which the editing, import, plot and
// block code share. Shown positions and table columns both count from 1 but differ; m_vsbColMap
// leads from the first to the second.
ZOR_IMPLEMENT_CLASS(QELFeaBCDataTableFrame, QELFeaBaseEditFrame)

namespace {
constexpr int kIndexWidth = 60;
constexpr int kDataWidth = 105;
// Message catalog of the titles; with m_useDefaultNames it also names the list and its settings.
constexpr const char* kCatalog = "QELFeaBCTableFrame";

// Table column iColumn (1-based) is among the locked ones.
bool LockedColumn(const std::vector<bool>& iLocked, int iColumn) {
  // The bounds test comes first, so 0 (the answer of TableColumnOf for a column without data) and
  // columns past the flags count as unlocked instead of indexing outside the vector. With flags
  // {false, true}, column 2 reads index 1 and is locked, while column 3 is not.
  return iColumn >= 1 && iColumn <= static_cast<int>(iLocked.size()) &&
         iLocked[static_cast<size_t>(iColumn - 1)];
}

// The text made here is the name of a data column in model and list. TableColumnOf parses it back
// into a number, so the two must change together.
ZORString Decimal(int iNumber) {
  return ZORString(std::to_string(iNumber));
}
}  // namespace

// Only stores its arguments; the widgets come with BuildWidgets. The lock record is made here
// already, so that a read-only request arriving before the list has a place to be kept.
QELFeaBCDataTableFrame::QELFeaBCDataTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                               ZORCommand* iParentCommand,
                                               const ZORString& iFrameName, unsigned char iEditable,
                                               unsigned char iUseDefaultNames)
    : QELFeaBaseEditFrame(iParentCommand, iFrameName),
      m_spBCTable(iBasicComponent),
      m_editable(iEditable),
      m_useDefaultNames(iUseDefaultNames),
      m_pLocks(std::make_unique<QELFeaTableLocks>()) {}

QELFeaBCDataTableFrame::~QELFeaBCDataTableFrame() {
  // Gives back the frame's own reference, taken with AddRef in BuildTableView.
  if (m_TableModel) m_TableModel->Release();
  // The list and the grid belong to the widget tree.
  if (m_TableList) m_TableList->Release();
  // Null unless GetTableRowSelectedNotification was called at least once.
  if (m_pTableRowSelectedNotification) m_pTableRowSelectedNotification->Release();
  m_pGrid = nullptr;
  if (NULL_var != m_spPlotViewer) m_spPlotViewer->Close();
  m_spPlotViewer = nullptr;
}

// Nothing is redrawn here: the plot reads the two indices when it is asked for, and
// AbscissaValidity reads the first one when the list asks about a cell.
void QELFeaBCDataTableFrame::SetXYPlotAbsOrdColIndex(int iAbs, int iOrd) {
  m_xyPlotAbsColIndex = iAbs;
  m_xyPlotOrdColIndex = iOrd;
}

// ---- Widgets --------------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildWidgets");
  // The grid is the parent of the list, so it must exist before BuildTableView runs.
  m_pGrid = new ZORVidLayGrid(this, "TableGrid");
  QELFEA_CHECK(NULL != m_pGrid);
  m_pGrid->SetCellSpacing(GetDefaultCellSpacing());
  SetConstraints(m_pGrid, ZORVidLayGridConstraints(0, 1, 1, 1, TRUE, TRUE, TRUE, TRUE));
  // Kept as a member because later rebuilds pass it again, which puts the new list in the same
  // grid cell as the old one.
  m_layoutForView = ZORVidLayGridConstraints(0, 0, 1, 1, TRUE, TRUE, TRUE, TRUE);
  // A frame without a table, or whose list cannot be built, fails rather than showing none.
  QELFEA_CALL(BuildTableView(m_layoutForView));
  return S_OK;
}

// Builds the new model first and touches the old list only once that has succeeded, so a table
// that cannot be shown leaves the former list on screen.
HRESULT QELFeaBCDataTableFrame::BuildTableView(ZORVidLayGridConstraints& iConstraints) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildTableView");
  ZORIFmtTreeListModel* piModel = nullptr;
  QELFEA_CALL(BuildTableModel(piModel));
  QELFEA_CHECK(NULL != piModel);
  ZORIFmtTreeListModel_var spModel = ZORIFmtTreeListModel_var::Adopt(piModel);
  // The keyboard stays where it was across the rebuild.
  ZORFmtViewCursor cursor;
  // Has to be read before the old list is released below. On the first build there is no list, and
  // the cursor stays as constructed.
  if (m_TableList) cursor = m_TableList->GetCursor();
  if (m_TableList) {
    QELFEA_CHECK(m_TableModel);
    // The old list may be the sender of the callback running now.
    m_TableList->RequestDelayedDestruction();
    m_TableList->Release();
    // Cleared at once, so the released list cannot be reached through the member if creating the
    // new one fails.
    m_TableList = nullptr;
    m_TableModel->Release();
  }
  m_TableModel = spModel.get();
  // The member needs a reference of its own, as spModel gives up its hold when this method
  // returns.
  m_TableModel->AddRef();
  // Default names use the catalog name for both. Otherwise a frame named "Load" gives its list the
  // name "LoadTableView" and takes the settings from its resource file.
  const ZORString listName = m_useDefaultNames ? ZORString(kCatalog) : GetFrameName() + "TableView";
  const ZORString cfgName = m_useDefaultNames ? ZORString(kCatalog) : GetResourceFile();
  m_TableList =
      ZORFmtVidList::Create(ZORFmtVidCfg(cfgName), m_pGrid, listName, m_TableModel, iConstraints);
  QELFEA_CHECK(m_TableList);
  // Balanced by the Release in the next rebuild or in the destructor.
  m_TableList->AddRef();
  // A read-only frame stays read-only across rebuilds (undo, redo, a new table).
  ApplyLocks();
  // Column names must match those BuildTableModel gave the model: "Index", then "1", "2" and so
  // on.
  m_TableList->AddColumn("Index", kIndexWidth, 0,
                         ZORMsgCatalog::BuildMessage(kCatalog, "Index.Label"));
  ZORListValZORString visible;
  GetOrderedListOfFirstLevelAttributes(visible);
  QELFEA_CALL(BuildColumns(visible));
  m_TableList->SetSelectionCallback(this, &QELFeaBCDataTableFrame::OnSelection);
  m_TableList->SetHighlightCallback(this, &QELFeaBCDataTableFrame::OnHighlight);
  m_TableList->SetMenuCallback(this, &QELFeaBCDataTableFrame::BuildMenu);
  m_TableList->SetCellEditedCallback(this, &QELFeaBCDataTableFrame::OnCellEdited);
  m_TableList->GetClipboard().SetHandlers(this, &QELFeaBCDataTableFrame::OnPasteBlock,
                                          &QELFeaBCDataTableFrame::OnCopyBlock);
  m_TableList->SetHeaderMenuCallback(this, &QELFeaBCDataTableFrame::OnHeaderMenu);
  m_TableList->SetKeyCallback(this, &QELFeaBCDataTableFrame::OnKey);
  m_TableList->SetCellValidityProvider(
      QELFeaWeakCellValidity(this, &QELFeaBCDataTableFrame::AbscissaValidity));
  m_TableList->SetMinimumDimensions(300.0f, 200.0f);
  m_TableList->ApplySettings();
  m_TableList->Update();
  m_TableList->SetMultipleSelection(TRUE);
  // Comes last, when the new list has its columns and has been updated, since the cursor refers to
  // cells of the list.
  if (cursor.HasCurrent()) m_TableList->RestoreCursor(cursor);
  return S_OK;
}

// The data columns, titled as the newer frame titles them but without the grandparent key.
HRESULT QELFeaBCDataTableFrame::BuildColumns(const ZORListValZORString& iVisible) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildColumns");
  QELFEA_CHECK(NULL_var != m_spBCTable);
  // A table that is a feature of its own belongs to no entity: its titles come without one,
  // as in the newer frame.
  ZORISpecObject_var spEntity;
  if (ZORISamBasicComponent_var spBCComp = ZORISamBasicComponent_var(m_spBCTable))
    spBCComp->GetDefinedEntity(spEntity);
  ZORListValZORString columnNames;
  m_spBCTable->GetColumnAttributeNames(columnNames);
  // The model has names for m_nbCols data columns only, so a longer visible list adds no list
  // column beyond them, and a shorter one is not read past its end.
  for (int i = 1; i <= m_nbCols && i <= iVisible.Size(); ++i)
    m_TableList->AddColumn(
        Decimal(i), kDataWidth, 0,
        QELFeaTableColumnTitle(m_spBCTable, iVisible[i], columnNames, spEntity, false));
  return S_OK;
}

// ---- Model ----------------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::BuildTableModel(ZORIFmtTreeListModel*& opiModel) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildTableModel");
  // The caller passes a null pointer and owns the model it gets back, so a model already held
  // there would be lost.
  QELFEA_CHECK(opiModel == NULL);
  QELFEA_CHECK(NULL_var != m_spBCTable);
  ZORBaseUnknown* pTableBU = static_cast<ZORBaseUnknown*>(m_spBCTable.get());
  QELFEA_CHECK(pTableBU);
  ZORListValZORString visible, columnNames;
  QELFEA_CALL(GetOrderedListOfFirstLevelAttributes(visible));
  QELFEA_CALL(m_spBCTable->GetColumnAttributeNames(columnNames));
  m_nbCols = visible.Size();
  // Entries of an earlier visible list never survive into this one.
  m_vsbColMap.Clear(QELFeaMapDefault::kBucketCount, QELFeaMapDefault::kLoadFactor);
  // Fills the map from shown position to table column: if the second visible attribute is table
  // column 5, looking up 2 gives 5. The result is the number of rows the table already holds.
  const int storedRows = QELFeaMapVisibleColumns(m_spBCTable, visible, m_vsbColMap);
  // With no visible column the build stops here, before any model is made.
  QELFEA_CHECK(m_nbCols != 0);
  ZORListValZORString names{"Index"};
  // Three visible columns give the names Index, 1, 2, 3.
  for (int i = 1; i <= m_nbCols; ++i) names.Append(Decimal(i));
  QELFEA_CALL(ZORFmtCreateTreeListModel(names, opiModel));
  // The larger count wins: with a default of 10, a table of 4 stored rows shows 10, the last six
  // empty, and a table of 12 shows 12. Row numbers above GetMaxNumberOfRows are therefore normal,
  // and the row editing code has to expect them.
  const int rows = std::max(storedRows, GetDefaultNumberOfRows());
  // Rows are made when the list reads them, from what the model is built with (the list may
  // outlive this frame).
  opiModel->AppendRowsWhenRead(
      rows, [table = ZORBaseUnknown_var(pTableBU), columns = m_nbCols + 1, map = m_vsbColMap,
             editable = m_editable, locked = m_lockedColumns](int iPosition) {
        // The column count handed over is m_nbCols + 1, because the index column counts too.
        // Nothing of the frame itself is captured, so this must not start to use its members.
        auto* pRow = new QELFeaBCTableRow(nullptr, table.get(), columns, map, editable);
        // Positions count from 0 and row numbers from 1, so position 0 makes row 1.
        pRow->SetRowNumber(iPosition + 1);
        // The captured pointer leads to the vector that ApplyLocks refills in place, so a row made
        // after a lock change is given the current flags.
        pRow->SetLockedColumns(locked);
        return static_cast<ZORFmtTreeListRow*>(pRow);
      });
  return S_OK;
}

int QELFeaBCDataTableFrame::GetDefaultNumberOfRows() const {
  // 0 asks for no empty rows in the newer frame; here it gives the default too.
  return QELFeaReadDefaultRows(GetResourceFile(), 1);
}

int QELFeaBCDataTableFrame::GetMaxNumberOfRows() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::GetMaxNumberOfRows");
  // Without a table the answer is 0, which callers treat as no stored rows: BuildMenu then offers
  // no row entries and InsertEmptyRow refuses.
  if (!QELFEA_TRY_CHECK(NULL_var != m_spBCTable)) return 0;
  return QELFeaLongestColumn(m_spBCTable);
}

// Leaves the argument as the caller set it, so readTableFromFile goes on with the count it passed
// in.
HRESULT QELFeaBCDataTableFrame::GetNumberOfColumns(int&) {
  return S_OK;
}

// ---- Frame services -------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::UpdateFrame");
  // Names that do not ask for a table refresh cause no work and still give S_OK.
  if (QELFeaIsTableRefresh(iAttrNames)) QELFEA_CALL(BuildTableView(m_layoutForView));
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::UpdateTable(const ZORISimBCTable_var& iTable) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::UpdateTable");
  // Stored before the rebuild, because model, titles and locks are all read from this member. The
  // new table stays set even if the rebuild fails.
  m_spBCTable = iTable;
  return BuildTableView(m_layoutForView);
}

HRESULT QELFeaBCDataTableFrame::IsResizable(unsigned char& oWidth, unsigned char& oHeight) {
  oWidth = TRUE;
  oHeight = TRUE;
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::GetOrderedListOfAllAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::GetOrderedListOfAllAttributes");
  // Emptied before the check, so a caller never finds old names in the list when there is no
  // table.
  oAttrNames.RemoveAll();
  QELFEA_CHECK(!!m_spBCTable);
  return m_spBCTable->GetColumnAttributeNames(oAttrNames);
}

// Requests are kept by attribute name and only then turned into flags by column. That is why a
// lock still falls on the right column after UpdateTable brings a table whose columns stand in
// another order.
HRESULT QELFeaBCDataTableFrame::SetReadOnlyStateOnAttributes(
    unsigned char iReadOnly, const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::SetReadOnlyStateOnAttributes");
  // A request before the list exists takes effect when it is built.
  m_pLocks->Change(iReadOnly != FALSE, iAttrNames);
  ApplyLocks();
  return S_OK;
}

// Recomputes the flags for the columns of the current table. With columns A, B, C and B locked
// they become {false, true, false} and the list stays enabled; it is disabled when all three are
// locked. The vector is refilled and not replaced, since the row maker of the model holds a
// pointer to it. Without a table the flags are empty.
void QELFeaBCDataTableFrame::ApplyLocks() {
  ZORListValZORString columnNames;
  if (m_spBCTable) m_spBCTable->GetColumnAttributeNames(columnNames);
  m_lockedColumns->assign(static_cast<size_t>(columnNames.Size()), false);
  for (int t = 1; t <= columnNames.Size(); ++t)
    (*m_lockedColumns)[static_cast<size_t>(t - 1)] = m_pLocks->IsLocked(columnNames[t]);
  if (m_TableList) m_TableList->SetEnableFlag(m_pLocks->AllLocked(columnNames) ? FALSE : TRUE);
}

// Looks at all columns of the table, shown or not. A lock on a hidden column therefore also stops
// inserting, deleting and sorting, which would change that column along with the rest of the row.
bool QELFeaBCDataTableFrame::HasLockedColumn() const {
  return std::find(m_lockedColumns->begin(), m_lockedColumns->end(), true) !=
         m_lockedColumns->end();
}

// Created on first request and then reused. The frame keeps the reference and releases it in its
// destructor, and OnSelection sends nothing until this has been called.
ZORNotification* QELFeaBCDataTableFrame::GetTableRowSelectedNotification() {
  if (!m_pTableRowSelectedNotification)
    m_pTableRowSelectedNotification = new QELFeaUITableRowSelectedNotification;
  return m_pTableRowSelectedNotification;
}

HRESULT QELFeaBCDataTableFrame::SendValueChanged() {
  return PackageAndSendNotification(GetParentCommand(), GetValueChangedNotification(),
                                    static_cast<ZORVidWidget*>(m_TableList));
}

HRESULT QELFeaBCDataTableFrame::GetContentFromNotif(void* ipNotif, ZORBaseUnknown_var& oBase,
                                                    ZORString& oColumn) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::GetContentFromNotif");
  QELFEA_CHECK(ipNotif != NULL);
  // The static_cast from void* checks nothing, so the pointer passed in must have been a
  // ZORNotification*. The dynamic_cast then refuses notifications of another kind, whose content
  // could not be read.
  auto* pNotif = dynamic_cast<ZORFmtVidListNotification*>(static_cast<ZORNotification*>(ipNotif));
  QELFEA_CHECK(pNotif != NULL);
  QELFEA_CALL(pNotif->GetContent(oBase, oColumn));
  return S_OK;
}

// ---- Context menu and row editing -----------------------------------------------------------
namespace {
using Entry = QELFeaTableMenuEntry;
using MenuHandler = ZORFmtVidList::MenuAction<QELFeaBCDataTableFrame>;
}  // namespace

// No "ExportToFile": the older frame does not export.
const QELFeaTableMenuBinding<MenuHandler> QELFeaBCDataTableFrame::kMenuHandlers[] = {
    {Entry::AddRow, &QELFeaBCDataTableFrame::AddRow},
    {Entry::DeleteRow, &QELFeaBCDataTableFrame::DeleteRow},
    {Entry::DeleteRows, &QELFeaBCDataTableFrame::DeleteRow},
    {Entry::ClearRow, &QELFeaBCDataTableFrame::ClearRow},
    {Entry::ImportFile, &QELFeaBCDataTableFrame::ImportFile},
    {Entry::XYPlot, &QELFeaBCDataTableFrame::OnXYPlotCB},
    {Entry::InsertRowAbove, &QELFeaBCDataTableFrame::InsertRowAbove},
    {Entry::InsertRowBelow, &QELFeaBCDataTableFrame::InsertRowBelow},
    {Entry::ClearRows, &QELFeaBCDataTableFrame::ClearRow},
    {Entry::SortAscending, &QELFeaBCDataTableFrame::SortAscending},
    {Entry::SortDescending, &QELFeaBCDataTableFrame::SortDescending},
};

// An entry missing from kMenuHandlers is skipped without a message, so the shared entry lists may
// name actions this frame does not offer. A new action needs a line in that table to appear.
void QELFeaBCDataTableFrame::AddMenuEntry(QELFeaTableMenuEntry iEntry) {
  if (MenuHandler handler = QELFeaFindMenuHandler(kMenuHandlers, iEntry))
    m_TableList->AddMenuEntry(QELFeaTableMenuEntryName(iEntry), this, handler);
}

int QELFeaBCDataTableFrame::BuildMenu(ZORCommand*, ZORNotification* ipNotif) {
  if (m_buildMenu != 1) return 0;
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildMenu");
  if (!QELFEA_TRY_CHECK(m_TableList != NULL)) return 1;
  ZORListValZORBaseUnknown_var selection;
  QELFEA_TRY_CALL(m_TableList->GetSelection(selection));
  // While a column is read-only, nothing that rewrites whole rows is offered; a table of fixed
  // row count has its rows cleared, never deleted.
  const bool editable = m_editable && !HasLockedColumn();
  // The row entries of the keyboard come once the list has a current cell.
  const bool keyboard = m_TableList->GetCursor().HasCurrent();
  // With several rows selected the entries concern the selection, so the row under the pointer is
  // not looked up.
  if (selection.Size() >= 2 && m_editable) {
    for (Entry entry : QELFeaSelectionMenuEntries(editable, keyboard, m_nonFixedNumberOfRows == 0))
      AddMenuEntry(entry);
    return 0;
  }
  ZORBaseUnknown_var base;
  ZORString column;
  // With one row or none selected, the row named by the notification decides which entries fit.
  if (FAILED(QELFEA_TRY_CALL(GetContentFromNotif(ipNotif, base, column)))) return 1;
  auto* pTableRow = ZORCast<QELFeaBCTableRow>(base.get());
  if (!QELFEA_TRY_CHECK(pTableRow != NULL)) return 1;
  const int r = pTableRow->GetRowNumber();
  if (editable) {
    const int m = GetMaxNumberOfRows();
    // Rows past the stored ones are only filler. With 5 stored rows, row 5 gets the row entries
    // and row 6 does not. When the row count is fixed, ClearRow is offered on any row as long as
    // the table holds something.
    if (m > 0 && m_nonFixedNumberOfRows == 1 && r <= m) {
      for (Entry entry : QELFeaStoredRowMenuEntries(keyboard)) AddMenuEntry(entry);
    } else if (m > 0 && m_nonFixedNumberOfRows == 0) {
      AddMenuEntry(Entry::ClearRow);
    }
    // Stands outside the test on stored rows, so an empty table can still be filled from a file.
    if (m_nonFixedNumberOfRows == 1) AddMenuEntry(Entry::ImportFile);
  }
  // Plotting does not change the table, so it is offered on read-only frames and with locked
  // columns too.
  if (m_xyPlotFlag == 1) AddMenuEntry(Entry::XYPlot);
  return 0;
}

void QELFeaBCDataTableFrame::AddRow(const ZORString&, void*, ZORNotification* ipNotif, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::AddRow");
  QELFEA_HANDLER_CHECK(NULL_var != m_spBCTable);
  ZORBaseUnknown_var base;
  ZORString column;
  QELFEA_HANDLER_CALL(GetContentFromNotif(ipNotif, base, column));
  auto* pTableRow = ZORCast<QELFeaBCTableRow>(base.get());
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  QELFEA_HANDLER_CALL(QELFeaInsertTableRowCopy(m_spBCTable, pTableRow->GetRowNumber()));
  // The clicked row belongs to the former model from here on, so its number has to be read before
  // this call.
  QELFEA_HANDLER_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
}

// Works on the selection of the list and not on the clicked row, which lets the single and the
// plural menu entry share it.
void QELFeaBCDataTableFrame::DeleteRow(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::DeleteRow");
  QELFEA_HANDLER_CHECK(NULL_var != m_spBCTable);
  QELFEA_HANDLER_CHECK(m_TableList != NULL);
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(m_TableList->GetSelection(selection));
  // All numbers are collected first and deleted in one call. Deleting rows 2 and 5 one after the
  // other would shift the numbers: once row 2 is gone, number 5 stands for the former row 6.
  ZORRawCollint rows;
  for (const ZORBaseUnknown_var& currentSelect : selection) {
    QELFEA_HANDLER_CHECK(NULL_var != currentSelect);
    auto* pTableRow = ZORCast<QELFeaBCTableRow>(currentSelect.get());
    QELFEA_HANDLER_CHECK(pTableRow != NULL);
    rows.Append(pTableRow->GetRowNumber());
  }
  // In selection order: the table's delete accepts any order.
  QELFEA_HANDLER_CALL(m_spBCTable->DeleteRows(rows));
  QELFEA_HANDLER_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
}

// Empties the shown cells of the selected rows; every row stays where it is, so a table of
// fixed row count keeps its rows, and columns the panel does not show keep their values.
void QELFeaBCDataTableFrame::ClearRow(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::ClearRow");
  QELFEA_HANDLER_CHECK(NULL_var != m_spBCTable);
  QELFEA_HANDLER_CHECK(m_TableList != NULL);
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(m_TableList->GetSelection(selection));
  // Holds the SetValue calls together as one step. It lasts until the method returns, so the
  // rebuild and the notification fall inside it.
  ZOREditGroup step(m_spBCTable, "Clear rows");
  const int n = m_spBCTable->GetNumberOfColumns();
  for (const ZORBaseUnknown_var& currentSelect : selection) {
    auto* pTableRow = ZORCast<QELFeaBCTableRow>(currentSelect.get());
    QELFEA_HANDLER_CHECK(pTableRow != NULL);
    const int r = pTableRow->GetRowNumber();
    for (int i = 1; i <= m_nbCols; ++i) {
      int t = -1;
      // Skips positions without a table column and columns that end above this row. If column 2
      // holds 3 values, clearing row 5 leaves it at 3 and does not write past its end.
      if (FAILED(m_vsbColMap.Get(i, t)) || t < 1 || t > n || r > m_spBCTable->GetNumberOfValues(t))
        continue;
      QELFEA_HANDLER_CALL(m_spBCTable->SetValue(r, t, ZORUnicodeString()));
    }
  }
  QELFEA_HANDLER_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
}

// ---- Keyboard, inserted rows and sorting -----------------------------------------------------
int QELFeaBCDataTableFrame::TableColumnOf(const ZORString& iListColumn) const {
  const std::string& name = iListColumn.str();
  int position = 0, t = 0;
  auto [last, ec] = std::from_chars(name.data(), name.data() + name.size(), position);
  // The whole name must be a number with an entry in the map. "3" gives the table column of
  // position 3; "Index" does not parse, "3a" stops before its end, and both give 0, which callers
  // take as no data column.
  if (name.empty() || ec != std::errc() || last != name.data() + name.size() ||
      FAILED(m_vsbColMap.Get(position, t)))
    return 0;
  return t;
}

ZORFmtListCellValidity QELFeaBCDataTableFrame::AbscissaValidity(int iRow, int iColumn) const {
  // With no table or no list there is nothing to judge, so the cell counts as valid.
  if (!m_spBCTable || !m_TableList) return ZORFmtListCellValid;
  return QELFeaAbscissaCellValidity(m_spBCTable, m_vsbColMap, m_xyPlotAbsColIndex,
                                    TableColumnOf(m_TableList->GetColumnName(iColumn)), iRow);
}

// Repeats the conditions under which BuildMenu offers row entries, because the keys reach
// InsertEmptyRow without passing through the menu.
bool QELFeaBCDataTableFrame::RowsMayChange() const {
  return m_editable && m_buildMenu == 1 && m_nonFixedNumberOfRows == 1 && !HasLockedColumn();
}

HRESULT QELFeaBCDataTableFrame::InsertEmptyRow(ZORNotification* ipNotif, bool iAbove) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::InsertEmptyRow");
  QELFEA_CHECK(NULL_var != m_spBCTable);
  // S_FALSE is a success code, so the FAILED test in OnKey treats this refusal as handled and
  // reports no error.
  if (!RowsMayChange()) return S_FALSE;
  ZORBaseUnknown_var base;
  ZORString column;
  QELFEA_CALL(GetContentFromNotif(ipNotif, base, column));
  auto* pTableRow = ZORCast<QELFeaBCTableRow>(base.get());
  QELFEA_CHECK(pTableRow != NULL);
  const int r = pTableRow->GetRowNumber();
  // As rows are added, rows are inserted at stored rows only.
  if (r > GetMaxNumberOfRows()) return S_FALSE;
  // At row 3 of 5, above inserts at 3 and below at 4. Below the last stored row means position 6,
  // just past the end.
  QELFEA_CALL(QELFeaInsertEmptyTableRow(m_spBCTable, iAbove ? r : r + 1));
  QELFEA_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

void QELFeaBCDataTableFrame::InsertRowAbove(const ZORString&, void*, ZORNotification* ipNotif,
                                            void*, int) {
  QELFEA_TRY_CALL(InsertEmptyRow(ipNotif, true));
}

void QELFeaBCDataTableFrame::InsertRowBelow(const ZORString&, void*, ZORNotification* ipNotif,
                                            void*, int) {
  QELFEA_TRY_CALL(InsertEmptyRow(ipNotif, false));
}

// Delete empties the selected cells of the columns that are not read-only (one undo step);
// CtrlEnter and CtrlShiftEnter insert an empty row below or above the current one.
int QELFeaBCDataTableFrame::OnKey(ZORCommand*, ZORNotification* ipNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::OnKey");
  if (!QELFEA_TRY_CHECK(m_TableList != NULL) || !m_editable) return 1;
  const ZORVidKey key = m_TableList->GetHandedKey();
  // Any key other than Delete ends up here, and all but CtrlShiftEnter insert below. A further key
  // needs its own branch before this one.
  if (key != ZORVidKey::Delete)
    return FAILED(QELFEA_TRY_CALL(InsertEmptyRow(ipNotif, key == ZORVidKey::CtrlShiftEnter)));
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
  if (!m_TableList->GetSelectedCells(firstRow, firstColumn, lastRow, lastColumn)) return 0;
  // Unlike the row edits, a locked column does not stop Delete: it is left out and the others are
  // cleared. A fixed row count does not matter either, as only cells are emptied.
  const std::vector<int> columns = QELFeaClearableColumns(
      firstColumn, lastColumn,
      [this](int c) { return TableColumnOf(m_TableList->GetColumnName(c)); },
      [this](int t) { return LockedColumn(*m_lockedColumns, t); });
  // No column left to clear: the table is unchanged, so neither a rebuild nor a notification
  // follows.
  if (columns.empty()) return 0;
  // The list counts rows from 0 and the table from 1: selected list rows 0 to 2 become table rows
  // 1 to 3.
  if (FAILED(QELFEA_TRY_CALL(
          QELFeaClearTableCells(m_spBCTable, firstRow + 1, lastRow + 1, columns))) ||
      FAILED(QELFEA_TRY_CALL(BuildTableView(m_layoutForView))))
    return 1;
  return FAILED(QELFEA_TRY_CALL(SendValueChanged())) ? 1 : 0;
}

int QELFeaBCDataTableFrame::OnHeaderMenu(ZORCommand*, ZORNotification* ipNotif) {
  auto* pNotif = dynamic_cast<ZORFmtVidListNotification*>(ipNotif);
  // The index header has no table column, so TableColumnOf gives 0 and no sort entry appears.
  // Whether the row count is fixed is not asked, since sorting only reorders rows.
  if (!pNotif || m_buildMenu != 1 || !m_editable || HasLockedColumn() ||
      !TableColumnOf(pNotif->GetColumnName()))
    return 0;
  AddMenuEntry(Entry::SortAscending);
  AddMenuEntry(Entry::SortDescending);
  return 0;
}

HRESULT QELFeaBCDataTableFrame::SortRows(ZORNotification* ipNotif, bool iAscending) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::SortRows");
  QELFEA_CHECK(NULL_var != m_spBCTable);
  auto* pNotif = dynamic_cast<ZORFmtVidListNotification*>(ipNotif);
  QELFEA_CHECK(pNotif != NULL);
  // The column is found again from the name in the notification, as the menu handlers carry no
  // column number of their own.
  const int t = TableColumnOf(pNotif->GetColumnName());
  QELFEA_CHECK(t > 0);
  QELFEA_CALL(QELFeaSortTableRows(m_spBCTable, t, iAscending));
  QELFEA_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

void QELFeaBCDataTableFrame::SortAscending(const ZORString&, void*, ZORNotification* ipNotif, void*,
                                           int) {
  QELFEA_TRY_CALL(SortRows(ipNotif, true));
}

void QELFeaBCDataTableFrame::SortDescending(const ZORString&, void*, ZORNotification* ipNotif,
                                            void*, int) {
  QELFEA_TRY_CALL(SortRows(ipNotif, false));
}

// ---- List callbacks -------------------------------------------------------------------------
int QELFeaBCDataTableFrame::OnCellEdited(ZORCommand*, ZORNotification*) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::OnCellEdited");
  return FAILED(QELFEA_TRY_CALL(SendValueChanged())) ? 1 : 0;
}

int QELFeaBCDataTableFrame::OnHighlight(ZORCommand*, ZORNotification* ipNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::OnHighlight");
  ZORBaseUnknown_var base;
  ZORString column;
  return FAILED(QELFEA_TRY_CALL(GetContentFromNotif(ipNotif, base, column))) ? 1 : 0;
}

int QELFeaBCDataTableFrame::OnSelection(ZORCommand*, ZORNotification* ipNotif) {
  if (!m_pTableRowSelectedNotification) return 0;
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::OnSelection");
  ZORBaseUnknown_var base;
  ZORString column;
  if (FAILED(QELFEA_TRY_CALL(GetContentFromNotif(ipNotif, base, column)))) return 1;
  // One notification object serves every selection, so the previous row and column are cleared
  // before the new ones go in.
  m_pTableRowSelectedNotification->Clear();
  m_pTableRowSelectedNotification->SetSelectedElement(base.get());
  m_pTableRowSelectedNotification->SetSelectedColumn(column);
  return FAILED(QELFEA_TRY_CALL(
             PackageAndSendNotification(GetParentCommand(), m_pTableRowSelectedNotification,
                                        static_cast<ZORVidWidget*>(m_TableList))))
             ? 1
             : 0;
}

// ---- XY plot --------------------------------------------------------------------------------
// The previous window closes as soon as the new curve data exist, so a plot that then fails
// leaves no window open.
void QELFeaBCDataTableFrame::OnXYPlotCB(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::OnXYPlotCB");
  QELFEA_HANDLER_CHECK(NULL_var != m_spBCTable);
  QELFEA_TRY_CALL(QELFeaPlotTableColumns(m_spBCTable, m_vsbColMap, m_xyPlotAbsColIndex,
                                         m_xyPlotOrdColIndex, true, m_spPlotViewer));
}

// ---- Import ---------------------------------------------------------------------------------
void QELFeaBCDataTableFrame::ImportFile(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::ImportFile");
  ZORUnicodeString path;
  if (QELFeaAskForTableFile(true, path)) {
    const HRESULT rc = readTableFromFile(path);
    // S_FALSE has to be tested by name, because FAILED does not catch it and a cancelled import
    // would otherwise be announced as a change.
    if (FAILED(rc) || rc == S_FALSE) return;  // refused, or cancelled: nothing to tell
  }
  QELFEA_TRY_CALL(SendValueChanged());
}

// Any message of the importer, whatever its kind, is an error: the table stays as it was. The
// visible columns within GetNumberOfColumns are written, all or none; the others keep their
// values.
HRESULT QELFeaBCDataTableFrame::readTableFromFile(const ZORUnicodeString& iPath) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::readTableFromFile");
  QELFEA_CHECK(NULL_var != m_spBCTable);
  ZORListValZORString visible, columnNames;
  QELFEA_CALL(GetOrderedListOfFirstLevelAttributes(visible));
  m_spBCTable->GetColumnAttributeNames(columnNames);
  ZORISpecObject_var spEntity;
  if (ZORISamBasicComponent_var spComponent = ZORISamBasicComponent_var(m_spBCTable))
    spComponent->GetDefinedEntity(spEntity);
  int n = visible.Size();
  // Opened before the importer runs, so that what it writes belongs to one step, labelled from the
  // file path.
  ZOREditGroup step(m_spBCTable, ZOREditImportText(iPath.str(), m_spBCTable.get()));
  GetNumberOfColumns(n);
  std::vector<QELFeaImportTarget> targets(static_cast<size_t>(visible.Size()));
  for (int i = 1; i <= visible.Size(); ++i) {
    QELFeaImportTarget& target = targets[static_cast<size_t>(i - 1)];
    // A position missing from the map gets column 0, which the test below marks as not written.
    // The entry itself stays, so targets[i - 1] still describes shown column i.
    if (FAILED(m_vsbColMap.Get(i, target.tableColumn))) target.tableColumn = 0;
    // With two visible columns mapped to table columns 1 and 3, n is 2: the first is written and
    // the second keeps its values.
    target.written = target.tableColumn >= 1 && target.tableColumn <= n;
    target.attrName = visible[i];
    target.title = QELFeaTableColumnTitle(m_spBCTable, visible[i], columnNames, spEntity, false);
  }
  QELFeaImportOptions options;
  options.reportInformation = false;
  options.anyMessageFails = true;
  QELFeaImportOutcome outcome;
  const HRESULT rc = QELFeaImportTableFile(m_spBCTable, iPath, targets, options, outcome);
  // Checked before rc, so that a cancelled import shows no error box whatever code came with it.
  if (outcome.cancelled) return S_FALSE;
  if (FAILED(rc)) return DisplayErrorMessage(outcome.report);
  if (FAILED(QELFEA_TRY_CALL(BuildTableView(m_layoutForView)))) return E_FAIL;
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::DisplayErrorMessage(const ZORUnicodeString& iText) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::DisplayErrorMessage");
  // The box is not modal, so Show returns while it is still open. It is therefore made with new
  // and must not become a local object.
  auto* pBox = new ZORDlgMsgBox(this, "ErrorPanel");
  pBox->SetTitle(ZORMsgCatalog::BuildMessage(kCatalog, "ImportError.Title"));
  pBox->SetStandardButtons(ZORDlgOkButton);
  pBox->SetEscapeButton(ZORDlgOkButton);
  pBox->SetInformativeText(iText);
  pBox->SetIcon(ZORDlgErrorIcon);
  pBox->SetAutoClose(true);
  pBox->SetModal(false);
  pBox->Show();
  // Always a failure code, so a caller can show the message and pass on the failure in a single
  // return.
  return E_FAIL;
}

// ---- Paste and copy of blocks ---------------------------------------------------------------
void QELFeaBCDataTableFrame::GetBlockColumns(std::vector<QELFeaBlockColumn>& oColumns) const {
  ZORListValZORString visible;
  GetOrderedListOfFirstLevelAttributes(visible);
  // Paste and copy share this description of the shown columns. In a frame that is not editable
  // every column is marked locked, whatever its own flag says.
  oColumns = QELFeaBlockColumnsOf(
      m_vsbColMap, m_nbCols, visible,
      [this](int c) { return m_TableList ? m_TableList->GetColumnTitle(c) : ZORUnicodeString(); },
      [this](int t) { return !m_editable || LockedColumn(*m_lockedColumns, t); });
}

HRESULT QELFeaBCDataTableFrame::PasteBlock(int iRow, int iColumn, const ZORUnicodeString& iText,
                                           ZORUnicodeString& oMessage) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::PasteBlock");
  QELFEA_CHECK(NULL_var != m_spBCTable);
  QELFEA_CHECK(m_TableModel != NULL);
  std::vector<QELFeaBlockColumn> columns;
  GetBlockColumns(columns);
  // With a fixed row count a paste must fit the rows on screen, filler included: 4 stored rows
  // shown as 10 give a limit of 10. Otherwise there is no practical limit.
  const int maxRows =
      m_nonFixedNumberOfRows == 0 ? m_TableModel->GetRowCount() : std::numeric_limits<int>::max();
  const HRESULT rc =
      QELFeaPasteBlockText(m_spBCTable, columns, iRow, iColumn, iText, maxRows, oMessage);
  if (rc != S_OK) return rc;  // refused, or cancelled: nothing changed
  // The table has already changed here, so a failing rebuild does not turn the result into a
  // failure and the parent is still told.
  QELFEA_TRY_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::CopyBlock(const ZORRawCollint& iRows, int iFirstColumn,
                                          int iColumnCount, ZORUnicodeString& oText) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::CopyBlock");
  std::vector<QELFeaBlockColumn> columns;
  GetBlockColumns(columns);
  return QELFeaCopyBlockText(m_spBCTable, columns, iRows, iFirstColumn, iColumnCount, oText);
}

bool QELFeaBCDataTableFrame::OnPasteBlock(int iRow, int iViewColumn, const ZORUnicodeString& iText,
                                          ZORUnicodeString& oReason) {
  // The list counts rows from 0 and PasteBlock from 1. A cancelled paste gives S_FALSE, which
  // SUCCEEDED accepts, so the list receives true for it.
  return SUCCEEDED(PasteBlock(iRow + 1, QELFeaDataColumnOfView(iViewColumn), iText, oReason));
}

bool QELFeaBCDataTableFrame::OnCopyBlock(const ZORRawCollint& iRows, int iFirstViewColumn,
                                         int iViewColumnCount, ZORUnicodeString& oText) {
  ZORRawCollint rows;
  int first = 1, count = 0;
  // CopyBlock runs only if the view block could be turned into table rows and data columns;
  // otherwise the values it would need are not set.
  return QELFeaBlockOfView(iRows, iFirstViewColumn, iViewColumnCount, rows, first, count) &&
         SUCCEEDED(CopyBlock(rows, first, count, oText));
}
