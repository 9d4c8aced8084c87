#pragma once

#include <cstdint>
#include <random>

namespace korvane::sim {

// The random part of what the simulated instruments measure. Seeded from the bench file, so
// that a run can be repeated; switched off, it gives nothing and readings are exact.
class NoiseSource {
  public:
    explicit NoiseSource(bool on = false, unsigned seed = 1) : on_(on), engine_(seed) {}

    bool on() const { return on_; }
    // A normally distributed value of the given standard deviation, 0 with the noise off.
    // Computed from the engine's raw numbers (Box-Muller), so that one seed gives the same
    // readings with every standard library.
    double gaussian(double sigma);

  private:
    double uniform(); // in (0, 1)

    bool on_;
    std::mt19937 engine_;
};

} // namespace korvane::sim
