#include "sim/ScopeFaults.h"

#include "sim/ScopeArguments.h"

#include <cmath>

namespace korvane::sim {

namespace {

constexpr const char* KnownKeys = "channel, offset, divoffset, gain";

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
            if (!channel || *channel != std::floor(*channel) || *channel < 1 || *channel > 4)
                return "fault channel is 1 to 4";
        } else if (key == "offset" || key == "divoffset" || key == "gain") {
            if (!FiniteNumber(value)) return "fault " + key + " is a number";
        } else {
            return "unknown fault setting '" + key + "' (" + KnownKeys + ")";
        }
    }
    if (fault.option("channel").empty()) return "fault needs channel=1..4";
    if (fault.options.size() < 2)
        return "fault names no error (offset=VOLTS, divoffset=DIVISIONS, gain=PERCENT)";
    return {};
}

ChannelFaults ChannelFaultsOf(const std::vector<FaultSpec>& faults) {
    ChannelFaults out{};
    for (const FaultSpec& fault : faults) {
        if (!CheckFaultSpec(fault).empty()) continue;
        ChannelFault& channel =
            out[static_cast<size_t>(*NumberArgument(fault.option("channel")) - 1)];
        if (auto offset = NumberArgument(fault.option("offset", "0")))
            channel.offsetVolts += *offset;
        if (auto gain = NumberArgument(fault.option("gain", "0"))) channel.gainPercent += *gain;
        if (auto divisions = NumberArgument(fault.option("divoffset", "0")))
            channel.offsetDivisions += *divisions;
    }
    return out;
}

} // namespace korvane::sim
