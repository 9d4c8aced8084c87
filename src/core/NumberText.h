#pragma once

#include <string>

namespace korvane {

// The runtime's decimal text of a number, as instrument commands, captions and messages use
// it: a blank before a non-negative number, "-" before a negative one; no "0" before the
// decimal point below 1 (" .5", "-.25"); no trailing zeros; no decimal point for a whole
// value. Single precision keeps up to 7 significant digits, double precision up to 15; beyond
// that an exponent appears (" 1E+15", " 1.5E-07").
std::string Str(long long value);
inline std::string Str(int value) {
    return Str(static_cast<long long>(value));
}
inline std::string Str(short value) {
    return Str(static_cast<long long>(value));
}
inline std::string Str(long value) {
    return Str(static_cast<long long>(value));
}
std::string Str(float value);
std::string Str(double value);

} // namespace korvane
