// Helpers shared by the toolkit's sources (not part of the public interface).
#pragma once

#include <cstdio>
#include <string>

#include "ZORVid.h"

namespace zorvid {

// Shortest text of a number ("%g").
inline std::string FormatNumber(double iValue) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", iValue);
  return buffer;
}

// Stores iValue into a 0/1 flag (any non-zero as 1); true when that changed the flag.
inline bool StoreFlag(unsigned char& ioFlag, unsigned char iValue) {
  const unsigned char value = iValue ? 1 : 0;
  if (value == ioFlag) return false;
  ioFlag = value;
  return true;
}

}  // namespace zorvid
