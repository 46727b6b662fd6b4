// Table frame: columns and their titles, the model of rows and its completion and renumbering,
// the view and its context menu, row editing, cell write-back and the selection notification.
#include "QELFeaBCTableFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "QELFeaBCTableModelRow.h"
#include "QELFeaMaterialTableRow.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORPlt.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaLazyTableRows.h"
#include "detail/QELFeaTableBlocks.h"
#include "detail/QELFeaTableEditing.h"
#include "detail/QELFeaTableFrameState.h"
#include "detail/QELFeaTableImport.h"
#include "detail/QELFeaTablePaste.h"
#include "detail/QELFeaTableRows.h"
#include "detail/QELFeaTableText.h"

// Shows the columns of a boundary condition table as an editable grid and writes edits straight
// back to that table. BuildWidgets leads to BuildTableWidget, which reads the visible columns,
// checks that a row can hold them, builds the row model and then creates the view on it. View
// events arrive in the On... handlers, which change the table first, bring the model into step,
// and then tell the parent command through SendValueChanged. Three numberings meet here: positions
// of visible columns, column numbers of the table, joined by _vsbColMap, and model positions that
// start at 0 while row numbers start at 1. The read-only state kept in _pLocks decides which edits
// are offered or carried out.
ZOR_IMPLEMENT_CLASS(QELFeaBCTableFrame, QELFeaBaseEditFrame)

namespace {
// Up to this many visible columns CreateTableModelRow uses the plain row class; with 36 or more it
// takes the material row class.
constexpr int kRowCells = 35;
constexpr const char* kStyleFile = "ZORFmtVIDComponents.sypstyle";

// Succeeds when the whole text is one integer: "12" is read, while "12a", " 12" and an empty text
// fail. oValue may already be changed on failure, since "12a" stores 12 before the end check
// fails, so callers must go by the result and not by the value.
bool ReadInteger(std::string_view iText, int& oValue) {
  auto [last, ec] = std::from_chars(iText.data(), iText.data() + iText.size(), oValue);
  return !iText.empty() && ec == std::errc() && last == iText.data() + iText.size();
}

// The row numbers of the model rows among the elements, in their order.
ZORRawCollint RowNumbers(const ZORListValZORBaseUnknown_var& iElements) {
  ZORRawCollint rows;
  // Elements that are not model rows are passed over. Order and duplicates stay as they come,
  // which is why OnDeleteRow sorts and thins the list itself.
  for (const ZORBaseUnknown_var& element : iElements)
    if (auto* pRow = ZORCast<QELFeaBCTableModelRow>(element.get())) rows.Append(pRow->GetIndex());
  return rows;
}

// Builds the name under which a visible column is known to the view, such as "Column3" for the
// third. TableColumnOf and OnItemEvent take the number back out of this name, so the prefix must
// change in all three places together.
ZORString ColumnName(int iPosition) {
  return ZORString("Column" + std::to_string(iPosition));
}

}  // namespace

// Widgets are not made here; BuildWidgets does that. The lock set exists from the start, so that
// read-only requests can be recorded before there is a view.
QELFeaBCTableFrame::QELFeaBCTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                       ZORCommand* iParentCommand, const ZORString& iFrameName,
                                       unsigned char iBuildMenu, unsigned char iUseDefaultNames)
    : QELFeaBaseEditFrame(iParentCommand, iFrameName),
      _spBCTable(iBasicComponent),
      _useDefaultNames(iUseDefaultNames),
      _buildMenu(iBuildMenu),
      _pLocks(std::make_unique<QELFeaTableLocks>()) {}

QELFeaBCTableFrame::~QELFeaBCTableFrame() {
  QELFeaReleaseRowModel(_pTableModel);
  if (_pTableViewConstraints) _pTableViewConstraints->Release();
  if (_pTableRowSelectedNotification) _pTableRowSelectedNotification->Release();
  // The view and its parent belong to the widget tree.
  _pTableView = nullptr;
  _pTableViewParent = nullptr;
  if (_spPlotViewer) _spPlotViewer->Close();
  _spPlotViewer = nullptr;
}

// Keeps the two column indexes for later: OnXYPlot passes both on, and AbscissaValidity uses the
// first. They are not checked against the table here.
void QELFeaBCTableFrame::SetXYPlotAbsOrdColIndex(int iAbs, int iOrd) {
  _xyPlotAbsColIndex = iAbs;
  _xyPlotOrdColIndex = iOrd;
}

// Each dimension falls back on its own, so (500, 0) gives 500 by 200. The values reach the view in
// BuildTableWidget, so a call after that has no effect until the view is built again.
void QELFeaBCTableFrame::SetMinimumSize(float iWidth, float iHeight) {
  _minimumWidth = iWidth > 0.0f ? iWidth : 300.0f;
  _minimumHeight = iHeight > 0.0f ? iHeight : 200.0f;
}

// ---- Widgets --------------------------------------------------------------------------------
HRESULT QELFeaBCTableFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::BuildWidgets");
  SetCellSpacing(GetDefaultCellSpacing());
  _pTableViewParent = this;
  // A repeated call replaces the constraints, so the reference to the earlier ones is dropped
  // first.
  if (_pTableViewConstraints) _pTableViewConstraints->Release();
  _pTableViewConstraints = new ZORVidLayGridConstraints(0, 0, 1, 1, TRUE, TRUE, TRUE, TRUE);
  return BuildTableWidget();
}

// Also serves as the rebuild after UpdateBasicComponent: the old view is deleted and a new one
// gets its columns, handlers and locks from scratch. The order matters, because the capacity check
// needs the column count, and the view is created on a finished model.
HRESULT QELFeaBCTableFrame::BuildTableWidget() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::BuildTableWidget");
  QELFEA_CHECK(NULL_var != _spBCTable);
  QELFEA_CHECK(NULL != _pTableViewParent);
  QELFEA_CHECK(NULL != _pTableViewConstraints);
  // Sets _numVsbDataCols, which CheckRowCapacity compares with what a row can hold.
  BuildTableColumnInfo();
  QELFEA_CALL(CheckRowCapacity());
  QELFEA_CALL(BuildTableModel(TRUE));
  if (_pTableView) ZORCommandDeletion(_pTableView);
  _pTableView = nullptr;
  const ZORString cfgName = _useDefaultNames ? ZORString("QELFeaBCTableFrame") : GetResourceFile();
  const ZORString viewName =
      _useDefaultNames ? ZORString("QELFeaBCTableFrame") : GetFrameName() + "TableView";
  _pTableView = ZORFmtVidCtlTableView::CreateTable(ZORFmtVidCfg(cfgName), _pTableViewParent,
                                                   viewName, *_pTableViewConstraints, _pTableModel);
  QELFEA_CHECK(_pTableView != NULL);
  _pTableView->SetStretchLastColumnFlag(_autoStretchLastColumn);
  _pTableView->AddColumn("Index", ZORFmtVidCellLabelTemplate, kStyleFile, "Id", -1.0f,
                         ZORUnicodeString());
  _pTableView->SetStandardSort("Index");

  // The entity is used for the column titles. It stays null when the table does not offer the
  // basic component interface, and the titles are then asked for without it.
  ZORISpecObject_var spEntity;
  if (ZORISamBasicComponent_var spComponent = ZORISamBasicComponent_var(_spBCTable))
    spComponent->GetDefinedEntity(spEntity);
  ZORListValZORString columnNames, visible;
  _spBCTable->GetColumnAttributeNames(columnNames);
  QELFEA_CALL(GetOrderedListOfFirstLevelAttributes(visible));
  // The names come from ColumnName(i), with i counting visible columns and not table columns. The
  // second bound guards the access to visible, which was read separately from the count.
  for (int i = 1; i <= _numVsbDataCols && i <= visible.Size(); ++i)
    _pTableView->AddColumn(ColumnName(i), ZORFmtVidCellEditorNoUnitTemplate, kStyleFile,
                           ColumnName(i), -1.0f, GetColumnTitle(visible[i], columnNames, spEntity));
  _pTableView->EndColumns();
  _pTableView->SetMinimumDimensions(_minimumWidth, _minimumHeight);
  _pTableView->SetContextMenuHandler(this, &QELFeaBCTableFrame::OnContextMenu);
  _pTableView->SetItemEventHandler(this, &QELFeaBCTableFrame::OnItemEvent);
  _pTableView->SetSelectionHandler(this, &QELFeaBCTableFrame::OnSelection);
  _pTableView->GetClipboard().SetHandlers(this, &QELFeaBCTableFrame::OnPasteBlock,
                                          &QELFeaBCTableFrame::OnCopyBlock);
  _pTableView->SetHeaderMenuHandler(this, &QELFeaBCTableFrame::OnHeaderMenu);
  _pTableView->SetKeyHandler(this, &QELFeaBCTableFrame::OnKey);
  _pTableView->SetCellValidityProvider(
      QELFeaWeakCellValidity(this, &QELFeaBCTableFrame::AbscissaValidity));
  // The view is new and knows nothing of earlier read-only requests, so the recorded ones are
  // applied again.
  ApplyLocks();
  return S_OK;
}

// Makes one throwaway row to ask how many columns its class can hold, since that class depends on
// the column count. When there are too many columns, the view and the model are removed, a box
// names both numbers, and the failure returned stops BuildTableWidget before it builds anything.
HRESULT QELFeaBCTableFrame::CheckRowCapacity() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::CheckRowCapacity");
  if (_numVsbDataCols <= 0) return S_OK;
  QELFeaBCTableModelRow* pProbe = CreateTableModelRow(1);
  QELFEA_CHECK(pProbe != NULL);
  const int capacity = pProbe->GetMaxColumns();
  // The probe was made for the question alone and never enters a model, so its reference is given
  // up here.
  pProbe->Release();
  if (_numVsbDataCols <= capacity) return S_OK;
  if (_pTableView) ZORCommandDeletion(_pTableView);
  _pTableView = nullptr;
  QELFeaReleaseRowModel(_pTableModel);
  // The order of the parameters is part of the message: first the number of columns wanted, then
  // the number a row can hold.
  const ZORUnicodeString params[] = {ZORUnicodeString(std::to_string(_numVsbDataCols)),
                                     ZORUnicodeString(std::to_string(capacity))};
  auto* pBox = new ZORDlgMsgBox(this, "ErrorPanel");
  pBox->SetTitle(ZORMsgCatalog::BuildMessage("QELFeaBCTableFrame", "TooManyColumns.Title"));
  pBox->SetIcon(ZORDlgErrorIcon);
  pBox->SetInformativeText(
      ZORMsgCatalog::BuildMessage("QELFeaBCTableFrame", "TooManyColumns", params, 2));
  pBox->SetStandardButtons(ZORDlgOkButton);
  pBox->SetEscapeButton(ZORDlgOkButton);
  pBox->SetAutoClose(true);
  // The box is not modal, unlike the one from ShowMessageBox, so the build returns its failure
  // without waiting for an answer.
  pBox->SetModal(false);
  pBox->Show();
  return QELFEA_RECORD_ASSERTION("_numVsbDataCols <= capacity");
}

// Refreshes the two values the rest of the frame relies on: the number of visible columns and the
// map from visible position to table column. They belong together, because loops run over the
// count and look up each position in the map.
HRESULT QELFeaBCTableFrame::BuildTableColumnInfo() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::BuildTableColumnInfo");
  QELFEA_CHECK(NULL_var != _spBCTable);
  ZORListValZORString visible, columnNames;
  QELFEA_CALL(GetOrderedListOfFirstLevelAttributes(visible));
  _numVsbDataCols = visible.Size();
  QELFEA_CALL(_spBCTable->GetColumnAttributeNames(columnNames));
  QELFeaMapVisibleColumns(_spBCTable, visible, _vsbColMap);
  return S_OK;
}

ZORUnicodeString QELFeaBCTableFrame::GetColumnTitle(const ZORString& iAttrName,
                                                    const ZORListValZORString& iColumnAttrNames,
                                                    const ZORISpecObject_var& iEntity) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetColumnTitle");
  if (!QELFEA_TRY_CHECK(_spBCTable != NULL_var)) return ZORUnicodeString();
  return QELFeaTableColumnTitle(_spBCTable, iAttrName, iColumnAttrNames, iEntity, true);
}

// ---- Model ----------------------------------------------------------------------------------
HRESULT QELFeaBCTableFrame::BuildTableModel(unsigned char iRebuildColumnInfo) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::BuildTableModel");
  QELFEA_CHECK(NULL_var != _spBCTable);
  if (iRebuildColumnInfo) BuildTableColumnInfo();
  QELFeaReleaseRowModel(_pTableModel);
  _pTableModel = new ZORFmtVidListModel;
  // Rows are made when the view reads them; the first one is made now, so that a frame that
  // cannot make rows fails here.
  QELFeaMakeRowsWhenRead(_pTableModel, [this](int iRowNumber) -> QELFeaBCTableModelRow* {
    QELFeaBCTableModelRow* pRow = CreateTableModelRow(iRowNumber);
    QELFEA_TRY_CHECK(pRow != NULL);
    return pRow;
  });
  const int rows = std::max(GetMaxNumberOfRows(), GetMinNumberOfRows());
  _pTableModel->AppendPositions(rows);
  if (rows > 0 && !_pTableModel->GetItem(0)) return E_FAIL;  // the maker recorded why
  return S_OK;
}

// Columns may differ in length, so the longest one decides: columns with 3, 5 and 0 values count
// as 5 stored rows. Without a table the answer is 0.
int QELFeaBCTableFrame::GetMaxNumberOfRows() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetMaxNumberOfRows");
  if (!QELFEA_TRY_CHECK(_spBCTable != NULL_var)) return 0;
  return QELFeaLongestColumn(_spBCTable);
}

int QELFeaBCTableFrame::GetMinNumberOfRows() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetMinNumberOfRows");
  // A negative value means the setting has not been read yet. After the first read the number is
  // kept, so the resource file is not asked again.
  if (_minNumberOfRows >= 0) return _minNumberOfRows;
  // 0 is a minimum here: the view then shows the stored rows only.
  _minNumberOfRows = QELFeaReadDefaultRows(GetResourceFile(), 0);
  return _minNumberOfRows;
}

// Only adds positions, never removes any. With 8 rows in the model, 6 stored and a minimum of 10,
// it appends 2; with 12 in the model it does nothing.
HRESULT QELFeaBCTableFrame::CompleteTableModelRows() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::CompleteTableModelRows");
  QELFEA_CHECK(_pTableModel != NULL);
  const int target = std::max(GetMaxNumberOfRows(), GetMinNumberOfRows());
  if (target > _pTableModel->GetRowCount())
    _pTableModel->AppendPositions(target - _pTableModel->GetRowCount());
  return S_OK;
}

// Makes a row with its number and one empty string parameter per visible column, tied to the table
// column behind it. The caller owns the returned reference: OnAddRow and InsertEmptyRow release it
// after handing the row to the model.
QELFeaBCTableModelRow* QELFeaBCTableFrame::CreateTableModelRow(int iRowNumber) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::CreateTableModelRow");
  if (!QELFEA_TRY_CHECK(_spBCTable != NULL_var)) return nullptr;
  QELFeaBCTableModelRow* pRow = _numVsbDataCols > kRowCells
                                    ? new QELFeaMaterialTableRow(_spBCTable, TRUE)
                                    : new QELFeaBCTableModelRow(_spBCTable, TRUE);
  pRow->SetId(ZORUnicodeString(std::to_string(iRowNumber)));
  const ZORNveVolatileFactory& factory = ZORParmDictionary::GetVolatileFactory();
  // Last cell first: the row sizes its cells once.
  for (int i = _numVsbDataCols; i >= 1; --i) {
    // Without an entry in the map the visible position itself serves as the table column. t is set
    // again after a failed lookup, so the result does not depend on what the lookup left in it.
    int t = i;
    if (FAILED(_vsbColMap.Get(i, t))) t = i;
    ZORINveParm_var spParm = factory.CreateString(ZORUnicodeString(), ZORUnicodeString());
    pRow->SetColumnData(i, spParm, t);
  }
  return pRow;
}

// Adds iShift to the numbers of the rows iStartRowIndex to iEndRowIndex, both counted from 1 and
// inclusive; an end of -1 means the last row. It moves nothing in the model, so callers insert or
// remove the items themselves.
HRESULT QELFeaBCTableFrame::UpdateTableModelRowIds(int iStartRowIndex, int iEndRowIndex,
                                                   int iShift) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::UpdateTableModelRowIds");
  QELFEA_CHECK(_pTableModel != NULL);
  const int numRows = _pTableModel->GetRowCount();
  // A start beyond the last row is an error and not an empty range, which is why callers test for
  // rows below the edit before they call.
  QELFEA_CHECK(iStartRowIndex <= numRows);
  QELFEA_CHECK(iEndRowIndex <= numRows);
  const int end = iEndRowIndex == -1 ? numRows : iEndRowIndex;
  // A shift reaches every row below an edit: the cast is checked once per item class. Rows not
  // made yet are made with their number when read.
  const std::type_info* rowClass = nullptr;
  for (int r = std::max(1, iStartRowIndex); r <= end; ++r) {
    ZORFmtVidTableItemBase* pItem = _pTableModel->GetMadeItem(r - 1);
    if (!pItem) continue;
    // On the first made row the comparison is with void, which no item has as its class, so the
    // dynamic cast runs. Later rows of the same class skip it. The static cast below is valid
    // because the exact class has passed the dynamic cast, either for this item or for an earlier
    // one.
    if (typeid(*pItem) != (rowClass ? *rowClass : typeid(void))) {
      if (!dynamic_cast<QELFeaBCTableModelRow*>(pItem)) continue;
      rowClass = &typeid(*pItem);
    }
    (void)static_cast<QELFeaBCTableModelRow*>(pItem)->UpdateIndex(iShift);
  }
  return S_OK;
}

// Takes a row number from 1 and asks the model at the position one less. Null means a missing
// model, a bad number or an element that is not a table row. The callers in the code use the
// pointer without releasing it.
QELFeaBCTableModelRow* QELFeaBCTableFrame::GetTableModelRowQ(int iRowIndex) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetTableModelRowQ");
  if (!QELFEA_TRY_CHECK(_pTableModel != NULL) || !QELFEA_TRY_CHECK(iRowIndex > 0)) return nullptr;
  ZORFmtVidModelIndex index =
      _pTableModel->CreateIndex(iRowIndex - 1, 0, _pTableModel->GetRootIndex());
  ZORBaseUnknown_var spRowBU;
  _pTableModel->GetElement(index, spRowBU);
  if (!QELFEA_TRY_CHECK(spRowBU != NULL_var)) return nullptr;
  return ZORCast<QELFeaBCTableModelRow>(spRowBU.get());
}

HRESULT QELFeaBCTableFrame::GetRowValidity(int iRowIndex, ZORFmtListCellValidity& oValidity) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetRowValidity");
  QELFEA_CHECK(_pTableModel != NULL);
  // GetTableModelRowQ tests the lower bound alone, so the upper one is checked here before the
  // model is asked.
  QELFEA_CHECK(iRowIndex > 0 && iRowIndex <= _pTableModel->GetRowCount());
  QELFeaBCTableModelRow* pRow = GetTableModelRowQ(iRowIndex);
  QELFEA_CHECK(pRow != NULL);
  oValidity = pRow->GetCellValidity(ZORString());
  return S_OK;
}

HRESULT QELFeaBCTableFrame::SetRowValidity(int iRowIndex, ZORFmtListCellValidity iValidity) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::SetRowValidity");
  QELFEA_CHECK(_pTableModel != NULL);
  // The same bounds as in GetRowValidity, so that a row number accepted for writing can also be
  // read back.
  QELFEA_CHECK(iRowIndex > 0 && iRowIndex <= _pTableModel->GetRowCount());
  QELFeaBCTableModelRow* pRow = GetTableModelRowQ(iRowIndex);
  QELFEA_CHECK(pRow != NULL);
  pRow->SetCellValidity(ZORString(), iValidity);
  return S_OK;
}

// ---- Frame services -------------------------------------------------------------------------
HRESULT QELFeaBCTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::UpdateFrame");
  // Other attribute lists are ignored. On a refresh the model first grows to the table's present
  // length, so that the cells read next include rows added elsewhere; a model that is already
  // longer is not cut.
  if (QELFeaIsTableRefresh(iAttrNames) && _pTableModel) {
    (void)CompleteTableModelRows();
    _pTableModel->UpdateFromRoot();
  }
  return S_OK;
}

HRESULT QELFeaBCTableFrame::UpdateBasicComponent(const ZORISamBasicComponent_var& iBasicComponent) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::UpdateBasicComponent");
  // The component is converted and checked before the member is touched, so one that is not such a
  // table leaves the frame with its present table. The widget is rebuilt because the new table may
  // have other columns.
  ZORISimBCTable_var spNewTable(iBasicComponent);
  QELFEA_CHECK(spNewTable != NULL_var);
  _spBCTable = spNewTable;
  return BuildTableWidget();
}

HRESULT QELFeaBCTableFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetOrderedListOfAllAttributes");
  // Cleared before the check, so the caller gets an empty list and not stale names when there is
  // no table.
  oAttrNames.RemoveAll();
  QELFEA_CHECK(!!_spBCTable);
  return _spBCTable->GetColumnAttributeNames(oAttrNames);
}

HRESULT QELFeaBCTableFrame::SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                                         const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::SetReadOnlyStateOnAttributes");
  // A request before the view exists takes effect when it is built.
  _pLocks->Change(iReadOnly != FALSE, iAttrNames);
  ApplyLocks();
  return S_OK;
}

// Carries the recorded locks over to the view; without a view or a table it does nothing. The view
// as a whole is disabled when all table columns are locked. Otherwise single columns are set
// read-only.
void QELFeaBCTableFrame::ApplyLocks() {
  if (!_pTableView || !_spBCTable) return;
  ZORListValZORString columnNames;
  _spBCTable->GetColumnAttributeNames(columnNames);
  _pTableView->SetEnableFlag(_pLocks->AllLocked(columnNames) ? FALSE : TRUE);
  for (int i = 1; i <= _numVsbDataCols; ++i) {
    int t = -1;
    // Locks are recorded by attribute name, so the visible position is first turned into a table
    // column and then into its name. A column without a valid entry in the map counts as not
    // locked, and the flag is set either way so that a lifted lock also reaches the view.
    const bool locked = SUCCEEDED(_vsbColMap.Get(i, t)) && t >= 1 && t <= columnNames.Size() &&
                        _pLocks->IsLocked(columnNames[t]);
    _pTableView->SetColumnReadOnlyFlag(ColumnName(i), locked ? TRUE : FALSE);
  }
}

// Asks about all columns of the table, including those the panel does not show. Row edits and
// sorting touch whole rows, so a locked hidden column must stop them as well.
bool QELFeaBCTableFrame::HasLockedColumn() const {
  ZORListValZORString columnNames;
  if (_spBCTable) _spBCTable->GetColumnAttributeNames(columnNames);
  return _pLocks->AnyLocked(columnNames);
}

HRESULT QELFeaBCTableFrame::IsResizable(unsigned char& oWidth, unsigned char& oHeight) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::IsResizable");
  oWidth = TRUE;
  oHeight = TRUE;
  return S_OK;
}

// Made on the first request and kept by the frame, which releases it in the destructor. Its
// existence also works as a switch: until someone has asked for it, OnSelection sends nothing.
ZORNotification* QELFeaBCTableFrame::GetTableRowSelectedNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetTableRowSelectedNotification");
  if (!_pTableRowSelectedNotification)
    _pTableRowSelectedNotification = new QELFeaUITableRowSelectedNotification;
  return _pTableRowSelectedNotification;
}

namespace {

// The frame's modal message box "ErrorPanel", titled from the frame's catalog.
void ShowMessageBox(ZORCommand* iFather, const char* iTitleKey, int iIcon,
                    const ZORUnicodeString& iText) {
  auto* pBox = new ZORDlgMsgBox(iFather, "ErrorPanel");
  pBox->SetTitle(ZORMsgCatalog::BuildMessage("QELFeaBCTableFrame", iTitleKey));
  pBox->SetIcon(iIcon);
  pBox->SetInformativeText(iText);
  pBox->SetStandardButtons(ZORDlgOkButton);
  pBox->SetEscapeButton(ZORDlgOkButton);
  pBox->SetAutoClose(true);
  pBox->SetModal(true);
  pBox->Show();
}

}  // namespace

// Severity 1 shows an information box and 2 a warning; any other value shows an error, so an
// unknown number is not played down. ReadTableFromFile passes 1, 2 or 3.
HRESULT QELFeaBCTableFrame::DisplayErrorMessage(const ZORUnicodeString& iText, int iSeverity) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::DisplayErrorMessage");
  if (iSeverity == 1)
    ShowMessageBox(this, "ImportInfo.Title", ZORDlgInformationIcon, iText);
  else if (iSeverity == 2)
    ShowMessageBox(this, "ImportWarning.Title", ZORDlgWarningIcon, iText);
  else
    ShowMessageBox(this, "ImportError.Title", ZORDlgErrorIcon, iText);
  return S_OK;
}

// Does nothing here. OnItemEvent calls it after a value was stored, with the row, the visible
// column, the table column, an empty text and the stored text, and ignores the result.
HRESULT QELFeaBCTableFrame::CustomValueChangedAction(int, int, int, const ZORUnicodeString&,
                                                     const ZORUnicodeString&) {
  return S_OK;
}

// The last step of the edits in this file. Most callers only try it: the table is already changed
// by then, so a failed notification does not take the edit back.
HRESULT QELFeaBCTableFrame::SendValueChanged() {
  return PackageAndSendNotification(GetParentCommand(), GetValueChangedNotification(),
                                    static_cast<ZORVidWidget*>(_pTableView));
}

// ---- Context menu and row editing -----------------------------------------------------------
namespace {
using Entry = QELFeaTableMenuEntry;
using MenuHandler = ZORFmtVidCtlTableView::AdvHandler<QELFeaBCTableFrame>;
}  // namespace

// Joins menu entries to their handlers. The singular and plural entries for deleting and clearing
// share a handler, because those handlers work on the selection whatever its size. An entry
// missing from this list never appears in the menu, since AddMenuEntry skips it silently.
const QELFeaTableMenuBinding<MenuHandler> QELFeaBCTableFrame::kMenuHandlers[] = {
    {Entry::AddRow, &QELFeaBCTableFrame::OnAddRow},
    {Entry::DeleteRow, &QELFeaBCTableFrame::OnDeleteRow},
    {Entry::DeleteRows, &QELFeaBCTableFrame::OnDeleteRow},
    {Entry::ClearRow, &QELFeaBCTableFrame::OnClearRow},
    {Entry::ImportFile, &QELFeaBCTableFrame::OnImportFile},
    {Entry::ExportToFile, &QELFeaBCTableFrame::OnExportToFile},
    {Entry::XYPlot, &QELFeaBCTableFrame::OnXYPlot},
    {Entry::InsertRowAbove, &QELFeaBCTableFrame::OnInsertRowAbove},
    {Entry::InsertRowBelow, &QELFeaBCTableFrame::OnInsertRowBelow},
    {Entry::ClearRows, &QELFeaBCTableFrame::OnClearRow},
    {Entry::SortAscending, &QELFeaBCTableFrame::OnSortAscending},
    {Entry::SortDescending, &QELFeaBCTableFrame::OnSortDescending},
};

void QELFeaBCTableFrame::AddMenuEntry(QELFeaTableMenuEntry iEntry) {
  if (MenuHandler handler = QELFeaFindMenuHandler(kMenuHandlers, iEntry))
    _pTableView->AddMenuEntry(QELFeaTableMenuEntryName(iEntry), this, handler);
}

void QELFeaBCTableFrame::OnContextMenu(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnContextMenu");
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  ZORBaseUnknown* pItem = ipArgs->GetItem();
  QELFEA_HANDLER_CHECK(pItem != NULL);
  auto* pTableRow = ZORCast<QELFeaBCTableModelRow>(pItem);
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  const int rowIndex = pTableRow->GetIndex();
  QELFEA_HANDLER_CHECK(rowIndex >= 0);
  QELFEA_HANDLER_CHECK(_pTableView != NULL);
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(_pTableView->GetSelection(selection));
  // While a column is read-only, nothing that rewrites whole rows is offered; a table of fixed
  // row count has its rows cleared, never deleted.
  const bool editRows = !HasLockedColumn();
  // The row entries of the keyboard come once the view has a current cell.
  const bool keyboard = _pTableView->GetCursor().HasCurrent();
  // Several selected rows get the entries for a selection and no import, export or plot. With the
  // menu switched off, the plot entry is all that can appear.
  if (selection.Size() > 1 || !_buildMenu) {
    if (selection.Size() > 1 && _buildMenu) {
      for (Entry entry : QELFeaSelectionMenuEntries(editRows, keyboard, _fixedNumberOfRows))
        AddMenuEntry(entry);
    } else if (_xyPlotFlag) {
      AddMenuEntry(Entry::XYPlot);
    }
    return;
  }
  // Counts stored rows, not the rows shown. With 5 stored rows and 10 shown, a click on row 7
  // offers no row entries, because there is nothing in the table to edit, but the import is still
  // offered.
  const int storedRows = GetMaxNumberOfRows();
  if (!_fixedNumberOfRows) {
    if (editRows && storedRows > 0 && rowIndex <= storedRows) {
      for (Entry entry : QELFeaStoredRowMenuEntries(keyboard)) AddMenuEntry(entry);
    }
    if (editRows) AddMenuEntry(Entry::ImportFile);
    if (_exportOption && storedRows >= 1) AddMenuEntry(Entry::ExportToFile);
  } else if (editRows && storedRows > 0) {
    AddMenuEntry(Entry::ClearRow);
  }
  if (_xyPlotFlag) AddMenuEntry(Entry::XYPlot);
}

// Gathers the checks that the row handlers share. After it succeeds they use the table, the model
// and the view without testing them again.
HRESULT QELFeaBCTableFrame::GetEditedSelection(ZORFmtAdvEventArgs* ipArgs,
                                               ZORListValZORBaseUnknown_var& oSelection) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::GetEditedSelection");
  QELFEA_CHECK(ipArgs != NULL);
  QELFEA_CHECK(NULL_var != _spBCTable);
  QELFEA_CHECK(_pTableModel != NULL);
  QELFEA_CHECK(_pTableView != NULL);
  QELFEA_CALL(_pTableView->GetSelection(oSelection));
  return S_OK;
}

// Inserts a copy of the one selected row below it. For row 3 the table gets the copy, the new
// model row has number 4 and goes to position 3, and the rows from the old 4 on move up by one
// number.
void QELFeaBCTableFrame::OnAddRow(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnAddRow");
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(GetEditedSelection(ipArgs, selection));
  if (selection.Size() != 1) return;
  ZORBaseUnknown_var spRowBU = selection[1];
  QELFEA_HANDLER_CHECK(spRowBU != NULL_var);
  auto* pTableRow = ZORCast<QELFeaBCTableModelRow>(spRowBU.get());
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  const int rowIndex = pTableRow->GetIndex();
  QELFEA_HANDLER_CALL(QELFeaInsertTableRowCopy(_spBCTable, rowIndex));
  QELFeaBCTableModelRow* pRow = CreateTableModelRow(rowIndex + 1);
  QELFEA_HANDLER_CHECK(pRow != NULL);
  _pTableModel->InsertItem(rowIndex, pRow);
  pRow->Release();
  // The new row already carries its number and is in the model, so the shift starts at the row
  // after it. When the copy is the last row there is nothing to shift.
  if (rowIndex + 2 <= _pTableModel->GetRowCount())
    (void)UpdateTableModelRowIds(rowIndex + 2, -1, +1);
  _pTableModel->UpdateFromRoot();
  QELFEA_TRY_CALL(SendValueChanged());
}

// Deletes the selected rows from the table, then does the same in the model. As the table shrinks,
// the model may fall below the minimum number of rows, so it is filled up again at the end.
void QELFeaBCTableFrame::OnDeleteRow(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnDeleteRow");
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(GetEditedSelection(ipArgs, selection));
  ZORRawCollint rows = RowNumbers(selection);
  // The loop below needs ascending numbers without duplicates: a row listed twice would count
  // twice in the shift of the rows under it.
  std::sort(rows.begin(), rows.end());
  rows.Items().erase(std::unique(rows.begin(), rows.end()), rows.end());
  _spBCTable->DeleteRows(rows);
  // Each row below the k-th deleted one (in ascending order) moves up by k.
  const int n = rows.Size();
  const int numRows = _pTableModel->GetRowCount();
  ZORRawCollint positions;
  // With rows 2 and 5 deleted out of 8, k = 2 shifts rows 6 to 8 by -2 and k = 1 shifts rows 3 and
  // 4 by -1, which leaves the numbers 1 to 6. The ranges do not overlap, so no row is shifted
  // twice. The positions come out in descending order, here 4 and then 1.
  for (int k = n; k >= 1; --k) {
    const int start = rows[k] + 1;
    const int end = k == n ? numRows : rows[k + 1] - 1;
    if (start <= end) (void)UpdateTableModelRowIds(start, k == n ? -1 : end, -k);
    positions.Append(rows[k] - 1);
  }
  // The selection refers to rows that are about to leave the model, so it is emptied before they
  // go.
  _pTableView->ClearSelection();
  _pTableModel->RemoveItems(positions);
  _pTableModel->RenumberItems();
  _pTableModel->UpdateFromRoot();
  (void)CompleteTableModelRows();
  QELFEA_TRY_CALL(SendValueChanged());
}

// Empties the shown cells of the selected rows; every row stays where it is, so a table of
// fixed row count keeps its rows, and columns the panel does not show keep their values.
void QELFeaBCTableFrame::OnClearRow(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnClearRow");
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(GetEditedSelection(ipArgs, selection));
  // Holds the single cell writes below together as one edit step until the handler returns.
  ZOREditGroup step(_spBCTable, "Clear rows");
  const int n = _spBCTable->GetNumberOfColumns();
  for (int r : RowNumbers(selection))
    for (int i = 1; i <= _numVsbDataCols; ++i) {
      int t = -1;
      // Skips columns without a valid place in the table, and rows below the end of a shorter
      // column: in a column of 3 values, row 5 holds nothing to clear.
      if (FAILED(_vsbColMap.Get(i, t)) || t < 1 || t > n || r > _spBCTable->GetNumberOfValues(t))
        continue;
      QELFEA_HANDLER_CALL(_spBCTable->SetValue(r, t, ZORUnicodeString()));
    }
  _pTableModel->UpdateFromRoot();
  QELFEA_TRY_CALL(SendValueChanged());
}

// ---- Keyboard, inserted rows and sorting -----------------------------------------------------
// The table column a view column "Column<i>" shows; 0 for another column.
int QELFeaBCTableFrame::TableColumnOf(const ZORString& iViewColumn) const {
  const std::string& name = iViewColumn.str();
  int position = 0, t = 0;
  if (!name.starts_with("Column") || !ReadInteger(std::string_view(name).substr(6), position) ||
      FAILED(_vsbColMap.Get(position, t)))
    return 0;
  return t;
}

ZORFmtListCellValidity QELFeaBCTableFrame::AbscissaValidity(int iRow, int iColumn) const {
  // Before there is a table or a view no cell can be judged, so none is marked.
  if (!_spBCTable || !_pTableView) return ZORFmtListCellValid;
  return QELFeaAbscissaCellValidity(_spBCTable, _vsbColMap, _xyPlotAbsColIndex,
                                    TableColumnOf(_pTableView->GetColumnName(iColumn)), iRow);
}

// Inserts an empty row above or below iRowIndex in the table and in the model. S_FALSE means the
// table does not take the row in its present state and nothing was changed; it is not an error.
HRESULT QELFeaBCTableFrame::InsertEmptyRow(int iRowIndex, bool iAbove) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::InsertEmptyRow");
  QELFEA_CHECK(NULL_var != _spBCTable);
  QELFEA_CHECK(_pTableModel != NULL);
  // A table of fixed row count, or with a read-only column, keeps its rows; as rows are added,
  // rows are inserted at stored rows only (below them the rows are empty already).
  if (!_buildMenu || _fixedNumberOfRows || HasLockedColumn() || iRowIndex > GetMaxNumberOfRows())
    return S_FALSE;
  QELFEA_CHECK(iRowIndex >= 1 && iRowIndex <= _pTableModel->GetRowCount());
  // For row 3, above gives 3 and below gives 4. The new row goes to model position at - 1, and the
  // rows that follow it, from at + 1 on, get numbers one higher.
  const int at = iAbove ? iRowIndex : iRowIndex + 1;
  QELFEA_CALL(QELFeaInsertEmptyTableRow(_spBCTable, at));
  QELFeaBCTableModelRow* pRow = CreateTableModelRow(at);
  QELFEA_CHECK(pRow != NULL);
  _pTableModel->InsertItem(at - 1, pRow);
  pRow->Release();
  if (at + 1 <= _pTableModel->GetRowCount()) (void)UpdateTableModelRowIds(at + 1, -1, +1);
  _pTableModel->UpdateFromRoot();
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

// Goes by the row the event names and not by the selection, unlike OnAddRow.
void QELFeaBCTableFrame::InsertClickedRow(ZORFmtAdvEventArgs* ipArgs, bool iAbove) {
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  auto* pTableRow = ZORCast<QELFeaBCTableModelRow>(ipArgs->GetItem());
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  QELFEA_TRY_CALL(InsertEmptyRow(pTableRow->GetIndex(), iAbove));
}

void QELFeaBCTableFrame::OnInsertRowAbove(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnInsertRowAbove");
  InsertClickedRow(ipArgs, true);
}

void QELFeaBCTableFrame::OnInsertRowBelow(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnInsertRowBelow");
  InsertClickedRow(ipArgs, false);
}

// Delete empties the selected cells of the columns that are not read-only (one undo step);
// CtrlEnter and CtrlShiftEnter insert an empty row below or above the current one.
void QELFeaBCTableFrame::OnKey(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnKey");
  QELFEA_HANDLER_CHECK(_pTableView != NULL);
  const ZORVidKey key = _pTableView->GetHandedKey();
  // Any key other than Delete ends here: CtrlShiftEnter inserts above and whatever else is handed
  // over inserts below. A further key therefore needs its own test before this line.
  if (key != ZORVidKey::Delete) return InsertClickedRow(ipArgs, key == ZORVidKey::CtrlShiftEnter);
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
  if (!_pTableView->GetSelectedCells(firstRow, firstColumn, lastRow, lastColumn)) return;
  ZORListValZORString columnNames;
  _spBCTable->GetColumnAttributeNames(columnNames);
  // A column the table does not name is refused too.
  const std::vector<int> columns = QELFeaClearableColumns(
      firstColumn, lastColumn,
      [this](int c) { return TableColumnOf(_pTableView->GetColumnName(c)); },
      [&](int t) { return t > columnNames.Size() || _pLocks->IsLocked(columnNames[t]); });
  // With nothing but locked or unmapped columns selected, no edit is made and no change is
  // reported.
  if (columns.empty()) return;
  // The view counts rows from 0 and the table from 1, so selected rows 0 to 2 are cleared as rows
  // 1 to 3. The columns are already table columns.
  QELFEA_HANDLER_CALL(QELFeaClearTableCells(_spBCTable, firstRow + 1, lastRow + 1, columns));
  _pTableModel->UpdateFromRoot();
  QELFEA_TRY_CALL(SendValueChanged());
}

void QELFeaBCTableFrame::OnHeaderMenu(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnHeaderMenu");
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  // Sorting rearranges whole rows, so one locked column rules it out, and the "Index" column has
  // no table column to sort by. A fixed number of rows is no obstacle, because sorting adds and
  // removes none.
  if (!_buildMenu || HasLockedColumn() || !TableColumnOf(ipArgs->GetColumnName())) return;
  AddMenuEntry(Entry::SortAscending);
  AddMenuEntry(Entry::SortDescending);
}

// Sorts the table by the column behind iViewColumn. The model rows keep their places and numbers
// and read their cells again, so no renumbering is needed. Locks are not tested here; OnHeaderMenu
// does that before it offers the entries.
HRESULT QELFeaBCTableFrame::SortRows(const ZORString& iViewColumn, bool iAscending) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::SortRows");
  QELFEA_CHECK(NULL_var != _spBCTable);
  QELFEA_CHECK(_pTableModel != NULL);
  const int t = TableColumnOf(iViewColumn);
  QELFEA_CHECK(t > 0);
  QELFEA_CALL(QELFeaSortTableRows(_spBCTable, t, iAscending));
  _pTableModel->UpdateFromRoot();
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

void QELFeaBCTableFrame::OnSortAscending(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  QELFEA_TRY_CALL(SortRows(ipArgs->GetColumnName(), true));
}

void QELFeaBCTableFrame::OnSortDescending(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  QELFEA_TRY_CALL(SortRows(ipArgs->GetColumnName(), false));
}

// ---- Cell write-back and selection ----------------------------------------------------------
void QELFeaBCTableFrame::OnItemEvent(ZORBaseUnknown*, ZORFmtCompoundEventArgs* ipCompArgs) {
  // Setting the cell further down can raise this event again. The flag makes that inner event
  // return at once, so the value is not written a second time.
  if (_inItemEvent) return;
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnItemEvent");
  QELFEA_HANDLER_CHECK(ipCompArgs != NULL);
  ZORFmtAdvEventArgs* pArgs = ipCompArgs->GetAdvancedArgs();
  QELFEA_HANDLER_CHECK(pArgs != NULL);
  ZORBaseUnknown* pItem = pArgs->GetItem();
  QELFEA_HANDLER_CHECK(pItem != NULL);
  auto* pTableRow = ZORCast<QELFeaBCTableModelRow>(pItem);
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  const std::string& column = pArgs->GetColumnName().str();
  // -1 stands for no table column. It remains for "Index" and for names without a valid number,
  // and such events end at the test below.
  int visibleColIndex = 0, tableColIndex = -1;
  if (column.starts_with("Column") &&
      ReadInteger(std::string_view(column).substr(6), visibleColIndex) &&
      FAILED(_vsbColMap.Get(visibleColIndex, tableColIndex)))
    tableColIndex = -1;
  const int rowIndex = pTableRow->GetIndex();
  if (rowIndex < 0 || tableColIndex < 0) return;
  // An edited row stays made (the model does not drop it).
  if (_pTableModel) _pTableModel->KeepItem(pTableRow);
  ZORINveParm* piParm = nullptr;
  (void)pTableRow->GetDisplayedColumnData(visibleColIndex, piParm);
  QELFEA_HANDLER_CHECK(piParm != NULL);
  // The result is kept and not acted on yet, because the cell must be set back to the stored value
  // after a refusal too.
  const HRESULT rc = _spBCTable->SetValue(rowIndex, tableColIndex, piParm->Show());
  // The cell shows the value as the table stored it (the previous one when it refused).
  ZORUnicodeString stored;
  _spBCTable->GetValue(rowIndex, tableColIndex, stored);
  _inItemEvent = TRUE;
  piParm->ValuateFromString(stored);
  _inItemEvent = FALSE;
  if (_pTableModel) _pTableModel->UpdateFromRoot();
  // A refused text changed nothing: no change is reported.
  QELFEA_HANDLER_CALL(rc);
  CustomValueChangedAction(rowIndex, visibleColIndex, tableColIndex, ZORUnicodeString(), stored);
  QELFEA_TRY_CALL(SendValueChanged());
}

void QELFeaBCTableFrame::OnSelection(ZORBaseUnknown*, ZORFmtAdvEventArgs* ipArgs) {
  // Nobody has asked for the notification, so there is no one to prepare it for.
  if (!_pTableRowSelectedNotification) return;
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnSelection");
  QELFEA_HANDLER_CHECK(ipArgs != NULL);
  QELFEA_HANDLER_CHECK(_pTableView != NULL);
  auto* pTableRow = ZORCast<QELFeaBCTableModelRow>(ipArgs->GetItem());
  QELFEA_HANDLER_CHECK(pTableRow != NULL);
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(_pTableView->GetSelection(selection));
  const ZORRawCollint rows = RowNumbers(selection);
  // The same notification object is sent each time, so what it held from the last selection is
  // removed first. It then carries the row and column of the event as well as the numbers of all
  // selected rows.
  _pTableRowSelectedNotification->Clear();
  _pTableRowSelectedNotification->SetSelectedRow(pTableRow->GetIndex());
  _pTableRowSelectedNotification->SetSelectedColumn(ipArgs->GetColumnName());
  _pTableRowSelectedNotification->SetSelectedRows(rows);
  QELFEA_TRY_CALL(PackageAndSendNotification(GetParentCommand(), _pTableRowSelectedNotification,
                                             static_cast<ZORVidWidget*>(_pTableView)));
}

// ---------------------------------------------------------------------------------------------
// XY plot.

// The plot of the chosen columns in a new window; the frame keeps at most one open, so the
// previous window closes once the new one is there (and stays when plotting fails).
void QELFeaBCTableFrame::OnXYPlot(ZORBaseUnknown*, ZORFmtAdvEventArgs*) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnXYPlot");
  QELFEA_HANDLER_CHECK(NULL_var != _spBCTable);
  QELFEA_TRY_CALL(QELFeaPlotTableColumns(_spBCTable, _vsbColMap, _xyPlotAbsColIndex,
                                         _xyPlotOrdColIndex, false, _spPlotViewer));
}

// ---------------------------------------------------------------------------------------------
// Import and export.

HRESULT QELFeaBCTableFrame::ImportFile() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::ImportFile");
  QELFEA_CHECK(_pTableView != NULL);
  ZORUnicodeString path;
  if (QELFeaAskForTableFile(true, path)) {
    const HRESULT rc = QELFEA_TRY_CALL(ReadTableFromFile(path));
    if (rc == S_FALSE) return S_FALSE;  // cancelled: nothing changed, nothing to tell
    if (FAILED(rc)) return rc;
  }
  if (FAILED(QELFEA_TRY_CALL(BuildTableModel(FALSE)))) return E_FAIL;
  // BuildTableModel has released the model the view was showing, so the new one must be set before
  // the view reads again.
  _pTableView->SetModel(_pTableModel);
  if (FAILED(QELFEA_TRY_CALL(SendValueChanged()))) return E_FAIL;
  return S_OK;
}

// Reads the file into the visible data columns, all of them or none (see QELFeaImportTableFile):
// columns the panel does not show keep their values. The box is titled by what it holds.
HRESULT QELFeaBCTableFrame::ReadTableFromFile(const ZORUnicodeString& iPath) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::ReadTableFromFile");
  QELFEA_CHECK(_spBCTable != NULL_var);
  QELFEA_CHECK(_numVsbDataCols > 0);
  // Opened before the import so that all its writes form one edit step, named after the file and
  // the table.
  ZOREditGroup step(_spBCTable, ZOREditImportText(iPath.str(), _spBCTable.get()));
  ZORListValZORString visible, columnNames;
  GetOrderedListOfFirstLevelAttributes(visible);
  _spBCTable->GetColumnAttributeNames(columnNames);
  ZORISpecObject_var spEntity;
  if (ZORISamBasicComponent_var spComponent = ZORISamBasicComponent_var(_spBCTable))
    spComponent->GetDefinedEntity(spEntity);
  // One target per visible column, with visible column i at index i - 1. A column the map does not
  // know gets table column 0, and a column beyond the attribute list keeps an empty name and
  // title.
  std::vector<QELFeaImportTarget> targets(static_cast<size_t>(_numVsbDataCols));
  for (int i = 1; i <= _numVsbDataCols; ++i) {
    QELFeaImportTarget& target = targets[static_cast<size_t>(i - 1)];
    if (FAILED(_vsbColMap.Get(i, target.tableColumn))) target.tableColumn = 0;
    if (i <= visible.Size()) {
      target.attrName = visible[i];
      target.title = GetColumnTitle(visible[i], columnNames, spEntity);
    }
  }
  QELFeaImportOutcome outcome;
  const HRESULT rc = QELFeaImportTableFile(_spBCTable, iPath, targets, {}, outcome);
  // Tested before the report and the result, so a cancelled import shows no box and ImportFile can
  // stop without rebuilding the model.
  if (outcome.cancelled) return S_FALSE;
  // A failed import is shown as an error, a report of mere information as such, and anything else
  // as a warning. An import with nothing to report shows no box.
  if (!outcome.report.IsEmpty())
    (void)DisplayErrorMessage(outcome.report, FAILED(rc) ? 3 : outcome.onlyInformation ? 1 : 2);
  return SUCCEEDED(rc) ? S_OK : E_FAIL;
}

void QELFeaBCTableFrame::OnImportFile(ZORBaseUnknown*, ZORFmtAdvEventArgs*) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnImportFile");
  ImportFile();
}

void QELFeaBCTableFrame::OnExportToFile(ZORBaseUnknown*, ZORFmtAdvEventArgs*) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::OnExportToFile");
  (void)ExportToFile();
}

// Writes the semicolon text through a temporary file renamed over the target once complete:
// a failure (cannot create, disk full) leaves an existing file as it was and is shown in an
// error box. A cancelled dialog, or columns and names that differ in number, write nothing.
HRESULT QELFeaBCTableFrame::ExportToFile() {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::ExportToFile");
  QELFEA_CHECK(_spBCTable != NULL_var);
  QELFEA_CHECK(_pTableView != NULL);
  ZORUnicodeString path;
  // Filled by the dialog and handed on to the writer unchanged.
  bool exact = false;
  if (!QELFeaAskForTableFile(false, path, &exact)) return S_FALSE;
  ZORListValZORString names;
  _spBCTable->GetColumnAttributeNames(names);
  // Checked before the writer is called, so a mismatch leaves the target file untouched.
  QELFEA_CHECK(names.Size() == _spBCTable->GetNumberOfColumns());
  std::string error;
  // The writer gets the table itself and not the map of visible columns. It puts the reason for a
  // failure into error, which becomes the text of the box.
  if (FAILED(QELFeaWriteTableText(_spBCTable, path, error, exact))) {
    ShowMessageBox(this, "ExportError.Title", ZORDlgErrorIcon, ZORUnicodeString(error));
    return E_FAIL;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Paste and copy of blocks.

void QELFeaBCTableFrame::GetBlockColumns(std::vector<QELFeaBlockColumn>& oColumns) const {
  oColumns.clear();
  if (!_spBCTable) return;
  ZORListValZORString visible, columnNames;
  GetOrderedListOfFirstLevelAttributes(visible);
  _spBCTable->GetColumnAttributeNames(columnNames);
  oColumns = QELFeaBlockColumnsOf(
      _vsbColMap, _numVsbDataCols, visible,
      [this](int c) { return _pTableView ? _pTableView->GetColumnTitle(c) : ZORUnicodeString(); },
      [&](int t) {
        return t >= 1 && t <= columnNames.Size() && _pLocks->IsLocked(columnNames[t]);
      });
}

// Writes a block of text starting at data row iRow and data column iColumn. Callers counting as
// the view does must convert first, as OnPasteBlock does.
HRESULT QELFeaBCTableFrame::PasteBlock(int iRow, int iColumn, const ZORUnicodeString& iText,
                                       ZORUnicodeString& oMessage) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::PasteBlock");
  QELFEA_CHECK(NULL_var != _spBCTable);
  QELFEA_CHECK(_pTableModel != NULL);
  std::vector<QELFeaBlockColumn> columns;
  GetBlockColumns(columns);
  // A table of fixed row count takes no more rows than the model shows; otherwise the number of
  // rows is not limited here.
  const int maxRows =
      _fixedNumberOfRows ? _pTableModel->GetRowCount() : std::numeric_limits<int>::max();
  const HRESULT rc =
      QELFeaPasteBlockText(_spBCTable, columns, iRow, iColumn, iText, maxRows, oMessage);
  // Compares with S_OK and not with SUCCEEDED, because S_FALSE also counts as success but must not
  // lead to a refresh and a notification.
  if (rc != S_OK) return rc;  // refused, or cancelled: nothing changed
  // Rows added: one new model, as after an import (appending to the shown model would tell the
  // view of each row); otherwise the view reads its cells again.
  if (GetMaxNumberOfRows() > _pTableModel->GetRowCount() && _pTableView) {
    QELFEA_CALL(BuildTableModel(FALSE));
    _pTableView->SetModel(_pTableModel);
  } else {
    _pTableModel->UpdateFromRoot();
  }
  QELFEA_TRY_CALL(SendValueChanged());
  return S_OK;
}

HRESULT QELFeaBCTableFrame::CopyBlock(const ZORRawCollint& iRows, int iFirstColumn,
                                      int iColumnCount, ZORUnicodeString& oText) {
  QELFEA_TRACE_SCOPE("QELFeaBCTableFrame::CopyBlock");
  std::vector<QELFeaBlockColumn> columns;
  GetBlockColumns(columns);
  return QELFeaCopyBlockText(_spBCTable, columns, iRows, iFirstColumn, iColumnCount, oText);
}

// The view counts rows from 0, hence the added 1. A cancelled paste returns S_FALSE, which passes
// SUCCEEDED, so the view is told true as for a completed one.
bool QELFeaBCTableFrame::OnPasteBlock(int iRow, int iViewColumn, const ZORUnicodeString& iText,
                                      ZORUnicodeString& oReason) {
  return SUCCEEDED(PasteBlock(iRow + 1, QELFeaDataColumnOfView(iViewColumn), iText, oReason));
}

bool QELFeaBCTableFrame::OnCopyBlock(const ZORRawCollint& iRows, int iFirstViewColumn,
                                     int iViewColumnCount, ZORUnicodeString& oText) {
  ZORRawCollint rows;
  // Filled by QELFeaBlockOfView from the view's own numbering. If it finds no block to copy,
  // CopyBlock is not called and the handler returns false.
  int first = 1, count = 0;
  return QELFeaBlockOfView(iRows, iFirstViewColumn, iViewColumnCount, rows, first, count) &&
         SUCCEEDED(CopyBlock(rows, first, count, oText));
}
