/*
 * Sets up a simulated bench the way the main window's first activation does, and counts the bus
 * traffic the benchmarks cause. CountingDriver wraps the simulated bus and passes each driver call
 * through to it, keeping a tally as it goes. StartedBench parses the bench text and builds the bus
 * under a virtual clock. It then builds a Bench on the counting wrapper rather than on the bus, so
 * start-up and every later test go through the counts. RunTest builds one StartedBench, runs the
 * test again and again on it, and reports the counter and clock differences of the last run.
 */
#pragma once

// A started workbench on a simulated bench for the benchmarks of the tests, with the bus
// transactions counted.

#include "bus/DeviceSearch.h"
#include "core/Clock.h"
#include "framework/TestLifecycle.h"
#include "scope/ScopeRoutines.h"
#include "sim/BenchDescription.h"
#include "sim/SignalPath.h"
#include "sim/SimBench.h"
#include "sim/SimulatedTechnician.h"
#include "sources/CompensationData.h"
#include "sources/SourceDetection.h"
#include "support/RecordingView.h"
#include "support/ScriptedOperator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korvane::benchmarks {

// Counts the driver calls that move a message: each write and each read is one transaction.
class CountingDriver : public GpibDriver {
  public:
    explicit CountingDriver(GpibDriver& inner) : inner_(inner) {}
    // writes and reads count only ibwrt and ibrd, while calls counts every forwarded call
    // including those two: one ibwrt followed by one ibrd gives writes 1, reads 1, calls 2.
    long writes = 0, reads = 0, calls = 0;

    int ibdev(int b, int p, int s, int t, int eot, int eos) override {
        return count(inner_.ibdev(b, p, s, t, eot, eos));
    }
    int ibpad(int ud, int pad) override { return count(inner_.ibpad(ud, pad)); }
    int ibclr(int ud) override { return count(inner_.ibclr(ud)); }
    int ibrsp(int ud, uint8_t& sb) override { return count(inner_.ibrsp(ud, sb)); }
    int ibwrt(int ud, const std::string& data) override {
        ++writes;
        return count(inner_.ibwrt(ud, data));
    }
    int ibrd(int ud, std::string& buffer, long n) override {
        ++reads;
        return count(inner_.ibrd(ud, buffer, n));
    }
    int ibrdf(int ud, const std::string& f) override { return count(inner_.ibrdf(ud, f)); }
    int ibwrtf(int ud, const std::string& f) override { return count(inner_.ibwrtf(ud, f)); }
    int ibtmo(int ud, int code) override { return count(inner_.ibtmo(ud, code)); }
    int ibask(int ud, int o, int& v) override { return count(inner_.ibask(ud, o, v)); }
    int ibwait(int ud, int mask) override { return count(inner_.ibwait(ud, mask)); }
    int ibsre(int b, int v) override { return count(inner_.ibsre(b, v)); }
    int ibloc(int ud) override { return count(inner_.ibloc(ud)); }
    int SendIFC(int b) override { return count(inner_.SendIFC(b)); }
    int FindLstn(int b, const std::vector<uint16_t>& a, std::vector<int16_t>& r, int l) override {
        return count(inner_.FindLstn(b, a, r, l));
    }
    int DevClear(int b, uint16_t a) override { return count(inner_.DevClear(b, a)); }
    // status() is passed through without going through count, so it adds nothing to calls.
    GpibStatus status() const override { return inner_.status(); }

  private:
    // Hands back the inner driver's result unchanged, so callers see the same return codes as on
    // the bare bus.
    int count(int result) {
        ++calls;
        return result;
    }
    // Held by reference: the wrapped driver must outlive this wrapper, which StartedBench arranges
    // by declaring bus before counter.
    GpibDriver& inner_;
};

// A started workbench on a simulated bench, as after the main window's first activation.
struct StartedBench {
    StartedBench(const std::string& text, int autoMode) {
        std::string error;
        description = *sim::ParseBenchDescription(text, error);
        bus = sim::BuildSimBus(description, clock);
        // The Bench at the next lines is built on this wrapper, so the start-up traffic is counted
        // too; RunTest therefore reports differences, not totals.
        counter = std::make_unique<CountingDriver>(*bus);
        // The technician reads its signal path from the bus itself, not through the counter, so
        // its work adds no counted calls.
        technician = std::make_unique<sim::SimulatedTechnician>(op, sim::SignalPathOf(*bus));
        bench = std::make_unique<Bench>(Bench{state, *counter, clock, *technician});
        // The bench folder must be in the state before the start-up steps below run.
        state.BenchFolder = description.benchFolder;
        int16_t mode = 1;
        // Start-up order: initialize the bus, then find the scope by its "ID?" reply and store its
        // handle in ScopeDev, then detect the sources, identify the scope, name the tests and set
        // up the scope.
        InitBus(*bench, mode);
        std::string query = "ID?", expected = "TDS 30";
        state.ScopeDev = FindDevice(*bench, query, expected);
        FindAllSources(*bench);
        IdentifyScope(*bench);
        NameTests(state);
        InitScope(*bench);
        // The callers pass -1 for auto mode and 0 for manual; compensation data is loaded only for
        // -1 and only when a generator was found (SGDev not 0).
        state.AutoMode = autoMode;
        // Accepting auto mode loads the generator's compensation data.
        if (autoMode == -1 && state.SGDev != 0) LoadCompData(*bench);
    }

    // Declaration order matters: bench is declared after clock, counter, state and technician, so
    // it is destroyed before the objects it refers to.
    VirtualClock clock;
    sim::BenchDescription description;
    std::unique_ptr<sim::SimBus> bus;
    std::unique_ptr<CountingDriver> counter;
    WorkbenchState state;
    testing::ScriptedOperator op;
    std::unique_ptr<sim::SimulatedTechnician> technician;
    std::unique_ptr<Bench> bench;
    testing::RecordingView view;
};

// Runs a test on a started bench as a benchmark, with its bus writes and reads, all driver
// calls, the bench time its waits and the instruments take, and its display lines as counters.
template <void (*Test)(Bench&, MainView&)>
void RunTest(benchmark::State& st, const std::string& benchText, int autoMode) {
    // Built once outside the timed loop, so start-up is not timed and the bench state carries over
    // from one iteration to the next.
    StartedBench b(benchText, autoMode);
    long writes = 0, reads = 0, calls = 0;
    size_t lines = 0;
    double virtualSeconds = 0;
    for (auto _ : st) {
        // Snapshot before the run; the differences after it give this run's traffic and bench time
        // alone.
        const long w = b.counter->writes, r = b.counter->reads, c = b.counter->calls;
        const double start = b.clock.now();
        Test(*b.bench, b.view);
        virtualSeconds = b.clock.now() - start;
        writes = b.counter->writes - w;
        reads = b.counter->reads - r;
        calls = b.counter->calls - c;
        // Read before the clear below, so this is the number of lines from this run only.
        lines = b.op.lines.size();
        // Timing is paused so that clearing the recorded boxes and lines is not counted as the
        // test's own time.
        st.PauseTiming();
        b.op.boxes.clear();
        b.op.lines.clear();
        st.ResumeTiming();
    }
    // Set after the loop, so each counter holds the values of the last iteration, not a sum or a
    // mean.
    st.counters["bus_writes"] = static_cast<double>(writes);
    st.counters["bus_reads"] = static_cast<double>(reads);
    st.counters["driver_calls"] = static_cast<double>(calls);
    st.counters["bench_seconds"] = virtualSeconds;
    st.counters["display_lines"] = static_cast<double>(lines);
}

} // namespace korvane::benchmarks
