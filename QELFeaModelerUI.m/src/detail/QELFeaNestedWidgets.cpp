// The widgets directly inside a widget, by the widget's class, decided once per class.
#include "QELFeaNestedWidgets.h"

#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "QELFeaWidgetKinds.h"

namespace QELFeaNestedWidgets {
namespace {
bool IsEnhancedWalk() {
  return ZORSwitches::Read().enhancedDump || QELFeaRecordTool::IsRecordLevel(2017041);
}

void AppendIfNotNull(List& ioWidgets, ZORVidWidget* ipWidget) {
  if (ipWidget) ioWidgets.Append(ipWidget);
}

HRESULT CollectChildren(ZORVidWidget& iWidget, List& oWidgets) {
  auto* pCollection = dynamic_cast<ZORVidLayCollection*>(&iWidget);
  // A widget that is no collection yields a null iterator, so it fails at the same check as a
  // collection that gives none.
  const auto iter =
      ZORVidLayIterator_var::Adopt(pCollection ? pCollection->GetIterator() : nullptr);
  QELFEA_CHECK(iter);
  while (ZORVidWidget* pChild = iter->Next()) oWidgets.Append(pChild);
  return S_OK;
}
}  // namespace

Shape ShapeOf(const ZORBaseUnknown& iClass) {
  // The first matching kind decides, so the order counts: a line editor that is also a control is
  // Whole, and its embedded widget is not walked.
  const auto nesting = [&iClass] {
    if (iClass.IsAKindOf("QELFeaVidLiteral") || iClass.IsAKindOf("QELExsVidLiteral") ||
        iClass.IsAKindOf("ZORVidCtlLineEditor"))
      return Nesting::Whole;
    if (iClass.IsAKindOf("ZORVidLayLayer"))
      return iClass.IsAKindOf("QELFeaVidContainer") && !iClass.IsAKindOf("QELFeaVidRadioBox")
                 ? Nesting::LayerContainer
                 : Nesting::Layer;
    // Headered widgets and controls are cast statically when walked: their kind is confirmed
    // here by the cast itself.
    if (iClass.IsAKindOf("ZORVidCtlHeaderedContent"))
      return dynamic_cast<const ZORVidCtlHeaderedContent*>(&iClass) ? Nesting::Headered
                                                                    : Nesting::Leaf;
    if (iClass.IsAKindOf("ZORVidCtl"))
      return dynamic_cast<const ZORVidCtl*>(&iClass) ? Nesting::Control : Nesting::Leaf;
    if (iClass.IsAKindOf("ZORVidLayCollection")) return Nesting::Collection;
    return Nesting::Leaf;
  }();
  const bool tab = nesting != Nesting::Whole && nesting != Nesting::Layer &&
                   nesting != Nesting::LayerContainer && nesting != Nesting::Headered &&
                   iClass.IsAKindOf("ZORVidCtlTab");
  return {nesting, tab};
}

HRESULT CollectOthers(ZORVidWidget& iWidget, Shape iShape, List& oWidgets) {
  if (iShape.tab && IsEnhancedWalk()) {
    if (auto* pTab = dynamic_cast<ZORVidCtlTab*>(&iWidget))
      for (int page = 0; page < pTab->GetPageCount(); ++page)
        AppendIfNotNull(oWidgets, pTab->GetPage(page));
    return S_OK;
  }
  switch (iShape.nesting) {
    case Nesting::LayerContainer:
      if (IsEnhancedWalk())
        if (auto* pContainer = dynamic_cast<QELFeaVidContainer*>(&iWidget))
          AppendIfNotNull(oWidgets, pContainer->GetContent());
      return S_OK;
    case Nesting::Collection:
      return CollectChildren(iWidget, oWidgets);
    default:  // a tab outside the enhanced walk
      // Dropping the tab flag lets Inside decide by the nesting. With the flag still set it would
      // answer Several, and Collect and CollectOthers would call each other without end.
      return Collect(iWidget, Shape{iShape.nesting, false}, oWidgets);
  }
}

HRESULT Collect(ZORVidWidget& iWidget, List& oWidgets) {
  const Shape shape = QELFeaWidgetKinds::ForClass(
      iWidget, [](const ZORBaseUnknown& iClass) { return ShapeOf(iClass); });
  return Collect(iWidget, shape, oWidgets);
}

}  // namespace QELFeaNestedWidgets
