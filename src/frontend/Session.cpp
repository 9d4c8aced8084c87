#include "frontend/Session.h"

#include "framework/Settings.h"

#include "sim/SignalPath.h"
#include "sources/BenchFiles.h"

#include <filesystem>

namespace korvane {

namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    // A file the run may create before reading it (a missing compensation file) is still an
    // input: compare the names.
    auto left = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    auto right = std::filesystem::weakly_canonical(b, ec);
    return !ec && left == right;
}

// The input of the run that the trace file would overwrite, or empty: the bench file and the
// bench files of the instruments.
std::string InputNamedBy(const std::string& trace, const std::string& benchFile,
                         const std::string& benchFolder) {
    std::vector<std::string> inputs;
    if (!benchFile.empty()) inputs.push_back(benchFile);
    for (const std::string& name : BenchFileNames())
        inputs.push_back(BenchFilePath(benchFolder, name));
    for (const std::string& input : inputs)
        if (SameFile(trace, input)) return input;
    return {};
}

} // namespace

std::unique_ptr<Session> Session::Open(const CommandLine& line, Operator& op, SimTime simTime,
                                       std::string& error, std::unique_ptr<Clock> clock,
                                       bool* mistake) {
    std::unique_ptr<Session> s(new Session());
    if (mistake) *mistake = false;
    std::string argument;
    // The command line wins over the setting, which wins over the driver library.
    const std::string choice = line.bus.empty() ? ReadBusSetting() : line.bus;
    const BusKind* kind = FindBusKind(choice, argument, error);
    if (!kind) {
        if (mistake) *mistake = true;
        return nullptr;
    }
    OpenedBus bus;
    bus.clock = std::move(clock);
    if (!kind->open(argument, simTime, bus, error)) {
        // A simulated bench that cannot be built is a mistake in its bench file; a driver
        // that cannot be reached is the machine's.
        if (mistake) *mistake = kind->simulated;
        return nullptr;
    }
    s->driver_ = std::move(bus.driver);
    s->clock_ = bus.clock ? std::move(bus.clock) : std::make_unique<RealClock>();
    s->scaled_ = bus.scaledClock;
    s->simBus_ = bus.simBus;
    s->description_ = std::move(bus.description);

    if (s->simBus_) {
        // The bench folder was settled before the simulated switch read its relay map.
        s->state_.BenchFolder = s->description_.benchFolder;
        // Whoever answers the prompts, the simulated bench follows what they ask for.
        if (auto path = sim::SignalPathOf(*s->simBus_))
            s->technician_ = std::make_unique<sim::SimulatedTechnician>(op, std::move(path));
    }

    if (s->state_.BenchFolder.empty()) s->state_.BenchFolder = DefaultBenchFolder();

    GpibDriver* driver = s->driver_.get();
    if (!line.traceFile.empty()) {
        if (std::string input =
                InputNamedBy(line.traceFile, line.benchFile(), s->state_.BenchFolder);
            !input.empty()) {
            error = "--trace would overwrite " + input + ", which the run reads";
            if (mistake) *mistake = true;
            return nullptr;
        }
        s->tracePath_ = line.traceFile;
        s->traceFile_.open(line.traceFile, std::ios::out | std::ios::trunc);
        if (!s->traceFile_) {
            error = "cannot write the trace file " + line.traceFile;
            if (mistake) *mistake = true;
            return nullptr;
        }
        s->trace_ = std::make_unique<BusTrace>(*driver, *s->clock_, s->traceFile_);
        driver = s->trace_.get();
    }
    // As for the bus: the command line wins over the setting.
    s->state_.Settle.mode = line.settle.empty()
                                ? ReadSettleSetting()
                                : SettleModeNamed(line.settle).value_or(SettleMode::Clock);
    Operator& person = s->technician_ ? *s->technician_ : op;
    s->bench_ = std::make_unique<Bench>(Bench{s->state_, *driver, *s->clock_, person});
    return s;
}

std::string Session::traceProblem() {
    if (!trace_) return {};
    if (traceFile_.good()) traceFile_.flush();
    if (traceFile_.good()) return {};
    return "the bus trace could not be written completely to " + tracePath_;
}

void Session::setFastTime(bool fast) {
    if (scaled_) scaled_->setFactor(fast ? FastFactor : 1.0);
}

} // namespace korvane
