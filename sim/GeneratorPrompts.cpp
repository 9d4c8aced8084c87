/*
 * Turns the generator prompts shown during calibration into numbers. ParseGeneratorPrompt splits a
 * two-line prompt into a frequency line and an amplitude line. ParseCorrectionPrompt uses a regex
 * to pull the target out of an out-of-limit message. Both read their values through
 * PrefixedQuantity, which scales the leading number by an SI prefix and hands back the unit that
 * remains.
 */
#include "sim/GeneratorPrompts.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

#include <regex>

namespace korvane::sim {

namespace {

// The factor of an SI prefix as the program writes it; 0 for a character that is none.
double PrefixFactor(char c) {
    // Any character not listed gives 0, which PrefixedQuantity takes to mean the text carries no
    // prefix.
    switch (c) {
    case 'p':
        return 1e-12;
    case 'n':
        return 1e-9;
    case '\xB5':
    case 'u':
        return 1e-6;
    case 'm':
        return 1e-3;
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    case 'T':
        return 1e12;
    default:
        return 0;
    }
}

} // namespace

std::optional<double> PrefixedQuantity(const std::string& text, std::string& unit) {
    size_t used = 0;
    std::optional<double> value = LeadingNumber(text, used);
    if (!value) return std::nullopt;
    std::string rest = Trim(text.substr(used));
    double factor = 1;
    // A prefix counts only when more text follows it, so a lone "m" or "V" stays whole as the
    // unit. Example: "100 mV" leaves rest "mV"; the 'm' scales 100 by 1e-3 and leaves the unit
    // "V".
    if (rest.size() > 1 && PrefixFactor(rest[0]) != 0 && rest != "Ohm") {
        factor = PrefixFactor(rest[0]);
        rest.erase(0, 1);
    }
    unit = rest;
    return *value * factor;
}

std::optional<GeneratorSetting> ParseGeneratorPrompt(const std::string& prompt) {
    const size_t lf = prompt.find('\n');
    if (lf == std::string::npos) return std::nullopt;
    const std::string first = prompt.substr(0, lf), second = prompt.substr(lf + 1);
    GeneratorSetting setting;
    std::string unit;
    // rfind at position 0 tests for a leading "Frequency:". Its 10 characters are cut off, and
    // what follows must read as a quantity in "Hz".
    if (first.rfind("Frequency:", 0) == 0) {
        setting.frequencyHz = PrefixedQuantity(first.substr(10), unit);
        if (!setting.frequencyHz || unit != "Hz") return std::nullopt;
    } else if (first != "Dont Change the Frequency." && first != "Don't change the Frequency.") {
        return std::nullopt;
    }
    if (second.rfind("Amplitude:", 0) == 0) {
        std::string text = second.substr(10);
        const std::string seen = " as seen on the scope.";
        // The " as seen on the scope." suffix is tested first so that it sets asSeen. Otherwise a
        // trailing " (...)" such as the rms figure is dropped, so "  6.000 mV pp (2.121 mV rms)"
        // reads as 0.006 with unit "V pp".
        if (text.size() > seen.size() &&
            text.compare(text.size() - seen.size(), seen.size(), seen) == 0) {
            setting.asSeen = true;
            text.resize(text.size() - seen.size());
        } else if (size_t paren = text.find(" ("); paren != std::string::npos) {
            text.resize(paren);
        }
        setting.vpp = PrefixedQuantity(text, unit);
        if (!setting.vpp || unit != "V pp") return std::nullopt;
    } else if (second != "Don't Change the Amplitude.") {
        return std::nullopt;
    }
    return setting;
}

std::optional<Correction> ParseCorrectionPrompt(const std::string& prompt) {
    // Static, so the pattern is compiled once. Group 4 lazily takes the text up to a full stop or
    // " P-P.": for "to 500 mV P-P." it is "500 mV", which gives 0.5 with unit "V". A frequency
    // must come in "Hz" and an amplitude in "V".
    static const std::regex pattern(
        R"(The (frequency|amplitude) is out of limit!\n(In|De)crease the .+ (frequency|amplitude) to ?(.+?)(\.| P-P\.)(\n|$))");
    std::smatch m;
    if (!std::regex_search(prompt, m, pattern)) return std::nullopt;
    Correction c;
    c.frequency = m[1] == "frequency";
    std::string unit;
    std::optional<double> target = PrefixedQuantity(m[4].str(), unit);
    if (!target || unit != (c.frequency ? "Hz" : "V")) return std::nullopt;
    c.target = *target;
    return c;
}

} // namespace korvane::sim
