/*
 * Simulates a Fluke 606x generator. receive() splits a message at semicolons outside quotes, then
 * trims and upper-cases each part for execute(). execute() matches the ID queries and CL, or else
 * splits a two-letter head from its value. AP sets the level from volts or dBm into 50 ohms, FR
 * sets the frequency within the model's range, and RO switches the output. Each writes the
 * SimGenerator fields that the signal model reads, and anything not taken goes to reject().
 */
#include "sim/SimFluke606x.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

#include <cmath>

namespace korvane::sim {

namespace {
constexpr double LoadOhms = 50.0;
// +13 dBm into 50 ohms.
constexpr double MaxRms = 1.0;
// 10 kHz to 1050 MHz; the 6062 from 100 kHz to 2100 MHz.
double MinFrequencyHz(const std::string& model) {
    return model == "6062" ? 100e3 : 10e3;
}
double MaxFrequencyHz(const std::string& model) {
    return model == "6062" ? 2100e6 : 1050e6;
}
} // namespace

SimFluke606x::SimFluke606x(std::string model, std::string identification)
    : model_(std::move(model)), identification_(std::move(identification)) {
    // Without an override, ID? answers "FLUKE " followed by the model.
    if (identification_.empty()) identification_ = "FLUKE " + model_;
    reset();
}

void SimFluke606x::reset() {
    // CL and construction both give 1 MHz, 10 mV rms and the output off.
    frequencyHz_ = 1e6;
    amplitudeVpp_ = RmsToPeakToPeak(0.01);
    outputOn_ = false;
}

void SimFluke606x::receive(const std::string& message, double) {
    for (const std::string& part : SplitOutsideQuotes(message, ';')) {
        std::string command = ToUpper(Trim(part));
        if (!command.empty()) execute(command);
    }
}

void SimFluke606x::execute(const std::string& command) {
    // The longer query first: "ID??" asks for the model alone.
    if (command == "ID??") return reply(model_);
    if (command == "ID?") return reply(identification_);
    if (command == "CL") return reset();
    const std::string head = command.substr(0, 2);
    // rest is empty for a command shorter than two characters.
    const std::string rest = command.substr(command.size() < 2 ? command.size() : 2);
    if (head == "AP") {
        static const UnitTable units = {{"V", 1.0}, {"MV", 1e-3}, {"UV", 1e-6}};
        std::optional<double> rms = ParseQuantity(rest, units);
        if (!rms) {
            // A level in dBm into the 50 ohm load.
            if (auto dbm = ParseQuantity(rest, {{"DB", 1.0}, {"DBM", 1.0}}))
                rms = std::sqrt(LoadOhms * std::pow(10.0, (*dbm - 30.0) / 10.0));
        }
        // The small tolerance lets exactly 1 V rms through despite rounding.
        if (rms && *rms > MaxRms * (1 + 1e-9))
            return reject(command, event::DataOutOfRange, "1 V rms at most");
        // A negative or unparsed level falls through to reject().
        if (rms && *rms >= 0) {
            amplitudeVpp_ = RmsToPeakToPeak(*rms);
            return;
        }
    } else if (head == "FR") {
        static const UnitTable units = {{"HZ", 1.0}, {"KZ", 1e3}, {"MZ", 1e6}, {"GZ", 1e9}};
        // A zero, negative or unparsed frequency falls through to reject().
        if (auto hz = ParseQuantity(rest, units); hz && *hz > 0) {
            if (*hz < MinFrequencyHz(model_) || *hz > MaxFrequencyHz(model_))
                return reject(command, event::DataOutOfRange, "beyond the frequency range");
            frequencyHz_ = *hz;
            return;
        }
    } else if (head == "RO" && (rest == "0" || rest == "1")) {
        outputOn_ = rest == "1";
        return;
    }
    // A known head with a bad value is IllegalValue. An unknown head is UndefinedHeader.
    reject(command, head == "AP" || head == "FR" || head == "RO" ? event::IllegalValue
                                                                 : event::UndefinedHeader);
}

} // namespace korvane::sim
