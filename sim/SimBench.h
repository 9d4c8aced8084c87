#pragma once

#include "core/Clock.h"
#include "sim/BenchDescription.h"
#include "sim/SimBus.h"

#include <memory>

namespace korvane::sim {

// Builds the simulated bus with every instrument of the description attached.
std::unique_ptr<SimBus> BuildSimBus(const BenchDescription& bench, Clock& clock);

} // namespace korvane::sim
