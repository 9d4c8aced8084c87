/*
 * Polls the scope's factory-step query until it reports a result, or until the time, query-count
 * or silence limit stops it.
 */
#include "adjust/FactoryStep.h"

#include "bus/GpibSupport.h"

namespace korvane {

StepOutcome PollFactoryStep(Bench& bench, std::string& lastAnswer) {
    const double start = bench.clock.now();
    int silent = 0;
    for (int polls = 0; polls < PollLimit && bench.clock.now() - start < PollSeconds; ++polls) {
        lastAnswer = QueryDevice(bench, bench.state.ScopeDev, "CAL:FAC:STEP?");
        // FAIL is checked before PASS, so an answer holding both counts as failed.
        if (lastAnswer.find("FAIL") != std::string::npos) return StepOutcome::Failed;
        if (lastAnswer.find("PASS") != std::string::npos) return StepOutcome::Passed;
        silent = lastAnswer.empty() ? silent + 1 : 0;
        if (silent >= SilentPolls) break;
    }
    return StepOutcome::NoAnswer;
}

} // namespace korvane
