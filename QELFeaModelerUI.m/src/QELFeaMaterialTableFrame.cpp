// The material table frame: wide rows, a settable minimum of rows, rebuilds for new visible lists.
#include "QELFeaMaterialTableFrame.h"

#include <string>

#include "QELFeaMaterialTableRow.h"
#include "detail/QELFeaTableFrameState.h"

// Shows a material table and decides how much work an update needs: nothing, a refresh by the base
// class or a full rebuild. The base takes its model rows from CreateTableModelRow, which ties each
// visible column to a column of the table.
ZOR_IMPLEMENT_CLASS(QELFeaMaterialTableFrame, QELFeaBCTableFrame)

QELFeaMaterialTableFrame::QELFeaMaterialTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                                   ZORCommand* iParentCommand,
                                                   const ZORString& iFrameName,
                                                   unsigned char iBuildMenu,
                                                   unsigned char iUseDefaultNames)
    : QELFeaBCTableFrame(iBasicComponent, iParentCommand, iFrameName, iBuildMenu,
                         iUseDefaultNames) {
  SetAutoStretchLastColumnFlag(TRUE);
}

QELFeaMaterialTableFrame::~QELFeaMaterialTableFrame() = default;

// The number is stored unchecked, and no rebuild follows from here.
HRESULT QELFeaMaterialTableFrame::SetMinNumberOfRows(int iNumber) {
  m_minNumberOfRows = iNumber;
  return S_OK;
}

int QELFeaMaterialTableFrame::GetMinNumberOfRows() {
  return m_minNumberOfRows;
}

HRESULT QELFeaMaterialTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaMaterialTableFrame::UpdateFrame");
  if (iAttrNames.IsEmpty()) return S_OK;
  // A refresh request keeps the columns. Any other list that is not empty is taken as the new
  // visible columns, which must be set before the widget is rebuilt from them.
  if (QELFeaIsTableRefresh(iAttrNames)) return QELFeaBCTableFrame::UpdateFrame(iAttrNames);
  SetVisibleAttributes(iAttrNames);
  BuildTableWidget();
  return S_OK;
}

// Returns a new row of empty string cells, or null if the frame has no table.
QELFeaBCTableModelRow* QELFeaMaterialTableFrame::CreateTableModelRow(int iRowNumber) {
  QELFEA_TRACE_SCOPE("QELFeaMaterialTableFrame::CreateTableModelRow");
  // The base's table: the one the frame writes edits into.
  ZORISimBCTable_var spTable(GetBCTable());
  if (!QELFEA_TRY_CHECK(spTable != NULL_var)) return nullptr;
  ZORListValZORString visible, columnNames;
  GetOrderedListOfFirstLevelAttributes(visible);
  spTable->GetColumnAttributeNames(columnNames);
  auto* pRow = new QELFeaMaterialTableRow(spTable, TRUE);
  pRow->SetId(ZORUnicodeString(std::to_string(iRowNumber)));
  const ZORNveVolatileFactory& factory = ZORParmDictionary::GetVolatileFactory();
  // Last position first: the row sizes its cells once.
  for (int i = visible.Size(); i >= 1; --i) {
    // Locate counts from 1 and gives 0 for an unknown name, which then falls back to its own
    // position. With table columns A, B, C and visible C, X, cell 1 maps to column 3 and cell 2 to
    // column 2.
    const int j = columnNames.Locate(visible[i]);
    ZORINveParm_var spParm = factory.CreateString(ZORUnicodeString(), ZORUnicodeString());
    pRow->SetColumnData(i, spParm, j > 0 ? j : i);
  }
  return pRow;
}
