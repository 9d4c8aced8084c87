/*
 * Reads the self-calibration settings of a bench line into a SelfCalSpec and registers *CAL?. The
 * query is refused in factory mode. It keeps the scope busy for the spec's seconds and answers the
 * spec's result only when no input carries a signal.
 */
#include "sim/ScopeArguments.h"
#include "sim/SelfCalSpec.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <cmath>

namespace korvane::sim {

std::string ReadSelfCalLine(const std::vector<std::string>& settings, SelfCalSpec& spec) {
    if (settings.empty()) return "selfcal needs seconds=S or result=N";
    // A key given twice keeps its last value: "seconds=5 seconds=0" leaves 0.
    for (const std::string& word : settings) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) return "expected key=value, found '" + word + "'";
        const std::string key = word.substr(0, eq);
        const std::optional<double> value = NumberArgument(word.substr(eq + 1));
        if (key == "seconds") {
            // NaN and infinity fail isfinite, so only a finite time of zero or more is stored.
            if (!value || !std::isfinite(*value) || *value < 0)
                return "selfcal seconds is a number of seconds, 0 or more";
            spec.seconds = *value;
        } else if (key == "result") {
            // The program reads two bytes of the answer.
            if (!value || *value != std::floor(*value) || *value < -9 || *value > 99)
                return "selfcal result is a whole number from -9 to 99";
            spec.result = static_cast<int>(*value);
        } else {
            return "unknown selfcal setting '" + key + "' (seconds, result)";
        }
    }
    return {};
}

void SimScope::addSelfCalCommands() {
    // The compensation runs for its time and then answers; any signal at an input spoils it,
    // as it does on the real instrument.
    commands().add("*CAL?", [this](const Command& cmd) {
        if (refusedInFactoryMode(cmd)) return;
        // Counts every query that gets past the factory-mode check, including one spoiled by a
        // signal.
        ++selfCals_;
        bool inputsFree = true;
        // Without a signal path every input counts as free.
        for (int input = 1; input <= channelCount(); ++input)
            if (signalPath() && signalPath()->at(input).source != SignalSource::None)
                inputsFree = false;
        busyFor(selfCal_.seconds);
        // Factory-mode entry compares now() against this to refuse while the compensation still
        // runs.
        selfCalEnds_ = busyUntil_;
        reply(std::to_string(inputsFree ? selfCal_.result : 0));
    });
}

} // namespace korvane::sim
