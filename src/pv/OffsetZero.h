#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The first verification test: with every input open, the averaged mean of each channel at
// six vertical scales must lie within a tenth of a division of zero.
void OffsetZero(Bench& bench, MainView& view);

} // namespace korvane
