#include "sim/SimBench.h"

#include "sim/InstrumentRegistry.h"
#include "sim/SignalPath.h"
#include "sim/SimCalibrator.h"
#include "sim/SimScope.h"

namespace korvane::sim {

std::unique_ptr<SimBus> BuildSimBus(const BenchDescription& bench, Clock& clock) {
    auto bus = std::make_unique<SimBus>(clock);
    bus->strict = bench.strict;
    for (const InstrumentSpec& spec : bench.instruments)
        if (auto inst = MakeInstrument(spec, bench)) {
            inst->setClock(&clock);
            ApplyWireOptions(spec, *inst);
            bus->attach(spec.address, std::move(inst));
        }
    WireSignalPath(bench, *bus);
    std::shared_ptr<SignalPath> path = SignalPathOf(*bus);
    for (int address = 0; address <= 30; ++address) {
        SimInstrument* inst = bus->instrumentAt(address);
        if (!bench.scrambled || !inst) continue;
        if (auto* scope = dynamic_cast<SimScope*>(inst)) scope->scramble(bench.seed);
        if (auto* cal = dynamic_cast<SimCalibrator*>(inst)) cal->leaveOn(1.0);
    }
    if (path) {
        if (bench.scrambled) path->manualCalibrator() = {1.0, 'V', 0.0};
        for (const auto& [input, source] : bench.connections)
            path->connect(path->hasCalibrator() ? SignalSource::Calibrator
                                                : SignalSource::ManualCalibrator,
                          input);
    }
    return bus;
}

} // namespace korvane::sim
