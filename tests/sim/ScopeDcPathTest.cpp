/*
 * Tests the DC side of the simulation on a bench of scope at address 1, calibrator at 4 and two
 * switch units at 12 and 13 that route the calibrator to a channel. DcBench builds the bench from
 * fixture configuration text, sends a message to an address at the fixture clock's time, and
 * drains every queued answer. Time passes only when a test advances f.clock, so averaging and
 * settling are set by the test. The tests cover routing, faults, converter levels, averaging,
 * noise, long-form answers, refused settings, the event queue, trigger set-level, reset and
 * headers.
 */
#include "sim/ScopeArguments.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace korvane::sim;

namespace {

// A bench of scope, calibrator and switch pair, driven message by message.
struct DcBench {
    // The extra text is appended to the configuration, so a test can add noise, seed and fault
    // lines or pick another model.
    explicit DcBench(const std::string& more = "noise off\n", const std::string& model = "3054B")
        : f("scope address=1 model=" + model +
            "\ncalibrator address=4\nswitch address=12\n"
            "switch address=13\nfolder \"" KORVANE_SOURCE_DIR "/data/bench\"\n" +
            more) {
        // Every bench starts with headers off and MEAS1 measuring a mean, so value() answers a
        // bare number.
        send(1, "HEAD 0;MEASU:MEAS1:TYP MEAN;STATE ON");
    }
    SimScope& scope() { return *dynamic_cast<SimScope*>(f.bus->instrumentAt(1)); }
    SignalPath& path() { return *SignalPathOf(*f.bus); }
    // The message is received at the fixture clock's current time, and every queued answer is
    // collected in order.
    std::vector<std::string> send(int address, const std::string& message) {
        SimInstrument* inst = f.bus->instrumentAt(address);
        inst->receive(message, f.clock.now());
        std::vector<std::string> answers;
        while (inst->hasOutput()) {
            // Every answer ends with the instrument's line feed.
            std::string answer = inst->frontOutput();
            EXPECT_TRUE(answer.ends_with("\n")) << answer;
            // The line feed is removed only when present, so a missing one fails the check above
            // but the answer is still compared.
            if (answer.ends_with("\n")) answer.pop_back();
            answers.push_back(answer);
            inst->popOutput();
        }
        return answers;
    }
    // at(0) throws when there is no answer, which fails the test instead of reading past the
    // vector.
    std::string value() { return send(1, "MEASU:MEAS1:VAL?").at(0); }
    // Averages and waits until the average has settled.
    void average(int count = 16) {
        send(1, "ACQ:MODE AVE;NUMAV " + std::to_string(count));
        // The clock moves on by count acquisitions, the time after which the average has settled
        // in the converter test below.
        f.clock.advance(count * scope().acquisitionSeconds());
    }
    // The *ESR? event status value: 32 after a command error, 16 after an execution error, as the
    // refused-settings test checks.
    int errors() { return std::stoi(send(1, "*ESR?").at(0)); }

    korvane::testing::SimBenchFixture f;
};

double Reading(const std::string& answer) {
    return std::stod(answer);
}

} // namespace

// For a healthy route, unit 1 must close A2 (CH2) and B1 (the common line), and unit 2 must close
// A2. The calibrator must also be operating (",N") and on DC.
TEST(ScopeDcPath, MeansWhatTheBenchConnects) {
    struct Case {
        const char* name;
        const char* scope;      // settings sent to the scope after measuring CH2
        const char* calibrator; // message to the calibrator
        const char* unit1;      // relays of switch unit 1 and 2
        const char* unit2;
        // 9.9E37 is the answer when no measurement can be made: the trace is off screen, the
        // channel is not displayed, or the measurement is off or not a mean.
        const char* answer;
    } cases[] = {
        {"open input", "", "+1V,N", "INIT", "INIT", "0.00000E+00"},
        {"routed", "", "+1V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "1.00000E+00"},
        {"routed to another channel", "", "+1V,N", "INIT;CLOSE A1,B1", "INIT;CLOSE A2",
         "0.00000E+00"},
        {"common line open", "", "+1V,N", "INIT;CLOSE A2", "INIT;CLOSE A2", "0.00000E+00"},
        {"calibrator in standby", "", "+1V", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "0.00000E+00"},
        {"calibrator on AC", "", "1V1000H,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "0.00000E+00"},
        {"inverted", "CH2:INV ON", "+.5V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "-5.00000E-01"},
        {"AC coupled", "CH2:COUP AC", "+.5V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "0.00000E+00"},
        {"grounded", "CH2:COUP GND", "+.5V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "0.00000E+00"},
        // 10 V at 1 V/div is five divisions from the offset: still on the screen.
        {"edge of the screen", "CH2:SCA 1;OFFS 5", "+10V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2",
         "1.00000E+01"},
        {"off the screen", "CH2:SCA 1", "+10V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2", "9.9E37"},
        {"position moves the trace", "CH2:SCA 1;POS -3", "+7V,N", "INIT;CLOSE A2,B1",
         "INIT;CLOSE A2", "7.00000E+00"},
        {"channel not displayed", "SEL:CH2 OFF", "+1V,N", "INIT;CLOSE A2,B1", "INIT;CLOSE A2",
         "9.9E37"},
        {"measurement off", "MEASU:MEAS1:STATE OFF", "+1V,N", "INIT", "INIT", "9.9E37"},
        {"not a mean", "MEASU:MEAS1:TYP FREQ", "+1V,N", "INIT", "INIT", "9.9E37"},
    };
    // A fresh bench for each case, with CH2 displayed at 0.5 V/div as the source of MEAS1.
    for (const Case& c : cases) {
        DcBench b;
        b.send(1, "SEL:CH2 ON;MEASU:MEAS1:SOU CH2;CH2:SCA .5");
        // An empty setting string is sent as an empty message, which must raise no error either.
        b.send(1, c.scope);
        b.send(4, c.calibrator);
        b.send(12, c.unit1);
        b.send(13, c.unit2);
        EXPECT_EQ(b.value(), c.answer) << c.name;
        EXPECT_EQ(b.errors(), 0) << c.name;
        // No unknown headers means the scope understood every message sent to it in this case.
        EXPECT_TRUE(b.scope().unknownHeaders().empty()) << c.name;
    }
}

TEST(ScopeDcPath, FaultsShiftAndScaleTheirChannelOnly) {
    // The two channel-2 faults add up: gain 1.5 is taken as a 1.5 % error and the offsets sum to 4
    // mV, while CH1 stays exact.
    DcBench b("noise off\nfault channel=2 offset=0.003 gain=1.5\nfault channel=2 offset=0.001\n");
    b.send(4, "+2V,N");
    // A1 and A2 together put the calibrator on both CH1 and CH2.
    b.send(12, "INIT;CLOSE A1,A2,B1");
    b.send(13, "INIT;CLOSE A2");
    b.send(1, "SEL:CH2 ON;CH1:SCA 1;CH2:SCA 1");
    // The average settles between converter levels, so the readings are exact rather than rounded
    // to a level.
    b.average();
    EXPECT_EQ(b.value(), "2.00000E+00");
    b.send(1, "MEASU:MEAS1:SOU CH2");
    // 2 V x 1.015 + 3 mV + 1 mV.
    EXPECT_NEAR(Reading(b.value()), 2.034, 1e-9);
    // The gain acts on the input, the offset after the inversion.
    b.send(1, "CH2:INV ON");
    b.average();
    EXPECT_NEAR(Reading(b.value()), -2.03 + 0.004, 1e-9);
}

// The converter has 25 levels a division: one acquisition reads on them, a settled average
// between them. Until the average of NUMAV acquisitions has settled, a reading is that of one
// acquisition; every change of a vertical, horizontal or acquisition setting starts it over.
TEST(ScopeDcPath, AReadingIsOnTheConvertersLevelsUntilTheAverageHasSettled) {
    DcBench b;
    b.send(4, "+1V,N");
    b.send(12, "INIT;CLOSE A1,B1");
    b.send(13, "INIT;CLOSE A2");
    b.send(1, "CH1:SCA .05;OFFS .825"); // 3.5 divisions: half-way between two levels
    // At 0.05 V/div a level is 2 mV. 1 V - 0.825 V = 0.175 V is 87.5 levels, which one acquisition
    // reads as 88, or 0.176 V, giving 1.001.
    EXPECT_EQ(b.value(), "1.00100E+00");
    const double one = b.scope().acquisitionSeconds();
    // Average mode starts with 16 acquisitions.
    b.send(1, "ACQ:MODE AVE"); // 16 acquisitions
    b.f.clock.advance(15.5 * one);
    // Half an acquisition short of 16, the reading is still that of one acquisition.
    EXPECT_EQ(b.value(), "1.00100E+00");
    b.f.clock.advance(0.5 * one);
    EXPECT_EQ(b.value(), "1.00000E+00");
    b.send(1, "CH1:SCA .05"); // the same scale again changes nothing
    EXPECT_EQ(b.value(), "1.00000E+00");
    b.send(1, "CH1:OFFS .8255");
    // 0.1745 V is 87.25 levels, read as 87, or 0.174 V, which gives 0.9995.
    EXPECT_EQ(b.value(), "9.99500E-01"); // 3.49 divisions read as 3.48
    b.f.clock.advance(16 * one);
    EXPECT_EQ(b.value(), "1.00000E+00");
    b.send(1, "ACQ:NUMAV 64");
    b.f.clock.advance(63.5 * one);
    // Raising NUMAV to 64 restarts the average, so it settles only after 64 acquisitions.
    EXPECT_NE(b.value(), "1.00000E+00");
    b.f.clock.advance(0.5 * one);
    EXPECT_EQ(b.value(), "1.00000E+00");
    b.send(1, "HOR:MAI:SCA 1E-3"); // a new time base starts it over too
    EXPECT_NE(b.value(), "1.00000E+00");
}

// A channel's offset fault in divisions is an error in volts that grows with the scale; its
// offset fault in volts does not.
TEST(ScopeDcPath, AnOffsetInDivisionsGrowsWithTheScale) {
    // With no calibrator routed, each reading is the fault alone. 0.05 divisions is 0.1 mV at 2
    // mV/div, 0.2 mV at 4 mV/div and 50 mV at 1 V/div, while CH2 stays at 0.1 mV.
    DcBench b("noise off\nfault channel=1 divoffset=0.05\nfault channel=2 offset=0.0001\n");
    b.send(1, "SEL:CH2 ON");
    const std::pair<const char*, const char*> cases[] = {
        {".002", "1.00000E-04"}, {".004", "2.00000E-04"}, {"1", "5.00000E-02"}};
    for (const auto& [scale, reading] : cases) {
        b.send(1, std::string("MEASU:MEAS1:SOU CH1;:CH1:SCA ") + scale + ";:CH2:SCA " + scale);
        b.average();
        EXPECT_EQ(b.value(), reading) << scale;
        b.send(1, "MEASU:MEAS1:SOU CH2");
        EXPECT_EQ(b.value(), "1.00000E-04") << scale;
    }
}

TEST(ScopeDcPath, NoiseIsSeededAndAveragingLowersIt) {
    // spread returns the population standard deviation of count successive readings, sqrt(mean of
    // squares minus squared mean), taken without advancing the clock.
    auto spread = [](DcBench& b, int count) {
        double sum = 0, squares = 0;
        for (int i = 0; i < count; ++i) {
            double v = Reading(b.value());
            sum += v;
            squares += v * v;
        }
        const double mean = sum / count;
        return std::sqrt(squares / count - mean * mean);
    };
    DcBench sample("noise on\nseed 7\n");
    sample.send(1, "CH1:SCA .01");
    const double sampled = spread(sample, 400);
    sample.average(64);
    const double averaged = spread(sample, 400);
    // About a fiftieth of a division in sample mode, an eighth of that over 64 acquisitions.
    EXPECT_GT(sampled, 0.015 * 0.01);
    // At 10 mV/div these bounds are 0.015 and 0.025 divisions, around a fiftieth of a division.
    EXPECT_LT(sampled, 0.025 * 0.01);
    // An average of 64 divides the spread by sqrt(64) = 8.
    EXPECT_NEAR(averaged / sampled, 1.0 / 8, 0.03);
    // A narrower bandwidth limit lowers it as well.
    sample.send(1, "ACQ:MODE SAM;CH1:BAN TWE");
    EXPECT_LT(spread(sample, 400), 0.6 * sampled);

    // The same seed gives the same readings; no noise gives exact ones.
    DcBench again("noise on\nseed 7\n"), other("noise on\nseed 8\n"), quiet("noise off\nseed 7\n");
    std::vector<std::string> a, b2, c, d;
    for (int i = 0; i < 5; ++i) {
        a.push_back(again.value());
        // A new bench with seed 7 each time, so b2[0] is a first reading like a[0].
        b2.push_back(DcBench("noise on\nseed 7\n").value());
        c.push_back(other.value());
        d.push_back(quiet.value());
    }
    EXPECT_EQ(a[0], b2[0]);
    EXPECT_NE(a, c);
    // With no input routed and noise off, every reading is exactly zero.
    EXPECT_EQ(d, std::vector<std::string>(5, "0.00000E+00"));
}

TEST(ScopeDcPath, SettingsAreKeptAndAnsweredInTheirLongForm) {
    struct Case {
        const char* command;
        const char* query;
        const char* answer;
    } cases[] = {
        {"CH2:SCA .005", "CH2:SCA?", "5.00000E-03"},
        {"CH2:SCALE 10", "CH2:SCA?", "1.00000E+01"}, // the largest scale there is
        {"CH1:OFFS  .0965", "CH1:OFFSET?", "9.65000E-02"},
        {"CH1:POS 2", "CH1:POS?", "2.00000E+00"},
        {"CH1:BAN ONEF", "CH1:BAN?", "ONEFIFTY"},
        {"CH1:BAN TWE", "CH1:BAN?", "TWENTY"},
        {"CH1:BAN FULL", "CH1:BAN?", "FULL"},
        {"CH3:INVERT ON", "CH3:INV?", "1"},
        {"CH3:IMP FIF", "CH3:IMP?", "FIFTY"},
        {"SEL:CH3 ON", "SEL:CH3?", "1"},
        {"ACQ:MODE AVE", "ACQ:MOD?", "AVERAGE"},
        {"ACQ:NUMAV 64", "ACQ:NUMAV?", "64"},
        {"TRIG:A:EDGE:COUP HFR;SOU LINE", "TRIG:A:EDGE:COUP?", "HFREJ"},
        {"TRIG:A:EDGE:COUP HFR;SOU LINE", "TRIG:MAIN:EDGE:SOU?", "LINE"},
        {"TRIG:MAI:EDGE:SOU CH2", "TRIG:A:EDGE:SOU?", "CH2"},
        {"CH1:SCA .001;OFFS  .0965;BAN TWE;:TRIG:A:LEV  .0965", "TRIG:A:LEV?", "9.65000E-02"},
        {"DIS:GRA FRA", "DIS:GRA?", "FRAME"},
        {"HOR:MAI:SCA 1E-4", "HOR:MAI:SCA?", "1.00000E-04"},
        {"MEASU:METH MINM", "MEASU:METH?", "MINMAX"},
        {"MEASU:MEAS2:TYP PK2", "MEASU:MEAS2:TYP?", "PK2PK"},
        {"MEASU:MEAS1:SOU1 CH4", "MEASU:MEAS1:SOU?", "CH4"},
    };
    // A fresh bench per case, so a setting is checked only against its own query and errors.
    for (const Case& c : cases) {
        DcBench b;
        b.send(1, c.command);
        EXPECT_EQ(b.send(1, c.query), std::vector<std::string>{c.answer}) << c.command;
        EXPECT_EQ(b.errors(), 0) << c.command;
        EXPECT_TRUE(b.scope().unknownHeaders().empty()) << c.command;
    }
}

TEST(ScopeDcPath, RefusedSettingsChangeNothingAndQueueTheirEvent) {
    // Command errors (100s) set CME, 32; execution errors (200s) set EXE, 16.
    const std::pair<const char*, int> cases[] = {
        {"CH1:BAN WIDE", 224},    {"CH1:BAN ONEF", 224}, // no 150 MHz limit on a TDS 3012
        {"CH1:SCA 0", 222},       {"CH1:SCA 100", 222},         {"CH1:SCA x", 104},
        {"CH1:SCA", 109},         {"CH1:SCA 1,2", 108},         {"CH1::SCA 1", 102},
        {"CH3:SCA 1", 114},       {"SEL:CH3 ON", 114},          {"ACQ:MODE FAST", 224},
        {"ACQ:NUMAV 1", 222},     {"ACQ:NUMAV 2.5", 224},       {"TRIG:A:EDGE:SOU CH4", 224},
        {"TRIG:A:LEV ?", 104},    {"MEASU:MEAS1:SOU CH3", 224}, {"MEASU:MEAS5:TYP MEAN", 114},
        {"MEASU:METH FAST", 224}, {"DIS:GRA DOTS", 224},        {"TRIG:A NOW", 224},
        {"*RST 1", 108},          {"MEASU:MEAS1:VAL? 2", 108},  {"FOO", 113},
    };
    for (const auto& [bad, code] : cases) {
        // The 3012 has two channels, so CH3 and CH4 are refused.
        DcBench b("noise off\n", "3012"); // two channels
        // A snapshot of the settings, compared field by field after the refusal.
        const ScopeSettings before = b.scope().settings();
        b.send(1, bad);
        EXPECT_EQ(b.send(1, "EVENT?"), std::vector<std::string>{std::to_string(code)}) << bad;
        // Codes below 200 are command errors and set 32; the rest set 16.
        EXPECT_EQ(b.errors(), code < 200 ? 32 : 16) << bad;
        // Exactly one error is logged, and its message names the refused text.
        ASSERT_EQ(b.scope().commandErrors().size(), 1u) << bad;
        EXPECT_NE(b.scope().commandErrors()[0].message().find(bad), std::string::npos) << bad;
        const ScopeSettings& after = b.scope().settings();
        EXPECT_EQ(after.channels[0].bandwidth, before.channels[0].bandwidth) << bad;
        EXPECT_EQ(after.channels[0].scale, before.channels[0].scale) << bad;
        EXPECT_EQ(after.acquireMode, before.acquireMode) << bad;
        EXPECT_EQ(after.averages, before.averages) << bad;
        EXPECT_EQ(after.triggerSource, before.triggerSource) << bad;
        EXPECT_EQ(after.measurements[0].source, before.measurements[0].source) << bad;
        EXPECT_EQ(after.measureMethod, before.measureMethod) << bad;
        EXPECT_EQ(after.graticule, before.graticule) << bad;
    }
}

TEST(ScopeDcPath, TheOffsetRangeFollowsTheScale) {
    const struct {
        const char* message;
        double offset;
        int errors;
    } cases[] = {
        {"CH1:SCA .001;OFFS .0965", 0.0965, 0},
        {"CH1:SCA .05;OFFS -1", -1, 0},
        {"CH1:SCA .05;OFFS 1.5", 0, 1}, // 1 V at most below 100 mV/div
        {"CH1:SCA .2;OFFS 9.3", 9.3, 0},
        {"CH1:SCA .2;OFFS 11", 0, 1},
        {"CH1:SCA 1;OFFS -6.5", -6.5, 0},
        {"CH1:IMP FIF;SCA 2", 0, 1}, // 1 V/div at most into 50 ohms
    };
    for (const auto& c : cases) {
        DcBench b;
        b.send(1, c.message);
        // A refused offset leaves the default 0.
        EXPECT_DOUBLE_EQ(b.scope().settings().channels[0].offset, c.offset) << c.message;
        // The expected count of logged errors, one where the scale or offset was refused.
        EXPECT_EQ(b.scope().commandErrors().size(), static_cast<size_t>(c.errors)) << c.message;
    }
}

TEST(ScopeDcPath, TheEventQueueReportsEachErrorOnce) {
    DcBench b;
    b.send(1, "FOO 1;CH1:BAN WIDE");
    // ALLEV? answers every queued event in order with its message, and empties the queue.
    EXPECT_EQ(b.send(1, "ALLEV?"),
              std::vector<std::string>{
                  "113,\"113 Undefined header: FOO 1\",224,\"224 Illegal parameter value: "
                  "CH1:BAN WIDE\""});
    // Once the queue is empty, code 1 and its text are all that is reported.
    EXPECT_EQ(b.send(1, "ALLEV?"),
              std::vector<std::string>{"1,\"No events to report - queue empty\""});
    b.send(1, "CH1:SCA 0");
    EXPECT_EQ(b.send(1, "EVMSG?"),
              std::vector<std::string>{"222,\"222 Data out of range: CH1:SCA 0\""});
    // EVMSG? removed the one event it reported, so EVENT? finds none.
    EXPECT_EQ(b.send(1, "EVENT?"), std::vector<std::string>{"1"});
    b.send(1, "FOO;*CLS");
    // *CLS clears the FOO error queued just before it in the same message.
    EXPECT_EQ(b.send(1, "EVENT?"), std::vector<std::string>{"1"});
}

TEST(ScopeDcPath, SetLevelFindsTheMiddleOfTheSourceAndResetRestoresDefaults) {
    DcBench b;
    b.send(4, "+.25V,N");
    b.send(12, "INIT;CLOSE A1,B1");
    b.send(13, "INIT;CLOSE A2");
    b.send(1, "TRIG:A SETL");
    // The level comes from one acquisition: 2.5 divisions reads on the level above.
    EXPECT_EQ(b.send(1, "TRIG:A:LEV?"), std::vector<std::string>{"2.52000E-01"});
    // A line trigger has no level to find.
    b.send(1, "TRIG:A:LEV 1;:TRIG:A:EDGE:SOU LINE;:TRIG:A SETL");
    // With a line source, set-level leaves the level at 1 V.
    EXPECT_EQ(b.send(1, "TRIG:A:LEV?"), std::vector<std::string>{"1.00000E+00"});

    // Changes to display, scale, inversion, acquisition and measurement source, all undone by *RST
    // below.
    b.send(1, "SEL:CH2 ON;CH1:SCA 1;CH1:INV ON;ACQ:MODE AVE;MEASU:MEAS1:SOU CH2");
    b.send(1, "*RST");
    const ScopeSettings& s = b.scope().settings();
    EXPECT_TRUE(s.channels[0].displayed);
    EXPECT_FALSE(s.channels[1].displayed);
    EXPECT_EQ(s.channels[0].scale, 0.1);
    EXPECT_FALSE(s.channels[0].inverted);
    EXPECT_EQ(s.acquireMode, "SAMPLE");
    EXPECT_FALSE(s.measurements[0].on);
    EXPECT_EQ(s.measurements[0].source, 1);
    // Headers stay off: they only come back with a factory reset.
    EXPECT_EQ(b.value(), NoMeasurementText);
}

TEST(ScopeDcPath, AnswersWithTheHeaderWhileHeadersAreOn) {
    DcBench b;
    b.send(1, "HEAD ON");
    // With headers on, the answer carries the long header in front of the value.
    EXPECT_EQ(b.value(), ":MEASUREMENT:MEAS1:VALUE 0.00000E+00");
    // An empty override makes the measurement answer empty; nullopt brings back the computed
    // value.
    b.scope().overrideMeasurementAnswer("");
    b.send(1, "HEAD OFF");
    EXPECT_EQ(b.value(), "");
    b.scope().overrideMeasurementAnswer(std::nullopt);
    EXPECT_EQ(b.value(), "0.00000E+00");
}
