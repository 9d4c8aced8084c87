/*
 * Draws two uniform values for each Gaussian sample, one for the radius and one for the angle. It
 * returns zero without drawing when noise is off or sigma is not positive, NaN included.
 */
#include "sim/NoiseSource.h"

#include <cmath>

namespace korvane::sim {

double NoiseSource::uniform() {
    return (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
}

double NoiseSource::gaussian(double sigma) {
    if (!on_ || !(sigma > 0)) return 0.0;
    constexpr double TwoPi = 6.283185307179586;
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    return sigma * radius * std::cos(TwoPi * uniform());
}

} // namespace korvane::sim
