/*
 * Checks fault lines from the bench file and folds the accepted ones into per-channel faults and
 * one time-base error. CheckFaultSpec is the gate: ChannelFaultsOf and TimeBaseErrorOf both run it
 * again and skip any line it rejects, so a bad line never reaches the scope.
 */
#include "sim/ScopeFaults.h"

#include "sim/ScopeArguments.h"

#include <cmath>

namespace korvane::sim {

namespace {

constexpr const char* KnownKeys = "channel, offset, divoffset, gain, bandwidth, trigger, timebase";

// A number that is also finite; infinity or NaN fails just like text that is no number.
std::optional<double> FiniteNumber(const std::string& text) {
    std::optional<double> value = NumberArgument(text);
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

} // namespace

std::string CheckFaultSpec(const FaultSpec& fault) {
    for (const auto& [key, value] : fault.options) {
        if (key == "channel") {
            std::optional<double> channel = FiniteNumber(value);
            // The channel must be a whole number from 1 to 4: "2" passes, "2.5" and "0" fail.
            if (!channel || *channel != std::floor(*channel) || *channel < 1 || *channel > 4)
                return "fault channel is 1 to 4";
        } else if (key == "offset" || key == "divoffset" || key == "gain" || key == "timebase") {
            if (!FiniteNumber(value)) return "fault " + key + " is a number";
        } else if (key == "bandwidth" || key == "trigger") {
            std::optional<double> number = FiniteNumber(value);
            if (!number || !(*number > 0)) return "fault " + key + " is a positive number";
        } else {
            return "unknown fault setting '" + key + "' (" + KnownKeys + ")";
        }
    }
    // A timebase line may carry nothing else, not even a channel. A channel line needs its channel
    // plus at least one error setting.
    if (!fault.option("timebase").empty()) {
        if (fault.options.size() > 1) return "fault timebase=PPM stands alone";
        return {};
    }
    if (fault.option("channel").empty()) return "fault needs channel=1..4";
    if (fault.options.size() < 2)
        return "fault names no error (offset=VOLTS, divoffset=DIVISIONS, gain=PERCENT, "
               "bandwidth=MHZ, trigger=DIV)";
    return {};
}

ChannelFaults ChannelFaultsOf(const std::vector<FaultSpec>& faults) {
    ChannelFaults out{};
    for (const FaultSpec& fault : faults) {
        if (!CheckFaultSpec(fault).empty() || fault.option("channel").empty()) continue;
        ChannelFault& channel =
            out[static_cast<size_t>(*NumberArgument(fault.option("channel")) - 1)];
        if (auto offset = NumberArgument(fault.option("offset", "0")))
            channel.offsetVolts += *offset;
        if (auto gain = NumberArgument(fault.option("gain", "0"))) channel.gainPercent += *gain;
        if (auto divisions = NumberArgument(fault.option("divoffset", "0")))
            channel.offsetDivisions += *divisions;
        // A later line for the same channel replaces its bandwidth or trigger threshold.
        if (auto bandwidth = NumberArgument(fault.option("bandwidth", "0"));
            bandwidth && *bandwidth > 0)
            channel.bandwidthMHz = *bandwidth;
        if (auto trigger = NumberArgument(fault.option("trigger", "0")); trigger && *trigger > 0)
            channel.triggerDivisions = *trigger;
    }
    return out;
}

double TimeBaseErrorOf(const std::vector<FaultSpec>& faults) {
    double ppm = 0;
    // Channel lines have no timebase setting and add the default 0.
    for (const FaultSpec& fault : faults)
        if (CheckFaultSpec(fault).empty())
            if (auto error = NumberArgument(fault.option("timebase", "0"))) ppm += *error;
    return ppm;
}

} // namespace korvane::sim
