// Read-only name lists, the difference of their effective set, and the widget rules.
#include "QELFeaReadOnlyState.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>

#include "QELFeaAttributePath.h"
#include "QELFeaWidgetKinds.h"
#include "QELIFea.h"

void QELFeaReadOnlyNames::Remove(const ZORListValZORString& iNames, ZORListValZORString& oRemoved) {
  std::vector<ZORString>& items = _names.Items();
  if (iNames.Items() == items) {  // the whole list, as making a whole panel editable asks
    oRemoved.Items() = std::move(items);
    items.clear();
    _index.clear();
    return;
  }
  size_t count = 0;
  for (const ZORString& name : iNames)
    if (bool* removing = _index.find(name); removing && !*removing) {
      *removing = true;
      ++count;
    }
  if (count == 0) return;
  // The removed names in list order, then the others closed up; the index follows the list.
  oRemoved.Items().reserve(count);
  std::uint32_t kept = 0;
  _index.erase_if([&](auto& ioEntry) {
    if (ioEntry.value) {
      oRemoved.Append(std::move(items[ioEntry.key]));
      return true;
    }
    if (ioEntry.key != kept) items[kept] = std::move(items[ioEntry.key]);
    ioEntry.key = kept++;
    return false;
  });
  items.resize(kept);
}

void QELFeaReadOnlyNames::Change(bool iReadOnly, const ZORListValZORString& iNames,
                                 ZORListValZORString& oChanged) {
  oChanged.RemoveAll();
  if (!iReadOnly) {
    Remove(iNames, oChanged);
    return;
  }
  const size_t wanted = _names.Items().size() + static_cast<size_t>(iNames.Size());
  _index.reserve(wanted);
  _names.Items().reserve(wanted);
  oChanged.Items().reserve(static_cast<size_t>(iNames.Size()));
  for (const ZORString& name : iNames) {
    const auto at = static_cast<std::uint32_t>(_names.Items().size());
    if (!_index.try_emplace_as(name, at, false).second) continue;
    _names.Append(name);
    oChanged.Append(name);
  }
}

QELFeaReadOnlyState::Difference QELFeaReadOnlyState::Change(QELFeaReadOnlyNames& ioList,
                                                            bool iReadOnly,
                                                            const ZORListValZORString& iNames) {
  ZORListValZORString changed;
  ioList.Change(iReadOnly, iNames, changed);
  // Changes have to come through here and not through the list itself, as this is what marks
  // _namesUnder stale.
  if (!changed.IsEmpty()) _indexed = false;
  // A name the other list holds stays read-only whatever this list does.
  const QELFeaReadOnlyNames& other = &ioList == &_specified ? _forced : _specified;
  Difference difference;
  ZORListValZORString& target = iReadOnly ? difference.readOnly : difference.editable;
  if (other.IsEmpty()) {
    target = std::move(changed);
    return difference;
  }
  for (const ZORString& name : changed)
    if (!other.Contains(name)) target.Append(name);
  return difference;
}

ZORListValZORString QELFeaReadOnlyState::Effective() const {
  ZORListValZORString effective = _specified.List();
  effective.Append(_forced.List());
  return effective;
}

bool QELFeaReadOnlyState::NamesUnder(const ZORString& iFirst, ZORListValZORString& oNames) const {
  oNames.RemoveAll();
  // An empty state answers before the index is looked at, so a stale _namesUnder can stay until
  // names exist again.
  if (IsEmpty()) return false;
  if (!_indexed) {
    _namesUnder.clear();
    // Specified names go in before forced ones, the order of Effective. A name in both lists is
    // entered twice.
    for (const QELFeaReadOnlyNames* list : {&_specified, &_forced})
      for (const ZORString& name : list->List())
        _namesUnder[QELFeaAttributePath::FirstOf(name)].push_back(name);
    _indexed = true;
  }
  const auto found = _namesUnder.find(iFirst);
  if (found == _namesUnder.end()) return false;
  for (const ZORString& name : found->second) oNames.Append(name);
  return true;
}

namespace QELFeaWidgetReadOnly {
namespace {
struct KindForm {
  const char* kind;
  Form form;
};
// The order matters: Classify takes the first entry that matches, so a class of two listed kinds
// gets the form of the earlier one.
constexpr KindForm kKindForms[] = {
    {"QELFeaVidComboBox", Form::ReadOnlyFlag}, {"QELExsVidLineEditor", Form::ReadOnlyFlag},
    {"QELExsVidLiteral", Form::ReadOnlyFlag},  {"QELFeaVidLiteral", Form::ReadOnlyFlag},
    {"QELFeaVidCheckBox", Form::ReadOnlyFlag}, {"QELFeaVidRadioBox", Form::ReadOnlyFlag},
    {"ZORVidCtlRadioButton", Form::Disable},   {"ZORVidCtlEditor", Form::ReadOnlyFlag},
    {"QELFeaVidPushButton", Form::Disable},    {"ZORVidCtlSpinBox", Form::ReadOnlyFlag},
};

// Per class: where its widget sits in an object, and the widget's rule.
struct ClassTarget {
  // Zero cannot mark this case, as it is the offset of a widget that starts where its object does.
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;  // the class is no widget
  std::ptrdiff_t offset;
  Rule rule;
};
QELFeaWidgetKinds::ClassCache<ClassTarget> classTargets;
}  // namespace

Target TargetOf(ZORBaseUnknown* iObject) {
  ZORBaseUnknown* impl = iObject ? iObject->GetImpl() : nullptr;
  if (!impl) return {};
  const ClassTarget target = classTargets.Get(&typeid(*impl), [impl] {
    const auto* widget = dynamic_cast<const ZORVidWidget*>(impl);
    if (!widget) return ClassTarget{ClassTarget::kNone, Rule{}};
    // With several base classes the widget part may start inside the object. If it lies 16 bytes
    // in, 16 is kept and added to the address of each later object of the same dynamic type, which
    // has the same layout.
    return ClassTarget{reinterpret_cast<const char*>(widget) - reinterpret_cast<const char*>(impl),
                       Classify(*impl)};
  });
  if (target.offset == ClassTarget::kNone) return {};
  return {reinterpret_cast<ZORVidWidget*>(reinterpret_cast<char*>(impl) + target.offset),
          target.rule};
}

Rule Classify(const ZORBaseUnknown& iWidget) {
  Rule rule{iWidget.IsAKindOf(QELIFeaFeatureEditingFrame::ClassIID().GetName()), Form::Keep,
            QELFeaNestedWidgets::ShapeOf(iWidget)};
  for (const KindForm& kindForm : kKindForms)
    if (iWidget.IsAKindOf(kindForm.kind)) {
      rule.form = kindForm.form;
      break;
    }
  return rule;
}
}  // namespace QELFeaWidgetReadOnly
