// The full sequence on a four-channel model on the simulated bench, under the virtual clock:
// the program's own time per sequence (wall), the peak memory of the process, and the time the
// sequence would take on a real bench (the virtual time its waits, the self calibration and the
// instruments' operations add up to: the floor no program can go below).
#include "StartedBench.h"
#include "bus/DeviceSearch.h"
#include "core/Clock.h"
#include "framework/FullSequence.h"
#include "framework/TestLifecycle.h"
#include "frontend/Procedures.h"
#include "scope/ScopeRoutines.h"
#include "sim/BenchDescription.h"
#include "sim/SignalPath.h"
#include "sim/SimBench.h"
#include "sim/SimulatedTechnician.h"
#include "sources/SourceDetection.h"
#include "support/RecordingView.h"
#include "support/ScriptedOperator.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using namespace korvane;
using korvane::benchmarks::StartedBench;

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void RunSequence(benchmark::State& st, const std::string& benchText, int autoMode) {
    StartedBench b(benchText, autoMode);
    const SequenceTests tests = SequenceTestsOf(Procedures());
    double benchSeconds = 0;
    size_t lines = 0, boxes = 0;
    for (auto _ : st) {
        b.op.script({mb::IdYes, mb::IdNo}); // sure; no log file
        const double start = b.clock.now();
        FullSequence(*b.bench, b.view, tests);
        benchSeconds = b.clock.now() - start;
        st.PauseTiming();
        lines = b.op.lines.size();
        boxes = b.op.boxes.size();
        b.op.boxes.clear();
        b.op.lines.clear();
        b.op.infos.clear();
        b.op.elapsed.clear();
        st.ResumeTiming();
    }
    st.counters["bench_seconds"] = benchSeconds;
    st.counters["display_lines"] = static_cast<double>(lines);
    st.counters["boxes"] = static_cast<double>(boxes);
    st.counters["peak_MB"] = PeakMegabytes();
}

void FullSequenceAuto(benchmark::State& st) {
    RunSequence(st, sim::DefaultBenchText(), -1);
}
void FullSequenceManual(benchmark::State& st) {
    RunSequence(st, "scope address=1 model=3054B firmware=3.41\nnoise on\nseed 1\n", 0);
}

BENCHMARK(FullSequenceAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSequenceManual)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
