/*
 * Simulates the attenuator by registering its commands in a CommandSet at construction; receive()
 * hands each whole message to that set, which runs the matching handler. Errors the set raises are
 * kept in rejected_ and passed on to reportCommandError.
 */
#include "sim/SimAttenuator.h"

#include "sim/SourceValues.h"

namespace korvane::sim {

namespace {
// The bounds given to the numeric argument of ATT.
constexpr double MinRatio = 1.0, MaxRatio = 1000.0;
} // namespace

SimAttenuator::SimAttenuator(std::string identification)
    : identification_(std::move(identification)) {
    if (identification_.empty()) identification_ = "ID TEK/AT5010,V81.1";
    commands_.add("ID?", [this](const Command&) { reply(identification_); });
    // INIT brings the ratio back to 1, no division.
    commands_.add("INIT", {}, [this](const Command&) { ratio_ = 1.0; });
    // A ratio below 1 would be a gain, which an attenuator cannot give.
    commands_.add("ATT", {Arg::Number(MinRatio, MaxRatio)},
                  [this](const Command& c) { ratio_ = c.number(); });
    commands_.add("ATT?", [this](const Command&) { reply("ATT " + FormatValue(ratio_)); });
    commands_.onError([this](const CommandError& error) {
        rejected_.push_back(error.command);
        reportCommandError(error);
    });
}

void SimAttenuator::receive(const std::string& message, double) {
    commands_.execute(message);
}

} // namespace korvane::sim
