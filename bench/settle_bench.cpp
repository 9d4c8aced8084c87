// The five verification tests and the full sequence (self calibration declined) on the built-in
// four-channel bench, once waiting the fixed times after each setting and once waiting for the
// scope's report: the bench time of each (the virtual clock at the end, what a technician would
// wait) and their ratio. Wall time is the program's own, for both runs together.
#include "StartedBench.h"

#include "framework/FullSequence.h"
#include "frontend/Procedures.h"
#include "pv/AnalogBandwidth.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "pv/SampleRateDelay.h"
#include "pv/TriggerSensitivity.h"

#include <benchmark/benchmark.h>

using namespace korvane;
using korvane::benchmarks::StartedBench;

namespace {

using Procedure = void (*)(Bench&, MainView&);

void Sequence(Bench& bench, MainView& view) {
    FullSequence(bench, view, SequenceTestsOf(Procedures()));
}

double BenchSeconds(SettleMode mode, Procedure procedure) {
    StartedBench b(sim::DefaultBenchText(), -1);
    b.state.Settle.mode = mode;
    // The full sequence as the technician starts it: sure, no log file, no self calibration.
    if (procedure == &Sequence) b.op.script({mb::IdYes, mb::IdNo, mb::IdNo});
    const double start = b.clock.now();
    procedure(*b.bench, b.view);
    return b.clock.now() - start;
}

void Compare(benchmark::State& st, Procedure procedure) {
    double clock = 0, scope = 0;
    for (auto _ : st) {
        clock = BenchSeconds(SettleMode::Clock, procedure);
        scope = BenchSeconds(SettleMode::Scope, procedure);
    }
    st.counters["clock_s"] = clock;
    st.counters["scope_s"] = scope;
    st.counters["ratio"] = scope > 0 ? clock / scope : 0;
}

void Offset(benchmark::State& st) {
    Compare(st, &OffsetZero);
}
void Dc(benchmark::State& st) {
    Compare(st, &DcAccuracy);
}
void Bandwidth(benchmark::State& st) {
    Compare(st, &AnalogBandwidth);
}
void Trigger(benchmark::State& st) {
    Compare(st, &TriggerSensitivity);
}
void TimeBase(benchmark::State& st) {
    Compare(st, &SampleRateDelay);
}
void FullSequenceWithoutSelfCal(benchmark::State& st) {
    Compare(st, &Sequence);
}

BENCHMARK(Offset)->Unit(benchmark::kMillisecond);
BENCHMARK(Dc)->Unit(benchmark::kMillisecond);
BENCHMARK(Bandwidth)->Unit(benchmark::kMillisecond);
BENCHMARK(Trigger)->Unit(benchmark::kMillisecond);
BENCHMARK(TimeBase)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSequenceWithoutSelfCal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
