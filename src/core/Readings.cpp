/*
 * Reads the leading decimal number of an instrument answer. Only the characters that form a number
 * are copied into a separate string, which is handed to strtod. Text after the number, and words
 * strtod itself would accept, never take part.
 */
#include "core/Readings.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace korvane {

namespace {
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

double MeasurementValue(const std::string& answer) {
    size_t i = 0;
    while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t'))
        ++i;
    std::string number;
    if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) number += answer[i++];
    size_t digits = 0;
    while (i < answer.size() && IsDigit(answer[i]))
        number += answer[i++], ++digits;
    if (i < answer.size() && answer[i] == '.') {
        number += answer[i++];
        while (i < answer.size() && IsDigit(answer[i]))
            number += answer[i++], ++digits;
    }
    // A sign or point alone has no digits, so "-" and "." both give NoMeasurement.
    if (digits == 0) return NoMeasurement;
    if (i < answer.size() &&
        (answer[i] == 'E' || answer[i] == 'e' || answer[i] == 'D' || answer[i] == 'd')) {
        size_t j = i + 1;
        std::string exponent = "E";
        if (j < answer.size() && (answer[j] == '+' || answer[j] == '-')) exponent += answer[j++];
        // An exponent letter without digits is dropped: "1.5E" reads as 1.5, and "2D3" reads as
        // 2000.
        if (j < answer.size() && IsDigit(answer[j])) {
            while (j < answer.size() && IsDigit(answer[j]))
                exponent += answer[j++];
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // Beyond float's largest value: 1E39 reads as +infinity.
    if (std::abs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    return value;
}

} // namespace korvane
