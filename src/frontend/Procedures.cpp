#include "frontend/Procedures.h"

#include "pv/AnalogBandwidth.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "pv/SampleRateDelay.h"
#include "pv/TriggerSensitivity.h"

namespace korvane {

const std::vector<ProcedureEntry>& Procedures() {
    // clang-format off
    static const std::vector<ProcedureEntry> table = {
        {"offset", "OffsetZero", {1}, OffsetZero},
        {"dc", "Gain", {2}, DcAccuracy},
        {"bandwidth", "BandWidth", {3}, AnalogBandwidth},
        {"trigger", "Trigger", {4}, TriggerSensitivity},
        {"timebase", "SampleRate", {5}, SampleRateDelay},
        {"selfcal", "SPC", {}, nullptr},
        {"full", "FSeq", {1, 2, 3, 4, 5}, nullptr},
        {"adjust", "Adj", {0}, nullptr},
    };
    // clang-format on
    return table;
}

const ProcedureEntry* ProcedureByBatchName(const std::string& name) {
    for (const ProcedureEntry& entry : Procedures())
        if (entry.batchName == name) return &entry;
    return nullptr;
}

const ProcedureEntry* ProcedureByCommand(const std::string& command) {
    for (const ProcedureEntry& entry : Procedures())
        if (entry.command == command) return &entry;
    return nullptr;
}

} // namespace korvane
