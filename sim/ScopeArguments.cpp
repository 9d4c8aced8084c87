/*
 * Parses the scope's keyword, number and switch arguments, and formats its NR3 answers with five
 * digits after the point.
 */
#include "sim/ScopeArguments.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

#include <cctype>
#include <cstdio>

namespace korvane::sim {

std::string MatchKeyword(const std::string& argument, std::initializer_list<const char*> keywords) {
    const std::string word = ToUpper(Trim(argument));
    for (const char* keyword : keywords) {
        std::string shortForm, longForm = ToUpper(keyword);
        // The short form is the keyword's upper-case characters, so "ONEfifty" gives "ONE". Any
        // prefix of the long form at least that long matches.
        for (const char* c = keyword; *c; ++c)
            if (!std::islower(static_cast<unsigned char>(*c))) shortForm += *c;
        if (word.size() >= shortForm.size() && word.size() <= longForm.size() &&
            longForm.compare(0, word.size(), word) == 0)
            return longForm;
    }
    return {};
}

std::optional<double> NumberArgument(const std::string& argument) {
    const std::string text = Trim(argument);
    size_t used = 0;
    std::optional<double> value = LeadingNumber(text, used);
    // The number must use up the whole trimmed text, so "10 V" fails.
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

std::optional<bool> SwitchArgument(const std::string& argument) {
    if (std::optional<bool> on = ParseSwitch(argument)) return on;
    if (std::optional<double> number = NumberArgument(argument)) return *number != 0;
    return std::nullopt;
}

std::string FormatNr3(double value) {
    char text[32];
    // %.5E writes 0.1 as "1.00000E-01".
    std::snprintf(text, sizeof text, "%.5E", value);
    return text;
}

} // namespace korvane::sim
