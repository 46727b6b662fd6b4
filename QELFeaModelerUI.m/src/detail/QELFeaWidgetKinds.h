// Per-class answers to questions that frames ask of widgets by kind name, computed once per
// dynamic type so that walking large widget trees tests no kind names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORVid.h"

namespace QELFeaWidgetKinds {

// Answers per class descriptor, in a flat map: a walk over widgets of a handful of classes finds
// each answer in one or two comparisons, whatever their descriptors' addresses.
template <class Answer>
class ClassCache {
 public:
  template <class Compute>
  [[gnu::always_inline]] Answer Get(const std::type_info* iType, Compute iCompute) {
    if (const Answer* known = _answers.find(iType)) [[likely]]
      return *known;
    return Miss(iType, iCompute);
  }

 private:
  // Out of line: the lookup of a known class stays a few instructions.
  template <class Compute>
  [[gnu::noinline]] Answer Miss(const std::type_info* iType, Compute iCompute) {
    const Answer answer = iCompute();
    _answers.try_emplace(iType, answer);
    return answer;
  }
  // One multiplication: descriptors' addresses differ in their middle bits, which the high half
  // of the product mixes into the slot bits.
  struct DescriptorHash {
    size_t operator()(const std::type_info* iType) const {
      const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iType));
      return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 32);
    }
  };
  // A class seen through two descriptors (one per shared library) takes two entries.
  QELFeaFlatMap<const std::type_info*, Answer, DescriptorHash> _answers;
};

// The answer of iClassify for iObject's class, iClassify running once per class and call site
// (each call site passes its own lambda type). The answer may only depend on the class.
// Object is the static type the class is read through (a widget's own type reads the first
// line of the object only).
template <class Object, class Classify>
[[gnu::always_inline]] inline auto ForClass(const Object& iObject, Classify iClassify) {
  using Answer = decltype(iClassify(iObject));
  static ClassCache<Answer> answers;
  return answers.Get(&typeid(iObject), [&] { return iClassify(iObject); });
}

// iObject as a T (a class with one T base), or null: the cast of the first object of each class
// is kept as an offset, which the class fixes even through virtual bases.
template <class T>
[[gnu::always_inline]] inline T* As(ZORBaseUnknown* iObject) {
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

// The widget an object is, or null: only a widget's implementation converts.
inline ZORVidWidget* ToWidget(ZORBaseUnknown* iObject) {
  return iObject ? As<ZORVidWidget>(iObject->GetImpl()) : nullptr;
}

}  // namespace QELFeaWidgetKinds
