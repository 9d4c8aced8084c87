#pragma once

#include "bus/Bench.h"

namespace korvane {

// Returns the time-mark generator to its initial state and to local; the tests send its own
// settings themselves.
void InitCG(Bench& bench);

} // namespace korvane
