#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The settings of the simulated oscilloscope that the verification tests send: vertical
// channels, display selection, acquisition, trigger, graticule and time base. A setting
// the scope cannot take leaves the old one and sets the command error bit, as the
// instrument does.

namespace korvane::sim {

namespace {

constexpr double MinScale = 1e-3, MaxScale = 10.0;
constexpr double MaxPosition = 5.0;

std::string ChannelHeader(int n, const char* node) {
    return ":CH" + std::to_string(n) + ":" + node;
}

std::string OnOff(bool on) {
    return on ? "1" : "0";
}

} // namespace

void SimScope::addSettingCommands() {
    CommandSet& c = commands_;

    // A channel setting: apply returns false for an argument the scope refuses.
    using ChannelApply = std::function<bool(ScopeChannel&, const std::string&)>;
    using ChannelShow = std::function<std::string(const ScopeChannel&)>;
    auto channelSetting = [this](const std::string& node, const char* header, ChannelApply apply,
                                 ChannelShow show) {
        commands_.add("CH<n>:" + node, [this, apply](const Command& cmd) {
            ScopeChannel* ch = channel(cmd.suffixes[0]);
            if (!ch || !apply(*ch, cmd.argument)) commandError();
        });
        commands_.add("CH<n>:" + node + "?", [this, header, show](const Command& cmd) {
            ScopeChannel* ch = channel(cmd.suffixes[0]);
            if (!ch) return commandError();
            answer(ChannelHeader(cmd.suffixes[0], header), show(*ch));
        });
    };

    // Out-of-range scales and positions are taken as the nearest the scope can do.
    channelSetting(
        "SCAle", "SCALE",
        [](ScopeChannel& ch, const std::string& arg) {
            auto v = NumberArgument(arg);
            if (!v || !(*v > 0)) return false;
            ch.scale = std::clamp(*v, MinScale, MaxScale);
            return true;
        },
        [](const ScopeChannel& ch) { return FormatNr3(ch.scale); });
    channelSetting(
        "OFFSet", "OFFSET",
        [](ScopeChannel& ch, const std::string& arg) {
            auto v = NumberArgument(arg);
            if (!v || !std::isfinite(*v)) return false;
            ch.offset = *v;
            return true;
        },
        [](const ScopeChannel& ch) { return FormatNr3(ch.offset); });
    channelSetting(
        "POSition", "POSITION",
        [](ScopeChannel& ch, const std::string& arg) {
            auto v = NumberArgument(arg);
            if (!v || !std::isfinite(*v)) return false;
            ch.position = std::clamp(*v, -MaxPosition, MaxPosition);
            return true;
        },
        [](const ScopeChannel& ch) { return FormatNr3(ch.position); });
    channelSetting(
        "BANdwidth", "BANDWIDTH",
        [](ScopeChannel& ch, const std::string& arg) {
            std::string bw = MatchKeyword(arg, {"TWEnty", "ONEfifty", "FULl"});
            if (bw.empty()) return false;
            ch.bandwidth = bw;
            return true;
        },
        [](const ScopeChannel& ch) { return ch.bandwidth; });
    channelSetting(
        "INVert", "INVERT",
        [](ScopeChannel& ch, const std::string& arg) {
            auto on = SwitchArgument(arg);
            if (!on) return false;
            ch.inverted = *on;
            return true;
        },
        [](const ScopeChannel& ch) { return OnOff(ch.inverted); });
    channelSetting(
        "IMPedance", "IMPEDANCE",
        [](ScopeChannel& ch, const std::string& arg) {
            std::string z = MatchKeyword(arg, {"FIFty", "MEG"});
            if (z.empty()) return false;
            ch.impedance = z;
            return true;
        },
        [](const ScopeChannel& ch) { return ch.impedance; });

    c.add("SELect:CH<n>", [this](const Command& cmd) {
        ScopeChannel* ch = channel(cmd.suffixes[0]);
        auto on = SwitchArgument(cmd.argument);
        if (!ch || !on) return commandError();
        ch->displayed = *on;
        // The channel turned on becomes the selected one; turning the selected one off
        // selects the lowest that is still on.
        int& control = settings_.ac.control;
        if (*on) {
            control = cmd.suffixes[0];
        } else if (control == cmd.suffixes[0]) {
            for (int n = channelCount_; n >= 1; --n)
                if (settings_.channels[static_cast<size_t>(n - 1)].displayed) control = n;
        }
    });
    c.add("SELect:CH<n>?", [this](const Command& cmd) {
        ScopeChannel* ch = channel(cmd.suffixes[0]);
        if (!ch) return commandError();
        answer(":SELECT:CH" + std::to_string(cmd.suffixes[0]), OnOff(ch->displayed));
    });

    c.add("ACQuire:MODe", [this](const Command& cmd) {
        std::string mode =
            MatchKeyword(cmd.argument, {"SAMple", "PEAKdetect", "AVErage", "ENVelope"});
        if (mode.empty()) return commandError();
        settings_.acquireMode = mode;
    });
    c.add("ACQuire:MODe?",
          [this](const Command&) { answer(":ACQUIRE:MODE", settings_.acquireMode); });
    c.add("ACQuire:NUMAVg", [this](const Command& cmd) {
        auto n = NumberArgument(cmd.argument);
        if (!n || *n < 2 || *n > 512) return commandError();
        settings_.averages = static_cast<int>(std::lround(*n));
    });
    c.add("ACQuire:NUMAVg?", [this](const Command&) {
        answer(":ACQUIRE:NUMAVG", std::to_string(settings_.averages));
    });

    // The trigger: "A" and "MAIn" name the same one.
    for (const char* trigger : {"TRIGger:A", "TRIGger:MAIn"}) {
        const std::string t = trigger;
        c.add(t, [this](const Command& cmd) {
            // SETLevel puts the level at the middle of the source's signal: halfway between
            // its peaks, which for a DC level is the level itself.
            if (MatchKeyword(cmd.argument, {"SETLevel"}).empty()) return commandError();
            int source = 0;
            for (int n = 1; n <= 4; ++n)
                if (settings_.triggerSource == "CH" + std::to_string(n)) source = n;
            if (source == 0) return;
            if (std::optional<double> middle = signalMiddle(source))
                settings_.triggerLevel = *middle;
        });
        c.add(t + ":EDGE:SOUrce", [this](const Command& cmd) {
            std::string arg = ToUpper(Trim(cmd.argument));
            std::string source = MatchKeyword(arg, {"EXT10", "EXT", "LINE", "VERTical"});
            if (arg.size() == 3 && arg.compare(0, 2, "CH") == 0 && arg[2] >= '1' &&
                arg[2] <= '0' + channelCount())
                source = arg;
            if (source.empty()) return commandError();
            settings_.triggerSource = source;
        });
        c.add(t + ":EDGE:SOUrce?", [this](const Command&) {
            answer(":TRIGGER:A:EDGE:SOURCE", settings_.triggerSource);
        });
        c.add(t + ":EDGE:COUPling", [this](const Command& cmd) {
            std::string coupling =
                MatchKeyword(cmd.argument, {"AC", "DC", "HFRej", "LFRej", "NOISErej"});
            if (coupling.empty()) return commandError();
            settings_.triggerCoupling = coupling;
        });
        c.add(t + ":EDGE:COUPling?", [this](const Command&) {
            answer(":TRIGGER:A:EDGE:COUPLING", settings_.triggerCoupling);
        });
        c.add(t + ":LEVel", [this](const Command& cmd) {
            auto level = NumberArgument(cmd.argument);
            if (!level || !std::isfinite(*level)) return commandError();
            settings_.triggerLevel = *level;
        });
        c.add(t + ":LEVel?", [this](const Command&) {
            answer(":TRIGGER:A:LEVEL", FormatNr3(settings_.triggerLevel));
        });
    }

    c.add("DISplay:GRAticule", [this](const Command& cmd) {
        std::string style = MatchKeyword(cmd.argument, {"FULl", "GRId", "CROSSHair", "FRAme"});
        if (style.empty()) return commandError();
        settings_.graticule = style;
    });
    c.add("DISplay:GRAticule?",
          [this](const Command&) { answer(":DISPLAY:GRATICULE", settings_.graticule); });

    for (const char* node : {"HORizontal:MAIn:SCAle", "HORizontal:SCAle"}) {
        c.add(node, [this](const Command& cmd) {
            auto seconds = NumberArgument(cmd.argument);
            if (!seconds || !(*seconds > 0) || !std::isfinite(*seconds)) return commandError();
            settings_.horizontalScale = std::clamp(*seconds, 1e-9, 10.0);
        });
        c.add(std::string(node) + "?", [this](const Command&) {
            answer(":HORIZONTAL:MAIN:SCALE", FormatNr3(settings_.horizontalScale));
        });
    }
}

} // namespace korvane::sim
