#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using korvane::sim::SignalPath;
using korvane::sim::SignalSource;
using korvane::sim::SimScope;

namespace {

// Sends one message at the given virtual time and returns its first answer ("" for none).
std::string Ask(SimScope& scope, const std::string& message, double now) {
    scope.receive(message, now);
    std::string answer;
    if (scope.hasOutput()) answer = scope.frontOutput();
    while (scope.hasOutput())
        scope.popOutput();
    if (answer.ends_with("\n")) answer.pop_back();
    return answer;
}

} // namespace

// One acquisition takes the record's ten divisions on screen (after the delay when one is on)
// and the processing of its points.
TEST(SimScopeAcquisition, TakesTheTimeBaseTheRecordAndTheDelay) {
    const double points = 10000 * SimScope::SecondsPerRecordPoint;
    struct Case {
        const char* name;
        const char* settings;
        double seconds;
    } cases[] = {
        {"after a reset", "", 10 * 4e-4 + points},
        {"ten times slower", "HOR:MAI:SCA 4E-3", 10 * 4e-3 + points},
        {"a short record", "HOR:RECO 500", 10 * 4e-4 + points / 20},
        {"a delay of 100 ms", "HOR:DEL:TIM .1", 0.1 + 10 * 4e-4 + points},
    };
    for (const Case& c : cases) {
        SimScope scope("TDS 3054B", "3.41");
        Ask(scope, c.settings, 0);
        EXPECT_NEAR(scope.acquisitionSeconds(), c.seconds + SimScope::RearmSeconds, 1e-12)
            << c.name;
    }
}

// The count since the last restart is what a program polls against the number of averages: a
// stop freezes it, RUN after a stop and any new setting start it again from none.
TEST(SimScopeAcquisition, CountsAcquisitionsSinceTheLastRestart) {
    SimScope scope("TDS 3054B", "3.41");
    Ask(scope, "HEAD 0;ACQ:MODE AVE", 0);
    const double one = scope.acquisitionSeconds();
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 5.5 * one), "5");
    Ask(scope, "ACQ:STATE STOP", 6.5 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 100 * one), "6");
    Ask(scope, "ACQ:STATE RUN", 200 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 202.5 * one), "2");
    // RUN while running goes on counting; a stop and a run start over.
    Ask(scope, "ACQ:STATE RUN", 203 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 203.5 * one), "3");
    Ask(scope, "ACQ:STATE STOP;STATE RUN", 204 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 204.5 * one), "0");
    Ask(scope, "CH1:SCA .5", 210 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 211.5 * one), "1");
    // Normal trigger mode without a signal at the source: nothing is acquired.
    Ask(scope, "TRIG:A:MOD NORM", 212 * one);
    EXPECT_EQ(Ask(scope, "ACQ:NUMACQ?", 300 * one), "0");
    // Only the two record lengths of the family.
    EXPECT_EQ(Ask(scope, "*ESR?", 300 * one), "0");
    Ask(scope, "HOR:RECO 1000", 300 * one);
    EXPECT_EQ(Ask(scope, "*ESR?", 300 * one), "16");
    EXPECT_EQ(Ask(scope, "HOR:RECO?", 300 * one), "10000");
}

TEST(SimScopeAcquisition, FirmwareWithoutTheCountAndAScopeThatNeverCompletes) {
    SimScope old("TDS 3054B", "2.00");
    old.setLacksAcquisitionCount(true);
    EXPECT_EQ(Ask(old, "HEAD 0;ACQ:NUMACQ?", 10), "");
    EXPECT_EQ(Ask(old, "*ESR?", 10), "32"); // a command error
    ASSERT_FALSE(old.status().events.empty());
    EXPECT_EQ(old.status().events.front().code, 113);

    SimScope hung("TDS 3054B", "3.41");
    hung.setAcquisitionsNeverComplete(true);
    Ask(hung, "HEAD 0;ACQ:MODE AVE", 0);
    EXPECT_EQ(Ask(hung, "ACQ:NUMACQ?", 1000), "0");
}

// A peak-to-peak or a cursor reading taken before the average is complete carries one
// acquisition's noise, four times the settled average's of 16.
TEST(SimScopeAcquisition, AReadingBeforeTheAverageIsCompleteCarriesOneAcquisitionsNoise) {
    korvane::testing::SimBenchFixture f("scope address=1 model=3054B\nnoise on\nseed 7\n");
    auto* scope = dynamic_cast<SimScope*>(f.bus->instrumentAt(1));
    SignalPath& path = *korvane::sim::SignalPathOf(*f.bus);
    path.connect(SignalSource::ManualGenerator, 1);
    path.manualGenerator() = {50e3, 0.5};
    double now = 0;
    Ask(*scope, "HEAD OFF;:CH1:SCA .1;:MEASU:IMM:TYP PK2;SOU CH1;:CURS:FUNC VBA", now);
    // The spread of readings each taken at a given time after a restart of the average.
    auto spread = [&](const std::string& query, double after) {
        double sum = 0, squares = 0;
        const int n = 400;
        for (int i = 0; i < n; ++i) {
            Ask(*scope, "ACQ:STATE STOP;STATE RUN", now += 10);
            const double v = std::atof(Ask(*scope, query, now + after).c_str());
            sum += v;
            squares += v * v;
        }
        return std::sqrt(squares / n - (sum / n) * (sum / n));
    };
    Ask(*scope, "ACQ:MODE AVE;NUMAV 16", now);
    const double complete = 16 * scope->acquisitionSeconds();
    for (const char* query : {"MEASU:IMM:VAL?", "CURS:VBA:HPOS1?"}) {
        const double early = spread(query, 0.9 * complete);
        const double settled = spread(query, complete);
        EXPECT_NEAR(early / settled, 4.0, 0.8) << query;
    }
}
