#pragma once

#include "core/Clock.h"

namespace korvane::testing {

// The simulated bench's own clock, lent to a session or workbench on the far side of a driver
// library, so that both sides keep one virtual time.
class LentClock : public Clock {
  public:
    explicit LentClock(Clock& clock) : clock_(clock) {}
    double now() const override { return clock_.now(); }
    void sleepFor(double seconds) override { clock_.sleepFor(seconds); }

  private:
    Clock& clock_;
};

} // namespace korvane::testing
