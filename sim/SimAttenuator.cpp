#include "sim/SimAttenuator.h"

#include "sim/SourceValues.h"

namespace korvane::sim {

SimAttenuator::SimAttenuator(std::string identification)
    : identification_(std::move(identification)) {
    if (identification_.empty()) identification_ = "ID TEK/AT5010,V81.1";
    commands_.add("ID?", [this](const Command&) { reply(identification_); });
    commands_.add("INIT", [this](const Command&) { ratio_ = 1.0; });
    commands_.add("ATT", [this](const Command& c) {
        // A ratio below 1 would be a gain, which an attenuator cannot give.
        if (auto ratio = ParseQuantity(c.argument, {}); ratio && *ratio >= 1.0)
            ratio_ = *ratio;
        else
            rejected_.push_back(c.header + " " + c.argument);
    });
    commands_.add("ATT?", [this](const Command&) { reply("ATT " + FormatValue(ratio_)); });
    commands_.onUnknown([this](const std::string& header) { rejected_.push_back(header); });
}

void SimAttenuator::receive(const std::string& message, double) {
    commands_.execute(message);
}

} // namespace korvane::sim
