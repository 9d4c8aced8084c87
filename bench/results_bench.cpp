// The run record of a full sequence on a four-channel model, against the sequence itself on the
// simulated bench under the virtual clock: the program's own time per sequence (wall), the time
// to build the record's JSON, and to write it to a file as the batch front end and the log do
// (temporary file flushed to the disk, then renamed).
#include "StartedBench.h"

#include "core/FileReplace.h"
#include "framework/FullSequence.h"
#include "frontend/Procedures.h"
#include "records/ResultsJson.h"

#include <QTemporaryDir>

#include <chrono>

using namespace korvane;
using namespace korvane::benchmarks;

namespace {

// The default bench: a TDS 3054B with every source, in auto mode.
struct SequenceRun {
    SequenceRun() : b(sim::DefaultBenchText(), -1) { Run(); }
    void Run() {
        b.op.script({mb::IdYes, mb::IdNo}); // sure; no log file
        FullSequence(*b.bench, b.view, SequenceTestsOf(Procedures()));
        b.op.boxes.clear();
        b.op.lines.clear();
        b.op.infos.clear();
        b.op.elapsed.clear();
    }
    StartedBench b;
};

size_t Lines(const RunRecord& r) {
    size_t lines = 0;
    for (int n = 1; n <= RunRecord::Tests; ++n)
        lines += r.test(n).lines.size();
    return lines;
}

void FullSequenceWall(benchmark::State& st) {
    SequenceRun run;
    for (auto _ : st)
        run.Run();
    st.counters["judged_lines"] = static_cast<double>(Lines(run.b.state.Results));
}

void RecordJson(benchmark::State& st) {
    SequenceRun run;
    size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = ResultsJson(run.b.state, "3.6");
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    st.counters["bytes"] = static_cast<double>(bytes);
    st.counters["judged_lines"] = static_cast<double>(Lines(run.b.state.Results));
}

// sync: flushed to the disk as the program does; without, the cost of the text and the rename.
void RecordFile(benchmark::State& st, bool sync) {
    SequenceRun run;
    QTemporaryDir dir;
    const std::string path = dir.filePath("record.json").toStdString();
    const SyncToDisk noSync = [](int) { return true; };
    for (auto _ : st)
        if (!ReplaceFileContents(path, ResultsJson(run.b.state, "3.6"),
                                 sync ? SyncToDisk(SyncDescriptor) : noSync))
            st.SkipWithError("the record could not be written");
}
void RecordFileSynced(benchmark::State& st) {
    RecordFile(st, true);
}
void RecordFileUnsynced(benchmark::State& st) {
    RecordFile(st, false);
}

BENCHMARK(FullSequenceWall)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordFileUnsynced)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordFileSynced)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
