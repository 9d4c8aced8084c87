#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

#include <array>
#include <functional>

namespace korvane {

// A verification test as the sequence starts it (the same handler as its menu command).
using TestHandler = std::function<void(Bench&, MainView&)>;
// Tests 1 to 5 in their order; an empty handler is a test this build does not have.
using SequenceTests = std::array<TestHandler, 5>;

// The Full Sequence command: after the operator's Yes (and the offer of a log file), the self
// calibration and the five tests one after the other, each only while the sequence still runs,
// and one verdict at the end. A stop or a failed self calibration ends it early without one.
void FullSequence(Bench& bench, MainView& view, const SequenceTests& tests);

// The verdict of a sequence that ran to its end.
void EndFullSeq(Bench& bench);

// The Disable Auto command: manual mode until the program is restarted.
void DisableAuto(Bench& bench, MainView& view);

} // namespace korvane
