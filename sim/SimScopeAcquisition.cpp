#include "sim/SimScope.h"

#include <algorithm>
#include <cmath>

// The simulated oscilloscope's acquisition in time: how long one acquisition takes, how many
// have completed since the acquisition last restarted, and how the scope reports that count.
// A program that waits for the scope rather than the clock restarts the acquisition after a
// setting and polls the count against the number of averages.

namespace korvane::sim {

namespace {
constexpr double ScreenDivisions = 10.0;
} // namespace

double SimScope::acquisitionSeconds() const {
    const ScopeAcSettings& ac = settings_.ac;
    const double delay = ac.delayOn ? ac.delaySeconds : 0.0;
    return delay + ScreenDivisions * settings_.horizontalScale +
           recordLength_ * SecondsPerRecordPoint + RearmSeconds;
}

int SimScope::acquisitionsDone() {
    if (neverCompletes_) return 0;
    // In normal mode an acquisition needs a trigger; in auto mode the scope makes its own.
    if (settings_.ac.triggerMode == "NORMAL" && !triggerFires()) return 0;
    const double end = settings_.ac.acquiring ? now_ : stoppedAt_;
    const double elapsed = end - averageStart_;
    if (!(elapsed > 0)) return 0;
    // A hair of tolerance: times sent as decimal text do not add up exactly in binary.
    return static_cast<int>(std::floor(elapsed / acquisitionSeconds() + 1e-9));
}

void SimScope::setAcquiring(bool on) {
    ScopeAcSettings& ac = settings_.ac;
    const double at = std::max(now_, busyUntil_);
    if (on && !ac.acquiring) {
        // RUN after a stop starts a new acquisition sequence; while running it changes nothing.
        averageStart_ = at;
        armedAt_ = at + acquisitionSeconds();
    } else if (ac.acquiring) {
        stoppedAt_ = at;
    }
    ac.acquiring = on;
}

void SimScope::addAcquisitionCommands() {
    CommandSet& c = commands_;
    c.add("ACQuire:NUMACq?", [this](const Command& cmd) {
        if (lacksCount_) return cmd.fail(event::UndefinedHeader, "this firmware has no NUMACQ");
        answer(":ACQUIRE:NUMACQ", std::to_string(acquisitionsDone()));
    });
    // The TDS 3000 family records 500 or 10000 points.
    c.add("HORizontal:RECOrdlength", {Arg::Integer(500, 10000)}, [this](const Command& cmd) {
        const long points = std::lround(cmd.number());
        if (points != 500 && points != 10000)
            return cmd.fail(event::IllegalValue, "500 or 10000 points");
        recordLength_ = static_cast<int>(points);
    });
    c.add("HORizontal:RECOrdlength?", [this](const Command&) {
        answer(":HORIZONTAL:RECORDLENGTH", std::to_string(recordLength_));
    });
}

} // namespace korvane::sim
