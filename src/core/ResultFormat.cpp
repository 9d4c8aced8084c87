#include "core/ResultFormat.h"

#include "core/InternalError.h"
#include "core/NumberText.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvane {

namespace {

// Beyond this many digits a scaled whole number is past what double precision holds exactly:
// the rounding of the format is then undefined, an overflow.
constexpr size_t MaxDigits = 15;

const char* const Prefixes[] = {"p", "n", "\xB5", "m", "", "k", "M", "G", "T"};
constexpr int NoPrefix = 5; // index (1-based) of the empty prefix
constexpr int TeraIndex = 9;

[[noreturn]] void Overflow(const char* where, float value) {
    throw InternalError(std::string(where) + ": arithmetic overflow formatting" + Str(value));
}

void CheckFinite(const char* where, float value) {
    if (!std::isfinite(value)) Overflow(where, value);
}

// A magnitude as its decimal text (Str) shows it: value = digits x 10^exponent, digits without
// leading zeros, empty for zero.
struct Decimal {
    std::string digits;
    int exponent = 0;

    // Digits before the decimal point (0 for a magnitude below 1).
    int wholeDigits() const {
        return digits.empty() ? 0 : std::max(0, static_cast<int>(digits.size()) + exponent);
    }
};

Decimal DecimalOf(float magnitude) {
    std::string text = TrimBlanks(Str(magnitude));
    Decimal d;
    size_t e = text.find_first_of("Ee");
    if (e != std::string::npos) {
        d.exponent = std::atoi(text.c_str() + e + 1);
        text.resize(e);
    }
    int decimals = 0;
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (d.digits.empty() && c == '0') {
                if (afterPoint) ++decimals;
                continue;
            }
            d.digits += c;
            if (afterPoint) ++decimals;
        }
    }
    d.exponent -= decimals;
    return d;
}

// The magnitude x 10^decimals as a whole number in decimal digits ("0" for zero), rounded half
// away from zero or truncated. Throws when it needs more than MaxDigits.
std::string ScaledWhole(const Decimal& d, int decimals, bool round, float value,
                        const char* where) {
    if (d.digits.empty()) return "0";
    int shift = d.exponent + decimals;
    std::string whole;
    if (shift >= 0) {
        if (d.digits.size() + static_cast<size_t>(shift) > MaxDigits) Overflow(where, value);
        whole = d.digits + std::string(static_cast<size_t>(shift), '0');
    } else {
        size_t drop = static_cast<size_t>(-shift);
        bool up = false;
        if (drop <= d.digits.size()) {
            whole = d.digits.substr(0, d.digits.size() - drop);
            up = round && d.digits[d.digits.size() - drop] >= '5';
        }
        if (whole.empty()) whole = "0";
        if (up) {
            int i = static_cast<int>(whole.size()) - 1;
            for (; i >= 0 && whole[i] == '9'; --i)
                whole[i] = '0';
            if (i < 0)
                whole.insert(whole.begin(), '1');
            else
                ++whole[i];
        }
        if (whole.size() > MaxDigits) Overflow(where, value);
    }
    return whole;
}

// Whole part and decimals of a scaled whole number with the given decimals.
void SplitScaled(const std::string& scaled, int decimals, std::string& whole,
                 std::string& fraction) {
    std::string padded = scaled;
    if (padded.size() <= static_cast<size_t>(decimals))
        padded.insert(0, static_cast<size_t>(decimals) + 1 - padded.size(), '0');
    whole = padded.substr(0, padded.size() - decimals);
    fraction = padded.substr(padded.size() - decimals);
}

std::string FixedFormat(float value, const Decimal& d, int width, int decimals, bool round,
                        const char* where) {
    std::string whole, fraction;
    SplitScaled(ScaledWhole(d, decimals, round, value, where), decimals, whole, fraction);

    // One position more than the digits is kept for the sign.
    int digits = static_cast<int>(whole.size());
    int fieldWidth = width <= digits ? digits + 1 : width;
    std::string integerPart = (value < 0 ? "-" : " ") + whole;
    if (static_cast<int>(integerPart.size()) < fieldWidth)
        integerPart.insert(0, static_cast<size_t>(fieldWidth) - integerPart.size(), ' ');
    return decimals > 0 ? integerPart + "." + fraction : integerPart;
}

std::string FreeFormat(float value) {
    std::string text = Str(value);
    float magnitude = std::fabs(value);
    if (magnitude > 0 && magnitude < 1) text.insert(1, "0");
    return text;
}

std::string SignificantFormat(float value, float code) {
    double f = std::fabs(static_cast<double>(code));
    int units = static_cast<int>(f - 10 * std::trunc(f / 10));
    int hundreds = static_cast<int>(std::trunc(f / 100));
    // The error text wins over the value: the caller prints it as it is.
    if (units == 1) return "Error: IntFrac=" + Str(std::fabs(code)) + " ";
    CheckFinite("NumberFormat", value);

    bool round = code > 0;
    Decimal d = DecimalOf(std::fabs(value));
    int digits = std::max(d.wholeDigits(), 1);
    int decimals = std::max(units - digits, 0);
    // 9.996 with three digits becomes 10.0, not 10.00: the carry takes a decimal.
    if (decimals > 0 && round) {
        std::string scaled = ScaledWhole(d, decimals, round, value, "NumberFormat");
        if (static_cast<int>(scaled.size()) - decimals > digits) {
            ++digits;
            --decimals;
        }
    }
    std::string text =
        FixedFormat(value, d, hundreds + digits - 1, decimals, round, "NumberFormat");
    // A whole number keeps the width it would have with a decimal point.
    return decimals == 0 ? " " + text : text;
}

float ToSingle(double value, const char* where, float shown) {
    float single = static_cast<float>(value);
    if (!std::isfinite(single)) Overflow(where, shown);
    return single;
}

} // namespace

std::string NumberFormat(float value, float intFrac) {
    CheckFinite("NumberFormat", intFrac);
    float f = std::fabs(intFrac);
    if (f > 100) return SignificantFormat(value, intFrac);
    CheckFinite("NumberFormat", value);
    if (intFrac == 0) return FreeFormat(value);
    int width = static_cast<int>(std::trunc(f));
    float tenths = (f - static_cast<float>(width)) * 10.0f;
    int decimals = std::clamp(static_cast<int>(std::lround(tenths)), 0, 9);
    return FixedFormat(value, DecimalOf(std::fabs(value)), width, decimals, intFrac > 0,
                       "NumberFormat");
}

std::string EngFormat(float value, const std::string& unit, float intFrac) {
    CheckFinite("EngFormat", value);
    CheckFinite("EngFormat", intFrac);

    std::string name = unit;
    bool leadingTaken = false, trimLeft = false, trimRight = false;
    while (name.find(';') != std::string::npos) {
        if (name.front() == ';' && !leadingTaken) {
            leadingTaken = trimLeft = true;
            name.erase(0, 1);
        } else {
            trimRight = true;
            name.pop_back();
        }
    }

    double a = std::fabs(static_cast<double>(value));
    int index;
    double scaled;
    // Factors above one multiply exactly; below one divide by an exact power of ten.
    if (a == 0) {
        index = NoPrefix, scaled = value;
    } else if (a < 1e-9) {
        index = 1, scaled = value * 1e12;
    } else if (a < 1e-6) {
        index = 2, scaled = value * 1e9;
    } else if (a < 1e-3) {
        index = 3, scaled = value * 1e6;
    } else if (a < 1) {
        index = 4, scaled = value * 1e3;
    } else if (a < 1e3) {
        index = 5, scaled = value;
    } else if (a < 1e6) {
        index = 6, scaled = value / 1e3;
    } else if (a < 1e9) {
        index = 7, scaled = value / 1e6;
    } else if (a < 1e12) {
        index = 8, scaled = value / 1e9;
    } else {
        index = TeraIndex, scaled = value / 1e12;
    }
    float single = ToSingle(scaled, "EngFormat", value);

    // 999.7 mV is shown as 1.000 V rather than as a four-digit millivolt number.
    if (intFrac > 0 && index < TeraIndex && std::fabs(static_cast<double>(single)) + 0.5 >= 1000) {
        single = ToSingle(single / 1000.0, "EngFormat", value);
        ++index;
    }
    if (name.empty()) index = NoPrefix;

    std::string unitText;
    if (name.empty())
        unitText = " ";
    else if (index != NoPrefix)
        unitText = std::string(" ") + Prefixes[index - 1] + TrimBlanks(name);
    else
        unitText = " " + TrimBlanks(name) + " ";

    std::string result = NumberFormat(single, intFrac) + unitText;
    if (trimLeft) result = TrimLeft(result);
    if (trimRight) result = TrimRight(result);
    return result;
}

float UpperLimit(float nominal, float tolerance) {
    CheckFinite("UpperLimit", nominal);
    CheckFinite("UpperLimit", tolerance);
    double n = nominal, tol = tolerance;
    double limit = tol > 0 ? (1 + (nominal < 0 ? -tol : tol) / 100) * n : n + std::fabs(tol);
    return ToSingle(limit, "UpperLimit", nominal);
}

float LowerLimit(float nominal, float tolerance) {
    CheckFinite("LowerLimit", nominal);
    CheckFinite("LowerLimit", tolerance);
    double n = nominal, tol = tolerance;
    double limit = tol > 0 ? (1 - (nominal < 0 ? -tol : tol) / 100) * n : n - std::fabs(tol);
    return ToSingle(limit, "LowerLimit", nominal);
}

std::string PassFail(float nominal, float tolerance, int16_t mode, float measured, int16_t& code) {
    static const std::string Pass = " PASS", Marginal = ">PASS", Fail = " FAIL",
                             ParameterError = "Parameter Error";
    code = VerdictPass;
    CheckFinite("PassFail", nominal);
    CheckFinite("PassFail", tolerance);
    if (mode == 0 && tolerance == 0) return ParameterError;
    // A reading that is no number must not slip through comparisons that are all false.
    if (!std::isfinite(measured)) {
        code = VerdictFail;
        return Fail;
    }

    bool failed;
    if (mode == 0) {
        float inner = static_cast<float>(0.7 * tolerance);
        if (LowerLimit(nominal, inner) <= measured && measured <= UpperLimit(nominal, inner))
            return Pass;
        if (LowerLimit(nominal, tolerance) <= measured &&
            measured <= UpperLimit(nominal, tolerance))
            return Marginal;
        failed = true;
    } else if (mode < 0) {
        failed = tolerance != 0 ? measured < LowerLimit(nominal, tolerance) : measured > nominal;
    } else {
        failed = tolerance != 0 ? measured > UpperLimit(nominal, tolerance) : measured < nominal;
    }
    if (failed) code = VerdictFail;
    return failed ? Fail : Pass;
}

} // namespace korvane
