#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvane {

// Time as the procedures see it. Waits go through here so that the simulated bench can run a
// full sequence in virtual time, and so that a wait across midnight still ends (the time is
// monotonic, never a time of day).
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary, fixed origin.
    virtual double now() const = 0;
    // Blocks the calling thread for the given seconds (returns at once for 0 or less).
    virtual void sleepFor(double seconds) = 0;
};

// The steady clock of the machine.
class RealClock : public Clock {
  public:
    RealClock();
    double now() const override;
    void sleepFor(double seconds) override;

  private:
    std::chrono::steady_clock::time_point origin_;
};

// Time that passes only when someone waits: every sleep advances it at once.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(double start = 0.0) : now_(start) {}
    double now() const override;
    void sleepFor(double seconds) override;
    void advance(double seconds) { sleepFor(seconds); }

  private:
    mutable std::mutex mutex_;
    double now_;
};

// Real time shortened by a factor: the simulated bench in the window's "fast" mode.
class ScaledClock : public Clock {
  public:
    explicit ScaledClock(double factor);
    double now() const override;
    void sleepFor(double seconds) override;
    void setFactor(double factor);

  private:
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point origin_;
    double base_ = 0.0;
    double factor_;
};

} // namespace korvane
