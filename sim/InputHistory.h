#pragma once

#include "sim/SignalPath.h"

#include <vector>

namespace korvane::sim {

// What reached one input of the scope over time. An acquisition shows the signal that was at
// the input when it completed, so an average of several acquisitions blends the signals of
// the stretch of time it covers; the scope keeps the changes that its readings may still
// need.
class InputHistory {
  public:
    // The signal seen at a time; a signal unlike the last one seen is a change from then on.
    void observe(double at, const InputSignal& signal);
    // The signal an acquisition that completed at the time shows: the last one that came
    // before it (the first ever seen when none did). Nothing seen yet: an open input.
    InputSignal shownAt(double at) const;
    // Forgets the changes that no acquisition completing at or after the time can show.
    void forgetBefore(double at);
    size_t changes() const { return changes_.size(); }

  private:
    struct Change {
        double at;
        InputSignal signal;
    };
    std::vector<Change> changes_;
};

} // namespace korvane::sim
