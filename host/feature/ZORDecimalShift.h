// Values in a unit that is a power of ten of the stored unit (MPa, mm, kN), converted through
// their decimal text: the decimal exponent moves, the digits stay, so a text converts to the
// double nearest its exact value in the stored unit and back without a rounding in between.
#pragma once

#include <string>
#include <string_view>

#include "ZORFeature.h"

namespace zorfeature {

// k when iUnit converts a value to stored as value × 10^k (no offset, k != 0); else 0.
int DecimalShiftOf(const ZORINveUnit* iUnit);

// The double nearest the value of iDecimal (a finite decimal number with a '.' point and an
// optional exponent: "-1.5e-3") times 10^iShift, correctly rounded; a value too small for a
// double gives a signed zero. False beyond the range of a double, or when iDecimal is not such
// a number.
bool ReadShifted(std::string_view iDecimal, int iShift, double& oValue);

// The double nearest the value of iValue's shortest text times 10^iShift (ReadShifted of that
// text, mostly without writing it: one product or quotient of exact doubles when the digits
// and the power of ten are exact in a double). False beyond the range of a double.
bool ShiftShortest(double iValue, int iShift, double& oValue);

// The shortest digits that read back to iStored, their decimal exponent lowered by iShift:
// 123456.78901234567 with 6 gives "0.12345678901234567". Fixed notation unless the exponent
// form is shorter, as std::to_chars chooses. ReadShifted(text, iShift) gives iStored back.
std::string WriteShifted(double iStored, int iShift);
// The same into oOut (at least 32 bytes), without allocating; the end of the text.
char* WriteShifted(char* oOut, double iStored, int iShift);

}  // namespace zorfeature
