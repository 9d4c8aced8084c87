#include "pv/AnalogBandwidth.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "pv/SampleRateDelay.h"
#include "pv/TriggerSensitivity.h"
#include "scope/Settle.h"

#include "AcBench.h"
#include "PvBench.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::testing;

namespace {

using Procedure = void (*)(Bench&, MainView&);

struct TestEntry {
    const char* name;
    Procedure run;
    int number;
};
const TestEntry Offset{"offset", &OffsetZero, 1}, Dc{"dc", &DcAccuracy, 2},
    Bandwidth{"bandwidth", &AnalogBandwidth, 3}, Trigger{"trigger", &TriggerSensitivity, 4},
    TimeBase{"timebase", &SampleRateDelay, 5};

// What one test did on the bench in one mode.
struct ModeRun {
    std::vector<std::string> lines;
    int status = 0;
    double seconds = 0;
    std::vector<std::string> notes;
    std::vector<std::string> writes;
};

// One test in auto mode on the bench of every programmable source, after the start-up.
ModeRun RunIn(SettleMode mode, const TestEntry& test, const std::string& model,
              const std::string& more) {
    AcBench b(model, -1, more);
    b.f.state.Settle.mode = mode;
    const double start = b.f.clock.now();
    b.run(test.run);
    EXPECT_NO_SIM_ERRORS(b);
    return {b.lines(), b.f.state.TestStatus[static_cast<size_t>(test.number)],
            b.f.clock.now() - start, b.f.op.notes, b.writes(1)};
}

// The verdicts of a run's result lines.
std::string Verdicts(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        if (line.size() > 5) {
            const std::string v = line.substr(line.size() - 5);
            if (v == " PASS" || v == ">PASS" || v == " FAIL") out += v[0] == '>' ? '>' : v[1];
        }
    return out;
}

bool Sent(const ModeRun& run, const std::string& text) {
    return std::find(run.writes.begin(), run.writes.end(), text) != run.writes.end();
}

} // namespace

// The hidden faults of the tests' own benches: waiting for the scope prints every line the
// fixed waits print, verdicts and readings alike, and takes less of the bench's time.
TEST(SettleByScope, PrintsWhatTheFixedWaitsPrintOnEveryFaultBench) {
    struct Case {
        const char* fault;
        const TestEntry& test;
        const char* model;
        const char* more;
        const char* verdicts; // a fault must show, or the comparison proves little
    } cases[] = {
        {"noiseless", Offset, "3054B", "", "PPPPPPPPPPPPPPPPPPPPPPPP"},
        {"offset", Offset, "3012", "fault channel=1 offset=0.0003\n", "FPPPPPPPPPPP"},
        {"noiseless", Dc, "3012", "", "PPPPPPPPPPPPPPPPPP"},
        {"gain", Dc, "3012", "fault channel=2 gain=1.5\n", "PPPPPPPPPFP>>PPPFP"},
        {"noiseless", Bandwidth, "3012", "", "PPPPPPPPPPPPPPPPPPPP"},
        {"bandwidth", Bandwidth, "3054B", "fault channel=2 bandwidth=400\n", nullptr},
        {"noiseless", Trigger, "3012", "", "PPPPPPPP"},
        {"trigger", Trigger, "3054B", "fault channel=4 trigger=2\n", nullptr},
        {"time base", TimeBase, "3014", "fault timebase=202\n", "F"},
        {"time base", TimeBase, "3054C", "fault timebase=15\n", ">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.test.name) + ", " + c.fault);
        const ModeRun clock = RunIn(SettleMode::Clock, c.test, c.model, c.more);
        const ModeRun scope = RunIn(SettleMode::Scope, c.test, c.model, c.more);
        ASSERT_FALSE(clock.lines.empty());
        if (c.verdicts) {
            EXPECT_EQ(Verdicts(clock.lines), c.verdicts);
        }
        if (std::string(c.fault) != "noiseless") {
            EXPECT_NE(Verdicts(clock.lines).find_first_not_of('P'), std::string::npos)
                << "the fault does not show";
        }
        EXPECT_EQ(scope.lines, clock.lines);
        EXPECT_EQ(scope.status, clock.status);
        EXPECT_LT(scope.seconds, clock.seconds);
        EXPECT_TRUE(scope.notes.empty()) << scope.notes.front();
        // The clock's command sequence has none of the scope mode's.
        EXPECT_FALSE(Sent(clock, "ACQ:STATE STOP;STATE RUN"));
        EXPECT_TRUE(Sent(scope, "ACQ:STATE STOP;STATE RUN"));
    }
}

// With noise on, each reading differs from the next, but the two modes judge alike.
TEST(SettleByScope, JudgesAsTheFixedWaitsWithNoise) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
        for (const TestEntry* test : {&Offset, &Dc, &Bandwidth, &Trigger, &TimeBase}) {
            SCOPED_TRACE(std::string(test->name) + ", seed " + std::to_string(seed));
            const std::string noise = "noise on\nseed " + std::to_string(seed) + "\n";
            const ModeRun clock = RunIn(SettleMode::Clock, *test, "3054B", noise);
            const ModeRun scope = RunIn(SettleMode::Scope, *test, "3054B", noise);
            ASSERT_FALSE(Verdicts(clock.lines).empty());
            EXPECT_EQ(Verdicts(scope.lines), Verdicts(clock.lines));
            EXPECT_EQ(scope.status, clock.status);
        }
}

// Firmware that does not know the acquisition count refuses it once; from then on every test
// waits the fixed times, reads what they read, and says so once.
TEST(SettleByScope, AScopeWithoutTheCountGetsTheFixedWaits) {
    auto run = [](SettleMode mode) {
        PvBench b(PvBenchText("3054B numacq=none", AutoSources), -1);
        b.f.state.Settle.mode = mode;
        b.run(&OffsetZero);
        const size_t offsetNotes = b.f.op.notes.size();
        b.run(&DcAccuracy);
        return std::make_tuple(b.lines(), offsetNotes, b.f.op.notes, b.simErrors(), b.writes(1));
    };
    const auto [clockLines, clockOffsetNotes, clockNotes, clockErrors, clockWrites] =
        run(SettleMode::Clock);
    const auto [lines, offsetNotes, notes, errors, writes] = run(SettleMode::Scope);
    EXPECT_TRUE(clockErrors.empty());
    EXPECT_EQ(lines, clockLines);
    EXPECT_EQ(offsetNotes, 1u);
    EXPECT_EQ(notes, std::vector<std::string>(2, settle_text::CountLacking)); // once a test
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NUMACQ"), std::string::npos) << errors[0];
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "ACQ:NUMACQ?"), 1);
}

// A scope that never reports its acquisitions complete: each wait ends at twice the fixed one,
// the reading is taken all the same (one acquisition's, as a hurried reading is), and the
// transcript says so once.
TEST(SettleByScope, AScopeThatNeverCompletesIsReadAtTheBound) {
    PvBench b(PvBenchText("3054B acquisitions=never"));
    b.f.state.Settle.mode = SettleMode::Scope;
    b.f.op.script({OK});
    b.run(&OffsetZero);
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_EQ(b.f.op.notes, std::vector<std::string>{settle_text::BoundReached});
    const std::vector<double> scales = b.timesOf("CH1:SCA .002");
    const std::vector<double> readings = b.timesOf("MEASU:MEAS1:VAL?");
    ASSERT_EQ(scales.size(), 1u);
    ASSERT_EQ(readings.size(), 24u);
    EXPECT_GE(readings[0] - scales[0], 4 * SettleMargin);
    EXPECT_LT(readings[0] - scales[0], 4 * SettleMargin + 0.5);
    EXPECT_EQ(b.resultLines().size(), 24u);
}
