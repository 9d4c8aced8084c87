/*
 * Simulates the 5100 calibrator's one-message settings. receive() answers ID?, strips and applies
 * a leading CC clear, and hands the rest to apply(). apply() parses the value, function letter,
 * wiring and sense flags, the frequency and the ,N operate suffix. It writes the output state only
 * after every check passes, so a refused setting leaves the previous output untouched. The error
 * text and event code go to rejected_ and reportCommandError.
 */
#include "sim/SimCalibrator.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

#include <cmath>

namespace korvane::sim {

namespace {
// The outputs of the 5100: 1100 V, 2 A, resistances to 10 Mohm, AC from 10 Hz to 50 kHz.
constexpr double MaxVolts = 1100, MaxAmperes = 2, MaxOhms = 10e6, MinHz = 10, MaxHz = 50e3;
} // namespace

SimCalibrator::SimCalibrator(std::string identification)
    : identification_(std::move(identification)) {}

void SimCalibrator::clear() {
    value_ = 0.0;
    function_ = 'V';
    frequencyHz_ = 0.0;
    operate_ = false;
    fourWire_.reset();
    remoteSense_.reset();
}

void SimCalibrator::receive(const std::string& message, double) {
    // Trimming and upper-casing let " +1v " and "id?" be taken.
    std::string text = ToUpper(Trim(message));
    if (text == "ID?") {
        reply(identification_);
        return;
    }
    const std::string original = text;
    bool cleared = false;
    if (text.rfind("CC", 0) == 0) {
        cleared = true;
        text.erase(0, 2);
    }
    // The clear happens before apply(), so "CC" followed by a refused setting still leaves the
    // calibrator cleared.
    if (cleared) clear();
    if (text.empty() && cleared) return;
    // A setting is taken whole or not at all: apply() changes nothing until all of it is read.
    int code = event::IllegalValue;
    const std::string problem = apply(text, code);
    if (!problem.empty()) {
        rejected_.push_back(original);
        reportCommandError(CommandError{code, problem, message});
    }
}

std::string SimCalibrator::apply(const std::string& setting, int& code) {
    size_t used = 0;
    std::optional<double> value = LeadingNumber(setting, used);
    if (!value || used >= setting.size()) {
        // A number with nothing after it is MissingParameter. Text not starting with a number is
        // UndefinedHeader.
        code = value ? event::MissingParameter : event::UndefinedHeader;
        return value ? "no function letter" : "not a setting";
    }
    size_t i = used;
    char function = setting[i++];
    if (function != 'V' && function != 'A' && function != 'Z') return "unknown function";
    std::optional<bool> wire, sense;
    // Example: in "+1.5VX1R0,N", X1 sets wire to true and R0 sets sense to false, and the scan
    // stops at the comma.
    while (i + 1 < setting.size() && (setting[i] == 'X' || setting[i] == 'R') &&
           (setting[i + 1] == '0' || setting[i + 1] == '1')) {
        (setting[i] == 'X' ? wire : sense) = setting[i + 1] == '1';
        i += 2;
    }
    double frequency = 0.0;
    size_t comma = setting.find(',', i);
    std::string middle =
        setting.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    // Example: "1V1000H" leaves middle "1000H", which gives 1000 Hz.
    if (!middle.empty()) {
        if (middle.back() != 'H') return "frequency without H";
        size_t taken = 0;
        std::optional<double> hz = LeadingNumber(middle.substr(0, middle.size() - 1), taken);
        if (!hz || taken != middle.size() - 1 || *hz <= 0) return "bad frequency";
        frequency = *hz;
    }
    bool operate = false;
    if (comma != std::string::npos) {
        // Anything after the comma other than N is refused.
        if (Trim(setting.substr(comma + 1)) != "N") return "only ,N may follow";
        operate = true;
    }
    // A DC value carries its sign: without one the calibrator cannot tell a new value from
    // the digits of the previous entry.
    const char sign = Trim(setting)[0];
    // A frequency of 0 means DC.
    if (frequency == 0 && sign != '+' && sign != '-') return "a DC value needs its sign";
    // The calibrator refuses what it cannot source.
    if ((frequency > 0 && *value < 0) || (function == 'Z' && (*value < 0 || frequency > 0)))
        return "no such output";
    // From here on, refusals carry DataOutOfRange.
    code = event::DataOutOfRange;
    // Example: "+2.5A" exceeds the 2 A limit and is refused.
    const double limit = function == 'V' ? MaxVolts : function == 'A' ? MaxAmperes : MaxOhms;
    if (std::fabs(*value) > limit) return "beyond the output range";
    if (frequency > 0 && (frequency < MinHz || frequency > MaxHz)) return "beyond 10 Hz to 50 kHz";
    value_ = *value;
    function_ = function;
    frequencyHz_ = frequency;
    operate_ = operate;
    // A flag the setting did not name becomes unset instead of keeping its earlier value.
    fourWire_ = wire;
    remoteSense_ = sense;
    return {};
}

} // namespace korvane::sim
