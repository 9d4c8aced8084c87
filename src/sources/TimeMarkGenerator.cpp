/*
 * Hands the time-mark generator's handle to InitAndLocal.
 */
#include "sources/TimeMarkGenerator.h"

#include "sources/SignalGenerator.h"

namespace korvane {

void InitCG(Bench& bench) {
    InitAndLocal(bench, bench.state.CGDev);
}

} // namespace korvane
