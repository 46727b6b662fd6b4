// The read-only names of a frame (the owner's and the frame's own), the difference a change
// makes to their effective set, and how a plain widget shows a read-only state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "QELFeaNestedWidgets.h"
#include "QELFeaSibling.h"
#include "QELFeaWidgetKinds.h"
#include "ZORBase.h"
#include "ZORVid.h"

// One ordered list of distinct names with constant-time membership. The index is a flat map from
// each name's position (compared through the list) that keeps the names' hashes: adding or
// removing a name allocates no node, and closing up the list after removals hashes no name again.
class QELFeaReadOnlyNames {
 public:
  QELFeaReadOnlyNames() = default;
  QELFeaReadOnlyNames(const QELFeaReadOnlyNames&) = delete;
  QELFeaReadOnlyNames& operator=(const QELFeaReadOnlyNames&) = delete;

  bool Contains(const ZORString& iName) const { return _index.contains(iName); }
  const ZORListValZORString& List() const { return _names; }
  bool IsEmpty() const { return _names.IsEmpty(); }
  // Appends the absent names (iReadOnly) or removes the present ones; oChanged receives the
  // names appended, in request order, or removed, in list order.
  void Change(bool iReadOnly, const ZORListValZORString& iNames, ZORListValZORString& oChanged);

 private:
  void Remove(const ZORListValZORString& iNames, ZORListValZORString& oRemoved);

  struct SameNameAt {
    const ZORListValZORString* names;
    bool operator()(std::uint32_t iAt, const ZORString& iName) const {
      return names->Items()[iAt] == iName;
    }
  };
  ZORListValZORString _names;
  // Position in _names -> whether the name is being removed.
  QELFeaFlatMap<std::uint32_t, bool, QELFeaFlatHash, SameNameAt> _index{QELFeaFlatHash(),
                                                                        SameNameAt{&_names}};
};

// The specified (owner's) and forced (frame's) names. The effective set is the specified names
// followed by the forced ones; a name is read-only while either list holds it.
class QELFeaReadOnlyState {
 public:
  struct Difference {
    ZORListValZORString editable;  // in the order the previous effective set held them
    ZORListValZORString readOnly;  // in the order the new effective set holds them
  };
  QELFeaReadOnlyNames& Specified() { return _specified; }
  QELFeaReadOnlyNames& Forced() { return _forced; }
  // Changes one of the two lists and answers what changed in the effective set.
  Difference Change(QELFeaReadOnlyNames& ioList, bool iReadOnly, const ZORListValZORString& iNames);
  ZORListValZORString Effective() const;
  bool IsEmpty() const { return _specified.IsEmpty() && _forced.IsEmpty(); }
  // The effective names whose first-level name is iFirst; false when there is none.
  bool NamesUnder(const ZORString& iFirst, ZORListValZORString& oNames) const;

 private:
  QELFeaReadOnlyNames _specified;
  QELFeaReadOnlyNames _forced;
  // First-level name -> the effective names below it, built when first asked after a change.
  mutable std::unordered_map<ZORString, std::vector<ZORString>> _namesUnder;
  mutable bool _indexed = true;
};

// How a widget takes a read-only state, decided once per widget class. A nested frame applies
// it to its own attributes. A plain widget follows the first rule whose kind it is: most set
// their read-only flag; buttons are disabled instead, as a read-only button would still look
// clickable. Widgets of no listed kind keep their state. The state then goes down to the
// widgets inside a plain widget.
namespace QELFeaWidgetReadOnly {
enum class Form { Keep, ReadOnlyFlag, Disable };
struct Rule {
  bool nestedFrame;                  // the widget offers the editing-frame interface
  Form form;                         // what a plain widget of the class does
  QELFeaNestedWidgets::Shape shape;  // where the widgets inside it are
};
// The rule of iClass's class, worked out from its kind names.
Rule Classify(const ZORBaseUnknown& iClass);
inline Rule RuleOf(const ZORVidWidget& iWidget) {
  return QELFeaWidgetKinds::ForClass(iWidget,
                                     [](const ZORBaseUnknown& iClass) { return Classify(iClass); });
}
// An object of a widget map as the widget it is, with that widget's rule. Both follow from the
// object's class, so the object is looked at once; the widget is null when the object is none.
struct Target {
  ZORVidWidget* widget = nullptr;
  Rule rule{};
};
Target TargetOf(ZORBaseUnknown* iObject);
inline void Apply(ZORVidWidget& ioWidget, Form iForm, unsigned char iReadOnly) {
  switch (iForm) {
    case Form::ReadOnlyFlag:
      ioWidget.SetReadOnlyFlag(iReadOnly);
      break;
    case Form::Disable:
      ioWidget.SetEnableFlag(iReadOnly ? FALSE : TRUE);
      break;
    case Form::Keep:
      break;
  }
}
}  // namespace QELFeaWidgetReadOnly
