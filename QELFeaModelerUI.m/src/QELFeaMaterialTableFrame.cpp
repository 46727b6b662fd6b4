// The material table frame: wide rows, a settable minimum of rows, rebuilds for new visible lists.
#include "QELFeaMaterialTableFrame.h"

#include <string>

#include "QELFeaMaterialTableRow.h"

// Shows a material table whose model rows are QELFeaMaterialTableRow objects laid out from the
// table component's attribute names. UpdateFrame sets the visible attributes and then rebuilds the
// widget, while CreateTableModelRow makes a single row for a given number. The minimum row count
// is only stored and handed back here.
ZOR_IMPLEMENT_CLASS(QELFeaMaterialTableFrame, QELFeaBCTableFrame)

QELFeaMaterialTableFrame::QELFeaMaterialTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                                   ZORCommand* iParentCommand,
                                                   const ZORString& iFrameName,
                                                   unsigned char iBuildMenu,
                                                   unsigned char iUseDefaultNames)
    : QELFeaBCTableFrame(iBasicComponent, iParentCommand, iFrameName, iBuildMenu, iUseDefaultNames),
      m_spBCTable(iBasicComponent) {
  SetAutoStretchLastColumnFlag(TRUE);
}

QELFeaMaterialTableFrame::~QELFeaMaterialTableFrame() = default;

HRESULT QELFeaMaterialTableFrame::SetMinNumberOfRows(int iNumber) {
  m_minNumberOfRows = iNumber;
  return S_OK;
}

int QELFeaMaterialTableFrame::GetMinNumberOfRows() {
  return m_minNumberOfRows;
}

HRESULT QELFeaMaterialTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaMaterialTableFrame::UpdateFrame");
  // An empty list means no change: the current columns stay and no rebuild takes place.
  if (iAttrNames.IsEmpty()) return S_OK;
  SetVisibleAttributes(iAttrNames);
  BuildTableWidget();
  return S_OK;
}

QELFeaBCTableModelRow* QELFeaMaterialTableFrame::CreateTableModelRow(int iRowNumber) {
  QELFEA_TRACE_SCOPE("QELFeaMaterialTableFrame::CreateTableModelRow");
  if (!QELFEA_TRY_CHECK(m_spBCTable != NULL_var)) return nullptr;
  ZORListValZORString visible, columnNames;
  GetOrderedListOfFirstLevelAttributes(visible);
  m_spBCTable->GetColumnAttributeNames(columnNames);
  auto* pRow = new QELFeaMaterialTableRow(m_spBCTable, TRUE);
  pRow->SetId(ZORUnicodeString(std::to_string(iRowNumber)));
  const ZORNveVolatileFactory& factory = ZORParmDictionary::GetVolatileFactory();
  // Last position first: the row sizes its cells once.
  for (int i = visible.Size(); i >= 1; --i) {
    // Maps a visible position to the column's position in the full list. With columns A, B, C and
    // visible C, A, cell 1 gets column 3 and cell 2 gets column 1. A name that is not found falls
    // back to its visible position.
    const int j = columnNames.Locate(visible[i]);
    ZORINveParm_var spParm = factory.CreateString(ZORUnicodeString(), ZORUnicodeString());
    pRow->SetColumnData(i, spParm, j > 0 ? j : i);
  }
  return pRow;
}
