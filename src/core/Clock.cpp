/*
 * Implements three clocks on the steady clock: real time from construction, virtual time that
 * moves only when someone sleeps, and real time multiplied by a factor. The two mutex-guarded
 * clocks can be read and advanced from different threads.
 */
#include "core/Clock.h"

#include <thread>

namespace korvane {

namespace {
double SecondsSince(std::chrono::steady_clock::time_point origin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}
} // namespace

RealClock::RealClock() : origin_(std::chrono::steady_clock::now()) {}

double RealClock::now() const {
    return SecondsSince(origin_);
}

void RealClock::sleepFor(double seconds) {
    if (seconds <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::sleepFor(double seconds) {
    // No real wait: with a VirtualClock, sleepFor(30) returns at once and now() is 30 s later.
    if (seconds <= 0) return;
    std::lock_guard lock(mutex_);
    now_ += seconds;
}

ScaledClock::ScaledClock(double factor)
    : origin_(std::chrono::steady_clock::now()), factor_(factor > 0 ? factor : 1.0) {}

double ScaledClock::now() const {
    std::lock_guard lock(mutex_);
    return base_ + SecondsSince(origin_) * factor_;
}

void ScaledClock::sleepFor(double seconds) {
    if (seconds <= 0) return;
    // The factor is copied under the lock and the sleep runs without it, so setFactor from another
    // thread is not held up for the length of a sleep.
    double factor;
    {
        std::lock_guard lock(mutex_);
        factor = factor_;
    }
    // Example: factor 10 and sleepFor(5) sleep 0.5 s of real time while now() moves 5 s.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds / factor));
}

// A factor of 0 or less is ignored and the old one stays.
void ScaledClock::setFactor(double factor) {
    if (factor <= 0) return;
    std::lock_guard lock(mutex_);
    // Keep now() continuous across the change.
    base_ += SecondsSince(origin_) * factor_;
    origin_ = std::chrono::steady_clock::now();
    factor_ = factor;
}

} // namespace korvane
