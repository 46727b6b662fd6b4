// Per-class answers to questions that frames ask of widgets by kind name, computed once per
// dynamic type so that walking large widget trees tests no kind names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ZORBase.h"

namespace QELFeaWidgetKinds {

// The answer of iClassify for iObject's class, iClassify running once per class and call site
// (each call site passes its own lambda type). The answer may only depend on the class.
template <class Classify>
auto ForClass(const ZORBaseUnknown& iObject, Classify iClassify) {
  using Answer = decltype(iClassify(iObject));
  // A few classes meet each call site: a short list searched in place is the fastest map.
  // A class seen through two descriptors (one per shared library) takes two entries.
  static std::vector<std::pair<const std::type_info*, Answer>> answers;
  const std::type_info* type = &typeid(iObject);
  for (const auto& [known, answer] : answers)
    if (known == type) return answer;
  answers.emplace_back(type, iClassify(iObject));
  return answers.back().second;
}

// iObject as a T (a class with one T base), or null: the cast of the first object of each class
// is kept as an offset, which the class fixes even through virtual bases.
template <class T>
T* As(ZORBaseUnknown* iObject) {
  if (!iObject) return nullptr;
  static std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> offsets;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  const std::type_info* type = &typeid(*iObject);
  std::ptrdiff_t offset = kNone;
  auto found = std::find_if(offsets.begin(), offsets.end(),
                            [type](const auto& iEntry) { return iEntry.first == type; });
  if (found != offsets.end()) {
    offset = found->second;
  } else {
    T* cast = dynamic_cast<T*>(iObject);
    if (cast) offset = reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(iObject);
    offsets.emplace_back(type, offset);
  }
  if (offset == kNone) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(iObject) + offset);
}

}  // namespace QELFeaWidgetKinds
