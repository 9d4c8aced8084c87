#include "sim/BenchDescription.h"
#include "sim/SignalPath.h"
#include "sim/SimBench.h"
#include "sim/SimScope.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::sim;

namespace {

struct CalBench {
    explicit CalBench(const std::string& lines) {
        std::string error;
        // The scope line always comes first, so an empty string gives a bench holding only the
        // scope.
        auto d = ParseBenchDescription("scope address=1 model=3012\n" + lines, error);
        EXPECT_TRUE(d) << error;
        // A failed parse is recorded but construction goes on, and the bus is then built from the
        // default description.
        if (d) description = *d;
        bus = BuildSimBus(description, clock);
        // dynamic_cast yields nullptr if address 1 holds anything but a SimScope, which the first
        // test asserts against.
        scope = dynamic_cast<SimScope*>(bus->instrumentAt(1));
    }
    // The answer to "*CAL?" and when it can be read.
    std::string calibrate(double& readyAt) {
        scope->receive("*CAL?", clock.now());
        // The clock is never advanced here, so readyAt equals the calibration's duration, which is
        // the seconds column the first test compares.
        readyAt = scope->readyAt();
        std::string answer = scope->frontOutput();
        // Popping empties the queue, so a second calibrate on the same bench reads only its own
        // answer.
        scope->popOutput();
        return answer;
    }
    VirtualClock clock;
    BenchDescription description;
    std::unique_ptr<SimBus> bus;
    SimScope* scope = nullptr;
};

} // namespace

TEST(SimScopeSelfCal, AnswersAfterItsTimeWithTheBenchFilesResult) {
    struct Case {
        const char* lines;
        double seconds;
        const char* answer;
    } cases[] = {
        {"", SelfCalSpec::DefaultSeconds, "1"},
        {"selfcal seconds=90\n", 90, "1"},
        {"selfcal result=0\n", SelfCalSpec::DefaultSeconds, "0"},
        {"selfcal seconds=5 result=-1\n", 5, "-1"},
        {"selfcal seconds=5\nselfcal result=42\n", 5, "42"},
    };
    // The last case sets seconds and result on separate selfcal lines and gets both, so a later
    // line keeps what an earlier one set.
    for (const Case& c : cases) {
        CalBench b(c.lines);
        ASSERT_NE(b.scope, nullptr);
        double ready = 0;
        EXPECT_EQ(b.calibrate(ready), c.answer) << c.lines;
        EXPECT_DOUBLE_EQ(ready, c.seconds) << c.lines;
        // Each case builds a fresh bench, so exactly one self-calibration is counted.
        EXPECT_EQ(b.scope->selfCals(), 1);
        EXPECT_TRUE(b.scope->unknownHeaders().empty());
    }
}

TEST(SimScopeSelfCal, FailsWhileASignalIsConnected) {
    CalBench b("");
    auto path = SignalPathOf(*b.bus);
    ASSERT_TRUE(path);
    // The same bench answers "0" with the calibrator on channel 2 and "1" once everything is
    // disconnected, so only the cabling decides the result.
    path->connect(SignalSource::ManualCalibrator, 2);
    double ready = 0;
    EXPECT_EQ(b.calibrate(ready), "0");
    path->disconnectAll();
    EXPECT_EQ(b.calibrate(ready), "1");
}

TEST(SimScopeSelfCal, BenchFileLinesAreChecked) {
    const char* bad[] = {"selfcal\n",
                         "selfcal seconds=-1\n",
                         "selfcal seconds=abc\n",
                         "selfcal result=1.5\n",
                         "selfcal result=100\n",
                         "selfcal speed=3\n",
                         "selfcal 5\n"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(ParseBenchDescription(line, error)) << line;
        EXPECT_NE(error.find("line 1"), std::string::npos) << line << error;
    }
}
