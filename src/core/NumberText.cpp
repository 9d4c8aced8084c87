/*
 * Formats numbers in the runtime's decimal text. Integers use std::to_string, with a blank before
 * a non-negative value. Floating values go through Canonical, which prints with %g at 7 or 15
 * significant digits and reshapes the result.
 */
#include "core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvane {

namespace {

// Decimal text with the given significant digits, in the runtime's own shape.
std::string Canonical(double value, int digits) {
    if (std::isnan(value)) return " NaN";
    if (std::isinf(value)) return value > 0 ? " Inf" : "-Inf";
    // Both +0 and -0 give " 0", since -0 == 0.
    if (value == 0) return " 0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, std::fabs(value));
    std::string text = buf;
    std::string mantissa = text, exponent;
    if (size_t e = text.find('e'); e != std::string::npos) {
        mantissa = text.substr(0, e);
        int power = std::atoi(text.c_str() + e + 1);
        char exp[16];
        // %g writes "e-07"; this makes it "E-07" with at least two exponent digits, so 1.5e-07
        // becomes 1.5E-07.
        std::snprintf(exp, sizeof exp, "E%c%02d", power < 0 ? '-' : '+', std::abs(power));
        exponent = exp;
    }
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    // 0.25 becomes ".25"; the sign position is put back on the return line.
    if (mantissa.rfind("0.", 0) == 0) mantissa.erase(0, 1);
    return (value < 0 ? "-" : " ") + mantissa + exponent;
}

} // namespace

std::string Str(long long value) {
    std::string digits = std::to_string(value);
    return value >= 0 ? " " + digits : digits;
}

std::string Str(float value) {
    return Canonical(static_cast<double>(value), 7);
}

std::string Str(double value) {
    return Canonical(value, 15);
}

} // namespace korvane
