#include "sim/ScopeArguments.h"
#include "sim/ScopeResponse.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <algorithm>
#include <cmath>

// Signals that change on the simulated oscilloscope: a sine from a generator, through its
// attenuator and cable, seen through the channel's termination and bandwidth; time marks. The
// peak-to-peak and frequency measurements, the immediate measurement, the settings a program
// saves with headers on and sends back, and the edge trigger's state against its level.

namespace korvane::sim {

namespace {

// Noise of one reading in sample mode at full bandwidth, in divisions (rms).
constexpr double SampleNoiseDivisions = 0.02;
constexpr double ScreenDivisions = 5.0;
// A healthy edge trigger fires on a swing of this many divisions.
constexpr double HealthyTriggerDivisions = 0.1;
// The frequency counter needs this much of a swing.
constexpr double CountableDivisions = 0.1;

std::string UnitsOf(const std::string& type) {
    if (type == "FREQUENCY") return "Hz";
    if (type == "PERIOD" || type == "RISE" || type == "FALL" || type == "PWIDTH" ||
        type == "NWIDTH" || type == "DELAY" || type == "BURST")
        return "s";
    if (type == "PDUTY" || type == "NDUTY" || type == "POVERSHOOT" || type == "NOVERSHOOT")
        return "%";
    if (type == "PHASE") return "degrees";
    if (type == "UNDEFINED") return "";
    return "V";
}

const std::initializer_list<const char*> MeasurementTypes = {
    "MEAN",    "PK2pk",      "AMPlitude",  "FREQuency", "PERIod", "RMS",    "CRMs",     "MAXImum",
    "MINImum", "HIGH",       "LOW",        "RISe",      "FALL",   "PWIdth", "NWIdth",   "PDUty",
    "NDUty",   "POVershoot", "NOVershoot", "DELay",     "PHAse",  "BURst",  "UNDEFined"};

// The lowest and highest voltage a channel shows of its input, the AC part's frequency, and
// the time marks' period.
struct Extents {
    double lo = 0, hi = 0;
    double frequencyHz = 0;
    double markerPeriod = 0;
    double markerVolts = 0;
    double dc = 0;
};

} // namespace

double SimScope::inputGain(int input, double frequencyHz, bool fiftyOhmSource) const {
    if (input < 1 || input > channelCount_) return 0;
    const ScopeChannel& ch = settings_.channels[static_cast<size_t>(input - 1)];
    const ChannelFault& fault = faults_[static_cast<size_t>(input - 1)];
    const double termination = fiftyOhmSource && ch.impedance != "FIFTY" ? 2.0 : 1.0;
    const double bandwidth =
        fault.bandwidthMHz > 0 ? fault.bandwidthMHz : HealthyBandwidthMHz(model_, ch.scale);
    return termination * GaussianResponse(frequencyHz, bandwidth) *
           GaussianResponse(frequencyHz, BandwidthLimitMHz(ch.bandwidth));
}

namespace {

Extents ExtentsOf(const InputSignal& in, const ScopeChannel& ch, const ChannelFault& fault,
                  double sineGain, double termination) {
    Extents e;
    const double gain = 1.0 + fault.gainPercent / 100.0;
    const bool dcCoupled = ch.coupling == "DC";
    if (ch.coupling == "GND") return e;
    const double sine = in.sineVpp * sineGain * gain;
    const double marker = in.markerVolts * termination * gain;
    double dc = dcCoupled ? in.dcVolts * gain : 0.0;
    // AC coupling takes the marker train's mean off as well.
    if (!dcCoupled && in.markerPeriod > 0) dc = -marker / 100;
    e.dc = dc;
    e.lo = dc - sine / 2;
    e.hi = dc + sine / 2 + marker;
    if (ch.inverted) {
        std::swap(e.lo, e.hi);
        e.lo = -e.lo;
        e.hi = -e.hi;
    }
    e.lo += fault.offsetVolts;
    e.hi += fault.offsetVolts;
    e.frequencyHz = sine > 0 ? in.frequencyHz : 0;
    e.markerPeriod = marker > 0 ? in.markerPeriod : 0;
    e.markerVolts = ch.inverted ? -marker : marker;
    return e;
}

} // namespace

std::optional<double> SimScope::acMeasurement(const std::string& type, int number) {
    ScopeChannel* ch = channel(number);
    if (!ch || !ch->displayed) return std::nullopt;
    const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
    // An average of waveforms has the average of their extents; its frequency is that of the
    // last acquisition.
    Extents e;
    for (const AcquiredSignal& acquired : acquiredSignals(number)) {
        const InputSignal& in = acquired.signal;
        const double termination = in.fiftyOhmSource && ch->impedance != "FIFTY" ? 2.0 : 1.0;
        const Extents one = ExtentsOf(
            in, *ch, fault, inputGain(number, in.frequencyHz, in.fiftyOhmSource), termination);
        e.lo += acquired.share * one.lo;
        e.hi += acquired.share * one.hi;
        e.dc += acquired.share * one.dc;
        e.frequencyHz = one.frequencyHz;
        e.markerPeriod = one.markerPeriod;
        e.markerVolts = one.markerVolts;
    }
    // A trace that leaves the screen at either end cannot be measured.
    auto divisions = [&](double volts) { return (volts - ch->offset) / ch->scale + ch->position; };
    if (divisions(e.hi) > ScreenDivisions || divisions(e.lo) < -ScreenDivisions)
        return std::nullopt;
    double sigma = SampleNoiseDivisions * ch->scale;
    // Until the average has settled, a reading is that of one acquisition.
    if (averageSettled()) sigma /= std::sqrt(static_cast<double>(settings_.averages));
    const double swing = e.hi - e.lo;
    if (type == "PK2PK" || type == "AMPLITUDE") return swing + noise_.gaussian(sigma);
    if (type == "FREQUENCY") {
        if (swing / ch->scale < CountableDivisions) return std::nullopt;
        // The scope counts with its own time base: a slow one reads every frequency low.
        const double scale = 1.0 + timeBasePpm_ * 1e-6;
        if (e.frequencyHz > 0) return e.frequencyHz / scale;
        if (e.markerPeriod > 0) return 1.0 / (e.markerPeriod * scale);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> SimScope::signalMiddle(int number) {
    ScopeChannel* ch = channel(number);
    if (!ch) return std::nullopt;
    const InputSignal in = signals_ ? signals_->at(number) : InputSignal{};
    if (in.sineVpp > 0 || in.markerPeriod > 0) {
        const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
        const double termination = in.fiftyOhmSource && ch->impedance != "FIFTY" ? 2.0 : 1.0;
        const Extents e = ExtentsOf(
            in, *ch, fault, inputGain(number, in.frequencyHz, in.fiftyOhmSource), termination);
        return (e.lo + e.hi) / 2;
    }
    return channelMean(number);
}

bool SimScope::triggerFires() {
    const std::string& source = settings_.triggerSource;
    ScopeChannel* ch =
        source.size() == 3 && source.compare(0, 2, "CH") == 0 ? channel(source[2] - '0') : nullptr;
    if (!ch) return false;
    const int number = source[2] - '0';
    const InputSignal in = signals_ ? signals_->at(number) : InputSignal{};
    const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
    const double termination = in.fiftyOhmSource && ch->impedance != "FIFTY" ? 2.0 : 1.0;
    const Extents e = ExtentsOf(in, *ch, fault,
                                inputGain(number, in.frequencyHz, in.fiftyOhmSource), termination);
    // The comparator needs the signal to pass the level by its hysteresis on both sides.
    const double sensitivity =
        fault.triggerDivisions > 0 ? fault.triggerDivisions : HealthyTriggerDivisions;
    const double margin = sensitivity / 2 * ch->scale;
    const double level = settings_.triggerLevel;
    return (e.hi - e.lo) / ch->scale >= sensitivity && level >= e.lo + margin &&
           level <= e.hi - margin;
}

std::string SimScope::triggerState() {
    const bool normal = settings_.ac.triggerMode == "NORMAL";
    if (!settings_.ac.acquiring) return "SAVE";
    // Still filling the record before it may trigger with its new setting.
    if (now_ + 1e-9 < armedAt_) return "ARMED";
    if (triggerFires()) return "TRIGGER";
    return normal ? "READY" : "AUTO";
}

void SimScope::addAcCommands() {
    CommandSet& c = commands_;
    ScopeAcSettings& ac = settings_.ac;

    c.add("SELect?", [this](const Command&) {
        std::string text;
        for (int n = 1; n <= channelCount_; ++n) {
            const bool on = settings_.channels[static_cast<size_t>(n - 1)].displayed;
            text += (status_.headers ? "CH" + std::to_string(n) + " " : "") + (on ? "1;" : "0;");
        }
        for (const char* other : {"MATH", "REFA", "REFB"})
            text += (status_.headers ? std::string(other) + " " : "") + "0;";
        text += (status_.headers ? "CONTROL " : "") + std::string("CH") +
                std::to_string(settings_.ac.control);
        reply(status_.headers ? ":SELECT:" + text : text);
    });

    // The immediate measurement: measured whenever it is asked for, never shown.
    c.add("MEASUrement:IMMed:TYPe", {Arg::Keyword(MeasurementTypes)},
          [&ac](const Command& cmd) { ac.immediateType = cmd.word(); });
    c.add("MEASUrement:IMMed:TYPe?", [this](const Command&) {
        answer(":MEASUREMENT:IMMED:TYPE", settings_.ac.immediateType);
    });
    auto immediateSource = [this, &ac](const Command& cmd) {
        if (!cmd.suffixes.empty() && cmd.suffixes[0] != 1)
            return cmd.fail(event::SuffixOutOfRange, "the measurement has one source");
        std::string arg = ToUpper(cmd.word());
        int n = arg.size() == 3 && arg.compare(0, 2, "CH") == 0 ? arg[2] - '0' : 0;
        if (!channel(n)) return cmd.fail(event::IllegalValue);
        ac.immediateSource = n;
    };
    c.add("MEASUrement:IMMed:SOUrce", {Arg::Text()}, immediateSource);
    c.add("MEASUrement:IMMed:SOUrce<n>", {Arg::Text()}, immediateSource);
    c.add("MEASUrement:IMMed:SOUrce?", [this](const Command&) {
        answer(":MEASUREMENT:IMMED:SOURCE1", "CH" + std::to_string(settings_.ac.immediateSource));
    });
    c.add("MEASUrement:IMMed:VALue?", [this](const Command&) {
        const ScopeAcSettings& a = settings_.ac;
        std::optional<double> value;
        if (a.immediateType == "MEAN") {
            const ScopeChannel* ch = channel(a.immediateSource);
            if (ch && ch->displayed) value = channelMean(a.immediateSource);
        } else {
            value = acMeasurement(a.immediateType, a.immediateSource);
        }
        std::string text = value ? FormatNr3(*value) : NoMeasurementText;
        if (measurementAnswer_) text = *measurementAnswer_;
        answer(":MEASUREMENT:IMMED:VALUE", text);
    });

    // The whole of a setting, as a program saves it to send it back later. The units are the
    // scope's to say: a program cannot set them.
    c.add("MEASUrement:MEAS<n>?", [this](const Command& cmd) {
        const int n = cmd.suffixes[0];
        if (n < 1 || n > 4) return cmd.fail(event::SuffixOutOfRange);
        const ScopeMeasurement& m = settings_.measurements[static_cast<size_t>(n - 1)];
        const std::string units = "\"" + UnitsOf(m.type) + "\"";
        const std::string source = "CH" + std::to_string(m.source);
        const std::string state = m.on ? "1" : "0";
        if (status_.headers)
            reply(":MEASUREMENT:MEAS" + std::to_string(n) + ":TYPE " + m.type + ";UNITS " + units +
                  ";SOURCE1 " + source + ";STATE " + state);
        else
            reply(m.type + ";" + units + ";" + source + ";" + state);
    });
    c.add("MEASUrement:IMMed?", [this](const Command&) {
        const ScopeAcSettings& a = settings_.ac;
        const std::string units = "\"" + UnitsOf(a.immediateType) + "\"";
        const std::string source = "CH" + std::to_string(a.immediateSource);
        if (status_.headers)
            reply(":MEASUREMENT:IMMED:TYPE " + a.immediateType + ";UNITS " + units + ";SOURCE1 " +
                  source);
        else
            reply(a.immediateType + ";" + units + ";" + source);
    });

    for (const char* trigger : {"TRIGger:A", "TRIGger:MAIn"}) {
        const std::string t = trigger;
        c.add(t + ":MODe", {Arg::Keyword({"AUTO", "NORMal"})},
              [&ac](const Command& cmd) { ac.triggerMode = cmd.word(); });
        c.add(t + ":MODe?",
              [this, &ac](const Command&) { answer(":TRIGGER:A:MODE", ac.triggerMode); });
        c.add(t + ":EDGE:SLOpe", {Arg::Keyword({"RISe", "FALL"})},
              [&ac](const Command& cmd) { ac.triggerSlope = cmd.word(); });
        c.add(t + ":EDGE:SLOpe?",
              [this, &ac](const Command&) { answer(":TRIGGER:A:EDGE:SLOPE", ac.triggerSlope); });
    }
    c.add("TRIGger:STATE?", [this](const Command&) { answer(":TRIGGER:STATE", triggerState()); });

    c.add("DISplay:INTENSITy:WAVEform", {Arg::Number(1, 100)}, [&ac](const Command& cmd) {
        ac.waveIntensity = static_cast<int>(std::lround(cmd.number()));
    });
    c.add("DISplay:INTENSITy:WAVEform?", [this, &ac](const Command&) {
        answer(":DISPLAY:INTENSITY:WAVEFORM", std::to_string(ac.waveIntensity));
    });
    c.add("DISplay:TRIGBar", {Arg::Keyword({"OFF", "SHORt", "LONG"})},
          [&ac](const Command& cmd) { ac.triggerBar = cmd.word(); });
    c.add("DISplay:TRIGBar?",
          [this, &ac](const Command&) { answer(":DISPLAY:TRIGBAR", ac.triggerBar); });
}

} // namespace korvane::sim
