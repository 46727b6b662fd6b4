/*
 * Decides whether a unit differs from its stored unit by a pure power of ten, and moves numbers
 * between the two by changing only their decimal exponent. DecimalShiftOf yields the shift;
 * ReadShifted and ShiftShortest add it on the way to a double, while WriteShifted subtracts it on
 * the way to text, so both directions take the same sign of shift. ShiftShortest falls back on
 * ReadShifted when exact arithmetic is not possible. The functions share no mutable state, and a
 * shift of 0 leaves the value as it is.
 */
#include "ZORDecimalShift.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace zorfeature {

namespace {
constexpr int kMaxShift = 30;

// Parsed from text rather than computed with pow, because DecimalShiftOf compares the result for
// exact equality and needs the correctly rounded double.
double PowerOfTen(int iExponent) {
  const std::string e = "1e" + std::to_string(iExponent);
  double value = 0.0;
  std::from_chars(e.data(), e.data() + e.size(), value);
  return value;
}
}  // namespace

int DecimalShiftOf(const ZORINveUnit* iUnit) {
  // A unit that maps 0 to something else has an offset, which no exponent shift can express.
  if (!iUnit || iUnit->ConvertToStored(0.0) != 0.0) return 0;
  const double one = iUnit->ConvertToStored(1.0);
  if (!(one > 0.0)) return 0;
  const int guess = static_cast<int>(std::lround(std::log10(one)));
  // The logarithm only proposes an exponent; the exact comparison decides. A factor of 1e6 gives
  // 6, while 1000.5 also rounds to 3 but is rejected because it is not 1e3.
  if (guess == 0 || guess < -kMaxShift || guess > kMaxShift || one != PowerOfTen(guess)) return 0;
  return guess;
}

bool ReadShifted(std::string_view iDecimal, int iShift, double& oValue) {
  const size_t e = iDecimal.find_first_of("eE");
  const std::string_view mantissa = iDecimal.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = iDecimal.substr(e + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (end != digits.data() + digits.size() || digits.empty()) return false;
    // On overflow from_chars leaves exponent at 0, so a huge exponent of the right sign is put in
    // its place; otherwise "1e99999999999999999999" would read as 1.
    if (ec == std::errc::result_out_of_range) exponent = digits.front() == '-' ? -100000 : 100000;
  }
  exponent = std::clamp<long long>(exponent + iShift, -100000, 100000);
  // The mantissa with the new exponent, on the stack for every text a table cell may hold.
  char local[512];
  std::string heap;
  char* text = local;
  // The 16 spare characters hold the 'e' and the up to 15 characters given to to_chars below.
  if (mantissa.size() + 16 > sizeof local) {
    heap.resize(mantissa.size() + 16);
    text = heap.data();
  }
  char* last = std::copy(mantissa.begin(), mantissa.end(), text);
  *last++ = 'e';
  last = std::to_chars(last, last + 15, exponent).ptr;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text, last, value);
  if (end != last) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too large, or too small: told apart by the value without the shift (never out of range
    // itself by this much).
    double unshifted = 0.0;
    std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), unshifted);
    // Zero is settled first because it has no finite logarithm.
    if (unshifted == 0.0) {
      oValue = mantissa.front() == '-' ? -0.0 : 0.0;
      return true;
    }
    // An out-of-range result is far from 1, so the sign of its logarithm suffices: "1.5e400" gives
    // about 400 and fails, "1.5e-400" gives about -400 and becomes a signed zero.
    const double magnitude = std::log10(std::fabs(unshifted)) + static_cast<double>(exponent);
    if (magnitude > 0.0) return false;
    oValue = mantissa.front() == '-' ? -0.0 : 0.0;
    return true;
  }
  if (ec != std::errc() || !std::isfinite(value)) return false;
  oValue = value;
  return true;
}

bool ShiftShortest(double iValue, int iShift, double& oValue) {
  if (iValue == 0.0 || iShift == 0 || !std::isfinite(iValue)) {
    oValue = iValue;
    return std::isfinite(iValue);
  }
  char text[32];
  const char* const end =
      std::to_chars(text, text + sizeof text, iValue, std::chars_format::scientific).ptr;
  const char* p = text + (text[0] == '-');
  uint64_t digits = 0;
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') {
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      ++count;
    }
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so the plus is skipped.
  const char* e = p + 1 + (p[1] == '+');
  std::from_chars(e, end, exponent);
  // The exponent of the last digit once shifted: digits × 10^last.
  const int last = exponent - (count - 1) + iShift;
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // For 1.5 shifted by 3, digits is 15 and last is 0 - 1 + 3 = 2, giving 15 * 100 = 1500. Dividing
  // for a negative last matters, since 1e-2 itself is not exact in a double.
  if (digits < (uint64_t(1) << 53) && last >= -22 && last <= 22) {
    // Both factors are exact: one operation rounds correctly.
    const double m = static_cast<double>(digits);
    const double value = last >= 0 ? m * kExact[last] : m / kExact[-last];
    oValue = text[0] == '-' ? -value : value;
    return std::isfinite(value);
  }
  return ReadShifted(std::string_view(text, static_cast<size_t>(end - text)), iShift, oValue);
}

char* WriteShifted(char* oOut, double iStored, int iShift) {
  if (iShift == 0 || iStored == 0.0 || !std::isfinite(iStored))
    return std::to_chars(oOut, oOut + 32, iStored).ptr;
  char text[32];
  const char* const textEnd =
      std::to_chars(text, text + sizeof text, iStored, std::chars_format::scientific).ptr;
  const bool negative = text[0] == '-';
  char digits[20];
  int n = 0;
  const char* p = text + negative;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  int exponent = 0;
  ++p;
  if (*p == '+') ++p;
  std::from_chars(p, textEnd, exponent);
  exponent -= iShift;  // of the first digit
  // Fixed notation unless the exponent form is shorter, as std::to_chars chooses.
  const int a = std::abs(exponent);
  // Both sizes leave out the minus sign, and a tie goes to fixed notation. Stored 1 with shift 6
  // has exponent -6: "1e-06" takes 5 characters against 8 for "0.000001", so the exponent form
  // wins.
  const int scientificSize = n + (n > 1) + 2 + (a < 100 ? 2 : 3);
  const int fixedSize = exponent >= n - 1 ? exponent + 1 : exponent >= 0 ? n + 1 : n + 1 - exponent;
  char* out = oOut;
  if (negative) *out++ = '-';
  if (scientificSize < fixedSize) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      out = std::copy(digits + 1, digits + n, out);
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    // The exponent has at least two digits, as std::to_chars writes it.
    if (a < 10) *out++ = '0';
    return std::to_chars(out, out + 4, a).ptr;
  }
  if (exponent >= n - 1) {
    out = std::copy(digits, digits + n, out);
    return std::fill_n(out, exponent - n + 1, '0');
  }
  if (exponent >= 0) {
    out = std::copy(digits, digits + exponent + 1, out);
    *out++ = '.';
    return std::copy(digits + exponent + 1, digits + n, out);
  }
  *out++ = '0';
  *out++ = '.';
  out = std::fill_n(out, -exponent - 1, '0');
  return std::copy(digits, digits + n, out);
}

std::string WriteShifted(double iStored, int iShift) {
  char text[40];
  return std::string(text, WriteShifted(text, iStored, iShift));
}

}  // namespace zorfeature
