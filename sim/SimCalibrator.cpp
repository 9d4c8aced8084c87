#include "sim/SimCalibrator.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

namespace korvane::sim {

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
    if (cleared) clear();
    if (text.empty() && cleared) return;
    // A setting is taken whole or not at all: apply() changes nothing until all of it is read.
    if (!apply(text)) rejected_.push_back(original);
}

bool SimCalibrator::apply(const std::string& setting) {
    size_t used = 0;
    std::optional<double> value = LeadingNumber(setting, used);
    if (!value || used >= setting.size()) return false;
    size_t i = used;
    char function = setting[i++];
    if (function != 'V' && function != 'A' && function != 'Z') return false;
    std::optional<bool> wire, sense;
    while (i + 1 < setting.size() && (setting[i] == 'X' || setting[i] == 'R') &&
           (setting[i + 1] == '0' || setting[i + 1] == '1')) {
        (setting[i] == 'X' ? wire : sense) = setting[i + 1] == '1';
        i += 2;
    }
    double frequency = 0.0;
    size_t comma = setting.find(',', i);
    std::string middle =
        setting.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
    if (!middle.empty()) {
        if (middle.back() != 'H') return false;
        size_t taken = 0;
        std::optional<double> hz = LeadingNumber(middle.substr(0, middle.size() - 1), taken);
        if (!hz || taken != middle.size() - 1 || *hz <= 0) return false;
        frequency = *hz;
    }
    bool operate = false;
    if (comma != std::string::npos) {
        if (Trim(setting.substr(comma + 1)) != "N") return false;
        operate = true;
    }
    // The calibrator refuses what it cannot source.
    if ((frequency > 0 && *value < 0) || (function == 'Z' && (*value < 0 || frequency > 0)))
        return false;
    value_ = *value;
    function_ = function;
    frequencyHz_ = frequency;
    operate_ = operate;
    fourWire_ = wire;
    remoteSense_ = sense;
    return true;
}

} // namespace korvane::sim
