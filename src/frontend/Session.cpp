#include "frontend/Session.h"

#include "bus/DriverLibrary.h"
#include "bus/PrologixDriver.h"
#include "sim/SignalPath.h"
#include "sim/SimBench.h"
#include "sources/BenchFiles.h"

#include <filesystem>

namespace korvane {

namespace {
// How long a network adapter may take to accept the connection.
constexpr double AdapterConnectSeconds = 5.0;

std::unique_ptr<GpibDriver> OpenAdapterDriver(const std::string& address, Clock& clock,
                                              std::string& error) {
    auto link = OpenAdapterLink(address, AdapterConnectSeconds, error);
    if (!link) {
        error = "GPIB adapter: " + error;
        return nullptr;
    }
    auto driver = std::make_unique<PrologixDriver>(std::move(link), clock);
    if (!driver->start(error)) {
        error = "GPIB adapter: " + error;
        return nullptr;
    }
    return driver;
}
} // namespace

std::unique_ptr<Session> Session::Open(const CommandLine& line, Operator& op, SimTime simTime,
                                       std::string& error, std::unique_ptr<Clock> clock) {
    std::unique_ptr<Session> s(new Session());
    if (line.simulated()) {
        std::optional<sim::BenchDescription> description =
            line.benchFile().empty() ? sim::ParseBenchDescription(sim::DefaultBenchText(), error)
                                     : sim::LoadBenchDescription(line.benchFile(), error);
        if (!description) return nullptr;
        s->description_ = *description;
        if (!clock) {
            if (simTime == SimTime::Virtual) {
                clock = std::make_unique<VirtualClock>();
            } else {
                auto scaled =
                    std::make_unique<ScaledClock>(simTime == SimTime::Fast ? FastFactor : 1.0);
                s->scaled_ = scaled.get();
                clock = std::move(scaled);
            }
        }
        s->clock_ = std::move(clock);
        // A relative folder in a bench file is read from where the bench file is; the
        // simulated switch reads its relay map from there too.
        std::filesystem::path folder = s->description_.benchFolder;
        if (!folder.empty() && folder.is_relative() && !line.benchFile().empty())
            folder = std::filesystem::path(line.benchFile()).parent_path() / folder;
        s->description_.benchFolder = folder.string();
        s->state_.BenchFolder = folder.string();
        auto bus = sim::BuildSimBus(s->description_, *s->clock_);
        s->simBus_ = bus.get();
        s->driver_ = std::move(bus);
        // Whoever answers the prompts, the simulated bench follows what they ask for.
        if (auto path = sim::SignalPathOf(*s->simBus_))
            s->technician_ = std::make_unique<sim::SimulatedTechnician>(op, std::move(path));
    } else if (!line.adapter().empty()) {
        s->clock_ = clock ? std::move(clock) : std::make_unique<RealClock>();
        s->driver_ = OpenAdapterDriver(line.adapter(), *s->clock_, error);
        if (!s->driver_) return nullptr;
    } else {
        s->driver_ = LoadDriverLibrary(error);
        if (!s->driver_) return nullptr;
        s->clock_ = clock ? std::move(clock) : std::make_unique<RealClock>();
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
