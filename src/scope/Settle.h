#pragma once

#include "bus/Bench.h"

namespace korvane {

// What a wait after a setting lets the scope do before the reading.
enum class SettleFor {
    // Acquire afresh with the new setting: the whole average in average mode, else one
    // acquisition.
    Acquisition,
    // Take a new trigger setting: the trigger has re-armed, triggered or not.
    Trigger,
    // Move a cursor over a stopped record: the scope has carried out the command.
    Readout,
};

// How much longer than the fixed wait the scope may take to report before the reading is taken
// all the same.
inline constexpr float SettleMargin = 2;

// The one wait of the verification tests after a setting. With the clock (the default) it is
// exactly the fixed wait. With the scope it restarts the acquisition and waits until the scope
// reports what the reading needs, at most the fixed wait times SettleMargin; then the reading
// is taken anyway, and the operator is told so once a test. A scope whose firmware does not
// report its acquisitions gets the fixed waits for the rest of the session, also said once a
// test.
void SettleAfterSetting(Bench& bench, float fixedSeconds, SettleFor what = SettleFor::Acquisition);

// The remarks the scope mode leaves in the transcript.
namespace settle_text {
inline constexpr const char* CountLacking =
    "the scope does not report its acquisitions (ACQ:NUMACQ? refused): fixed waits for this run";
inline constexpr const char* BoundReached =
    "the scope did not report its acquisitions complete in time; the reading was taken anyway";
} // namespace settle_text

} // namespace korvane
