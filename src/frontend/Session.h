#pragma once

#include "bus/Bench.h"
#include "bus/BusTrace.h"
#include "frontend/BusChoice.h"
#include "frontend/CommandLine.h"
#include "sim/BenchDescription.h"
#include "sim/SimBus.h"
#include "sim/SimulatedTechnician.h"

#include <fstream>
#include <memory>
#include <string>

namespace korvane {

// One running workbench: the state, the clock, the bus (the kind --bus names),
// the optional trace, and the operator the front end provides. The front ends build it from
// the command line; everything else receives its Bench.
class Session {
  public:
    // clock, when given, replaces the clock that simTime would choose (tests drive time).
    // On failure error says why; mistake, when given, tells whether the command line or the
    // bench file was at fault (rather than the bus).
    static std::unique_ptr<Session> Open(const CommandLine& line, Operator& op, SimTime simTime,
                                         std::string& error, std::unique_ptr<Clock> clock = nullptr,
                                         bool* mistake = nullptr);

    Bench& bench() { return *bench_; }
    WorkbenchState& state() { return state_; }
    bool simulated() const { return simBus_ != nullptr; }
    sim::SimBus* simBus() { return simBus_; }
    const sim::BenchDescription& benchDescription() const { return description_; }
    Clock& clock() { return *clock_; }
    // The simulated technician between the front end's operator and the procedures; nullptr
    // on a real bus or a simulated bench without an oscilloscope.
    sim::SimulatedTechnician* technician() { return technician_.get(); }
    // Shortens or restores real time on the simulated bench (no effect elsewhere).
    void setFastTime(bool fast);
    // Flushes the bus trace; empty when every line reached the file (or there is no trace),
    // else what went wrong, for the operator.
    std::string traceProblem();

    // How much faster than real time the simulated bench runs in fast mode.
    static constexpr double FastFactor = FastTimeFactor;

  private:
    Session() = default;

    WorkbenchState state_;
    std::unique_ptr<Clock> clock_;
    ScaledClock* scaled_ = nullptr;
    sim::BenchDescription description_;
    std::unique_ptr<GpibDriver> driver_;
    sim::SimBus* simBus_ = nullptr;
    std::string tracePath_;
    std::ofstream traceFile_;
    std::unique_ptr<BusTrace> trace_;
    std::unique_ptr<sim::SimulatedTechnician> technician_;
    std::unique_ptr<Bench> bench_;
};

} // namespace korvane
