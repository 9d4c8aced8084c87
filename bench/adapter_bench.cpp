// Query round trips through a network GPIB adapter against the same queries on the
// in-process simulated bus: what the "++" protocol and a TCP hop cost per transaction.
#include "bus/AdapterLink.h"
#include "bus/GpibSupport.h"
#include "bus/PrologixDriver.h"
#include "core/Clock.h"
#include "sim/BenchDescription.h"
#include "sim/SimAdapterServer.h"
#include "sim/SimBench.h"
#include "support/ScriptedOperator.h"

#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

void Query(benchmark::State& st, GpibDriver& driver, Clock& clock) {
    WorkbenchState state;
    testing::ScriptedOperator op;
    Bench bench{state, driver, clock, op};
    int16_t scope = static_cast<int16_t>(driver.ibdev(0, 1, 0, 12, 1, 0));
    for (auto _ : st)
        benchmark::DoNotOptimize(QueryDevice(bench, scope, "ID?"));
    st.SetItemsProcessed(st.iterations());
}

std::unique_ptr<sim::SimBus> DefaultBus(Clock& clock) {
    std::string error;
    auto description = sim::ParseBenchDescription(sim::DefaultBenchText(), error);
    return sim::BuildSimBus(*description, clock);
}

void QueryInProcess(benchmark::State& st) {
    VirtualClock clock;
    auto bus = DefaultBus(clock);
    Query(st, *bus, clock);
}
BENCHMARK(QueryInProcess)->UseRealTime();

// The driver as korvane opens it for a real adapter (with its real-time pause between a
// write and the read), and without the pause, which the simulated adapter does not need.
void QueryThroughAdapter(benchmark::State& st) {
    VirtualClock clock;
    auto bus = DefaultBus(clock);
    sim::SimAdapterServer server(*bus, *bus, clock);
    std::string error;
    if (!server.listen(0, error)) return st.SkipWithError(error.c_str());
    server.start();
    auto link = OpenAdapterLink("127.0.0.1:" + std::to_string(server.port()), 5, error);
    PrologixDriver::Options options;
    if (st.range(0) == 0) options.writeGap = 0;
    PrologixDriver driver(std::move(link), clock, options);
    if (!driver.start(error)) return st.SkipWithError(error.c_str());
    Query(st, driver, clock);
    server.stop();
}
BENCHMARK(QueryThroughAdapter)->Arg(0)->Arg(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
