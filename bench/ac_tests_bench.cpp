// The bandwidth, trigger sensitivity and time base tests on a four-channel model on the
// simulated bench, under the virtual clock: the program's own time per test (wall), the bus
// traffic per test, and the time the test would take on a real bench (the virtual time its
// waits and the instruments' operations add up to).
#include "StartedBench.h"

#include "pv/AnalogBandwidth.h"
#include "pv/SampleRateDelay.h"
#include "pv/TriggerSensitivity.h"

using namespace korvane;
using korvane::benchmarks::RunTest;

namespace {

// The built-in bench without noise: every source on the bus, auto mode.
std::string AutoBench() {
    std::string text = sim::DefaultBenchText();
    return text.replace(text.find("noise on"), 8, "noise off");
}

std::string ManualBench() {
    return "scope address=1 model=3054B firmware=3.41\nnoise off\n";
}

void BandwidthAuto(benchmark::State& st) {
    RunTest<AnalogBandwidth>(st, AutoBench(), -1);
}
void TriggerAuto(benchmark::State& st) {
    RunTest<TriggerSensitivity>(st, AutoBench(), -1);
}
void TimeBaseAuto(benchmark::State& st) {
    RunTest<SampleRateDelay>(st, AutoBench(), -1);
}
void BandwidthManual(benchmark::State& st) {
    RunTest<AnalogBandwidth>(st, ManualBench(), 0);
}
void TriggerManual(benchmark::State& st) {
    RunTest<TriggerSensitivity>(st, ManualBench(), 0);
}
void TimeBaseManual(benchmark::State& st) {
    RunTest<SampleRateDelay>(st, ManualBench(), 0);
}

BENCHMARK(BandwidthAuto)->Unit(benchmark::kMicrosecond);
BENCHMARK(TriggerAuto)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeBaseAuto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BandwidthManual)->Unit(benchmark::kMicrosecond);
BENCHMARK(TriggerManual)->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeBaseManual)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
