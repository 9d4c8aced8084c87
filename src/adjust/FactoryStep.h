#pragma once

#include "bus/Bench.h"

#include <string>

namespace korvane {

// How a factory step ended, as the scope's step query tells it.
enum class StepOutcome { Passed, Failed, NoAnswer };

// Asks "CAL:FAC:STEP?" until the answer holds "PASS" or "FAIL". A scope that never gives either
// (stuck in a step, or answering something else) is given up after PollSeconds of bench time or
// PollLimit queries, whichever comes first; a scope that has stopped answering at all (the bus
// error or the failed read already shown) after SilentPolls empty answers in a row. lastAnswer
// keeps the last answer read.
StepOutcome PollFactoryStep(Bench& bench, std::string& lastAnswer);

// Well past the longest step a scope takes (about nine minutes), and as long as the operation
// wait before the poll allows.
inline constexpr double PollSeconds = 1000;
// Each query waits at least 0.1 s, so the count only matters on a clock that does not move.
inline constexpr int PollLimit = 20000;
// A scope never answers the step query with nothing; three times in a row is no accident.
inline constexpr int SilentPolls = 3;

} // namespace korvane
