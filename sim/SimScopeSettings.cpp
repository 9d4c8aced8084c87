/*
 * Registers the scope's setting commands together with their queries, each query reading back the
 * same field under a fixed long-form header. Channel settings go through one helper that adds a
 * CH<n> setter, which may refuse, and a CH<n> query that formats the stored value. Some limits
 * depend on other state: the scale into 50 ohms is capped, the offset range follows the channel's
 * current scale, and the 150 MHz limit depends on the model.
 */
#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The settings of the simulated oscilloscope that the verification tests send: vertical
// channels, display selection, acquisition, trigger, graticule and time base. A setting
// the scope cannot take leaves the old one and is reported as a command or execution error,
// as the instrument does.

namespace korvane::sim {

namespace {

constexpr double MinScale = 1e-3, MaxScale = 10.0, MaxScaleFifty = 1.0;
constexpr double MaxPosition = 5.0;
constexpr double MinHorizontalScale = 1e-9, MaxHorizontalScale = 10.0;

// The offset a channel can add at a scale: 1 V below 100 mV/div, 10 V below 1 V/div, 100 V
// above.
double OffsetRange(double scale) {
    // The 1e-12 keeps a scale sent as decimal text in its band. A scale of 0.1 gives 10 V, 0.05
    // gives 1 V, and 1.0 gives 100 V.
    if (scale < 0.1 - 1e-12) return 1.0;
    if (scale < 1.0 - 1e-12) return 10.0;
    return 100.0;
}

// The first-series 100 MHz and 300 MHz models (TDS 3012, 3014, 3032, 3034) have no 150 MHz
// bandwidth limit.
bool HasOneFiftyLimit(const std::string& model) {
    // The model must match exactly; any other model name has the limit.
    for (const char* lacking : {"TDS 3012", "TDS 3014", "TDS 3032", "TDS 3034"})
        if (model == lacking) return false;
    return true;
}

std::string ChannelHeader(int n, const char* node) {
    return ":CH" + std::to_string(n) + ":" + node;
}

std::string OnOff(bool on) {
    return on ? "1" : "0";
}

} // namespace

void SimScope::addSettingCommands() {
    CommandSet& c = commands_;

    // A channel setting with its argument rules; apply may still refuse with cmd.fail.
    using ChannelApply = std::function<void(ScopeChannel&, const Command&)>;
    using ChannelShow = std::function<std::string(const ScopeChannel&)>;
    // The setter and the query do nothing when channelOf yields no channel, and the query answers
    // under the given header.
    auto channelSetting = [this](const std::string& node, const char* header, Args rules,
                                 ChannelApply apply, ChannelShow show) {
        commands_.add("CH<n>:" + node, std::move(rules), [this, apply](const Command& cmd) {
            if (ScopeChannel* ch = channelOf(cmd)) apply(*ch, cmd);
        });
        commands_.add("CH<n>:" + node + "?", [this, header, show](const Command& cmd) {
            if (ScopeChannel* ch = channelOf(cmd))
                answer(ChannelHeader(cmd.suffixes[0], header), show(*ch));
        });
    };

    channelSetting(
        "SCAle", "SCALE", {Arg::Number(MinScale, MaxScale)},
        [](ScopeChannel& ch, const Command& cmd) {
            // Only the scale command checks impedance: switching IMPedance to FIFTY leaves a
            // larger scale already set as it is.
            if (ch.impedance == "FIFTY" && cmd.number() > MaxScaleFifty)
                return cmd.fail(event::DataOutOfRange, "1 V/div at most into 50 ohms");
            ch.scale = cmd.number();
        },
        [](const ScopeChannel& ch) { return FormatNr3(ch.scale); });
    // The offset range grows with the scale.
    channelSetting(
        "OFFSet", "OFFSET", {Arg::Number()},
        [](ScopeChannel& ch, const Command& cmd) {
            // The check uses the scale set at that moment. At 0.05 V/div an offset of 1.0 passes
            // and 1.5 fails, and the 1e-9 lets exactly the range edge pass. A later scale change
            // does not recheck the offset.
            if (std::fabs(cmd.number()) > OffsetRange(ch.scale) * (1 + 1e-9))
                return cmd.fail(event::DataOutOfRange, "offset beyond the range of the scale");
            ch.offset = cmd.number();
        },
        [](const ScopeChannel& ch) { return FormatNr3(ch.offset); });
    channelSetting(
        "POSition", "POSITION", {Arg::Number(-MaxPosition, MaxPosition)},
        [](ScopeChannel& ch, const Command& cmd) { ch.position = cmd.number(); },
        [](const ScopeChannel& ch) { return FormatNr3(ch.position); });
    channelSetting(
        "BANdwidth", "BANDWIDTH", {Arg::Keyword({"TWEnty", "ONEfifty", "FULl"})},
        [this](ScopeChannel& ch, const Command& cmd) {
            if (cmd.word() == "ONEFIFTY" && !HasOneFiftyLimit(model()))
                return cmd.fail(event::IllegalValue, "the model has no 150 MHz limit");
            ch.bandwidth = cmd.word();
        },
        [](const ScopeChannel& ch) { return ch.bandwidth; });
    channelSetting(
        "INVert", "INVERT", {Arg::Switch()},
        [](ScopeChannel& ch, const Command& cmd) { ch.inverted = cmd.on(); },
        [](const ScopeChannel& ch) { return OnOff(ch.inverted); });
    channelSetting(
        "IMPedance", "IMPEDANCE", {Arg::Keyword({"FIFty", "MEG"})},
        [](ScopeChannel& ch, const Command& cmd) { ch.impedance = cmd.word(); },
        [](const ScopeChannel& ch) { return ch.impedance; });

    c.add("SELect:CH<n>", {Arg::Switch()}, [this](const Command& cmd) {
        // A deselected channel makes every measurement on it answer NoMeasurement.
        if (ScopeChannel* ch = channelOf(cmd)) ch->displayed = cmd.on();
    });
    c.add("SELect:CH<n>?", [this](const Command& cmd) {
        if (ScopeChannel* ch = channelOf(cmd))
            answer(":SELECT:CH" + std::to_string(cmd.suffixes[0]), OnOff(ch->displayed));
    });

    c.add("ACQuire:MODe", {Arg::Keyword({"SAMple", "PEAKdetect", "AVErage", "ENVelope"})},
          [this](const Command& cmd) { settings_.acquireMode = cmd.word(); });
    c.add("ACQuire:MODe?",
          [this](const Command&) { answer(":ACQUIRE:MODE", settings_.acquireMode); });
    // The argument rule keeps the value within 2 to 512, so the cast is exact. The count caps the
    // running average and divides its noise.
    c.add("ACQuire:NUMAVg", {Arg::Integer(2, 512)},
          [this](const Command& cmd) { settings_.averages = static_cast<int>(cmd.number()); });
    c.add("ACQuire:NUMAVg?", [this](const Command&) {
        answer(":ACQUIRE:NUMAVG", std::to_string(settings_.averages));
    });

    // The trigger: "A" and "MAIn" name the same one.
    for (const char* trigger : {"TRIGger:A", "TRIGger:MAIn"}) {
        const std::string t = trigger;
        c.add(t, {Arg::Keyword({"SETLevel"})}, [this](const Command&) {
            // SETLevel puts the level at the middle of the source's signal; the mean of a DC
            // level is the level itself.
            int source = 0;
            // Only CH1 to CH4 can set the level. EXT, LINE or VERTical leave it unchanged, as does
            // a trace off screen, for which channelMean yields nothing.
            for (int n = 1; n <= 4; ++n)
                if (settings_.triggerSource == "CH" + std::to_string(n)) source = n;
            if (source == 0) return;
            if (std::optional<double> mean = channelMean(source)) settings_.triggerLevel = *mean;
        });
        c.add(t + ":EDGE:SOUrce", {Arg::Text()}, [this](const Command& cmd) {
            std::string arg = ToUpper(cmd.word());
            std::string source = MatchKeyword(arg, {"EXT10", "EXT", "LINE", "VERTical"});
            // Only a digit from 1 up to the channel count is taken, so CH3 on a two-channel model
            // is refused.
            if (arg.size() == 3 && arg.compare(0, 2, "CH") == 0 && arg[2] >= '1' &&
                arg[2] <= '0' + channelCount())
                source = arg;
            if (source.empty()) return cmd.fail(event::IllegalValue);
            settings_.triggerSource = source;
        });
        c.add(t + ":EDGE:SOUrce?", [this](const Command&) {
            // Both spellings answer under the A header.
            answer(":TRIGGER:A:EDGE:SOURCE", settings_.triggerSource);
        });
        c.add(t + ":EDGE:COUPling", {Arg::Keyword({"AC", "DC", "HFRej", "LFRej", "NOISErej"})},
              [this](const Command& cmd) { settings_.triggerCoupling = cmd.word(); });
        c.add(t + ":EDGE:COUPling?", [this](const Command&) {
            answer(":TRIGGER:A:EDGE:COUPLING", settings_.triggerCoupling);
        });
        // The level is taken without a range check.
        c.add(t + ":LEVel", {Arg::Number()},
              [this](const Command& cmd) { settings_.triggerLevel = cmd.number(); });
        c.add(t + ":LEVel?", [this](const Command&) {
            answer(":TRIGGER:A:LEVEL", FormatNr3(settings_.triggerLevel));
        });
    }

    c.add("DISplay:GRAticule", {Arg::Keyword({"FULl", "GRId", "CROSSHair", "FRAme"})},
          [this](const Command& cmd) { settings_.graticule = cmd.word(); });
    c.add("DISplay:GRAticule?",
          [this](const Command&) { answer(":DISPLAY:GRATICULE", settings_.graticule); });

    for (const char* node : {"HORizontal:MAIn:SCAle", "HORizontal:SCAle"}) {
        // Both nodes write the same field. The acquisition time grows by ten times this value, so
        // 1 ms/div adds 10 ms per acquisition.
        c.add(node, {Arg::Number(MinHorizontalScale, MaxHorizontalScale)},
              [this](const Command& cmd) { settings_.horizontalScale = cmd.number(); });
        c.add(std::string(node) + "?", [this](const Command&) {
            answer(":HORIZONTAL:MAIN:SCALE", FormatNr3(settings_.horizontalScale));
        });
    }
}

} // namespace korvane::sim
