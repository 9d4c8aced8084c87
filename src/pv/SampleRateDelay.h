#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The fifth verification test: the time base, from time marks. The scope triggers on one
// marker, is delayed by the marker period and zoomed in; the next marker's edge must lie within
// 2 µs of the delay, found by stepping a vertical bar cursor along the frozen record.
void SampleRateDelay(Bench& bench, MainView& view);

} // namespace korvane
