// The offset and DC voltage tests on a four-channel model on the simulated bench, under the
// virtual clock: the program's own time per test (wall), the bus traffic per test, and the
// time the test would take on a real bench (the virtual time its waits and the instruments'
// operations add up to).
#include "StartedBench.h"
#include "core/Clock.h"
#include "framework/TestLifecycle.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "scope/ScopeRoutines.h"
#include "sim/BenchDescription.h"
#include "sim/SignalPath.h"
#include "sim/SimBench.h"
#include "sim/SimulatedTechnician.h"
#include "sources/SourceDetection.h"
#include "support/RecordingView.h"
#include "support/ScriptedOperator.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace korvane;

using korvane::benchmarks::RunTest;

namespace {

std::string ManualBench() {
    return "scope address=1 model=3054B firmware=3.41\nnoise on\nseed 1\n";
}

void OffsetZeroAuto(benchmark::State& st) {
    RunTest<OffsetZero>(st, sim::DefaultBenchText(), -1);
}
void DcAccuracyAuto(benchmark::State& st) {
    RunTest<DcAccuracy>(st, sim::DefaultBenchText(), -1);
}
void OffsetZeroManual(benchmark::State& st) {
    RunTest<OffsetZero>(st, ManualBench(), 0);
}
void DcAccuracyManual(benchmark::State& st) {
    RunTest<DcAccuracy>(st, ManualBench(), 0);
}

BENCHMARK(OffsetZeroAuto)->Unit(benchmark::kMicrosecond);
BENCHMARK(DcAccuracyAuto)->Unit(benchmark::kMicrosecond);
BENCHMARK(OffsetZeroManual)->Unit(benchmark::kMicrosecond);
BENCHMARK(DcAccuracyManual)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
