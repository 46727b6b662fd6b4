// The widgets directly inside a widget, as the read-only walk descends into them, gathered
// without allocating for the widgets that hold a few.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "ZORBase.h"
#include "ZORVid.h"

namespace QELFeaNestedWidgets {

// A short list of widgets: the first few inline, the others in a vector.
class List {
 public:
  void Append(ZORVidWidget* ipWidget) {
    if (_count < kInline)
      _inline[_count] = ipWidget;
    else
      _more.push_back(ipWidget);
    ++_count;
  }
  size_t Size() const { return _count; }
  ZORVidWidget* operator[](size_t iIndex) const {
    return iIndex < kInline ? _inline[iIndex] : _more[iIndex - kInline];
  }

 private:
  static constexpr size_t kInline = 4;
  std::array<ZORVidWidget*, kInline> _inline;  // the first _count are set
  std::vector<ZORVidWidget*> _more;
  size_t _count = 0;
};

// What a widget class is made of, for walking widget trees.
enum class Nesting {
  Whole,  // a literal or line editor: one widget, whatever it is made of
  Layer,  // a layer: its content only in the enhanced walk, and not for radio boxes
  LayerContainer,
  Headered,    // its content
  Control,     // its embedded widget
  Collection,  // its laid-out children
  Leaf,
};
struct Shape {
  Nesting nesting;
  bool tab;  // shows its pages instead in the enhanced walk
};
// The shape of iClass's class (the answer depends on the class only; callers keep it per class).
Shape ShapeOf(const ZORBaseUnknown& iClass);

// Fills oWidgets (empty on entry) with the non-null widgets inside iWidget, in order: a tab's
// pages in the enhanced walk, a container's content in the enhanced walk, a headered widget's
// content, a control's embedded widget or a collection's laid-out children; none for literals,
// line editors, other layers and leaves. E_FAIL for a collection that gives no iterator.
// iShape is ShapeOf(iWidget).
[[nodiscard]] HRESULT Collect(ZORVidWidget& iWidget, Shape iShape, List& oWidgets);
// Collect for the shapes that need more than a member read (tabs, layers, collections).
[[nodiscard]] HRESULT CollectOthers(ZORVidWidget& iWidget, Shape iShape, List& oWidgets);
// The same, looking the shape up.
[[nodiscard]] HRESULT Collect(ZORVidWidget& iWidget, List& oWidgets);

// How many widgets a shape's Collect may give, with the one it gives when there is at most one.
enum class Held { None, One, Several };
// None or One (oInside set) when iWidget holds at most one widget; Several when Collect must
// gather them. iShape is ShapeOf(iWidget).
inline Held Inside(ZORVidWidget& iWidget, Shape iShape, ZORVidWidget*& oInside) {
  if (iShape.tab) return Held::Several;
  switch (iShape.nesting) {
    case Nesting::Whole:
    case Nesting::Layer:
    case Nesting::Leaf:
      return Held::None;
    case Nesting::Headered:
      if (iWidget.LaysOutNoWidget()) return Held::None;  // most controls hold nothing
      oInside = static_cast<ZORVidCtlHeaderedContent&>(iWidget).GetContent();
      break;
    case Nesting::Control:
      if (iWidget.LaysOutNoWidget()) return Held::None;
      oInside = static_cast<ZORVidCtl&>(iWidget).GetEmbededWidget();
      break;
    default:
      return Held::Several;
  }
  return oInside ? Held::One : Held::None;
}

[[nodiscard]] inline HRESULT Collect(ZORVidWidget& iWidget, Shape iShape, List& oWidgets) {
  ZORVidWidget* inside = nullptr;
  switch (Inside(iWidget, iShape, inside)) {
    case Held::None:
      return S_OK;
    case Held::One:
      oWidgets.Append(inside);
      return S_OK;
    case Held::Several:
      break;
  }
  return CollectOthers(iWidget, iShape, oWidgets);
}

}  // namespace QELFeaNestedWidgets
