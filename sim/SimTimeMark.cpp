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
    commands_.add("MODE", [this](const Command& c) { mode_ = ToUpper(c.argument); });
    commands_.add("U/D", [this](const Command& c) {
        if (auto seconds = ParseQuantity(c.argument, {}); seconds && *seconds > 0)
            markerSeconds_ = *seconds;
        else
            c.fail(event::IllegalValue, "a time expected");
    });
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
    commands_.add("PCT", [this](const Command& c) {
        if (auto pct = ParseQuantity(c.argument, {}))
            percent_ = *pct;
        else
            c.fail(event::IllegalValue, "a percentage expected");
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
    busyUntil_ = clockNow() + RecoverySeconds;
}

void SimTimeMark::deviceClear() {
    SimInstrument::deviceClear();
    recover();
}

uint8_t SimTimeMark::serialPoll() {
    recover();
    return SimInstrument::serialPoll();
}

void SimTimeMark::receive(const std::string& message, double now) {
    if (now + TimeSlack < busyUntil_) {
        ++lost_;
        return;
    }
    commands_.execute(message);
}

} // namespace korvane::sim
