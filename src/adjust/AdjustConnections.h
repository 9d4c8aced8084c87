#pragma once

#include "adjust/AdjustSteps.h"
#include "bus/Bench.h"

namespace korvane {

// Brings the signal a step needs to the scope: in automatic mode through the switch pair (and,
// for the fast-rise edge, with the time-mark generator in its edge mode), in manual mode by
// asking the operator, whose Cancel sets StopRequested.
void MakeConnection(Bench& bench, const AdjustStep& step);

} // namespace korvane
