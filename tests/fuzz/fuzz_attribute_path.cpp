// Fuzz target: attribute paths (First\Rest) through the frames' list algorithms, and feature paths.
//
// The input's lines are paths; a line "--" starts the second list (known paths, exclusions).
// The indexed algorithms must answer what a plain reading of their contract gives. Each line
// is also a feature path of the example model: a feature found has a path that finds it again.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QELFeaAttributePath.h"
#include "ZORModel.h"

namespace {

namespace ap = QELFeaAttributePath;

[[noreturn]] void Fail(const std::string& iWhat) {
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

void Expect(bool iHolds, const char* iWhat) {
  if (!iHolds) Fail(iWhat);
}

bool Below(const std::string& iPath, const std::string& iAncestor) {
  return iPath.starts_with(iAncestor) &&
         (iPath.size() == iAncestor.size() || iPath[iAncestor.size()] == '\\');
}

std::string First(const std::string& iPath) {
  return iPath.substr(0, iPath.find('\\'));
}

std::string Sub(const std::string& iPath) {
  const size_t at = iPath.find('\\');
  return at == std::string::npos ? std::string() : iPath.substr(at + 1);
}

ZORListValZORString List(const std::vector<std::string>& iTexts) {
  ZORListValZORString list;
  for (const std::string& t : iTexts) list.Append(ZORString(t));
  return list;
}

std::vector<std::string> Texts(const ZORListValZORString& iList) {
  std::vector<std::string> texts;
  for (const ZORString& s : iList) texts.push_back(s.str());
  return texts;
}

void CheckPaths(const std::vector<std::string>& iA, const std::vector<std::string>& iB) {
  const ZORListValZORString a = List(iA), b = List(iB);
  for (const std::string& p : iA) {
    const ap::Parts parts = ap::Split(p);
    Expect(std::string(parts.first) == First(p) && std::string(parts.sub) == Sub(p), "Split");
    Expect(ap::IsBelowOrEqual(p, p), "IsBelowOrEqual of a path and itself");
    for (const std::string& q : iB) {
      Expect(ap::IsBelowOrEqual(p, q) == Below(p, q), "IsBelowOrEqual");
      ZORString combined("untouched");
      const bool related = ap::Combine(ZORString(p), ZORString(q), combined);
      Expect(related == (Below(p, q) || Below(q, p)), "Combine: related");
      Expect(combined.str() == (Below(p, q) ? p : Below(q, p) ? q : "untouched"), "Combine");
    }
  }
  // CombineWithKnown: per visible path, per known path in order, the deeper when related.
  std::vector<std::string> combined;
  for (const std::string& v : iA)
    for (const std::string& k : iB)
      if (Below(v, k) || Below(k, v)) combined.push_back(Below(v, k) ? v : k);
  ZORListValZORString out;
  ap::CombineWithKnown(a, b, out);
  Expect(Texts(out) == combined, "CombineWithKnown");
  // FilterSubLevels: the paths no other listed path is an ancestor of; of equal paths the first.
  std::vector<std::string> filtered;
  for (size_t i = 0; i < iA.size(); ++i) {
    bool covered = false;
    for (size_t j = 0; j < iA.size() && !covered; ++j)
      covered = (iA[j] == iA[i] && j < i) || (iA[j] != iA[i] && Below(iA[i], iA[j]));
    if (!covered) filtered.push_back(iA[i]);
  }
  ap::FilterSubLevels(a, out);
  Expect(Texts(out) == filtered, "FilterSubLevels");
  // NameIndex: the first position of a name.
  const ap::NameIndex index(a);
  ap::NameIndex grown;  // numbers the distinct names in order
  std::vector<std::string> distinct;
  for (const std::string& p : iA) {
    Expect(index.Locate(ZORString(p)) == a.Locate(ZORString(p)), "NameIndex::Locate");
    const auto at = std::find(distinct.begin(), distinct.end(), p);
    const int position = static_cast<int>(at - distinct.begin()) + 1;
    if (at == distinct.end()) distinct.push_back(p);
    Expect(grown.Add(ZORString(p)) == position, "NameIndex::Add");
  }
  for (const std::string& q : iB)
    Expect(index.Locate(ZORString(q)) == a.Locate(ZORString(q)), "Locate");
  // ParseNames: first-level names in order, with the non-empty sub-level names of each.
  std::vector<std::string> firsts;
  std::vector<std::vector<std::string>> subs;
  for (const std::string& p : iA) {
    if (p.empty()) continue;
    size_t at = 0;
    while (at < firsts.size() && firsts[at] != First(p)) ++at;
    if (at == firsts.size()) {
      firsts.push_back(First(p));
      subs.emplace_back();
    }
    if (!Sub(p).empty()) subs[at].push_back(Sub(p));
  }
  ZORListValZORString parsedFirsts;
  std::vector<ZORListValZORString> parsedSubs;
  ap::ParseNames(a, parsedFirsts, parsedSubs);
  Expect(Texts(parsedFirsts) == firsts && parsedSubs.size() == subs.size(), "ParseNames");
  for (size_t i = 0; i < subs.size(); ++i)
    Expect(Texts(parsedSubs[i]) == subs[i], "ParseNames: subs");
  // ExclusionIndex: an exclusion that is a text prefix excludes; those the path is a text prefix
  // of give their sub-level names, in exclusion order.
  const ap::ExclusionIndex exclusions(b);
  for (const std::string& p : iA) {
    bool excluded = false;
    std::vector<std::string> subExcl;
    for (const std::string& e : iB) excluded |= p.starts_with(e);
    if (!excluded)
      for (const std::string& e : iB)
        if (e.starts_with(p) && !Sub(e).empty()) subExcl.push_back(Sub(e));
    ZORListValZORString got;
    Expect(exclusions.Survives(ZORString(p), got) == !excluded, "ExclusionIndex::Survives");
    Expect(Texts(got) == subExcl, "ExclusionIndex: sub-level exclusions");
  }
  // GroupSubNames: per first-level name in order, its distinct sub-level names; a bare name
  // stands for the whole attribute (no sub-level names).
  std::vector<std::string> groupNames;
  std::vector<std::vector<std::string>> groupSubs;
  std::vector<bool> whole;
  for (const std::string& p : iA) {
    size_t at = 0;
    while (at < groupNames.size() && groupNames[at] != First(p)) ++at;
    if (at == groupNames.size()) {
      groupNames.push_back(First(p));
      groupSubs.emplace_back();
      whole.push_back(false);
    }
    if (whole[at]) continue;
    if (Sub(p).empty()) {
      whole[at] = true;
      groupSubs[at].clear();
    } else if (std::find(groupSubs[at].begin(), groupSubs[at].end(), Sub(p)) ==
               groupSubs[at].end()) {
      groupSubs[at].push_back(Sub(p));
    }
  }
  const auto groups = ap::GroupSubNames(a);
  Expect(groups.size() == groupNames.size(), "GroupSubNames: groups");
  for (size_t i = 0; i < groups.size(); ++i)
    Expect(groups[i].first.str() == groupNames[i] && Texts(groups[i].second) == groupSubs[i],
           "GroupSubNames");
}

void CheckFeaturePaths(const std::vector<std::string>& iPaths) {
  static const std::unique_ptr<ZORModel> model = [] {
    std::string error;
    auto loaded = ZORModel::Load(std::string(QEL_SOURCE_DIR) + "/examples/static_case.json", error);
    if (!loaded) Fail("the example does not load: " + error);
    return loaded;
  }();
  for (const std::string& p : iPaths) {
    ZORSpecObject* feature = model->FindFeatureObject(ZORString(p));
    if (!feature) continue;
    const ZORString path = model->GetPath(feature);
    if (model->FindFeatureObject(path) != feature)
      Fail("'" + p + "' finds a feature whose path '" + path.str() + "' does not find it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::string input(reinterpret_cast<const char*>(iData), iSize);
  std::vector<std::string> lists[2];
  int list = 0;
  for (size_t start = 0; start < input.size();) {
    const size_t end = std::min(input.find('\n', start), input.size());
    const std::string line = input.substr(start, end - start);
    start = end + 1;
    if (line == "--" && list == 0)
      list = 1;
    else if (lists[list].size() < 200)
      lists[list].push_back(line);
  }
  CheckPaths(lists[0], lists[1]);
  CheckFeaturePaths(lists[0]);
  return 0;
}
