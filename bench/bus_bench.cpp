// The program's own cost of one bus transaction, and the CPU that a wait costs while the
// window's event loop runs.
#include "bus/GpibSupport.h"
#include "core/Clock.h"
#include "sim/BenchDescription.h"
#include "sim/SimBench.h"
#include "support/ScriptedOperator.h"

#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

using namespace korvane;

namespace {

// One QueryDevice on the simulated bus under the virtual clock: the 0.1 s pause passes at once,
// so what is measured is the program's own work per transaction.
void QueryDeviceRoundTrip(benchmark::State& st) {
    VirtualClock clock;
    std::string error;
    auto description = sim::ParseBenchDescription(sim::DefaultBenchText(), error);
    auto bus = sim::BuildSimBus(*description, clock);
    WorkbenchState state;
    testing::ScriptedOperator op;
    Bench bench{state, *bus, clock, op};
    int16_t scope = static_cast<int16_t>(bus->ibdev(0, 1, 0, 12, 1, 0));
    for (auto _ : st)
        benchmark::DoNotOptimize(QueryDevice(bench, scope, "ID?"));
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(QueryDeviceRoundTrip);

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// WaitSeconds(5) on the real clock on the bench thread while the event loop runs on the main
// thread, as the window has it: reports the CPU used during the wait as a share of one core.
void WaitFiveSecondsCpu(benchmark::State& st) {
    int argc = 1;
    char name[] = "bus_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    for (auto _ : st) {
        RealClock clock;
        WorkbenchState state;
        testing::ScriptedOperator op;
        sim::SimBus bus(clock);
        Bench bench{state, bus, clock, op};
        double cpuBefore = ProcessCpuSeconds();
        double wallBefore = clock.now();
        std::thread worker([&] {
            WaitSeconds(bench, 5);
            QMetaObject::invokeMethod(
                &app, [&] { app.quit(); }, Qt::QueuedConnection);
        });
        QTimer ticker; // something for the loop to do, as a window's repaints would be
        QObject::connect(&ticker, &QTimer::timeout, [] {});
        ticker.start(50);
        app.exec();
        worker.join();
        double cpu = ProcessCpuSeconds() - cpuBefore;
        double wall = clock.now() - wallBefore;
        st.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        st.counters["wall_s"] = wall;
    }
}
BENCHMARK(WaitFiveSecondsCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
