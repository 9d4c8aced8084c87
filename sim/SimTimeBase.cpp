#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <cmath>

// The simulated oscilloscope's time base: horizontal scale, trigger position and delay, the
// acquisition's run state, and the vertical bar cursors that read the waveform under them. The
// time base may run slow or fast (a fault in parts per million): then every time on the screen
// is stretched by that much.

namespace korvane::sim {

namespace {

constexpr double Divisions = 10.0; // across the record
// A time mark rises within this time and stays high for a hundredth of its period.
constexpr double MarkerRiseSeconds = 2e-9;
constexpr double MarkerDuty = 0.01;
constexpr double SampleNoiseDivisions = 0.02;

// Times that were sent as decimal text compare without binary noise: to the picosecond.
double Picoseconds(double seconds) {
    return std::round(seconds * 1e12) / 1e12;
}

} // namespace

std::optional<double> SimScope::waveformAt(int number, double seconds) {
    ScopeChannel* ch = channel(number);
    if (!ch || !ch->displayed) return std::nullopt;
    const ScopeAcSettings& ac = settings_.ac;
    const double record = Divisions * settings_.horizontalScale;
    const double start =
        ac.delayOn ? ac.delaySeconds - record / 2 : -record * ac.triggerPosition / 100.0;
    const double t = Picoseconds(seconds);
    if (t < Picoseconds(start) || t > Picoseconds(start + record)) return std::nullopt;

    const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
    if (ch->coupling == "GND") return 0.0;
    double value = 0.0;
    for (const AcquiredSignal& acquired : acquiredSignals(number))
        value += acquired.share * inputAt(number, acquired.signal, t);
    if (ch->inverted) value = -value;
    value += fault.offsetVolts;
    double sigma = SampleNoiseDivisions * ch->scale;
    if (averageSettled()) sigma /= std::sqrt(static_cast<double>(settings_.averages));
    return value + noise_.gaussian(sigma);
}

double SimScope::inputAt(int number, const InputSignal& in, double t) const {
    const ScopeChannel& ch = settings_.channels[static_cast<size_t>(number - 1)];
    const ChannelFault& fault = faults_[static_cast<size_t>(number - 1)];
    const double gain = 1.0 + fault.gainPercent / 100.0;
    const double termination = in.fiftyOhmSource && ch.impedance != "FIFTY" ? 2.0 : 1.0;
    double value = ch.coupling == "DC" ? in.dcVolts * gain : 0.0;
    if (in.markerPeriod > 0) {
        // The scope triggered on a mark at 0; its clock shows the next one D later than D.
        const double period = in.markerPeriod * (1.0 + timeBasePpm_ * 1e-6);
        const double k = std::floor((t + MarkerRiseSeconds) / period);
        const double since = Picoseconds(t - k * period);
        double level = 0;
        if (since <= MarkerDuty * period)
            level = std::clamp(0.5 + since / MarkerRiseSeconds, 0.0, 1.0);
        else
            level = std::clamp(0.5 - (since - MarkerDuty * period) / MarkerRiseSeconds, 0.0, 1.0);
        value += level * in.markerVolts * termination * gain;
    }
    if (in.sineVpp > 0 && in.frequencyHz > 0)
        value += in.sineVpp * inputGain(number, in.frequencyHz, in.fiftyOhmSource) * gain / 2 *
                 std::sin(2 * M_PI * in.frequencyHz * t / (1.0 + timeBasePpm_ * 1e-6));
    return value;
}

void SimScope::addTimeBaseCommands() {
    CommandSet& c = commands_;
    ScopeAcSettings& ac = settings_.ac;

    for (const char* node : {"HORizontal:MAIn:SECdiv", "HORizontal:SECdiv"})
        c.add(node, {Arg::Number(1e-9, 10)},
              [this](const Command& cmd) { settings_.horizontalScale = cmd.number(); });
    c.add("HORizontal:TRIGger:POSition", {Arg::Number(0, 100)},
          [&ac](const Command& cmd) { ac.triggerPosition = cmd.number(); });
    c.add("HORizontal:TRIGger:POSition?", [this, &ac](const Command&) {
        answer(":HORIZONTAL:TRIGGER:POSITION", FormatNr3(ac.triggerPosition));
    });
    // Setting a delay time turns the delay on, as the front panel's knob does.
    c.add("HORizontal:DELay:TIMe", {Arg::Number(0, 50)}, [&ac](const Command& cmd) {
        ac.delaySeconds = cmd.number();
        ac.delayOn = true;
    });
    c.add("HORizontal:DELay:TIMe?", [this, &ac](const Command&) {
        answer(":HORIZONTAL:DELAY:TIME", FormatNr3(ac.delaySeconds));
    });
    c.add("HORizontal:DELay:STATe", {Arg::Switch()},
          [&ac](const Command& cmd) { ac.delayOn = cmd.on(); });

    // RUN and STOP as well as a switch.
    c.add("ACQuire:STATE", {Arg::Text()}, [this](const Command& cmd) {
        std::string word = MatchKeyword(cmd.word(), {"RUN", "STOP"});
        std::optional<bool> on =
            word.empty() ? SwitchArgument(cmd.word()) : std::optional<bool>(word == "RUN");
        if (!on) return cmd.fail(event::IllegalValue, "RUN, STOP, ON, OFF or a number");
        setAcquiring(*on);
    });
    c.add("ACQuire:STATE?",
          [this, &ac](const Command&) { answer(":ACQUIRE:STATE", ac.acquiring ? "1" : "0"); });
    c.add("ACQuire:STOPAfter", {Arg::Keyword({"RUNSTop", "SEQuence"})},
          [&ac](const Command& cmd) { ac.stopAfter = cmd.word(); });
    c.add("ACQuire:NUMEnv", {Arg::Text()}, [&ac](const Command& cmd) {
        if (!MatchKeyword(cmd.word(), {"INFInite"}).empty()) {
            ac.envelopes = "INFINITE";
            return;
        }
        auto n = NumberArgument(cmd.word());
        if (!n || *n < 1 || *n > 2000) return cmd.fail(event::DataOutOfRange, "1 to 2000");
        ac.envelopes = std::to_string(std::lround(*n));
    });
    // The acquisition as a program saves it to send it back.
    c.add("ACQuire?", [this, &ac](const Command&) {
        const std::string state = ac.acquiring ? "1" : "0";
        const std::string averages = std::to_string(settings_.averages);
        if (status_.headers)
            reply(":ACQUIRE:STOPAFTER " + ac.stopAfter + ";STATE " + state + ";MODE " +
                  settings_.acquireMode + ";NUMENV " + ac.envelopes + ";NUMAVG " + averages);
        else
            reply(ac.stopAfter + ";" + state + ";" + settings_.acquireMode + ";" + ac.envelopes +
                  ";" + averages);
    });

    c.add("CURSor:FUNCtion", {Arg::Keyword({"OFF", "HBArs", "VBArs", "WAVEform", "SCREEN"})},
          [&ac](const Command& cmd) { ac.cursorFunction = cmd.word(); });
    c.add("CURSor:FUNCtion?",
          [this, &ac](const Command&) { answer(":CURSOR:FUNCTION", ac.cursorFunction); });
    c.add("CURSor:VBArs:POSITION<n>", {Arg::Number(-1000, 1000)}, [&ac](const Command& cmd) {
        const int n = cmd.suffixes[0];
        if (n < 1 || n > 2) return cmd.fail(event::SuffixOutOfRange, "cursor 1 or 2");
        ac.barPositions[static_cast<size_t>(n - 1)] = cmd.number();
    });
    c.add("CURSor:VBArs:POSITION<n>?", [this, &ac](const Command& cmd) {
        const int n = cmd.suffixes[0];
        if (n < 1 || n > 2) return cmd.fail(event::SuffixOutOfRange, "cursor 1 or 2");
        answer(":CURSOR:VBARS:POSITION" + std::to_string(n),
               FormatNr3(ac.barPositions[static_cast<size_t>(n - 1)]));
    });
    c.add("CURSor:VBArs:SELect", {Arg::Keyword({"CURSOR1", "CURSOR2"})},
          [&ac](const Command& cmd) { ac.barSelected = cmd.word() == "CURSOR1" ? 1 : 2; });
    // The waveform value under a bar: of the selected channel, while the bars are shown.
    c.add("CURSor:VBArs:HPOS<n>?", [this, &ac](const Command& cmd) {
        const int n = cmd.suffixes[0];
        if (n < 1 || n > 2) return cmd.fail(event::SuffixOutOfRange, "cursor 1 or 2");
        std::optional<double> value;
        if (ac.cursorFunction == "VBARS")
            value = waveformAt(ac.control, ac.barPositions[static_cast<size_t>(n - 1)]);
        std::string text = value ? FormatNr3(*value) : NoMeasurementText;
        if (measurementAnswer_) text = *measurementAnswer_;
        answer(":CURSOR:VBARS:HPOS" + std::to_string(n), text);
    });
}

} // namespace korvane::sim
