#pragma once

#include "sim/BenchDescription.h"
#include "sim/SimInstrument.h"

#include <memory>
#include <string>

namespace korvane::sim {

// The one list of the instrument kinds a bench file may name.
bool IsInstrumentKind(const std::string& kind);
// An empty text when an instrument line's settings make sense for its kind, else what is wrong.
std::string CheckInstrumentSpec(const InstrumentSpec& spec);
std::unique_ptr<SimInstrument> MakeInstrument(const InstrumentSpec& spec,
                                              const BenchDescription& bench);
// The settings every kind takes for its behaviour on the wire: noeoi (answers without EOI),
// nolisten[=S] (refuses writes, from S seconds of bench time on), opcdelay=S (the scope's "*OPC?" S
// seconds late).
void ApplyWireOptions(const InstrumentSpec& spec, SimInstrument& instrument);

} // namespace korvane::sim
