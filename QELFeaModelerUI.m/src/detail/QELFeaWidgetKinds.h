// Per-class answers to questions that frames ask of widgets by kind name, computed once per
// dynamic type so that walking large widget trees tests no kind names.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ZORBase.h"

namespace QELFeaWidgetKinds {

// Answers per class descriptor: a small direct-mapped front over the full list, so that a walk
// alternating between a handful of classes finds each answer in one comparison.
template <class Answer>
class ClassCache {
 public:
  template <class Compute>
  Answer Get(const std::type_info* iType, Compute iCompute) {
    Entry& front = _front[Slot(iType)];
    if (front.type == iType) return front.answer;
    auto found = std::find_if(_all.begin(), _all.end(),
                              [iType](const Entry& iEntry) { return iEntry.type == iType; });
    if (found == _all.end()) found = _all.insert(_all.end(), Entry{iType, iCompute()});
    front = *found;
    return front.answer;
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    Answer answer{};
  };
  static size_t Slot(const std::type_info* iType) {
    const auto address = reinterpret_cast<std::uintptr_t>(iType);
    return ((address >> 3) ^ (address >> 9)) % kFront;
  }
  static constexpr size_t kFront = 16;
  std::array<Entry, kFront> _front{};
  // A class seen through two descriptors (one per shared library) takes two entries.
  std::vector<Entry> _all;
};

// The answer of iClassify for iObject's class, iClassify running once per class and call site
// (each call site passes its own lambda type). The answer may only depend on the class.
template <class Classify>
auto ForClass(const ZORBaseUnknown& iObject, Classify iClassify) {
  using Answer = decltype(iClassify(iObject));
  static ClassCache<Answer> answers;
  return answers.Get(&typeid(iObject), [&] { return iClassify(iObject); });
}

// iObject as a T (a class with one T base), or null: the cast of the first object of each class
// is kept as an offset, which the class fixes even through virtual bases.
template <class T>
T* As(ZORBaseUnknown* iObject) {
  if (!iObject) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  static ClassCache<std::ptrdiff_t> offsets;
  const std::ptrdiff_t offset = offsets.Get(&typeid(*iObject), [iObject] {
    T* cast = dynamic_cast<T*>(iObject);
    return cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(iObject) : kNone;
  });
  if (offset == kNone) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(iObject) + offset);
}

}  // namespace QELFeaWidgetKinds
