#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <cmath>

// The measurement system of the simulated oscilloscope. The mean is measured from what the
// signal path puts on the input, through the channel's coupling, gain, inversion, offset and
// position and its faults, to the 8-bit converter (25 levels a division). Noise is lowered by
// the bandwidth limit, and by averaging once the average has settled; until then a reading is
// that of one acquisition, on the converter's levels. The level is that of the acquisitions
// the reading is made of: a new source shows with the next one, and in an average it blends in
// over N of them. A trace more than five divisions from the centre cannot be measured: the
// scope then answers 9.9E37.

namespace korvane::sim {

namespace {

// Noise of one mean reading in sample mode at full bandwidth, in divisions (rms).
constexpr double SampleNoiseDivisions = 0.02;
// The trace leaves the acquisition window a little beyond the graticule's edge.
constexpr double ScreenDivisions = 5.0;

double BandwidthFactor(const std::string& bandwidth) {
    if (bandwidth == "TWENTY") return 0.4;
    if (bandwidth == "ONEFIFTY") return 0.7;
    return 1.0;
}

} // namespace

std::optional<double> SimScope::channelMean(int number) {
    ScopeChannel* ch = channel(number);
    if (!ch) return std::nullopt;
    const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
    double input = 0.0;
    for (const AcquiredSignal& acquired : acquiredSignals(number))
        input += acquired.share * acquired.signal.dcVolts;
    // AC coupling blocks a DC level; ground disconnects the input.
    if (ch->coupling != "DC") input = 0.0;
    double level = input * (1.0 + fault.gainPercent / 100.0);
    if (ch->inverted) level = -level;
    level += fault.offsetVolts;
    // Where the trace is on the screen, in divisions from the centre.
    double divisions = (level - ch->offset) / ch->scale + ch->position + fault.offsetDivisions;
    double sigma = SampleNoiseDivisions * BandwidthFactor(ch->bandwidth);
    if (averageSettled()) {
        // The noise dithers the converter, so a settled average reads between its levels.
        divisions += noise_.gaussian(sigma / std::sqrt(static_cast<double>(settings_.averages)));
    } else {
        // One acquisition: sample noise, and the value on one of the converter's levels.
        divisions += noise_.gaussian(sigma);
        divisions = std::round(divisions * LevelsPerDivision) / LevelsPerDivision;
    }
    if (!(std::fabs(divisions) <= ScreenDivisions)) return std::nullopt;
    return (divisions - ch->position) * ch->scale + ch->offset;
}

double SimScope::measuredValue(int measurement) {
    if (measurement < 1 || measurement > 4) return NoMeasurement;
    const ScopeMeasurement& m = settings_.measurements[static_cast<size_t>(measurement - 1)];
    if (!m.on) return NoMeasurement;
    // A channel that is not displayed is not acquired.
    const ScopeChannel* ch = channel(m.source);
    if (!ch || !ch->displayed) return NoMeasurement;
    if (m.type == "MEAN") {
        std::optional<double> mean = channelMean(m.source);
        return mean ? *mean : NoMeasurement;
    }
    std::optional<double> value = acMeasurement(m.type, m.source);
    return value ? *value : NoMeasurement;
}

void SimScope::addMeasurementCommands() {
    CommandSet& c = commands_;
    auto slot = [this](const Command& cmd) -> ScopeMeasurement* {
        int n = cmd.suffixes.empty() ? 0 : cmd.suffixes[0];
        if (n < 1 || n > 4) {
            cmd.fail(event::SuffixOutOfRange, "MEAS1 to MEAS4");
            return nullptr;
        }
        return &settings_.measurements[static_cast<size_t>(n - 1)];
    };
    auto header = [](const Command& cmd, const char* node) {
        return ":MEASUREMENT:MEAS" + std::to_string(cmd.suffixes[0]) + ":" + node;
    };

    c.add(
        "MEASUrement:MEAS<n>:TYPe",
        {Arg::Keyword({"MEAN",       "PK2pk",   "AMPlitude", "FREQuency", "PERIod",   "RMS",
                       "CRMs",       "MAXImum", "MINImum",   "HIGH",      "LOW",      "RISe",
                       "FALL",       "PWIdth",  "NWIdth",    "PDUty",     "NDUty",    "POVershoot",
                       "NOVershoot", "DELay",   "PHAse",     "BURst",     "UNDEFined"})},
        [slot](const Command& cmd) {
            if (ScopeMeasurement* m = slot(cmd)) m->type = cmd.word();
        });
    c.add("MEASUrement:MEAS<n>:TYPe?", [this, slot, header](const Command& cmd) {
        if (ScopeMeasurement* m = slot(cmd)) answer(header(cmd, "TYPE"), m->type);
    });
    auto setSource = [this, slot](const Command& cmd) {
        ScopeMeasurement* m = slot(cmd);
        if (!m) return;
        if (cmd.suffixes.size() > 1 && cmd.suffixes[1] != 1)
            return cmd.fail(event::SuffixOutOfRange, "a mean has one source");
        std::string arg = ToUpper(cmd.word());
        int n = arg.size() == 3 && arg.compare(0, 2, "CH") == 0 ? arg[2] - '0' : 0;
        if (!channel(n)) return cmd.fail(event::IllegalValue);
        m->source = n;
    };
    c.add("MEASUrement:MEAS<n>:SOUrce", {Arg::Text()}, setSource);
    c.add("MEASUrement:MEAS<n>:SOUrce<n>", {Arg::Text()}, setSource);
    c.add("MEASUrement:MEAS<n>:SOUrce?", [this, slot, header](const Command& cmd) {
        if (ScopeMeasurement* m = slot(cmd))
            answer(header(cmd, "SOURCE1"), "CH" + std::to_string(m->source));
    });
    c.add("MEASUrement:MEAS<n>:STATE", {Arg::Switch()}, [slot](const Command& cmd) {
        if (ScopeMeasurement* m = slot(cmd)) m->on = cmd.on();
    });
    c.add("MEASUrement:MEAS<n>:STATE?", [this, slot, header](const Command& cmd) {
        if (ScopeMeasurement* m = slot(cmd)) answer(header(cmd, "STATE"), m->on ? "1" : "0");
    });
    c.add("MEASUrement:MEAS<n>:VALue?", [this, slot, header](const Command& cmd) {
        if (!slot(cmd)) return;
        const double value = measuredValue(cmd.suffixes[0]);
        std::string text = value == NoMeasurement ? NoMeasurementText : FormatNr3(value);
        if (measurementAnswer_) text = *measurementAnswer_;
        answer(header(cmd, "VALUE"), text);
    });
    // The manuals give METhod; the scope takes METH as well.
    for (const char* node : {"MEASUrement:METhod", "MEASUrement:METHod"}) {
        c.add(node, {Arg::Keyword({"HIStogram", "MINMax"})},
              [this](const Command& cmd) { settings_.measureMethod = cmd.word(); });
        c.add(std::string(node) + "?",
              [this](const Command&) { answer(":MEASUREMENT:METHOD", settings_.measureMethod); });
    }
}

} // namespace korvane::sim
