#include "sim/FactorySteps.h"
#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// The factory calibration: "CAL:FAC" enters the mode, each "CAL:FAC:CONTINUE" runs the next of
// the scope's internal steps for its time, judging the signal at the inputs as the step begins,
// and "CAL:FAC:STEP?" answers the step's number and its state: <n>,"RUNNING" while it runs,
// then <n>,"PASS" or <n>,"FAIL". After a FAIL the scope waits for "CAL:FAC:ABORT"; after the
// last step passes it keeps the new constants and leaves the mode, still answering the last
// step's state.

namespace korvane::sim {

std::string ReadFactoryLine(const std::vector<std::string>& settings, FactorySpec& spec) {
    if (settings.empty()) return "factory needs fail=STEP or stuck=STEP";
    for (const std::string& word : settings) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) return "expected key=value, found '" + word + "'";
        const std::string key = word.substr(0, eq);
        if (key != "fail" && key != "stuck")
            return "unknown factory setting '" + key + "' (fail, stuck)";
        const std::optional<double> step = NumberArgument(word.substr(eq + 1));
        // The longest list, the four-channel B scope's, has 56 steps.
        if (!step || *step != std::floor(*step) || *step < 1 || *step > 56)
            return "factory " + key + " is a step number from 1 to 56";
        (key == "fail" ? spec.failSteps : spec.stuckSteps).insert(static_cast<int>(*step));
    }
    return {};
}

namespace {
constexpr double EnterSeconds = 3.0, AbortSeconds = 1.0;
constexpr const char* StepHeader = ":CALIBRATE:FACTORY:STEPSTATUS";
} // namespace

void SimScope::catchUp(double now) {
    FactoryRun& run = factory_;
    if (run.active && run.step == static_cast<int>(run.steps.size()) && !run.failed && !run.stuck &&
        now >= run.stepEnds) {
        run.active = false;
        run.finished = true;
    }
    if (opcPending_ && now >= opcAt_) {
        opcPending_ = false;
        status_.eventRegister |= 0x01; // OPC
        raiseService(EventSummaryBit);
    }
}

bool SimScope::refusedInFactoryMode(const Command& command) {
    if (!factory_.active) return false;
    command.fail(event::ExecutionError, "factory calibration in progress");
    return true;
}

void SimScope::addFactoryCommands() {
    CommandSet& c = commands();
    c.add("CALibrate:FACtory", {}, [this](const Command& cmd) {
        if (factory_.active) return cmd.fail(event::ExecutionError, "already in factory mode");
        if (now() < selfCalEnds_)
            return cmd.fail(event::ExecutionError, "self calibration in progress");
        const bool firstSeries =
            !model().empty() && std::isdigit(static_cast<unsigned char>(model().back()));
        factory_ = FactoryRun{};
        factory_.active = true;
        factory_.steps = FactoryStepsOf(channelCount(), firstSeries);
        busyFor(EnterSeconds);
    });

    c.add("CALibrate:FACtory:CONTinue", {}, [this](const Command& cmd) {
        FactoryRun& run = factory_;
        if (!run.active) return cmd.fail(event::ExecutionError, "not in factory mode");
        const std::string step = std::to_string(run.step);
        // The scope runs one step at a time and does not go past a failed one.
        if (run.step > 0 && (run.stuck || now() < run.stepEnds))
            return cmd.fail(event::ExecutionError, "step " + step + " still running");
        if (run.failed) return cmd.fail(event::ExecutionError, "step " + step + " failed");
        if (run.step >= static_cast<int>(run.steps.size()))
            return cmd.fail(event::ExecutionError, "no step after " + step);
        const FactoryStep& next = run.steps[static_cast<size_t>(run.step)];
        ++run.step;
        run.stepEnds = std::max(now(), readyAt()) + next.seconds;
        run.stuck = factorySpec_.stuckSteps.count(run.step) != 0;
        run.failure = factorySpec_.failSteps.count(run.step)
                          ? "forced by the bench"
                          : CheckFactoryStep(next, channelCount(), [this](int input) {
                                return signalPath() ? signalPath()->at(input) : InputSignal{};
                            });
        run.failed = !run.failure.empty();
    });

    c.add("CALibrate:FACtory:STEPstatus?", [this](const Command& cmd) {
        const FactoryRun& run = factory_;
        if (!run.active && !run.finished)
            return cmd.fail(event::ExecutionError, "not in factory mode");
        const char* state = run.step == 0                       ? "IDLE"
                            : run.stuck || now() < run.stepEnds ? "RUNNING"
                            : run.failed                        ? "FAIL"
                                                                : "PASS";
        answer(StepHeader, std::to_string(run.step) + ",\"" + state + "\"");
    });

    c.add("CALibrate:FACtory:ABOrt", {}, [this](const Command& cmd) {
        if (!factory_.active) return cmd.fail(event::ExecutionError, "not in factory mode");
        // The old constants are gone and the new ones incomplete: nothing of the run is kept.
        factory_ = FactoryRun{};
        busyFor(AbortSeconds);
    });
}

} // namespace korvane::sim
