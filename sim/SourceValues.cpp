/*
 * Converts the text of programmed instrument values to numbers and back. LeadingNumber finds where
 * a number ends by scanning it by hand, then passes exactly that span to strtod. ParseQuantity can
 * then treat the rest of the text as a unit suffix and look it up in a UnitTable. FormatValue
 * writes values the way queries are answered.
 */
#include "sim/SourceValues.h"

#include "sim/CommandSet.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korvane::sim {

namespace {
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

// The scan decides the span and strtod only converts it. Example: " 5E+07V" skips one blank, takes
// "5E+07", sets used to 6 and gives 5e7.
std::optional<double> LeadingNumber(const std::string& text, size_t& used) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    // A lone sign or point, such as "-" or ".", has no digits and so gives no number.
    if (digits == 0) return std::nullopt;
    // An exponent only counts when digits follow it, so that a unit such as "EV" is not eaten.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    used = i;
    double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // Input that overflows, such as "1E999", converts to infinity and is refused.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> ParseQuantity(const std::string& text, const UnitTable& units,
                                    double plainFactor) {
    size_t used = 0;
    std::optional<double> value = LeadingNumber(text, used);
    if (!value) return std::nullopt;
    // Both sides are trimmed and upper-cased, so "10 mv" matches an entry "mV". The first entry
    // that matches in table order wins.
    std::string unit = ToUpper(Trim(text.substr(used)));
    if (unit.empty()) return *value * plainFactor;
    for (const auto& [name, factor] : units)
        if (unit == ToUpper(name)) return *value * factor;
    return std::nullopt;
}

std::optional<bool> ParseSwitch(const std::string& text) {
    std::string word = ToUpper(Trim(text));
    if (word == "ON" || word == "1") return true;
    if (word == "OFF" || word == "0") return false;
    return std::nullopt;
}

std::string FormatValue(double value) {
    char buf[32];
    // With %.7G, 0.1767767 stays as it is, while 1e8 becomes "1E+08".
    std::snprintf(buf, sizeof buf, "%.7G", value);
    return buf;
}

// Peak is rms times the square root of 2, and peak-to-peak is twice that: 1 V rms gives about
// 2.828 Vpp.
double RmsToPeakToPeak(double rms) {
    return rms * 2.0 * std::sqrt(2.0);
}
double PeakToPeakToRms(double vpp) {
    return vpp / (2.0 * std::sqrt(2.0));
}

} // namespace korvane::sim
