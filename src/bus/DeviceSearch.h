#pragma once

#include "bus/Bench.h"

#include <cstdint>
#include <string>

namespace korvane {

// Takes control of the bus and records which addresses answer as listeners. Mode 1: any
// failure ends the program; -1: no listeners is silent; other values report and go on.
void InitBus(Bench& bench, int16_t& mode);

// Finds the first unclaimed listener whose answer to query matches expected, claims it and
// returns its device handle (0 when an optional or non-fatal search fails). The marker
// characters are removed from both texts, as callers rely on.
int16_t FindDevice(Bench& bench, std::string& query, std::string& expected);

} // namespace korvane
