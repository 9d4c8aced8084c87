#include "scope/Settle.h"

#include "bus/GpibSupport.h"
#include "core/Readings.h"

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

// Starts a new acquisition sequence: the count of completed acquisitions begins at zero, and
// the trigger re-arms with what was set. The scope keeps running, as the fixed wait leaves it.
constexpr const char* Restart = "ACQ:STATE STOP;STATE RUN";
// A scope that knows the query answers at once; one that does not never will.
constexpr int AnswerTimeoutCode = 11; // 1 s
constexpr int MaxTimeoutCode = 17;    // 1000 s
constexpr long AnswerSize = 64;
// Between two looks at the count: often enough to lose little time, seldom enough to leave the
// scope to its acquiring.
constexpr float PollSeconds = 0.02f;

// The value of an answer, without the header the scope sends while headers are on.
std::string ValueOf(const std::string& answer) {
    const size_t blank = answer.find_last_of(' ');
    return blank == std::string::npos ? answer : answer.substr(blank + 1);
}

// The count in an answer; nothing readable counts as none.
double Number(const std::string& answer) {
    const double value = MeasurementValue(ValueOf(answer));
    return value < 1e9 ? value : 0;
}

// The shortest time limit of the driver that is at least the given seconds.
int TimeoutCodeFor(double seconds) {
    for (int code = 1; code <= MaxTimeoutCode; ++code)
        if (gpib::TimeoutSeconds(code) >= seconds) return code;
    return MaxTimeoutCode;
}

class Settling {
  public:
    Settling(Bench& bench, float fixedSeconds)
        : bench_(bench), scope_(bench.state.ScopeDev), settle_(bench.state.Settle),
          start_(bench.clock.now()), fixed_(fixedSeconds),
          bound_(start_ + static_cast<double>(fixedSeconds) * SettleMargin) {}
    ~Settling() {
        if (!timeoutSet_) return;
        bench_.driver.ibtmo(scope_, savedTimeout_);
        CopyStatus(bench_);
    }
    Settling(const Settling&) = delete;
    Settling& operator=(const Settling&) = delete;

    void Acquisition() {
        if (settle_.countLacking) return FixedWait();
        SendCommand(bench_, scope_, Restart);
        if (bench_.state.GpibError) return RestOfFixedWait();
        const int target = Target();
        if (target <= 0) return RestOfFixedWait();
        for (;;) {
            std::optional<std::string> count = Ask("ACQ:NUMACQ?", PollSeconds);
            if (!count) {
                // This firmware cannot say: the clock decides from now on.
                settle_.countLacking = true;
                NoteLacking();
                return RestOfFixedWait();
            }
            if (Number(*count) >= target) return;
            if (BoundReached()) return;
        }
    }

    void Trigger() {
        SendCommand(bench_, scope_, Restart);
        if (bench_.state.GpibError) return RestOfFixedWait();
        for (;;) {
            std::optional<std::string> state = Ask("TRIG:STATE?", PollSeconds);
            if (!state) return RestOfFixedWait();
            // ARMED: still filling the record before the new setting can trigger.
            if (ValueOf(*state).rfind("ARM", 0) != 0) return;
            if (BoundReached()) return;
        }
    }

    void Readout() {
        // Nothing to restart: the record is stopped on purpose. The scope has the bound to
        // answer.
        answerTimeout_ = TimeoutCodeFor(bound_ - start_);
        if (!Ask("*OPC?")) {
            NoteBound();
            RestOfFixedWait();
        }
    }

    void FixedWait() {
        NoteLacking();
        WaitSeconds(bench_, fixed_);
    }

  private:
    // Acquisitions the reading needs: the averages in average mode, else one; 0 when the scope
    // did not say.
    int Target() {
        std::optional<std::string> mode = Ask("ACQ:MODE?");
        if (!mode) return 0;
        if (ValueOf(*mode).rfind("AVE", 0) != 0) return 1;
        std::optional<std::string> averages = Ask("ACQ:NUMAVG?");
        if (!averages) return 0;
        return std::max(1, static_cast<int>(Number(*averages)));
    }

    // A query whose missing answer is an answer in itself: no error box, and the scope is
    // cleared so that no late answer can be read as the next one. The read itself waits for the
    // answer; a pause before the query spaces the looks of a poll.
    std::optional<std::string> Ask(const std::string& query, float pause = 0) {
        WaitSeconds(bench_, pause);
        SendCommand(bench_, scope_, query);
        if (bench_.state.GpibError) return std::nullopt;
        if (!timeoutSet_) {
            bench_.driver.ibask(scope_, gpib::IbaTMO, savedTimeout_);
            CopyStatus(bench_);
            bench_.driver.ibtmo(scope_, answerTimeout_);
            CopyStatus(bench_);
            timeoutSet_ = true;
        }
        std::string buffer(AnswerSize, ' ');
        bench_.driver.ibrd(scope_, buffer, AnswerSize);
        CopyStatus(bench_);
        const bool failed = static_cast<uint16_t>(bench_.state.ibsta) & gpib::ERR;
        if (failed) {
            bench_.driver.ibclr(scope_);
            CopyStatus(bench_);
            return std::nullopt;
        }
        return TrimResponse(buffer);
    }

    bool BoundReached() {
        if (bench_.clock.now() < bound_) return false;
        NoteBound();
        return true;
    }

    void RestOfFixedWait() {
        WaitSeconds(bench_, static_cast<float>(start_ + fixed_ - bench_.clock.now()));
    }

    void NoteLacking() {
        if (settle_.lackingNoted) return;
        settle_.lackingNoted = true;
        bench_.op.Note(settle_text::CountLacking);
    }
    void NoteBound() {
        if (settle_.boundNoted) return;
        settle_.boundNoted = true;
        bench_.op.Note(settle_text::BoundReached);
    }

    Bench& bench_;
    int16_t scope_;
    SettleState& settle_;
    double start_;
    float fixed_;
    double bound_;
    // The scope's own time limit while the settling asks it, given back at the end.
    int answerTimeout_ = AnswerTimeoutCode;
    int savedTimeout_ = 0;
    bool timeoutSet_ = false;
};

} // namespace

void SettleAfterSetting(Bench& bench, float fixedSeconds, SettleFor what) {
    if (bench.state.Settle.mode == SettleMode::Clock) return WaitSeconds(bench, fixedSeconds);
    if (bench.state.ScopeDev == 0) DeviceNotConfigured(bench);
    Settling settling(bench, fixedSeconds);
    switch (what) {
    case SettleFor::Acquisition:
        return settling.Acquisition();
    case SettleFor::Trigger:
        return settling.Trigger();
    case SettleFor::Readout:
        return settling.Readout();
    }
}

} // namespace korvane
