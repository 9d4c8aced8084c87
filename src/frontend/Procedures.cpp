/*
 * Keeps one static table of operator procedures, each pairing a batch name, a menu command, the
 * test numbers whose status gives its outcome, and a handler taking a Bench and a MainView. The
 * batch front end and the menus find entries by linear search on batch name or command.
 * SequenceTestsOf derives the full sequence's per-test handlers from the same table, so the
 * full-sequence entry rebuilds its test list from Procedures() each time it runs.
 */
#include "frontend/Procedures.h"

#include "adjust/Adjust.h"
#include "framework/FullSequence.h"
#include "framework/LogFileCommands.h"
#include "pv/AnalogBandwidth.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "pv/SampleRateDelay.h"
#include "pv/TriggerSensitivity.h"
#include "scope/SelfCal.h"

namespace korvane {

namespace {

// Adapter that fits SelfCalCommand to the table's handler signature; the view is ignored.
void SelfCalMenu(Bench& bench, MainView&) {
    SelfCalCommand(bench);
}

void FullSequenceMenu(Bench& bench, MainView& view) {
    FullSequence(bench, view, SequenceTestsOf(Procedures()));
}

} // namespace

// Fills each slot n (from 1) with the handler of an entry whose tests are exactly {n}; for example
// "dc" with {2} fills index 1, while "full" ({1..5}) and "adjust" ({0}) match no slot. A later
// match overwrites an earlier one.
SequenceTests SequenceTestsOf(const std::vector<ProcedureEntry>& table) {
    SequenceTests tests;
    for (int n = 1; n <= static_cast<int>(tests.size()); ++n)
        for (const ProcedureEntry& entry : table)
            if (entry.tests == std::vector<int>{n}) tests[static_cast<size_t>(n - 1)] = entry.run;
    return tests;
}

// Built once on the first call and kept for the program's life, so pointers returned by the
// lookups stay valid.
const std::vector<ProcedureEntry>& Procedures() {
    // clang-format off
    static const std::vector<ProcedureEntry> table = {
        {"offset", "OffsetZero", {1}, OffsetZero},
        {"dc", "Gain", {2}, DcAccuracy},
        {"bandwidth", "BandWidth", {3}, AnalogBandwidth},
        {"trigger", "Trigger", {4}, TriggerSensitivity},
        {"timebase", "SampleRate", {5}, SampleRateDelay},
        {"selfcal", "SPC", {}, SelfCalMenu},
        {"full", "FSeq", {1, 2, 3, 4, 5}, FullSequenceMenu},
        {"adjust", "Adj", {0}, Adjust},
        // Menu commands without a batch name of their own.
        {"", "CreateLogFile", {}, CreateLogFile},
        {"", "AppendLogFile", {}, AppendLogFile},
        {"", "CloseLogFile", {}, CloseLogFile},
        {"", "DisableAuto", {}, DisableAuto},
    };
    // clang-format on
    return table;
}

const ProcedureEntry* ProcedureByBatchName(const std::string& name) {
    // The menu-only entries have an empty batch name, so without this check an empty name would
    // find the first of them.
    if (name.empty()) return nullptr;
    for (const ProcedureEntry& entry : Procedures())
        if (entry.batchName == name) return &entry;
    return nullptr;
}

// The first entry with an equal command wins.
const ProcedureEntry* ProcedureByCommand(const std::string& command) {
    for (const ProcedureEntry& entry : Procedures())
        if (entry.command == command) return &entry;
    return nullptr;
}

} // namespace korvane
