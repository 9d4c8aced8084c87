/*
 * Simulates the CG 50xx calibration generator. deviceClear and serialPoll start a recovery pause
 * through recover, and receive executes a message only once that pause has ended, counting earlier
 * ones as lost. INIT clears every setting including VAR, so PCT is refused again afterwards.
 * Refused commands are recorded in rejected_ and reported.
 */
#include "sim/SimTimeMark.h"

#include "sim/SourceValues.h"

namespace korvane::sim {

namespace {
// Virtual times are sums of waits in single precision; this keeps an exact 0.1 s pause valid.
constexpr double TimeSlack = 1e-9;
} // namespace

SimTimeMark::SimTimeMark(std::string model, std::string identification)
    : identification_(std::move(identification)) {
    if (identification_.empty()) identification_ = "ID TEK/" + model + ",V81.2";
    commands_.add("ID?", [this](const Command&) { reply(identification_); });
    commands_.add("INIT", {}, [this](const Command&) { reset(); });
    // Markers, the fast edge and the amplitude calibrator are the generator's modes.
    commands_.add("MODE", {Arg::Keyword({"MKRS", "EDGE", "AMPL"})},
                  [this](const Command& c) { mode_ = c.word(); });
    commands_.add("U/D", [this](const Command& c) {
        // No unit table is passed here, so the argument is a number of seconds; zero and negative
        // values are refused.
        if (auto seconds = ParseQuantity(c.argument, {}); seconds && *seconds > 0)
            markerSeconds_ = *seconds;
        else
            c.fail(event::IllegalValue, "a time expected");
    });
    // Builds one handler per flag. The captured reference points at a member, so it lives as long
    // as the generator does.
    auto onOff = [this](bool& flag) {
        return [this, &flag](const Command& c) {
            if (auto on = ParseSwitch(c.argument))
                flag = *on;
            else
                c.fail(event::IllegalValue, "ON or OFF");
        };
    };
    commands_.add("TRIG", onOff(triggerOn_));
    commands_.add("OUT", onOff(outputOn_));
    commands_.add("VAR", {}, [this](const Command&) { variable_ = true; });
    // The variable control reaches 10 % either way, and only once VAR has switched it in.
    commands_.add("PCT", {Arg::Number(-10, 10)}, [this](const Command& c) {
        if (!variable_) return c.fail(event::SettingsConflict, "VAR is off");
        percent_ = c.number();
    });
    commands_.add("MODE?", [this](const Command&) { reply("MODE " + mode_); });
    commands_.onError([this](const CommandError& error) {
        rejected_.push_back(error.command);
        reportCommandError(error);
    });
}

void SimTimeMark::reset() {
    mode_.clear();
    markerSeconds_ = 0.0;
    triggerOn_ = false;
    outputOn_ = false;
    variable_ = false;
    percent_ = 0.0;
}

void SimTimeMark::recover() {
    // The pause runs from the virtual clock's current time, not from the arrival time of any
    // message.
    busyUntil_ = clockNow() + RecoverySeconds;
}

void SimTimeMark::deviceClear() {
    SimInstrument::deviceClear();
    recover();
}

// The pause starts before the poll, so the poll is still answered but the next message has to
// wait.
uint8_t SimTimeMark::serialPoll() {
    recover();
    return SimInstrument::serialPoll();
}

void SimTimeMark::receive(const std::string& message, double now) {
    // A message sent exactly 0.1 s later can land a rounding error short of busyUntil_, and the
    // slack lets it through. A lost message is only counted; no error is raised.
    if (now + TimeSlack < busyUntil_) {
        ++lost_;
        return;
    }
    commands_.execute(message);
}

} // namespace korvane::sim
