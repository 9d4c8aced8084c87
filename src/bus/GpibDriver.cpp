/*
 * Converts an NI timeout code into seconds.
 */
#include "bus/GpibDriver.h"

#include <array>

namespace korvane::gpib {

double TimeoutSeconds(int code) {
    static constexpr std::array<double, 18> seconds = {0,    10e-6, 30e-6, 100e-6, 300e-6, 1e-3,
                                                       3e-3, 10e-3, 30e-3, 0.1,    0.3,    1,
                                                       3,    10,    30,    100,    300,    1000};
    // Codes out of range give 0, the same as code 0; code 13 gives seconds[13], which is 10 s.
    if (code < 0 || code >= static_cast<int>(seconds.size())) return 0;
    return seconds[code];
}

} // namespace korvane::gpib
