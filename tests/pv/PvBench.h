#pragma once

#include "core/ProgramEnd.h"
#include "framework/TestLifecycle.h"
#include "scope/ScopeRoutines.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "sim/SimulatedTechnician.h"
#include "support/RecordingView.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::testing {

// The bench file of a verification run: the oscilloscope at address 1, then the given lines,
// without noise unless they switch it on.
inline std::string PvBenchText(const std::string& model, const std::string& more = {}) {
    return "scope address=1 model=" + model +
           "\nnoise off\nfolder \"" KORVANE_SOURCE_DIR "/data/bench\"\n" + more;
}

// The programmable sources that make auto mode: calibrator and the switch pair.
inline const char* AutoSources = "calibrator address=4\nswitch address=12\nswitch address=13\n";

// Exit Test pressed at a given virtual time: the next wait of the test that reaches it sets
// StopRequested, as the button does while the window is live during a wait.
class ExitTestClock : public Clock {
  public:
    ExitTestClock(Clock& inner, WorkbenchState& state) : inner_(inner), state_(state) {}
    double now() const override { return inner_.now(); }
    void sleepFor(double seconds) override {
        inner_.sleepFor(seconds);
        if (pressAt_ >= 0 && inner_.now() >= pressAt_) {
            state_.StopRequested = true;
            pressAt_ = -1;
        }
    }
    void pressAt(double time) { pressAt_ = time; }

  private:
    Clock& inner_;
    WorkbenchState& state_;
    double pressAt_ = -1;
};

// A simulated bench started as the main window starts it (bus, oscilloscope, sources, model,
// initialisation), with the simulated technician between the program and the scripted
// operator. Boxes and display lines of the start-up are forgotten, and the trace is marked, so
// that a test sees only what its procedure did.
class PvBench {
  public:
    explicit PvBench(const std::string& benchText, int autoMode = 0)
        : f(benchText), exitClock(f.clock, f.state) {
        StartSources(f);
        technician = std::make_unique<sim::SimulatedTechnician>(f.op, sim::SignalPathOf(*f.bus));
        bench = std::make_unique<Bench>(Bench{f.state, *f.trace, exitClock, *technician});
        IdentifyScope(*bench);
        NameTests(f.state);
        InitScope(*bench);
        f.state.AutoMode = autoMode;
        f.op.boxes.clear();
        f.op.lines.clear();
        f.op.infos.clear();
        mark = TraceMark(f);
    }

    // Runs a procedure; the scope must have understood every command it was sent.
    template <typename Procedure> void run(Procedure procedure) {
        procedure(*bench, view);
        EXPECT_TRUE(scope().unknownHeaders().empty())
            << "first unknown header: " << scope().unknownHeaders().front();
    }

    // The command errors of the run (the start-up's device search asks every listener for
    // identifications it may not know, and is not the procedure's doing).
    std::vector<std::string> simErrors() const { return f.simErrors(mark); }

    sim::SimScope& scope() { return *dynamic_cast<sim::SimScope*>(f.bus->instrumentAt(1)); }
    sim::SignalPath& path() { return *sim::SignalPathOf(*f.bus); }

    // The display lines of the run, and those that are result lines (a verdict at the end).
    const std::vector<std::string>& lines() const { return f.op.lines; }
    std::vector<std::string> resultLines() const {
        std::vector<std::string> out;
        for (const std::string& line : f.op.lines)
            if (line.size() > 5 &&
                (line.ends_with(" PASS") || line.ends_with(">PASS") || line.ends_with(" FAIL")))
                out.push_back(line);
        return out;
    }
    // "title | prompt | answer" of every box of the run.
    std::vector<std::string> transcript() const {
        std::vector<std::string> out;
        for (const auto& box : f.op.boxes)
            out.push_back(box.title + " | " + box.prompt + " | " + std::to_string(box.answer));
        return out;
    }
    // What the run wrote to one address.
    std::vector<std::string> writes(int address) const {
        std::vector<std::string> out;
        for (const TraceCall& c : TraceCalls(f, mark))
            if (c.call == "ibwrt" && c.address == std::to_string(address)) out.push_back(c.data);
        return out;
    }
    // The virtual times of the run's writes of one text to the scope.
    std::vector<double> timesOf(const std::string& text) const {
        std::vector<double> out;
        for (const TraceCall& c : TraceCalls(f, mark))
            if (c.call == "ibwrt" && c.address == "1" && c.data == text) out.push_back(c.time);
        return out;
    }

    SimBenchFixture f;
    ExitTestClock exitClock;
    std::unique_ptr<sim::SimulatedTechnician> technician;
    std::unique_ptr<Bench> bench;
    RecordingView view;
    size_t mark = 0;
};

// The answers of the message box by name, for scripts.
inline constexpr int OK = mb::IdOK, Cancel = mb::IdCancel;

} // namespace korvane::testing
