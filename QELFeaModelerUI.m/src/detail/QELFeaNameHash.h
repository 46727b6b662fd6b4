// The hash of attribute names that the frames' open-addressed name tables share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ZORBase.h"

namespace QELFeaNameHash {

inline std::uint64_t Mix(std::uint64_t iValue) {
  iValue *= 0xFF51AFD7ED558CCDull;
  return iValue ^ (iValue >> 32);
}

// Attribute names are short: eight bytes at a time, mixed so that the low bits (the slot)
// depend on every byte.
inline size_t Of(std::string_view text) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    h = Mix(h ^ word);
  }
  std::uint64_t tail = 0;
  for (; i < text.size(); ++i) tail = (tail << 8) | static_cast<unsigned char>(text[i]);
  return static_cast<size_t>(Mix(h ^ tail));
}
inline size_t Of(const ZORString& iName) {
  return Of(std::string_view(iName.str()));
}

}  // namespace QELFeaNameHash
