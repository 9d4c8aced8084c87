/*
 * Builds a SimBus on the given clock and copies the strict flag to it. Each instrument that
 * MakeInstrument yields gets the clock and is attached at its address; specs that yield nothing
 * are skipped. The signal path is wired once the bus is filled.
 */
#include "sim/SimBench.h"

#include "sim/InstrumentRegistry.h"
#include "sim/SignalPath.h"

namespace korvane::sim {

std::unique_ptr<SimBus> BuildSimBus(const BenchDescription& bench, Clock& clock) {
    auto bus = std::make_unique<SimBus>(clock);
    bus->strict = bench.strict;
    for (const InstrumentSpec& spec : bench.instruments)
        if (auto inst = MakeInstrument(spec, bench)) {
            inst->setClock(&clock);
            bus->attach(spec.address, std::move(inst));
        }
    WireSignalPath(bench, *bus);
    return bus;
}

} // namespace korvane::sim
