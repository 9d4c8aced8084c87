#include "sim/SimScope.h"

namespace korvane::sim {

SimScope::SimScope(std::string model, std::string firmware)
    : model_(std::move(model)), firmware_(std::move(firmware)) {
    commands_.add("ID?", [this](const Command&) { reply(identification()); });
    commands_.add("*IDN?", [this](const Command&) {
        reply("TEKTRONIX," + model_ + ",0,CF:91.1CT FV:v" + firmware_);
    });
    // The answer waits in the bus until pending operations are complete (readyAt).
    commands_.add("*OPC?", [this](const Command&) { reply("1"); });
    commands_.onUnknown([this](const std::string& header) { unknown_.push_back(header); });
}

std::string SimScope::identification() const {
    if (!idOverride_.empty()) return idOverride_;
    return "ID TEK/" + model_ + ",CF:91.1CT FV:v" + firmware_ + " TDS3FFT:v1.00 TDS3TRG:v1.00";
}

void SimScope::receive(const std::string& message, double now) {
    now_ = now;
    commands_.execute(message);
}

} // namespace korvane::sim
