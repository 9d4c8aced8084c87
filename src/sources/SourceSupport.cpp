/*
 * Helpers shared by the source routines: prompts for sources set by hand, ending the program with
 * a critical message, handing a device back to local control, and turning instrument answers into
 * numbers. LeadingValue reads only the numeric prefix of an answer, so trailing model letters are
 * ignored, and ModelNumber rounds that value into a whole model code.
 */
#include "sources/SourceSupport.h"

#include "bus/GpibSupport.h"
#include "core/ProgramEnd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace korvane {

void SourcePrompt(Bench& bench, const std::string& prompt, const std::string& roleName,
                  bool okOnly) {
    // The button set and the icon add up to one message-box code; with OK alone the operator has
    // no Cancel, so StopRequested cannot be set from that box.
    int code = (okOnly ? mb::OK : mb::OKCancel) + mb::Exclamation;
    if (bench.op.ShowMessage(prompt, code, "Set the " + roleName) == mb::IdCancel)
        bench.state.StopRequested = true;
}

void EndWithMessage(Bench& bench, const std::string& prompt, const std::string& title) {
    bench.op.ShowMessage(prompt, mb::OK + mb::Critical, title);
    // Thrown only after the operator has closed the box.
    throw ProgramEnd(title);
}

void ReturnToLocal(Bench& bench, int16_t device) {
    if (device == 0) return;
    bench.driver.ibloc(device);
    CopyStatus(bench);
}

double LeadingValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    auto isDigit = [&](size_t k) {
        return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
    };
    while (isDigit(i))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (isDigit(i))
            ++i, ++digits;
    }
    // A sign or a point with no digits is not a number: "-" and "." give 0.
    if (digits == 0) return 0.0;
    // The exponent is taken only when digits follow it, so "3E" gives 3 and "12EX" gives 12.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
    // An overflowing text such as "1E999" parses to infinity and is returned as 0.
    return std::isfinite(value) ? value : 0.0;
}

int ModelNumber(double value) {
    // NaN, infinity and anything beyond 32767 in size give 0; otherwise 5.6 rounds to 6.
    if (!std::isfinite(value) || std::fabs(value) > 32767.0) return 0;
    return static_cast<int>(std::lround(value));
}

} // namespace korvane
