// Per-class answers to questions that frames ask of widgets by kind name, computed once per
// dynamic type so that walking large widget trees tests no kind names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "ZORBase.h"

namespace QELFeaWidgetKinds {

// The answer of iClassify for iObject's class, iClassify running once per class and call site
// (each call site passes its own lambda type). The answer may only depend on the class.
template <class Classify>
auto ForClass(const ZORBaseUnknown& iObject, Classify iClassify) {
  using Answer = decltype(iClassify(iObject));
  // Keyed by the type's descriptor: a class seen through two descriptors (one per shared
  // library) only takes two entries.
  static std::unordered_map<const std::type_info*, Answer> answers;
  const std::type_info* type = &typeid(iObject);
  auto found = answers.find(type);
  if (found == answers.end()) found = answers.emplace(type, iClassify(iObject)).first;
  return found->second;
}

// iObject as a T (a class with one T base), or null: the cast of the first object of each class
// is kept as an offset, which the class fixes even through virtual bases.
template <class T>
T* As(ZORBaseUnknown* iObject) {
  if (!iObject) return nullptr;
  static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  const std::type_info* type = &typeid(*iObject);
  auto found = offsets.find(type);
  if (found == offsets.end()) {
    T* cast = dynamic_cast<T*>(iObject);
    const std::ptrdiff_t offset =
        cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(iObject) : kNone;
    found = offsets.emplace(type, offset).first;
  }
  if (found->second == kNone) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(iObject) + found->second);
}

}  // namespace QELFeaWidgetKinds
