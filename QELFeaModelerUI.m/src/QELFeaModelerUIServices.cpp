// Widget and layout services: cell spacing callback, widget conversion, nested-widget walks,
// grid labels and the other helpers frames share.
#include "QELFeaModelerUIServices.h"

#include <utility>

#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "QELIFea.h"
#include "detail/QELFeaWidgetKinds.h"

QELFeaModelerUIServices::CellSpacingCB QELFeaModelerUIServices::_CellSpacingCB = nullptr;

namespace {
constexpr int kDefaultCellSpacing = 4;

void AppendIfNotNull(ZORListPtrZORBaseUnknown& ioWidgets, ZORVidWidget* ipWidget) {
  if (ipWidget) ioWidgets.Append(ipWidget);
}

// Releases an iterator handed out with one reference.
struct IteratorHolder {
  ZORVidLayIterator* iter;
  ~IteratorHolder() {
    if (iter) iter->Release();
  }
};
}  // namespace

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
  // Only a widget's implementation converts: the cast answers what the kind test would.
  return iObject ? QELFeaWidgetKinds::As<ZORVidWidget>(iObject->GetImpl()) : nullptr;
}

namespace {
// What a widget is made of, for walking widget trees; tested in this order.
enum class Nesting {
  Whole,  // a literal or line editor: one widget, whatever it is made of
  Layer,  // a layer: its content only in the enhanced walk, and not for radio boxes
  LayerContainer,
  Headered,    // its content
  Control,     // its embedded widget
  Collection,  // its laid-out children
  Leaf,
};

Nesting NestingOf(const ZORBaseUnknown& iWidget) {
  if (iWidget.IsAKindOf("QELFeaVidLiteral") || iWidget.IsAKindOf("QELExsVidLiteral") ||
      iWidget.IsAKindOf("ZORVidCtlLineEditor"))
    return Nesting::Whole;
  if (iWidget.IsAKindOf("ZORVidLayLayer"))
    return iWidget.IsAKindOf("QELFeaVidContainer") && !iWidget.IsAKindOf("QELFeaVidRadioBox")
               ? Nesting::LayerContainer
               : Nesting::Layer;
  if (iWidget.IsAKindOf("ZORVidCtlHeaderedContent")) return Nesting::Headered;
  if (iWidget.IsAKindOf("ZORVidCtl")) return Nesting::Control;
  if (iWidget.IsAKindOf("ZORVidLayCollection")) return Nesting::Collection;
  return Nesting::Leaf;
}

bool IsEnhancedWalk() {
  return ZORGetEnv("QEL_FEA_ENHANCED_DUMP") != nullptr || QELFeaRecordTool::IsRecordLevel(2017041);
}
}  // namespace

long QELFeaModelerUIServices::GetNestedWidgets(ZORVidWidget* ipWidget,
                                               ZORListPtrZORBaseUnknown& oWidgets) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::GetNestedWidgets");
  oWidgets.RemoveAll();
  QELFEA_CHECK(ipWidget);
  // A tab shows its pages in the enhanced walk, and is walked as what else it is otherwise.
  const auto [nesting, tab] =
      QELFeaWidgetKinds::ForClass(*ipWidget, [](const ZORBaseUnknown& iWidget) {
        const Nesting nesting = NestingOf(iWidget);
        const bool tab = nesting != Nesting::Whole && nesting != Nesting::Layer &&
                         nesting != Nesting::LayerContainer && nesting != Nesting::Headered &&
                         iWidget.IsAKindOf("ZORVidCtlTab");
        return std::pair(nesting, tab);
      });
  if (tab && IsEnhancedWalk()) {
    if (auto* pTab = dynamic_cast<ZORVidCtlTab*>(ipWidget))
      for (int page = 0; page < pTab->GetPageCount(); ++page)
        AppendIfNotNull(oWidgets, pTab->GetPage(page));
    return S_OK;
  }
  switch (nesting) {
    case Nesting::Whole:
    case Nesting::Layer:
    case Nesting::Leaf:
      return S_OK;
    case Nesting::LayerContainer:
      if (IsEnhancedWalk())
        if (auto* pContainer = dynamic_cast<QELFeaVidContainer*>(ipWidget))
          AppendIfNotNull(oWidgets, pContainer->GetContent());
      return S_OK;
    case Nesting::Headered:
      if (auto* pHeadered = dynamic_cast<ZORVidCtlHeaderedContent*>(ipWidget))
        AppendIfNotNull(oWidgets, pHeadered->GetContent());
      return S_OK;
    case Nesting::Control:
      if (auto* pControl = QELFeaWidgetKinds::As<ZORVidCtl>(ipWidget))
        AppendIfNotNull(oWidgets, pControl->GetEmbededWidget());
      return S_OK;
    case Nesting::Collection:
      break;
  }
  auto* pCollection = dynamic_cast<ZORVidLayCollection*>(ipWidget);
  ZORVidLayIterator* iter = pCollection ? pCollection->GetIterator() : nullptr;
  QELFEA_CHECK(iter);
  IteratorHolder holder{iter};
  while (ZORVidWidget* pChild = iter->Next()) oWidgets.Append(pChild);
  return S_OK;
}

unsigned char QELFeaModelerUIServices::ChangeGridLabel(ZORVidLayGrid* ipGrid,
                                                       const ZORUnicodeString& iLabel) {
  QELFEA_TRACE_SCOPE("QELFeaModelerUIServices::ChangeGridLabel");
  if (!ipGrid) return FALSE;
  ZORVidLayIterator* iter = ipGrid->GetIterator();
  if (!iter) return FALSE;
  IteratorHolder holder{iter};
  while (ZORVidWidget* pChild = iter->Next()) {
    if (!pChild->IsAKindOf("ZORFmtVidSupportManager")) continue;
    if (auto* pEditor = dynamic_cast<ZORFmtVidBaseEditor*>(pChild)) {
      pEditor->SetLabel(iLabel);
      return TRUE;
    }
  }
  return FALSE;
}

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
  oPoint = ZORToPoint(point);
  return S_OK;
}

unsigned char QELFeaModelerUIServices::IsSharpTypeALength(const ZORUnicodeString& iType) {
  return iType == "LENGTH" || iType == "DISPLACEMENT" ? TRUE : FALSE;
}
