#pragma once

#include "bus/GpibDriver.h"
#include "core/Clock.h"
#include "core/Operator.h"
#include "core/WorkbenchState.h"

namespace korvane {

// What every procedure works with: the workbench state, the bus, time and the person.
struct Bench {
    WorkbenchState& state;
    GpibDriver& driver;
    Clock& clock;
    Operator& op;
};

} // namespace korvane
