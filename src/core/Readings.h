#pragma once

#include <string>

namespace korvane {

// The scope's own "no measurement" value.
inline constexpr double NoMeasurement = 9.9E37;

// The numeric value of a measurement answer: its leading decimal number, as the runtime's
// Val reads it (blanks, sign, digits, point, an exponent with E or D). An answer that holds no
// number (empty after a bus error, or text) is no measurement: it reads as NoMeasurement, so
// that a scope answering nonsense fails every step rather than reading 0 V. A number past
// single precision reads as infinite with its sign, so that the caller's test for "no
// measurement" catches it too. Words such as "NaN" or "inf" are not numbers here.
double MeasurementValue(const std::string& answer);

} // namespace korvane
