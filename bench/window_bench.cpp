// Start-up to idle on the simulated bench, and the cost of a result line as the display grows.
#include "framework/StartUp.h"
#include "records/ResultScreen.h"
#include "sim/BenchDescription.h"
#include "sim/SimBench.h"
#include "support/GuiApp.h"
#include "support/RecordingView.h"
#include "support/ScriptedOperator.h"
#include "ui/MainForm.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace korvane;

namespace {

// The load and the first activation of the main window on the default (automatic) bench under
// the virtual clock, splash skipped: the program's own work to get to idle.
void StartUpToIdle(benchmark::State& st) {
    QTemporaryDir data;
    std::string error;
    auto description = sim::ParseBenchDescription(sim::DefaultBenchText(), error);
    double virtualSeconds = 0;
    for (auto _ : st) {
        VirtualClock clock;
        auto bus = sim::BuildSimBus(*description, clock);
        WorkbenchState state;
        state.DataFolder = data.path().toStdString();
        state.BenchFolder = description->benchFolder;
        testing::ScriptedOperator op;
        testing::RecordingView view;
        Bench bench{state, *bus, clock, op};
        LoadMainForm(bench, view);
        FirstActivation(bench, view, true);
        virtualSeconds = clock.now();
    }
    st.counters["virtual_s"] = virtualSeconds;
}
BENCHMARK(StartUpToIdle)->Unit(benchmark::kMillisecond);

// An operator whose display is the main window's.
class WindowOperator : public testing::ScriptedOperator {
  public:
    explicit WindowOperator(MainForm& form) : form_(form) {}
    void Display(const std::string& line) override {
        form_.appendLine(QString::fromLatin1(line.c_str()));
    }

  private:
    MainForm& form_;
};

// 10,000 result lines into the window's display: time per line of the last thousand against the
// first thousand. Appending must not grow with what the display already holds.
void PrintScreenTenThousandLines(benchmark::State& st) {
    testing::GuiApp();
    const std::string line =
        "CH 1     10mV/div     0.0mV     -0.024mV   +/-  0.40mV    0.40mV  PASS";
    for (auto _ : st) {
        MainForm form;
        WindowOperator op(form);
        VirtualClock clock;
        sim::SimBus bus(clock);
        WorkbenchState state;
        testing::RecordingView view;
        Bench bench{state, bus, clock, op};
        using Clock = std::chrono::steady_clock;
        double first = 0, last = 0;
        for (int i = 0; i < 10000; ++i) {
            auto t0 = Clock::now();
            PrintScreen(bench, view, line);
            double spent = std::chrono::duration<double>(Clock::now() - t0).count();
            if (i < 1000) first += spent;
            if (i >= 9000) last += spent;
        }
        st.counters["first_1000_us_per_line"] = first * 1e3;
        st.counters["last_1000_us_per_line"] = last * 1e3;
        st.counters["ratio_last_to_first"] = last / first;
    }
}
BENCHMARK(PrintScreenTenThousandLines)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
