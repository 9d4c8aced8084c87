#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// The pieces of a result line: numbers in fixed-width fields, engineering units, tolerance
// limits and the five-character verdict. Free functions without state; texts are Latin-1.
//
// IntFrac format code (the second argument of NumberFormat, the third of EngFormat):
//   0            free format: Str(value), with a "0" before the point below 1 (" 0.5").
//   |code| <= 100  fixed format I.D: I is the minimum width of the integer field (sign position
//                included), D the first decimal digit of the code (3.2: width 3, 2 decimals).
//   |code| > 100   significant digits HTN: N = units digit = significant digits, H = hundreds,
//                which widen the integer field (1103: 3 digits in a field widened by 11).
//                N = 1 is refused with the text "Error: IntFrac= 101 ".
//   A positive code rounds half away from zero, a negative one truncates toward zero.
//
// Rounding works on the number's own decimal text (Str), digit by digit, so 0.29 truncated to
// two decimals stays 0.29 and 1.005 rounds to 1.01: binary noise never shows in a result.
//
// Errors: a value that is infinite or not a number, or one so large that its digits at the
// asked decimals pass 15 (1e38 in a fixed format, the 9.9E37 "no measurement" value of a scope
// printed as a reading), is an arithmetic overflow of the program. These functions then throw
// korvane::InternalError (core/InternalError.h); callers that can meet such readings must look
// at them before formatting.

// Tolerance convention: a positive tolerance is a percentage of the nominal value; zero or a
// negative tolerance is an absolute amount equal to its magnitude (-0.5 means +-0.5 units).

std::string NumberFormat(float value, float intFrac);

// The value scaled to an SI prefix (p n µ m k M G T) followed by the unit. A leading ";" in the
// unit removes leading blanks from the result, a trailing one trailing blanks; ";" alone means
// no unit and no leading blanks. An empty unit prints the scaled number without prefix or unit,
// so a lower limit can share the prefix of the upper limit that follows it.
std::string EngFormat(float value, const std::string& unit, float intFrac);

// Limits of a nominal value; computed in double and rounded once to single precision, so a
// reading typed as the limit's decimal text compares equal to it.
float UpperLimit(float nominal, float tolerance);
float LowerLimit(float nominal, float tolerance);

// Verdict codes of PassFail.
inline constexpr int16_t VerdictPass = 0;
inline constexpr int16_t VerdictFail = -1;

// Judges a reading: mode 0 two-sided (" PASS" inside 70 % of the tolerance, ">PASS" in the
// outer 30 %, " FAIL" outside; tolerance 0 gives "Parameter Error"); mode < 0 fails below the
// lower limit (above the nominal when the tolerance is 0); mode > 0 fails above the upper limit
// (below the nominal when the tolerance is 0). Limits are inclusive. code is set to VerdictPass
// or VerdictFail. A reading that is not a finite number always fails; a nominal value or
// tolerance that is not finite, or limits past single precision, are an InternalError.
std::string PassFail(float nominal, float tolerance, int16_t mode, float measured, int16_t& code);

} // namespace korvane
