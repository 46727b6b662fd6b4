// Widget and layout services: cell spacing callback, widget conversion, nested-widget walks,
// grid labels and the other helpers frames share.
#include "QELFeaModelerUIServices.h"

#include <utility>

#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "detail/QELFeaNestedWidgets.h"
#include "detail/QELFeaWidgetKinds.h"

// Gathers helpers that frames share: cell spacing, widget conversion and search, grid labels and
// the model point under the mouse. The spacing callback is the only state, one pointer shared by
// all users of the class, and the other helpers work on their arguments or on the current viewer.
// The helpers that return a long report failure through it, so their output counts only on
// success.
QELFeaModelerUIServices::CellSpacingCB QELFeaModelerUIServices::_CellSpacingCB = nullptr;

namespace {
constexpr int kDefaultCellSpacing = 4;
}  // namespace

// A new callback replaces the previous one for every frame. Passing null removes it, and
// GetCustomSpacingValue then answers 4 again.
void QELFeaModelerUIServices::SetCustomSpacingCB(CellSpacingCB iCallback) {
  _CellSpacingCB = iCallback;
}

unsigned char QELFeaModelerUIServices::GetCustomSpacingFlag() {
  return _CellSpacingCB ? TRUE : FALSE;
}

int QELFeaModelerUIServices::GetCustomSpacingValue(ZORString iFrameName,
                                                   ZORString iParentClassName) {
  if (!_CellSpacingCB) return kDefaultCellSpacing;
  return _CellSpacingCB(std::move(iFrameName), std::move(iParentClassName));
}

ZORVidWidget* QELFeaModelerUIServices::ConvertToWidgetPtr(ZORBaseUnknown* iObject) {
  // The cast answers what the kind test would.
  return QELFeaWidgetKinds::ToWidget(iObject);
}

long QELFeaModelerUIServices::GetNestedWidgets(ZORVidWidget* ipWidget,
                                               ZORListPtrZORBaseUnknown& oWidgets) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::GetNestedWidgets");
  // Emptied before the checks, so a null widget or a failed collection leaves an empty list and
  // not the previous contents.
  oWidgets.RemoveAll();
  QELFEA_CHECK(ipWidget);
  QELFeaNestedWidgets::List nested;
  QELFEA_CALL(QELFeaNestedWidgets::Collect(*ipWidget, nested));
  oWidgets.Reserve(static_cast<int>(nested.Size()));
  for (size_t k = 0; k < nested.Size(); ++k) oWidgets.Append(nested[k]);
  return S_OK;
}

unsigned char QELFeaModelerUIServices::ChangeGridLabel(ZORVidLayGrid* ipGrid,
                                                       const ZORUnicodeString& iLabel) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::ChangeGridLabel");
  if (!ipGrid) return FALSE;
  const auto iter = ZORVidLayIterator_var::Adopt(ipGrid->GetIterator());
  if (!iter) return FALSE;
  while (ZORVidWidget* pChild = iter->Next()) {
    // A child must pass both the kind test and the cast. One that fails either is skipped and the
    // search goes on; the first match gets the label and ends it.
    if (!pChild->IsAKindOf("ZORFmtVidSupportManager")) continue;
    if (auto* pEditor = dynamic_cast<ZORFmtVidBaseEditor*>(pChild)) {
      pEditor->SetLabel(iLabel);
      return TRUE;
    }
  }
  return FALSE;
}

// Picks faces around the mouse position in the current viewer and takes the intersection of the
// first pick path.
long QELFeaModelerUIServices::GetMousePosition(ZORMathPointf& oPoint) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::GetMousePosition");
  ZORVizViewer* pCurrentViewer = ZORVizViewer::GetCurrentViewer();
  QELFEA_CHECK(pCurrentViewer != NULL);
  const float pickSize = static_cast<float>(pCurrentViewer->GetPickWindowSize());
  int mouseU = 0, mouseV = 0;
  pCurrentViewer->GetMousePosition(mouseU, mouseV);
  ZORPickPathList pathList;
  pCurrentViewer->Pick(ZORPickFaces, static_cast<float>(mouseU), static_cast<float>(mouseV),
                       pickSize, pickSize, pathList, nullptr, nullptr, 0, 0, 1, 0, 0);
  // With no face under the mouse there is no path, so the call fails and oPoint is not written.
  QELFEA_CHECK(pathList.GetPathCount() > 0);
  ZORPickPath** pPickPathList = pathList.GetPathList();
  QELFEA_CHECK(pPickPathList != NULL);
  ZORPickPath* pickPath = pPickPathList[0];
  QELFEA_CHECK(pickPath != NULL);
  pickPath->GetGlobalIntersection(oPoint);
  return S_OK;
}

long QELFeaModelerUIServices::GetMousePosition(ZORMathPoint& oPoint) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::GetMousePosition");
  ZORMathPointf point;
  // The record carries the call text the callers know, spaces included.
  if (const HRESULT rc = GetMousePosition(point); FAILED(rc))
    return QELFEA_RECORD_CALL(rc, "QELFeaModelerUIServices::GetMousePosition( point )");
  // Reached only when the float version succeeded, so a failure leaves oPoint untouched.
  oPoint = ZORToPoint(point);
  return S_OK;
}

// A displacement counts as a length too; other types give FALSE.
unsigned char QELFeaModelerUIServices::IsSharpTypeALength(const ZORUnicodeString& iType) {
  return iType == "LENGTH" || iType == "DISPLACEMENT" ? TRUE : FALSE;
}
