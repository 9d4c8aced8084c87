#pragma once

#include <string>

namespace korvane {

// The numeric value of a measurement answer: its leading decimal number, as the runtime's
// Val reads it (blanks, sign, digits, point, an exponent with E or D). An empty answer, or one
// that does not begin with a number, reads as 0; a number past single precision reads as
// infinite with its sign, so that the caller's test for "no measurement" catches it. Words
// such as "NaN" or "inf" are not numbers here.
double MeasurementValue(const std::string& answer);

} // namespace korvane
