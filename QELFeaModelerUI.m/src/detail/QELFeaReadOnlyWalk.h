// The machinery of the read-only walk that pushes a state into the widgets of a frame's widget
// map: a copy of the map as the walk reads it, a cursor over names that come in the map's
// order, the rule of a widget handed to the overridable recursion, and its rarer steps (a
// nested frame taking the state, the widgets a collection gathers).
#pragma once

#include <cstddef>
#include <vector>

#include "QELFeaNestedWidgets.h"
#include "QELFeaReadOnlyState.h"
#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORVid.h"

class QELFeaReadOnlyWalk {
 public:
  using WidgetMap = QELFeaMapOfStringToListOfZORBaseUnknown;

  // ---- The rule of the widget being handed to the recursion. It came with the widget from
  // its class (the map's copy keeps it), and the recursion need not look the widget up again.
  // The recursion is a virtual that derived frames override, so the rule travels beside it.
  void HandRule(const ZORVidWidget* ipWidget, const QELFeaWidgetReadOnly::Rule& iRule) {
    _knownRule = {ipWidget, iRule};
  }
  // An override may not have used it.
  void DropRule() { _knownRule.widget = nullptr; }
  // iWidget's rule, using (once) the one handed for it.
  QELFeaWidgetReadOnly::Rule TakeRule(const ZORVidWidget& iWidget) {
    if (_knownRule.widget != &iWidget) return QELFeaWidgetReadOnly::RuleOf(iWidget);
    _knownRule.widget = nullptr;
    return _knownRule.rule;
  }

  // ---- The widget map as the walk reads it: each key in the map's order with its objects,
  // each object with the widget it is and that widget's rule. Worked out again when the map's
  // revision has moved, so that a walk over names in the map's order reads neither the map's
  // entries nor the objects themselves.
  struct MappedKey {
    ZORString name;
    size_t first, count;  // its objects in MappedWidgets::objects
  };
  struct MappedObject {
    ZORBaseUnknown* object;
    QELFeaWidgetReadOnly::Target target;
  };
  struct MappedWidgets {
    bool known = false;
    unsigned long revision = 0;
    std::vector<MappedKey> keys;
    std::vector<MappedObject> objects;
  };
  // Whether the copy still shows iMap.
  bool MappedHolds(const WidgetMap& iMap) const {
    return _mapped.known && _mapped.revision == iMap.GetRevision();
  }
  // The copy of iMap, worked out again when it no longer holds.
  const MappedWidgets& Mapped(const WidgetMap& iMap);
  // The copy as last worked out.
  const MappedWidgets& LastMapped() const { return _mapped; }

  // ---- Finds the widget lists of names that mostly come in the map's own order (all
  // attributes, or a panel's rows in turn): the entry after the last one found is tried before
  // a lookup.
  class Cursor {
   public:
    explicit Cursor(const WidgetMap& iMap) : _map(iMap) {}
    const ZORListPtrZORBaseUnknown* Find(const ZORString& iKey) {
      if (_next.IsEnd() || _next.Key() != iKey) _next = _map.Locate(iKey);
      if (_next.IsEnd()) return nullptr;
      const ZORListPtrZORBaseUnknown* widgets = &_next.Val();
      _next.Next();
      return widgets;
    }

   private:
    const WidgetMap& _map;
    WidgetMap::ConstIterator _next;
  };

  // ---- The rarer steps of the walk, kept out of its common path.
  // A widget whose class offers the editing-frame interface takes the state as a frame
  // (oHanded) when it has one.
  [[nodiscard]] [[gnu::noinline]] static HRESULT SetNestedFrameState(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames, ZORVidWidget& iWidget,
      bool& oHanded);
  // Runs iVisit for each widget inside iWidget that a list gathers (collections, tabs,
  // containers); the first failure ends it.
  template <class Visit>
  [[nodiscard]] [[gnu::noinline]] static HRESULT ForEachInside(ZORVidWidget& iWidget,
                                                               QELFeaNestedWidgets::Shape iShape,
                                                               Visit iVisit) {
    QELFeaNestedWidgets::List subWidgets;
    QELFEA_CALL(QELFeaNestedWidgets::Collect(iWidget, iShape, subWidgets));
    for (size_t k = 0; k < subWidgets.Size(); ++k) QELFEA_CALL(iVisit(subWidgets[k]));
    return S_OK;
  }

 private:
  struct KnownRule {
    const ZORVidWidget* widget = nullptr;
    QELFeaWidgetReadOnly::Rule rule{};
  } _knownRule;
  MappedWidgets _mapped;
};
