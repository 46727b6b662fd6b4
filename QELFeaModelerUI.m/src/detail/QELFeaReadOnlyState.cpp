// Read-only name lists, the difference of their effective set, and the widget rules.
#include "QELFeaReadOnlyState.h"

#include <algorithm>

#include "QELFeaAttributePath.h"
#include "QELFeaWidgetKinds.h"

void QELFeaReadOnlyNames::Change(bool iReadOnly, const ZORListValZORString& iNames,
                                 ZORListValZORString& oChanged) {
  oChanged.RemoveAll();
  std::vector<ZORString>& items = _names.Items();
  if (iReadOnly) {
    for (const ZORString& name : iNames)
      if (_positions.try_emplace(name, items.size()).second) {
        items.push_back(name);
        oChanged.Append(name);
      }
    return;
  }
  std::vector<size_t> removed;
  for (const ZORString& name : iNames) {
    const auto found = _positions.find(name);
    if (found == _positions.end()) continue;
    removed.push_back(found->second);
    _positions.erase(found);
  }
  if (removed.empty()) return;
  // The removed names in list order, then the others closed up with their positions updated.
  std::sort(removed.begin(), removed.end());
  size_t kept = removed.front();
  for (size_t position = removed.front(), next = 0; position < items.size(); ++position) {
    if (next < removed.size() && removed[next] == position) {
      oChanged.Append(std::move(items[position]));
      ++next;
      continue;
    }
    _positions[items[position]] = kept;
    items[kept++] = std::move(items[position]);
  }
  items.resize(kept);
}

QELFeaReadOnlyState::Difference QELFeaReadOnlyState::Change(QELFeaReadOnlyNames& ioList,
                                                            bool iReadOnly,
                                                            const ZORListValZORString& iNames) {
  ZORListValZORString changed;
  ioList.Change(iReadOnly, iNames, changed);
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
  if (IsEmpty()) return false;
  if (!_indexed) {
    _namesUnder.clear();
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
enum class Form { Keep, ReadOnlyFlag, Disable };
struct Rule {
  const char* kind;
  Form form;
};
constexpr Rule kRules[] = {
    {"QELFeaVidComboBox", Form::ReadOnlyFlag}, {"QELExsVidLineEditor", Form::ReadOnlyFlag},
    {"QELExsVidLiteral", Form::ReadOnlyFlag},  {"QELFeaVidLiteral", Form::ReadOnlyFlag},
    {"QELFeaVidCheckBox", Form::ReadOnlyFlag}, {"QELFeaVidRadioBox", Form::ReadOnlyFlag},
    {"ZORVidCtlRadioButton", Form::Disable},   {"ZORVidCtlEditor", Form::ReadOnlyFlag},
    {"QELFeaVidPushButton", Form::Disable},    {"ZORVidCtlSpinBox", Form::ReadOnlyFlag},
};

Form FormOf(const ZORBaseUnknown& iWidget) {
  for (const Rule& rule : kRules)
    if (iWidget.IsAKindOf(rule.kind)) return rule.form;
  return Form::Keep;
}
}  // namespace

void Apply(ZORVidWidget& ioWidget, unsigned char iReadOnly) {
  switch (QELFeaWidgetKinds::ForClass(ioWidget, FormOf)) {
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
