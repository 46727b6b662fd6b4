// Read-only name lists, the difference of their effective set, and the widget rules.
#include "QELFeaReadOnlyState.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>

#include "QELFeaAttributePath.h"
#include "QELFeaWidgetKinds.h"
#include "QELIFea.h"

// Keeps two ordered lists of distinct names behind hash indexes, works out what a change to one
// list alters in the effective set, and decides per widget class how a read-only state is shown. A
// change enters through QELFeaReadOnlyState::Change, which passes it to the chosen list and then
// leaves out the names the other list holds. In each list _names and _hashes run parallel by
// position and _slots refers to those positions, so moving names requires a Reindex. The widget
// rules are independent of the lists: TargetOf keeps what Classify answers for each class.
size_t QELFeaReadOnlyNames::Find(const ZORString& iName, size_t iHash) const {
  if (_slots.empty()) return kAbsent;
  const size_t mask = _slots.size() - 1;
  const std::vector<ZORString>& items = _names.Items();
  // The probe ends because Insert and Reindex leave at least half of the slots free, so a 0 is met
  // sooner or later.
  for (size_t slot = iHash & mask; _slots[slot] != 0; slot = (slot + 1) & mask) {
    const size_t position = _slots[slot] - 1;
    if (_hashes[position] == iHash && items[position] == iName) return position;
  }
  return kAbsent;
}

bool QELFeaReadOnlyNames::Insert(const ZORString& iName, size_t iHash) {
  std::vector<ZORString>& items = _names.Items();
  // At most half of the slots are used: 16 slots take 8 names, and the ninth (18 > 16) rebuilds
  // the table with 32.
  if (2 * (items.size() + 1) > _slots.size()) Reindex(items.size() + 1);
  const size_t mask = _slots.size() - 1;
  size_t slot = iHash & mask;
  for (; _slots[slot] != 0; slot = (slot + 1) & mask) {
    const size_t position = _slots[slot] - 1;
    if (_hashes[position] == iHash && items[position] == iName) return false;
  }
  // The probe stopped at the free slot where Find will look for this name. The size before
  // push_back is the new name's position, stored plus 1 because 0 means free.
  _slots[slot] = static_cast<uint32_t>(items.size() + 1);
  items.push_back(iName);
  _hashes.push_back(iHash);
  return true;
}

void QELFeaReadOnlyNames::Reindex(size_t iCount) {
  size_t size = 16;
  while (size < 2 * iCount) size *= 2;
  _slots.assign(size, 0);
  const size_t mask = size - 1;
  // Only the kept hashes are read, so _hashes must already match the final order of the names.
  // Names are distinct, so no comparison is needed.
  for (size_t position = 0; position < _hashes.size(); ++position) {
    size_t slot = _hashes[position] & mask;
    while (_slots[slot] != 0) slot = (slot + 1) & mask;
    _slots[slot] = static_cast<uint32_t>(position + 1);
  }
}

void QELFeaReadOnlyNames::Remove(const ZORListValZORString& iNames, ZORListValZORString& oRemoved) {
  std::vector<ZORString>& items = _names.Items();
  // Only the same names in the same order take this shortcut; another order goes through the
  // marking below.
  if (iNames.Items() == items) {  // the whole list, as making a whole panel editable asks
    oRemoved.Items() = std::move(items);
    items.clear();
    _hashes.clear();
    Reindex(0);
    return;
  }
  // Marking by position makes a name requested twice count once, and nothing moves while Find
  // still relies on the slots.
  std::vector<char> removed(items.size(), 0);
  size_t count = 0;
  for (const ZORString& name : iNames) {
    const size_t position = Find(name, Hash(name));
    if (position == kAbsent || removed[position]) continue;
    removed[position] = 1;
    ++count;
  }
  if (count == 0) return;
  // The removed names in list order, then the others closed up.
  oRemoved.Items().reserve(count);
  // Removing B from A, B, C leaves A in place, moves C and its hash from position 2 to 1, and ends
  // with kept = 2.
  size_t kept = 0;
  for (size_t position = 0; position < items.size(); ++position) {
    if (removed[position]) {
      oRemoved.Append(std::move(items[position]));
      continue;
    }
    if (kept != position) {
      items[kept] = std::move(items[position]);
      _hashes[kept] = _hashes[position];
    }
    ++kept;
  }
  items.resize(kept);
  _hashes.resize(kept);
  Reindex(kept);
}

void QELFeaReadOnlyNames::Change(bool iReadOnly, const ZORListValZORString& iNames,
                                 ZORListValZORString& oChanged) {
  oChanged.RemoveAll();
  if (!iReadOnly) {
    Remove(iNames, oChanged);
    return;
  }
  // Room for the case where each requested name is new, so that Insert never rebuilds the table
  // inside the loop. With 5 names held and 10 requested, wanted is 15 and the table needs 32
  // slots.
  const size_t wanted = _names.Items().size() + static_cast<size_t>(iNames.Size());
  if (2 * wanted > _slots.size()) Reindex(wanted);
  _names.Items().reserve(wanted);
  _hashes.reserve(wanted);
  oChanged.Items().reserve(static_cast<size_t>(iNames.Size()));
  for (const ZORString& name : iNames)
    if (Insert(name, Hash(name))) oChanged.Append(name);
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
