#include "core/ResultFormat.h"
#include "pv/DcAccuracySteps.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::sim;

// A change at a scope input, as the scope's average sees it: the last acquisition shows it, an
// average of N blends it in over N acquisitions.

namespace {

// A noiseless bench of scope (1), calibrator (4) and switch pair (12, 13), driven through the
// traced bus as a program drives it, with the calibrator routed to CH1.
struct StepBench {
    StepBench()
        : f("scope address=1 model=3054B\ncalibrator address=4\nswitch address=12\n"
            "switch address=13\nfolder \"" KORVANE_SOURCE_DIR "/data/bench\"\nnoise off\n") {
        send(1, "HEAD 0;MEASU:MEAS1:TYP MEAN;SOU CH1;STATE ON");
        send(12, "INIT;CLOSE A1,B1");
        send(13, "INIT;CLOSE A2");
    }
    void send(int address, const std::string& message) { f.trace->ibwrt(device(address), message); }
    double value(const std::string& query = "MEASU:MEAS1:VAL?") {
        send(1, query);
        std::string answer;
        f.trace->ibrd(device(1), answer, 256);
        return std::stod(answer);
    }
    int device(int address) {
        if (!devices.contains(address)) devices[address] = f.trace->ibdev(0, address, 0, 13, 1, 0);
        return devices[address];
    }
    SimScope& scope() { return *dynamic_cast<SimScope*>(f.bus->instrumentAt(1)); }
    SignalPath& path() { return *SignalPathOf(*f.bus); }
    // Waits the time of some acquisitions.
    void wait(double acquisitions) { f.clock.advance(acquisitions * scope().acquisitionSeconds()); }
    std::vector<std::string> simErrors() const { return f.simErrors(); }

    korvane::testing::SimBenchFixture f;
    std::map<int, int> devices;
};

} // namespace

// A step of the input from 0.4 V to 0 V while an average of 16 runs: the reading moves a
// sixteenth of the way with each acquisition, whatever made the step. The first reading comes
// well after the step: the scope noticed the step when it came, not when it was next read.
TEST(ScopeInputChange, AnAverageBlendsANewInputOverItsAcquisitions) {
    auto routed = [](StepBench& b) { b.send(4, "+.4V,N"); };
    auto byHand = [](StepBench& b) {
        b.send(13, "INIT");
        b.path().manualCalibrator() = {0.4, 'V', 0};
        b.path().connect(SignalSource::ManualCalibrator, 1);
    };
    struct Step {
        const char* name;
        std::function<void(StepBench&)> setup, make;
    } steps[] = {
        {"the calibrator's level", routed, [](StepBench& b) { b.send(4, "+0V,N"); }},
        {"the calibrator to standby", routed, [](StepBench& b) { b.send(4, "+.4V"); }},
        {"a relay opens", routed, [](StepBench& b) { b.send(13, "INIT"); }},
        {"the technician's calibrator", byHand,
         [](StepBench& b) {
             b.path().manualCalibrator().value = 0;
             b.path().noticeChanges();
         }},
        {"the technician's cable comes off", byHand,
         [](StepBench& b) {
             b.path().connect(SignalSource::None, 1);
             b.path().noticeChanges();
         }},
    };
    for (const Step& step : steps) {
        StepBench b;
        step.setup(b);
        b.send(1, "CH1:SCA .1;:ACQ:MODE AVE;NUMAV 16");
        b.wait(40);
        EXPECT_NEAR(b.value(), 0.4, 1e-9) << step.name;
        step.make(b);
        double since = 0;
        for (const auto& [acquisitions, volts] :
             {std::pair{8.5, 0.2}, {12.5, 0.1}, {16.5, 0.0}, {40.5, 0.0}}) {
            b.wait(acquisitions - since);
            since = acquisitions;
            EXPECT_NEAR(b.value(), volts, 1e-9) << step.name << " after " << acquisitions;
        }
        EXPECT_NO_SIM_ERRORS(b);
    }
}

// Sample mode shows a new input with the next acquisition (a stopped scope not before it runs
// again); so does a restarted average, whose acquisitions all come after the step.
TEST(ScopeInputChange, OneAcquisitionOrARestartShowsTheNewInput) {
    StepBench b;
    b.send(4, "+.4V,N");
    b.send(1, "CH1:SCA .1");
    b.wait(3.5);
    EXPECT_NEAR(b.value(), 0.4, 1e-9);
    b.send(4, "+.2V,N");
    EXPECT_NEAR(b.value(), 0.4, 1e-9); // the last acquisition came before the step
    b.wait(1);
    EXPECT_NEAR(b.value(), 0.2, 1e-9);
    // A stopped scope keeps its last acquisition until it runs again.
    b.send(1, "ACQ:STATE STOP");
    b.send(4, "+.1V,N");
    b.wait(10);
    EXPECT_NEAR(b.value(), 0.2, 1e-9);
    b.send(1, "ACQ:STATE RUN");
    b.wait(1.5);
    EXPECT_NEAR(b.value(), 0.1, 1e-9);

    b.send(1, "ACQ:MODE AVE");
    b.wait(20);
    b.send(4, "+.3V,N");
    b.send(1, "ACQ:NUMAV 64"); // a new setting starts the average over
    b.wait(64.5);
    EXPECT_NEAR(b.value(), 0.3, 1e-9);
    EXPECT_NO_SIM_ERRORS(b);
}

// The peak-to-peak, the immediate measurement and the waveform under a cursor are made of the
// same acquisitions as the mean: half-way through, they read half-way between.
TEST(ScopeInputChange, PeakToPeakAndCursorsBlendAsTheMeanDoes) {
    StepBench b;
    b.send(13, "INIT"); // the calibrator off CH1
    b.path().connect(SignalSource::ManualGenerator, 1);
    b.path().manualGenerator() = {50e3, 0.4};
    b.send(1, "CH1:SCA .1;IMP FIF;:MEASU:MEAS1:TYP PK2PK;:MEASU:IMM:TYP AMP;SOU CH1");
    b.send(1, "HOR:MAI:SCA 1E-5;:ACQ:MODE AVE;NUMAV 16;:CURS:FUNC VBA;VBA:POSITION1 5E-6");
    b.wait(40);
    const double before[] = {b.value(), b.value("MEASU:IMM:VAL?"), b.value("CURS:VBA:HPOS1?")};
    b.path().manualGenerator().vpp = 0.2;
    b.path().noticeChanges();
    b.wait(8.5);
    const double halfway[] = {b.value(), b.value("MEASU:IMM:VAL?"), b.value("CURS:VBA:HPOS1?")};
    b.wait(40);
    const double after[] = {b.value(), b.value("MEASU:IMM:VAL?"), b.value("CURS:VBA:HPOS1?")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(std::fabs(before[i] - after[i]), 0.01) << i;
        EXPECT_NEAR(halfway[i], (before[i] + after[i]) / 2, 1e-6) << i;
    }
    EXPECT_NO_SIM_ERRORS(b);
}

// The DC voltage test's gain pair read the way a careless program would: the calibrator steps
// from the first level to the second while the average runs on, and the scope is read at once.
// Its verdicts fail; read after the test's wait, they pass.
TEST(ScopeInputChange, AGainStepReadWithoutItsWaitFails) {
    const DcStep& first = DcSteps()[DcGainFirst];
    const DcStep& second = DcSteps()[DcGainSecond];
    const DcStep& gain = DcSteps()[DcGainStep];
    auto verdict = [](const DcStep& step, double reading) {
        int16_t code = 0;
        PassFail(step.nominal, -step.tolerance, 0, static_cast<float>(reading), code);
        return code == VerdictPass;
    };
    for (double wait : {0.0, 5.0}) {
        StepBench b;
        b.send(1, "CH1:SCA 5.0E-2;OFFS 8.25E-1;BAN FULL;:TRIG:A:LEV 8.25E-1");
        b.send(4, "+1V,N");
        b.send(1, "ACQ:MODE AVE");
        b.f.clock.advance(5);
        const double high = b.value();
        EXPECT_TRUE(verdict(first, high));
        b.send(4, "+.65V,N");
        b.f.clock.advance(wait);
        const double low = b.value();
        EXPECT_EQ(verdict(second, low), wait > 0) << low;
        EXPECT_EQ(verdict(gain, std::fabs(high - low)), wait > 0) << high - low;
        EXPECT_NO_SIM_ERRORS(b);
    }
}
