// Attribute paths (First or First\Rest): the one split, the one ancestry test and the list
// algorithms every frame uses to order, group, filter and exclude them.
#pragma once

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QELFeaViewMap.h"
#include "ZORBase.h"

namespace QELFeaAttributePath {

// The two parts of a path around its first backslash; sub is empty without one.
struct Parts {
  std::string_view first;
  std::string_view sub;
};
Parts Split(std::string_view iPath);
// The same parts as strings: first-level name and sub-level name.
void Decompose(const ZORString& iPath, ZORString& oFirst, ZORString& oSub);
inline ZORString FirstOf(const ZORString& iPath) {
  return ZORString(Split(iPath.str()).first);
}
// Whether any of the paths has a sub-level part (read in place: names are short).
inline bool AnyHasSubLevel(const ZORListValZORString& iPaths) {
  for (const ZORString& path : iPaths)
    for (const char c : path.str())
      if (c == '\\') return true;
  return false;
}
// Whether iPath lies below iAncestor or equals it: ForceX does not lie below Force.
bool IsBelowOrEqual(std::string_view iPath, std::string_view iAncestor);
// The deeper of two related paths; false (oCombined untouched) when neither lies below the other.
bool Combine(const ZORString& iFirst, const ZORString& iSecond, ZORString& oCombined);
// For each visible path and each known path, in order, the deeper of the two when related.
void CombineWithKnown(const ZORListValZORString& iVisible, const ZORListValZORString& iKnown,
                      ZORListValZORString& oCombined);
// The paths of iPaths that no other listed path is an ancestor of; of equal paths the first.
void FilterSubLevels(const ZORListValZORString& iPaths, ZORListValZORString& oPaths);

// 1-based positions of names in a list, answered in constant time; 0 when absent.
class NameIndex {
 public:
  NameIndex() = default;
  explicit NameIndex(const ZORListValZORString& iNames);
  int Locate(const ZORString& iName) const;
  // Appends iName when absent; answers its position either way.
  int Add(const ZORString& iName);
  bool IsEmpty() const { return _positions.empty(); }
  void Reserve(int iCount) { _positions.reserve(static_cast<size_t>(iCount > 0 ? iCount : 0)); }

 private:
  std::unordered_map<ZORString, int> _positions;
};

// First-level names in order of appearance, with the non-empty sub-level names of each.
void ParseNames(const ZORListValZORString& iPaths, ZORListValZORString& oFirsts,
                std::vector<ZORListValZORString>& oSubs);

// The exclusion test for one exclusion list, answered for any number of paths in time
// independent of the list's length. A path is excluded when an exclusion is a plain text
// prefix of it (the exclusion Force also removes ForceX); otherwise the exclusions that extend
// it give their sub-level names, in exclusion order.
class ExclusionIndex {
 public:
  explicit ExclusionIndex(const ZORListValZORString& iExclusions);
  bool Survives(const ZORString& iPath, ZORListValZORString& oSubExcl) const;

 private:
  std::vector<std::pair<std::string, int>> _sorted;  // (text, 1-based position)
  std::vector<size_t> _lengths;  // the distinct lengths of the exclusions, ascending
  // Every prefix of an exclusion (the empty one included), true when it is an exclusion itself.
  QELFeaViewMap<bool> _prefixes;
};

// The four parallel outputs of the ordering operations, one entry per group.
struct Groups {
  ZORListValZORListValZORString& fullPaths;
  ZORListValZORString& firsts;
  ZORListValZORListValZORString& subs;
  ZORListValZORListValZORString& subExcls;
  bool HaveEqualSizes() const;
};
// Groups consecutive surviving paths of iVisible by first-level name (appended to ioGroups).
void GroupConsecutive(const ZORListValZORString& iVisible, const ZORListValZORString& iExclusions,
                      Groups& ioGroups);
// Merges the groups of ioGroups by first-level name, in order of first appearance; the lists of
// ioGroups are moved from.
void MergeByFirst(Groups& ioGroups, Groups& ioMerged);

// Paths grouped by first-level name in order of first appearance, with the sub-level names of
// each; an empty list stands for the whole attribute and absorbs every sub-level name.
std::vector<std::pair<ZORString, ZORListValZORString>> GroupSubNames(
    const ZORListValZORString& iPaths);

}  // namespace QELFeaAttributePath
