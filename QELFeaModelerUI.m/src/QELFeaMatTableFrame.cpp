// The older material table frame: the import's column count and rebuilds for new visible lists.
#include "QELFeaMatTableFrame.h"

#include "detail/QELFeaTableFrameState.h"

// Adds to the base data table frame a column count read straight from the table component and a
// rebuild for a new list of visible attributes. It keeps its own handle on the component that it
// also passes to the base.
ZOR_IMPLEMENT_CLASS(QELFeaMatTableFrame, QELFeaBCDataTableFrame)

QELFeaMatTableFrame::QELFeaMatTableFrame(const ZORISamBasicComponent_var& iBasicComponent,
                                         ZORCommand* iParentCommand, const ZORString& iFrameName,
                                         unsigned char iEditable, unsigned char iUseDefaultNames)
    : QELFeaBCDataTableFrame(iBasicComponent, iParentCommand, iFrameName, iEditable,
                             iUseDefaultNames),
      m_spBCTable(iBasicComponent) {}

QELFeaMatTableFrame::~QELFeaMatTableFrame() = default;

// The table the frame shows now (UpdateTable may have replaced the constructor's).
HRESULT QELFeaMatTableFrame::GetNumberOfColumns(int& oNbColumns) {
  QELFEA_TRACE_SCOPE("QELFeaMatTableFrame::GetNumberOfColumns");
  ZORISimBCTable* pTable = GetBCTable();
  QELFEA_CHECK(pTable != NULL);
  oNbColumns = pTable->GetNumberOfColumns();
  return S_OK;
}

HRESULT QELFeaMatTableFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaMatTableFrame::UpdateFrame");
  if (iAttrNames.IsEmpty()) return S_OK;
  if (QELFeaIsTableRefresh(iAttrNames)) return QELFeaBCDataTableFrame::UpdateFrame(iAttrNames);
  SetVisibleAttributes(iAttrNames);
  QELFEA_CALL(BuildTableView(GetViewConstraints()));
  return S_OK;
}
