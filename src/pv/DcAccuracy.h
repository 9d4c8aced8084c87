#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The second verification test: known DC levels from the calibrator on each channel, read
// with the averaged mean at nine settings of scale, offset and bandwidth limit, one of them
// the difference of two readings (the gain over seven divisions).
void DcAccuracy(Bench& bench, MainView& view);

} // namespace korvane
