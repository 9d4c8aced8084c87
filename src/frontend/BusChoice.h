#pragma once

#include "bus/GpibDriver.h"
#include "core/Clock.h"
#include "sim/BenchDescription.h"
#include "sim/SimBus.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

// How waits pass on the simulated bench: at once (batch, tests), in real time, or shortened.
enum class SimTime { Virtual, Real, Fast };
// How much faster than real time the simulated bench runs in fast mode.
inline constexpr double FastTimeFactor = 20.0;

// What opening a bus hands to the session.
struct OpenedBus {
    std::unique_ptr<GpibDriver> driver;
    // Given by the caller (tests drive time), else chosen by the bus; a real bus that leaves
    // it empty gets the machine's clock.
    std::unique_ptr<Clock> clock;
    ScaledClock* scaledClock = nullptr;
    sim::SimBus* simBus = nullptr; // the simulated bench, when it is one
    sim::BenchDescription description;
};

// One kind of bus that --bus names, as NAME or NAME:ARGUMENT (libsigrok's resource strings).
struct BusKind {
    const char* name;
    const char* argument;     // what follows the colon, as the usage text names it
    const char* argumentNoun; // what an empty argument lacks, for the error message
    const char* usage;        // the usage text's lines of this kind
    bool simulated;
    // argument is "" for the plain NAME; bus.clock may come filled in.
    bool (*open)(const std::string& argument, SimTime time, OpenedBus& bus, std::string& error);
};

// Every kind of bus, the default (the GPIB driver library) among them.
const std::vector<BusKind>& BusKinds();

// The kind a --bus value names ("" is the default) and the argument after its colon; nullptr
// with the reason in error for an unknown name or an empty argument after the colon.
const BusKind* FindBusKind(const std::string& choice, std::string& argument, std::string& error);

} // namespace korvane
