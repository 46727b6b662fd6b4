// The older table frame: model and list rebuilt wholesale, the context menu, row editing, the
// XY plot, the import and the selection notification.
#include "QELFeaBCDataTableFrame.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "QELFeaBCTableRow.h"
#include "QELFeaTablePlotter.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "detail/QELFeaHandlerChecks.h"
#include "detail/QELFeaTableEditing.h"
#include "detail/QELFeaTableFrameState.h"
#include "detail/QELFeaTableImport.h"

ZOR_IMPLEMENT_CLASS(QELFeaBCDataTableFrame, QELFeaBaseEditFrame)

namespace {
constexpr int kDefaultMinRows = 10;
constexpr int kIndexWidth = 60;
constexpr int kDataWidth = 105;
constexpr const char* kCatalog = "QELFeaBCTableFrame";

ZORString Decimal(int iNumber) {
  return ZORString(std::to_string(iNumber));
}
}  // namespace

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
  if (m_TableModel) m_TableModel->Release();
  // The list and the grid belong to the widget tree.
  if (m_TableList) m_TableList->Release();
  if (m_pTableRowSelectedNotification) m_pTableRowSelectedNotification->Release();
  m_pGrid = nullptr;
  if (NULL_var != m_spPlotViewer) m_spPlotViewer->Close();
  m_spPlotViewer = nullptr;
}

void QELFeaBCDataTableFrame::SetXYPlotAbsOrdColIndex(int iAbs, int iOrd) {
  m_xyPlotAbsColIndex = iAbs;
  m_xyPlotOrdColIndex = iOrd;
}

// ---- Widgets --------------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildWidgets");
  m_pGrid = new ZORVidLayGrid(this, "TableGrid");
  QELFEA_CHECK(NULL != m_pGrid);
  m_pGrid->SetCellSpacing(GetDefaultCellSpacing());
  SetConstraints(m_pGrid, ZORVidLayGridConstraints(0, 1, 1, 1, TRUE, TRUE, TRUE, TRUE));
  m_layoutForView = ZORVidLayGridConstraints(0, 0, 1, 1, TRUE, TRUE, TRUE, TRUE);
  // A frame without a table, or whose list cannot be built, fails rather than showing none.
  QELFEA_CALL(BuildTableView(m_layoutForView));
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::BuildTableView(ZORVidLayGridConstraints& iConstraints) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildTableView");
  ZORIFmtTreeListModel* piModel = nullptr;
  QELFEA_CALL(BuildTableModel(piModel));
  QELFEA_CHECK(NULL != piModel);
  ZORIFmtTreeListModel_var spModel = ZORIFmtTreeListModel_var::Adopt(piModel);
  if (m_TableList) {
    QELFEA_CHECK(m_TableModel);
    // The old list may be the sender of the callback running now.
    m_TableList->RequestDelayedDestruction();
    m_TableList->Release();
    m_TableList = nullptr;
    m_TableModel->Release();
  }
  m_TableModel = spModel.get();
  m_TableModel->AddRef();
  const ZORString listName = m_useDefaultNames ? ZORString(kCatalog) : GetFrameName() + "TableView";
  const ZORString cfgName = m_useDefaultNames ? ZORString(kCatalog) : GetResourceFile();
  m_TableList =
      ZORFmtVidList::Create(ZORFmtVidCfg(cfgName), m_pGrid, listName, m_TableModel, iConstraints);
  QELFEA_CHECK(m_TableList);
  m_TableList->AddRef();
  // A read-only frame stays read-only across rebuilds (undo, redo, a new table).
  ApplyLocks();
  m_TableList->AddColumn("Index", kIndexWidth, 0,
                         ZORMsgCatalog::BuildMessage(kCatalog, "Index.Label"));
  ZORListValZORString visible;
  GetOrderedListOfFirstLevelAttributes(visible);
  QELFEA_CALL(BuildColumns(visible));
  m_TableList->SetSelectionCallback(this, &QELFeaBCDataTableFrame::OnSelection);
  m_TableList->SetHighlightCallback(this, &QELFeaBCDataTableFrame::OnHighlight);
  m_TableList->SetMenuCallback(this, &QELFeaBCDataTableFrame::BuildMenu);
  m_TableList->SetCellEditedCallback(this, &QELFeaBCDataTableFrame::OnCellEdited);
  m_TableList->SetMinimumDimensions(300.0f, 200.0f);
  m_TableList->ApplySettings();
  m_TableList->Update();
  m_TableList->SetMultipleSelection(TRUE);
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
  for (int i = 1; i <= m_nbCols && i <= iVisible.Size(); ++i)
    m_TableList->AddColumn(
        Decimal(i), kDataWidth, 0,
        QELFeaTableColumnTitle(m_spBCTable, iVisible[i], columnNames, spEntity, false));
  return S_OK;
}

// ---- Model ----------------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::BuildTableModel(ZORIFmtTreeListModel*& opiModel) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::BuildTableModel");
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
  const int n = std::min(m_spBCTable->GetNumberOfColumns(), columnNames.Size());
  int storedRows = 0;
  for (int i = 1; i <= m_nbCols; ++i)
    for (int j = 1; j <= n; ++j)
      if (columnNames[j] == visible[i]) {
        m_vsbColMap.Put(i, j);
        storedRows = std::max(storedRows, m_spBCTable->GetNumberOfValues(j));
        break;
      }
  QELFEA_CHECK(m_nbCols != 0);
  ZORListValZORString names{"Index"};
  for (int i = 1; i <= m_nbCols; ++i) names.Append(Decimal(i));
  QELFEA_CALL(ZORFmtCreateTreeListModel(names, opiModel));
  const int rows = std::max(storedRows, GetDefaultNumberOfRows());
  for (int r = 1; r <= rows; ++r) {
    auto* pRow = new QELFeaBCTableRow(nullptr, pTableBU, m_nbCols + 1, m_vsbColMap, m_editable);
    pRow->SetRowNumber(r);
    pRow->SetLockedColumns(m_lockedColumns);
    opiModel->AppendRow(pRow);
    pRow->Release();
  }
  return S_OK;
}

int QELFeaBCDataTableFrame::GetDefaultNumberOfRows() const {
  ZORString value;
  int rows = 0;
  if (FAILED(ZORFmtVidCfg(GetResourceFile()).GetResource("DefaultNumRows", value)))
    return kDefaultMinRows;
  const std::string& text = value.str();
  auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
  if (text.empty() || ec != std::errc() || last != text.data() + text.size() || rows < 1)
    return kDefaultMinRows;
  // Empty rows cost as much as stored ones: a larger number is recorded and bounded.
  if (!QELFEA_TRY_CHECK(rows <= kQELFeaMaxDefaultRows)) return kQELFeaMaxDefaultRows;
  return rows;
}

int QELFeaBCDataTableFrame::GetMaxNumberOfRows() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::GetMaxNumberOfRows");
  if (!QELFEA_TRY_CHECK(NULL_var != m_spBCTable)) return 0;
  int rows = 0;
  for (int c = 1; c <= m_spBCTable->GetNumberOfColumns(); ++c)
    rows = std::max(rows, m_spBCTable->GetNumberOfValues(c));
  return rows;
}

HRESULT QELFeaBCDataTableFrame::GetNumberOfColumns(int&) {
  return S_OK;
}

// ---- Frame services -------------------------------------------------------------------------
HRESULT QELFeaBCDataTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::UpdateFrame");
  if (QELFeaIsTableRefresh(iAttrNames)) BuildTableView(m_layoutForView);
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::UpdateTable(const ZORISimBCTable_var& iTable) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::UpdateTable");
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
  oAttrNames.RemoveAll();
  QELFEA_CHECK(!!m_spBCTable);
  return m_spBCTable->GetColumnAttributeNames(oAttrNames);
}

HRESULT QELFeaBCDataTableFrame::SetReadOnlyStateOnAttributes(
    unsigned char iReadOnly, const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::SetReadOnlyStateOnAttributes");
  // A request before the list exists takes effect when it is built.
  m_pLocks->Change(iReadOnly != FALSE, iAttrNames);
  ApplyLocks();
  return S_OK;
}

void QELFeaBCDataTableFrame::ApplyLocks() {
  ZORListValZORString columnNames;
  if (m_spBCTable) m_spBCTable->GetColumnAttributeNames(columnNames);
  m_lockedColumns->assign(static_cast<size_t>(columnNames.Size()), false);
  for (int t = 1; t <= columnNames.Size(); ++t)
    (*m_lockedColumns)[static_cast<size_t>(t - 1)] = m_pLocks->IsLocked(columnNames[t]);
  if (m_TableList) m_TableList->SetEnableFlag(m_pLocks->AllLocked(columnNames) ? FALSE : TRUE);
}

bool QELFeaBCDataTableFrame::HasLockedColumn() const {
  return std::find(m_lockedColumns->begin(), m_lockedColumns->end(), true) !=
         m_lockedColumns->end();
}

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
  auto* pNotif = dynamic_cast<ZORFmtVidListNotification*>(static_cast<ZORNotification*>(ipNotif));
  QELFEA_CHECK(pNotif != NULL);
  QELFEA_CALL(pNotif->GetContent(oBase, oColumn));
  return S_OK;
}

// ---- Context menu and row editing -----------------------------------------------------------
void QELFeaBCDataTableFrame::AddMenuEntry(const ZORString& iEntryName) {
  if (iEntryName == "AddRow")
    m_TableList->AddMenuEntry(iEntryName, this, &QELFeaBCDataTableFrame::AddRow);
  else if (iEntryName == "ImportFile")
    m_TableList->AddMenuEntry(iEntryName, this, &QELFeaBCDataTableFrame::ImportFile);
  else if (iEntryName == "XYPlot")
    m_TableList->AddMenuEntry(iEntryName, this, &QELFeaBCDataTableFrame::OnXYPlotCB);
  else if (iEntryName == "ClearRow")
    m_TableList->AddMenuEntry(iEntryName, this, &QELFeaBCDataTableFrame::ClearRow);
  else  // "DeleteRows", "DeleteRow"
    m_TableList->AddMenuEntry(iEntryName, this, &QELFeaBCDataTableFrame::DeleteRow);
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
  if (selection.Size() >= 2 && m_editable) {
    if (editable) AddMenuEntry(m_nonFixedNumberOfRows == 0 ? "ClearRow" : "DeleteRows");
    return 0;
  }
  ZORBaseUnknown_var base;
  ZORString column;
  if (FAILED(QELFEA_TRY_CALL(GetContentFromNotif(ipNotif, base, column)))) return 1;
  auto* pTableRow = ZORCast<QELFeaBCTableRow>(base.get());
  if (!QELFEA_TRY_CHECK(pTableRow != NULL)) return 1;
  const int r = pTableRow->GetRowNumber();
  if (editable) {
    const int m = GetMaxNumberOfRows();
    if (m > 0 && m_nonFixedNumberOfRows == 1 && r <= m) {
      AddMenuEntry("AddRow");
      AddMenuEntry("DeleteRow");
    } else if (m > 0 && m_nonFixedNumberOfRows == 0) {
      AddMenuEntry("ClearRow");
    }
    if (m_nonFixedNumberOfRows == 1) AddMenuEntry("ImportFile");
  }
  if (m_xyPlotFlag == 1) AddMenuEntry("XYPlot");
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
  QELFEA_HANDLER_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
}

void QELFeaBCDataTableFrame::DeleteRow(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::DeleteRow");
  QELFEA_HANDLER_CHECK(NULL_var != m_spBCTable);
  QELFEA_HANDLER_CHECK(m_TableList != NULL);
  ZORListValZORBaseUnknown_var selection;
  QELFEA_HANDLER_CALL(m_TableList->GetSelection(selection));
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
  const int n = m_spBCTable->GetNumberOfColumns();
  for (const ZORBaseUnknown_var& currentSelect : selection) {
    auto* pTableRow = ZORCast<QELFeaBCTableRow>(currentSelect.get());
    QELFEA_HANDLER_CHECK(pTableRow != NULL);
    const int r = pTableRow->GetRowNumber();
    for (int i = 1; i <= m_nbCols; ++i) {
      int t = -1;
      if (FAILED(m_vsbColMap.Get(i, t)) || t < 1 || t > n || r > m_spBCTable->GetNumberOfValues(t))
        continue;
      QELFEA_HANDLER_CALL(m_spBCTable->SetValue(r, t, ZORUnicodeString()));
    }
  }
  QELFEA_HANDLER_CALL(BuildTableView(m_layoutForView));
  QELFEA_TRY_CALL(SendValueChanged());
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
  int absIndex = 1, ordIndex = 2;
  if (FAILED(m_vsbColMap.Get(m_xyPlotAbsColIndex, absIndex))) absIndex = 1;
  if (FAILED(m_vsbColMap.Get(m_xyPlotOrdColIndex, ordIndex))) ordIndex = 2;
  QELFeaTablePlotter tablePlotter(m_spBCTable);
  QELFEA_HANDLER_CALL(tablePlotter.CreatePlotCurveData(absIndex, ordIndex));
  if (NULL_var != m_spPlotViewer) m_spPlotViewer->Close();
  m_spPlotViewer = nullptr;
  ZORIPltVidPlot_var ospVidPlot;
  QELFEA_HANDLER_CALL(tablePlotter.Plot(ospVidPlot));
  m_spPlotViewer = ospVidPlot;
}

// ---- Import ---------------------------------------------------------------------------------
void QELFeaBCDataTableFrame::ImportFile(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::ImportFile");
  ZORUnicodeString path;
  if (QELFeaAskForTableFile(true, path) && FAILED(readTableFromFile(path))) return;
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
  ZOREditGroup step(m_spBCTable, ZOREditImportText(iPath.str(), m_spBCTable.get()));
  GetNumberOfColumns(n);
  std::vector<QELFeaImportTarget> targets(static_cast<size_t>(visible.Size()));
  for (int i = 1; i <= visible.Size(); ++i) {
    QELFeaImportTarget& target = targets[static_cast<size_t>(i - 1)];
    if (FAILED(m_vsbColMap.Get(i, target.tableColumn))) target.tableColumn = 0;
    target.written = target.tableColumn >= 1 && target.tableColumn <= n;
    target.attrName = visible[i];
    target.title = QELFeaTableColumnTitle(m_spBCTable, visible[i], columnNames, spEntity, false);
  }
  QELFeaImportOptions options;
  options.reportInformation = false;
  options.anyMessageFails = true;
  QELFeaImportOutcome outcome;
  if (FAILED(QELFeaImportTableFile(m_spBCTable, iPath, targets, options, outcome)))
    return DisplayErrorMessage(outcome.report);
  if (FAILED(QELFEA_TRY_CALL(BuildTableView(m_layoutForView)))) return E_FAIL;
  return S_OK;
}

HRESULT QELFeaBCDataTableFrame::DisplayErrorMessage(const ZORUnicodeString& iText) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataTableFrame::DisplayErrorMessage");
  auto* pBox = new ZORDlgMsgBox(this, "ErrorPanel");
  pBox->SetTitle(ZORMsgCatalog::BuildMessage(kCatalog, "ImportError.Title"));
  pBox->SetStandardButtons(ZORDlgOkButton);
  pBox->SetEscapeButton(ZORDlgOkButton);
  pBox->SetInformativeText(iText);
  pBox->SetIcon(ZORDlgErrorIcon);
  pBox->SetAutoClose(true);
  pBox->SetModal(false);
  pBox->Show();
  return E_FAIL;
}
