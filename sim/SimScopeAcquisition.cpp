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
    const double end = settings_.ac.acquiring ? timeNow() : stoppedAt_;
    const double elapsed = end - averageStart_;
    if (!(elapsed > 0)) return 0;
    // A hair of tolerance: times sent as decimal text do not add up exactly in binary.
    return static_cast<int>(std::floor(elapsed / acquisitionSeconds() + 1e-9));
}

void SimScope::noticeInputs() {
    observeInputs(timeNow());
}

void SimScope::observeInputs(double now) {
    if (!signals_) return;
    for (int n = 1; n <= channelCount_; ++n)
        inputs_[static_cast<size_t>(n - 1)].observe(now, signals_->at(n));
}

std::vector<SimScope::AcquiredSignal> SimScope::acquiredSignals(int number) {
    if (!signals_) return {{}};
    observeInputs(timeNow());
    const int done = acquisitionsDone();
    if (done == 0) return {{signals_->at(number), 1.0}};
    // A running average of N acquisitions: after a step of the input, k acquisitions later it
    // reads k/N of the way to the new level.
    const int count = settings_.acquireMode == "AVERAGE" ? std::min(done, settings_.averages) : 1;
    const double seconds = acquisitionSeconds();
    const double first = averageStart_ + (done - count + 1) * seconds;
    InputHistory& history = inputs_[static_cast<size_t>(number - 1)];
    std::vector<AcquiredSignal> acquired;
    std::vector<int> acquisitions;
    for (int i = 0; i < count; ++i) {
        const InputSignal shown = history.shownAt(first + i * seconds);
        if (acquired.empty() || !(acquired.back().signal == shown)) {
            acquired.push_back({shown, 0.0});
            acquisitions.push_back(0);
        }
        ++acquisitions.back();
    }
    // Shares from whole counts, so that a steady input reads exactly as it is.
    for (size_t i = 0; i < acquired.size(); ++i)
        acquired[i].share = static_cast<double>(acquisitions[i]) / count;
    history.forgetBefore(first);
    return acquired;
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
