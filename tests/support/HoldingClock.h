#pragma once

#include "core/Clock.h"

#include <condition_variable>
#include <mutex>

namespace korvane::testing {

// Virtual time that can be held: a wait blocks while the hold is on, so a test can act on
// the window in the middle of a wait without any real sleep.
class HoldingClock : public Clock {
  public:
    double now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void sleepFor(double seconds) override {
        if (seconds <= 0) return;
        std::unique_lock lock(mutex_);
        ++waiting_;
        released_.wait(lock, [this] { return !hold_; });
        --waiting_;
        now_ += seconds;
    }
    void hold(bool on) {
        {
            std::lock_guard lock(mutex_);
            hold_ = on;
        }
        released_.notify_all();
    }
    bool someoneWaiting() const {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    double now_ = 0;
    bool hold_ = false;
    int waiting_ = 0;
};

} // namespace korvane::testing
