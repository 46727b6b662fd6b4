// Attribute paths: split, ancestry, combination, filtering, exclusion, parsing and grouping.
#include "QELFeaAttributePath.h"

#include <algorithm>

namespace QELFeaAttributePath {

Parts Split(std::string_view iPath) {
  const size_t pos = iPath.find('\\');
  if (pos == std::string_view::npos) return {iPath, {}};
  return {iPath.substr(0, pos), iPath.substr(pos + 1)};
}

void Decompose(const ZORString& iPath, ZORString& oFirst, ZORString& oSub) {
  const Parts parts = Split(iPath.str());
  oFirst = ZORString(parts.first);
  oSub = ZORString(parts.sub);
}

bool IsBelowOrEqual(std::string_view iPath, std::string_view iAncestor) {
  if (!iPath.starts_with(iAncestor)) return false;
  return iPath.size() == iAncestor.size() || iPath[iAncestor.size()] == '\\';
}

bool Combine(const ZORString& iFirst, const ZORString& iSecond, ZORString& oCombined) {
  if (IsBelowOrEqual(iFirst.str(), iSecond.str())) {
    oCombined = iFirst;
    return true;
  }
  if (IsBelowOrEqual(iSecond.str(), iFirst.str())) {
    oCombined = iSecond;
    return true;
  }
  return false;
}

void CombineWithKnown(const ZORListValZORString& iVisible, const ZORListValZORString& iKnown,
                      ZORListValZORString& oCombined) {
  oCombined.RemoveAll();
  // Related paths share their first-level name: only those are compared, in display order.
  // Per first-level name the first known path, then each known path links to the next one.
  QELFeaViewMap<int> firstKnown;
  firstKnown.reserve(static_cast<size_t>(iKnown.Size()));
  std::vector<int> next(static_cast<size_t>(iKnown.Size()) + 1, 0);
  QELFeaViewMap<int> lastKnown;
  lastKnown.reserve(static_cast<size_t>(iKnown.Size()));
  for (int k = 1; k <= iKnown.Size(); ++k) {
    const std::string_view first = Split(iKnown[k].str()).first;
    auto [last, added] = lastKnown.try_emplace(first, k);
    if (added)
      firstKnown.try_emplace(first, k);
    else
      next[static_cast<size_t>(std::exchange(*last, k))] = k;
  }
  // Pages of the reserve that stay unused are never touched.
  oCombined.Reserve(iVisible.Size() + iKnown.Size());
  for (const ZORString& visible : iVisible) {
    const int* found = firstKnown.find(Split(visible.str()).first);
    if (!found) continue;
    for (int k = *found; k; k = next[static_cast<size_t>(k)]) {
      ZORString combined;
      if (Combine(visible, iKnown[k], combined)) oCombined.Append(combined);
    }
  }
}

void FilterSubLevels(const ZORListValZORString& iPaths, ZORListValZORString& oPaths) {
  // The listed paths (views into iPaths, which outlives them) with the position of their first
  // occurrence. The ancestors of a path are its prefixes that end before a backslash.
  QELFeaViewMap<int> firstAt;
  firstAt.reserve(static_cast<size_t>(iPaths.Size()));
  for (int i = 1; i <= iPaths.Size(); ++i) firstAt.try_emplace(iPaths[i].str(), i);
  ZORListValZORString filtered;
  filtered.Reserve(iPaths.Size());
  for (int i = 1; i <= iPaths.Size(); ++i) {
    const std::string_view text(iPaths[i].str());
    bool covered = *firstAt.find(text) != i;  // a later copy of a path
    for (size_t pos = text.find('\\'); !covered && pos != std::string_view::npos;
         pos = text.find('\\', pos + 1))
      covered = firstAt.contains(text.substr(0, pos));
    if (!covered) filtered.Append(iPaths[i]);
  }
  oPaths = std::move(filtered);
}

NameIndex::NameIndex(const ZORListValZORString& iNames) {
  _positions.reserve(static_cast<size_t>(iNames.Size()));
  for (int i = 1; i <= iNames.Size(); ++i) _positions.try_emplace(iNames[i], i);
}

int NameIndex::Locate(const ZORString& iName) const {
  const auto found = _positions.find(iName);
  return found == _positions.end() ? 0 : found->second;
}

int NameIndex::Add(const ZORString& iName) {
  return _positions.try_emplace(iName, static_cast<int>(_positions.size()) + 1).first->second;
}

void ParseNames(const ZORListValZORString& iPaths, ZORListValZORString& oFirsts,
                std::vector<ZORListValZORString>& oSubs) {
  oFirsts.RemoveAll();
  oSubs.clear();
  // First-level name (a view into iPaths) -> its 1-based position in oFirsts.
  QELFeaViewMap<int> index;
  index.reserve(static_cast<size_t>(iPaths.Size()));
  for (const ZORString& path : iPaths) {
    if (path.IsEmpty()) continue;
    const Parts parts = Split(path.str());
    const int pos = *index.try_emplace(parts.first, oFirsts.Size() + 1).first;
    if (pos > oFirsts.Size()) {
      oFirsts.Append(ZORString(parts.first));
      oSubs.emplace_back();
    }
    if (!parts.sub.empty()) oSubs[static_cast<size_t>(pos - 1)].Append(ZORString(parts.sub));
  }
}

ExclusionIndex::ExclusionIndex(const ZORListValZORString& iExclusions) {
  _sorted.reserve(static_cast<size_t>(iExclusions.Size()));
  for (int i = 1; i <= iExclusions.Size(); ++i) _sorted.emplace_back(iExclusions[i].str(), i);
  std::sort(_sorted.begin(), _sorted.end());
  for (const auto& entry : _sorted) {
    const std::string_view text(entry.first);
    _lengths.push_back(text.size());
    for (size_t length = 0; length < text.size(); ++length)
      _prefixes.try_emplace(text.substr(0, length), false);
    *_prefixes.try_emplace(text, true).first = true;
  }
  std::sort(_lengths.begin(), _lengths.end());
  _lengths.erase(std::unique(_lengths.begin(), _lengths.end()), _lengths.end());
}

bool ExclusionIndex::Survives(const ZORString& iPath, ZORListValZORString& oSubExcl) const {
  oSubExcl.RemoveAll();
  if (_sorted.empty()) return true;
  const std::string_view path(iPath.str());
  // The path's prefixes at the exclusions' lengths: one that is an exclusion excludes it; one
  // that begins no exclusion ends the search, and then no exclusion extends the path either.
  for (size_t length : _lengths) {
    if (length > path.size()) break;
    const bool* found = _prefixes.find(path.substr(0, length));
    if (!found) return true;
    if (*found) return false;
  }
  if (!_prefixes.contains(path)) return true;  // no exclusion extends the path
  std::vector<std::pair<int, const std::string*>> extending;
  auto it = std::lower_bound(
      _sorted.begin(), _sorted.end(), path,
      [](const std::pair<std::string, int>& e, std::string_view p) { return e.first < p; });
  for (; it != _sorted.end() && std::string_view(it->first).starts_with(path); ++it)
    extending.emplace_back(it->second, &it->first);
  std::sort(extending.begin(), extending.end());
  for (const auto& [position, text] : extending) {
    const std::string_view sub = Split(*text).sub;
    if (!sub.empty()) oSubExcl.Append(ZORString(sub));
  }
  return true;
}

bool Groups::HaveEqualSizes() const {
  return fullPaths.Size() == firsts.Size() && fullPaths.Size() == subs.Size() &&
         fullPaths.Size() == subExcls.Size();
}

void GroupConsecutive(const ZORListValZORString& iVisible, const ZORListValZORString& iExclusions,
                      Groups& ioGroups) {
  const ExclusionIndex exclusions(iExclusions);
  const int most = ioGroups.firsts.Size() + iVisible.Size();
  ioGroups.fullPaths.Reserve(most);
  ioGroups.firsts.Reserve(most);
  ioGroups.subs.Reserve(most);
  ioGroups.subExcls.Reserve(most);
  std::string_view lastFirst;
  bool any = false;
  ZORListValZORString subExcl;
  for (const ZORString& path : iVisible) {
    const Parts parts = Split(path.str());
    if (parts.first.empty() || !exclusions.Survives(path, subExcl)) continue;
    if (!any || parts.first != lastFirst) {
      ioGroups.fullPaths.Items().emplace_back().Append(path);
      ioGroups.firsts.Append(ZORString(parts.first));
      ZORListValZORString& subs = ioGroups.subs.Items().emplace_back();
      if (!parts.sub.empty()) subs.Append(ZORString(parts.sub));
      ioGroups.subExcls.Items().push_back(std::move(subExcl));
      lastFirst = parts.first;
      any = true;
    } else {
      const int last = ioGroups.firsts.Size();
      ioGroups.fullPaths[last].Append(path);
      ioGroups.subs[last].Append(ZORString(parts.sub));
      ioGroups.subExcls[last].Append(subExcl);
    }
  }
}

void MergeByFirst(Groups& ioGroups, Groups& ioMerged) {
  Groups& iGroups = ioGroups;
  // First-level name (a view into the groups, which outlive the map) -> its merged entry.
  QELFeaViewMap<int> entries;
  const size_t most = static_cast<size_t>(ioMerged.firsts.Size() + iGroups.firsts.Size());
  entries.reserve(most);
  // Grown once: large lists grown by doubling hand their pages back and fault them in again.
  ioMerged.fullPaths.Items().reserve(most);
  ioMerged.firsts.Items().reserve(most);
  ioMerged.subs.Items().reserve(most);
  ioMerged.subExcls.Items().reserve(most);
  for (int entry = 1; entry <= ioMerged.firsts.Size(); ++entry)
    entries.try_emplace(ioMerged.firsts[entry].str(), entry);
  for (int group = 1; group <= iGroups.firsts.Size(); ++group) {
    const ZORString& first = iGroups.firsts[group];
    const int entry = *entries.try_emplace(first.str(), ioMerged.firsts.Size() + 1).first;
    if (entry > ioMerged.firsts.Size()) {
      // The lists move; the name is copied, as the map refers to it.
      ioMerged.fullPaths.Items().push_back(std::move(iGroups.fullPaths[group]));
      ioMerged.firsts.Append(first);
      ioMerged.subs.Items().push_back(std::move(iGroups.subs[group]));
      ioMerged.subExcls.Items().push_back(std::move(iGroups.subExcls[group]));
    } else {
      ioMerged.fullPaths[entry].Append(iGroups.fullPaths[group]);
      ioMerged.subs[entry].Append(iGroups.subs[group]);
      ioMerged.subExcls[entry].Append(iGroups.subExcls[group]);
    }
  }
}

std::vector<std::pair<ZORString, ZORListValZORString>> GroupSubNames(
    const ZORListValZORString& iPaths) {
  std::vector<std::pair<ZORString, ZORListValZORString>> groups;
  groups.reserve(static_cast<size_t>(iPaths.Size()));
  // Per first-level name (a view into iPaths): its group, and whether it stands for the whole
  // attribute. A group holds few sub-level names: they are searched in place.
  struct Entry {
    size_t group;
    bool whole;
  };
  QELFeaViewMap<Entry> entries;
  entries.reserve(static_cast<size_t>(iPaths.Size()));
  for (const ZORString& path : iPaths) {
    const Parts parts = Split(path.str());
    auto [found, added] = entries.try_emplace(parts.first, Entry{groups.size(), parts.sub.empty()});
    Entry& entry = *found;
    if (added) {
      groups.emplace_back(ZORString(parts.first), ZORListValZORString());
      if (!parts.sub.empty()) groups.back().second.Append(ZORString(parts.sub));
      continue;
    }
    if (entry.whole) continue;
    ZORListValZORString& subs = groups[entry.group].second;
    if (parts.sub.empty()) {
      entry.whole = true;
      subs.RemoveAll();
    } else if (const ZORString sub(parts.sub); !subs.Locate(sub)) {
      subs.Append(sub);
    }
  }
  return groups;
}

}  // namespace QELFeaAttributePath
