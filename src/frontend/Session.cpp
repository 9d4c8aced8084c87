#include "frontend/Session.h"

#include "sim/SignalPath.h"
#include "sources/BenchFiles.h"

#include <filesystem>

namespace korvane {

std::unique_ptr<Session> Session::Open(const CommandLine& line, Operator& op, SimTime simTime,
                                       std::string& error, std::unique_ptr<Clock> clock) {
    std::unique_ptr<Session> s(new Session());
    std::string argument;
    const BusKind* kind = FindBusKind(line.bus, argument, error);
    if (!kind) return nullptr;
    OpenedBus bus;
    bus.clock = std::move(clock);
    if (!kind->open(argument, simTime, bus, error)) return nullptr;
    s->driver_ = std::move(bus.driver);
    s->clock_ = bus.clock ? std::move(bus.clock) : std::make_unique<RealClock>();
    s->scaled_ = bus.scaledClock;
    s->simBus_ = bus.simBus;
    s->description_ = std::move(bus.description);

    if (s->simBus_) {
        // A relative folder in a bench file is read from where the bench file is; the
        // simulated switch reads its relay map from there too.
        std::filesystem::path folder = s->description_.benchFolder;
        if (!folder.empty() && folder.is_relative() && !argument.empty())
            folder = std::filesystem::path(argument).parent_path() / folder;
        s->description_.benchFolder = folder.string();
        s->state_.BenchFolder = folder.string();
        // Whoever answers the prompts, the simulated bench follows what they ask for.
        if (auto path = sim::SignalPathOf(*s->simBus_))
            s->technician_ = std::make_unique<sim::SimulatedTechnician>(op, std::move(path));
    }

    if (s->state_.BenchFolder.empty()) s->state_.BenchFolder = DefaultBenchFolder();

    GpibDriver* driver = s->driver_.get();
    if (!line.traceFile.empty()) {
        s->traceFile_.open(line.traceFile, std::ios::out | std::ios::trunc);
        if (!s->traceFile_) {
            error = "cannot write the trace file " + line.traceFile;
            return nullptr;
        }
        s->trace_ = std::make_unique<BusTrace>(*driver, *s->clock_, s->traceFile_);
        driver = s->trace_.get();
    }
    Operator& person = s->technician_ ? *s->technician_ : op;
    s->bench_ = std::make_unique<Bench>(Bench{s->state_, *driver, *s->clock_, person});
    return s;
}

void Session::setFastTime(bool fast) {
    if (scaled_) scaled_->setFactor(fast ? FastFactor : 1.0);
}

} // namespace korvane
