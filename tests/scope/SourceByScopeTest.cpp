/*
 * Tests SetSourceByScope, which checks a signal on scope channel 1 against a wanted frequency and
 * peak-to-peak amplitude, and WithoutUnits, which strips the UNITS field from a saved measurement
 * setting. RoutedGenerator builds a bench with a generator at bus address 10 that the code can
 * step itself. ManualGenerator builds one where only the scripted technician can turn the
 * generator, so the code must prompt instead. Each test runs one call and then checks four things:
 * the scope's writes at address 1, the generator's writes, the operator boxes and transcript, and
 * StopRequested. Closing is the tail of scope writes that restores the settings saved at the
 * start, and several tests expect it even after a stop.
 */
#include "scope/SourceByScope.h"

#include "bus/GpibSupport.h"
#include "pv/BenchHands.h"
#include "pv/PvBench.h"
#include "sim/SimGenerator.h"
#include "sources/CompensationData.h"
#include "sources/SignalGenerator.h"
#include "sources/SwitchUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Appended after AutoSources in the bench text, this puts the generator at address 10, the address
// that writes(10) and instrumentAt(10) look at.
const char* Generator = "attenuator address=9\ngenerator address=10 model=SME03\n";

// The scope's saved settings after its initialisation, as they go back at the end.
const std::vector<std::string> Closing = {
    ":MEASUREMENT:IMMED:TYPE UNDEFINED;SOURCE1 CH1", ":MEASUREMENT:METHOD HISTOGRAM",
    ":ACQUIRE:STOPAFTER RUNSTOP;STATE 1;MODE SAMPLE;NUMENV INFINITE;NUMAVG 16", "*OPC?"};

// A bench with the generator routed to channel 1 (auto mode) and set to 50 kHz, 0.5 V pp.
struct RoutedGenerator : PvBench {
    // faults is more bench-file text placed after the generator, for example "fault channel=1
    // gain=10", so a test can skew what the scope reads without touching the generator.
    explicit RoutedGenerator(const std::string& faults = {})
        : PvBench(PvBenchText("3054B", std::string(AutoSources) + Generator + faults), -1) {
        LoadCompData(*bench);
        ResetScope(*bench); // as a test begins: channel 1 no longer grounded
        // The generator reaches channel 1 only through the switch unit, so this must come before
        // the scope reads anything.
        SetSwitch(*bench, "SG,CH1");
        SendCommand(*bench, f.state.ScopeDev, "CH1:IMP FIF");
        // 0.05 and 0.5 give the 50 kHz and 0.5 V pp of the struct comment, so the frequency
        // argument is in MHz, the same unit SetSourceByScope takes.
        SetSG(*bench, 0.05f, 0.5f);
        // Set after the setup, so that the set-up commands such as "CH1:IMP FIF" are not among
        // what writes() returns, as the expected list in the first SetSourceByScope test shows.
        mark = TraceMark(f);
    }
    // Dereferences the cast without a check, so it depends on the Generator text putting a
    // SimGenerator at address 10.
    sim::SimGenerator& generator() {
        return *dynamic_cast<sim::SimGenerator*>(f.bus->instrumentAt(10));
    }
};

// A bench without a generator on the bus: the technician's generator is cabled to channel 1.
struct ManualGenerator : PvBench {
    // No generator is on the bus, so SetSourceByScope can only prompt. hz and vpp are what the
    // signal path delivers until the scripted technician changes them after a prompt.
    ManualGenerator(double hz, double vpp) : PvBench(PvBenchText("3054B")) {
        ResetScope(*bench);
        path().connect(sim::SignalSource::ManualGenerator, 1);
        path().manualGenerator() = {hz, vpp};
        SendCommand(*bench, f.state.ScopeDev, "CH1:IMP FIF");
        mark = TraceMark(f);
    }
};

// Counts exact matches only, so "MEASU:IMM:TYP PK2" and "MEASU:IMM:TYP PK2PK" are counted apart.
size_t Count(const std::vector<std::string>& writes, const std::string& text) {
    return static_cast<size_t>(std::count(writes.begin(), writes.end(), text));
}

} // namespace

// UNITS goes only when another field follows it, as ";SOURCE1 ..." does in the first two cases.
// When UNITS is the last field (fourth case) or absent (third case), the text comes back
// unchanged, and empty stays empty.
TEST(WithoutUnits, CutsTheUnitsFieldOnlyWhenItCanBeCut) {
    struct Case {
        const char* saved;
        const char* sent;
    } cases[] = {
        {":MEASUREMENT:MEAS1:TYPE PK2PK;UNITS \"V\";SOURCE1 CH1;STATE 1",
         ":MEASUREMENT:MEAS1:TYPE PK2PK;SOURCE1 CH1;STATE 1"},
        {":MEASUREMENT:IMMED:TYPE FREQUENCY;UNITS \"Hz\";SOURCE1 CH2",
         ":MEASUREMENT:IMMED:TYPE FREQUENCY;SOURCE1 CH2"},
        {":MEASUREMENT:MEAS2:TYPE MEAN;SOURCE1 CH1", ":MEASUREMENT:MEAS2:TYPE MEAN;SOURCE1 CH1"},
        {":MEASUREMENT:MEAS2:TYPE MEAN;UNITS \"V\"", ":MEASUREMENT:MEAS2:TYPE MEAN;UNITS \"V\""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutUnits(c.saved), c.sent) << c.saved;
}

TEST(SetSourceByScope, ASignalInToleranceIsMeasuredOnceAndTheScopeRestored) {
    RoutedGenerator b;
    // The arguments are 0.05 MHz, a frequency tolerance of 10, 0.5 V pp and an amplitude tolerance
    // of 3, which a later prompt prints as 3.00%.
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
    // The commands run in this order: query and save the scope state with headers on, turn headers
    // off, measure the frequency with averaging, then switch to peak-to-peak and read again, and
    // finally go back to sample mode before the restore.
    std::vector<std::string> expected = {"SEL?",
                                         "HEAD ON",
                                         "MEASU:MEAS1?",
                                         "MEASU:MEAS2?",
                                         "MEASU:IMM?",
                                         "MEASU:METH?",
                                         "ACQ?",
                                         "HEAD OFF",
                                         "MEASU:IMM:TYP FREQ;SOU CH1",
                                         "MEASU:METH MINM",
                                         "TRIG:MAI SETL",
                                         "ACQ:MODE AVE;NUMAV 16",
                                         "MEASU:IMM:VAL?",
                                         "MEASU:IMM:TYP PK2",
                                         "MEASU:IMM:VAL?",
                                         "ACQ:MODE SAM",
                                         "MEASU:IMM:TYP FREQ;SOU CH1",
                                         "MEASU:IMM:TYP PK2PK"};
    expected.insert(expected.end(), Closing.begin(), Closing.end());
    EXPECT_EQ(b.writes(1), expected);
    // The signal is already within tolerance, so the generator gets no command.
    EXPECT_TRUE(b.writes(10).empty()) << "no generator step";
    EXPECT_TRUE(b.transcript().empty());
    EXPECT_FALSE(b.f.state.StopRequested);
    // Two seconds of averaging before the measurement.
    EXPECT_NEAR(b.timesOf("MEASU:IMM:TYP PK2").at(0) - b.timesOf("ACQ:MODE AVE;NUMAV 16").at(0),
                2.0, 0.3);
    // The acquisition mode and measurement method are back at the saved SAMPLE and HISTOGRAM, not
    // at AVE and MINM, which were set for the measurement.
    EXPECT_EQ(b.scope().settings().acquireMode, "SAMPLE");
    EXPECT_EQ(b.scope().settings().measureMethod, "HISTOGRAM");
    // An empty list means every header the code sent was one the simulated scope accepts.
    EXPECT_TRUE(b.scope().unknownHeaders().empty());
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SetSourceByScope, AGeneratorReadingTenPercentHighIsStepped) {
    // A gain of 10 on channel 1 makes the scope read 0.5 V as 0.55 V, which is outside the 3
    // tolerance.
    RoutedGenerator b("fault channel=1 gain=10\n");
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
    // One step to the nominal divided by 1.1, then the next pass measures it in tolerance.
    ASSERT_EQ(b.writes(10).size(), 1u);
    EXPECT_NEAR(b.generator().amplitudeVpp(), 0.5 / 1.1, 1e-3);
    // There are three reads: one for the frequency, one for the high amplitude, and one after the
    // step, when 0.4545 V reads as 0.5 V.
    EXPECT_EQ(Count(b.writes(1), "MEASU:IMM:VAL?"), 3u);
    EXPECT_TRUE(b.transcript().empty());
    EXPECT_NO_SIM_ERRORS(b);
}

// A generator that stops listening never changes: five steps, then the question; Yes gives it
// four more before the question comes again, and No stops.
TEST(SetSourceByScope, StepsThatNeverReachToleranceAskWhetherToGoOn) {
    RoutedGenerator b("fault channel=1 gain=10\n");
    // The power cut at time 0 silences the generator's address. Each generator command then fails
    // with a GPIB error box, and the amplitude never moves.
    PowerCut cut(*b.f.trace, b.f.state.SGDev, 0);
    // The bench is rebuilt around cut, so the code under test talks to the bus through it and not
    // through the plain trace.
    Bench bench{b.f.state, cut, b.exitClock, *b.technician};
    // The script answers the boxes in order: five OKs for the GPIB errors, Yes to keep going, four
    // more OKs, then No.
    b.f.op.script({OK, OK, OK, OK, OK, mb::IdYes, OK, OK, OK, OK, mb::IdNo});
    SetSourceByScope(bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
    std::vector<std::string> titles;
    for (const auto& box : b.f.op.boxes)
        titles.push_back(box.title);
    const std::string gpib = b.f.op.boxes.at(0).title;
    // rfind at position 0 succeeds only when the title starts with the text.
    EXPECT_EQ(gpib.rfind("GPIB ERROR", 0), 0u);
    EXPECT_EQ(titles, (std::vector<std::string>{gpib, gpib, gpib, gpib, gpib, "Amplitude Error",
                                                gpib, gpib, gpib, gpib, "Amplitude Error"}));
    EXPECT_EQ(b.f.op.boxes[5].prompt,
              "Unable set the R&S SME03 amplitude to within 3.00%.\n\nDo you wish to try again ?");
    EXPECT_EQ(b.f.op.boxes[5].code, 20);
    EXPECT_TRUE(b.f.state.StopRequested);
    // The scope is restored all the same.
    const auto writes = b.writes(1);
    // Comparing from the reverse ends checks that the writes end with Closing, whatever came
    // before it.
    EXPECT_TRUE(std::equal(Closing.rbegin(), Closing.rend(), writes.rbegin()));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SetSourceByScope, WithoutAGeneratorTheOperatorTurnsItWhileTheScopeShowsTheReadout) {
    // 0.40 V is 20% under the wanted 0.5 V, so the amplitude prompt follows.
    ManualGenerator b(50e3, 0.40);
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
    EXPECT_EQ(b.transcript(), std::vector<std::string>{
                                  "Amplitude Error | The amplitude is out of limit!\nIncrease "
                                  "the Signal Generator output amplitude to  500 mV P-P. | 1"});
    EXPECT_EQ(b.f.op.boxes.at(0).code, 17);
    const auto writes = b.writes(1);
    // MEAS1 shows peak-to-peak on channel 1 and MEAS2 is turned off, so that the screen shows one
    // readout while the technician turns the generator.
    EXPECT_EQ(Count(writes, "MEASU:MEAS1:TYPE PK2;SOU CH1;STATE ON"), 1u);
    EXPECT_EQ(Count(writes, "MEASU:MEAS2:STATE OFF"), 1u);
    // After the prompt the saved measurements go back.
    EXPECT_EQ(Count(writes, ":MEASUREMENT:MEAS1:TYPE UNDEFINED;SOURCE1 CH1;STATE 0"), 1u);
    EXPECT_EQ(Count(writes, ":MEASUREMENT:MEAS2:TYPE UNDEFINED;SOURCE1 CH1;STATE 0"), 1u);
    // A vpp of 0.5 shows that the scripted technician followed the prompt.
    EXPECT_NEAR(b.path().manualGenerator().vpp, 0.5, 1e-3);
    EXPECT_FALSE(b.scope().settings().measurements[0].on);
    EXPECT_FALSE(b.f.state.StopRequested);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SetSourceByScope, NoSignalAtAllIsALargeAmplitudeErrorEvenWhenGuided) {
    // The test runs once with the scope address as given and once negated, and expects the same
    // outcome from both.
    for (int sign : {1, -1}) {
        PvBench b(PvBenchText("3054B"));
        ResetScope(*b.bench);
        const int16_t device = static_cast<int16_t>(sign * b.f.state.ScopeDev);
        b.f.op.script({mb::IdNo});
        // With frequency 0 the frequency part raises no box. No signal path is connected, so the
        // amplitude reading falls past 35% even with the negative tolerance. No then stops the
        // run.
        SetSourceByScope(*b.bench, device, 0, 0, 0.5f, -3);
        ASSERT_EQ(b.f.op.boxes.size(), 1u);
        EXPECT_EQ(b.f.op.boxes[0].title, "Large Amplitude Error");
        EXPECT_EQ(
            b.f.op.boxes[0].prompt,
            "The amplitude error is greater than 35% !\nThe cause is probably a bad or not "
            "connected 50 ohm terminator or an incorrect setup. \n\nDo you wish to continue ?");
        EXPECT_EQ(b.f.op.boxes[0].code, 20);
        EXPECT_TRUE(b.f.state.StopRequested);
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(SetSourceByScope, ANegativeToleranceGuidesTheOperatorWithoutTheLargeErrorWarning) {
    // 30 kHz is 40% under the wanted 50 kHz, which is above the 25% that raises Large Frequency
    // Error in a later test, yet only the plain Frequency Error appears here.
    ManualGenerator b(30e3, 0.5); // 40 % low
    // A frequency tolerance of -10 leads to the guided prompt. Amplitude 0 and tolerance 0 give no
    // amplitude prompt, because the transcript holds just one entry.
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, -10, 0, 0);
    EXPECT_EQ(b.transcript(),
              std::vector<std::string>{"Frequency Error | The frequency is out of limit!\nIncrease "
                                       "the signal frequency to 50.0 kHz.\n\nTry again ? | 6"});
    EXPECT_EQ(b.f.op.boxes.at(0).code, 19);
    EXPECT_EQ(Count(b.writes(1), "MEASU:MEAS1:TYPE FREQ;SOU CH1;STATE ON"), 1u);
    EXPECT_NEAR(b.path().manualGenerator().frequencyHz, 50e3, 1);
    EXPECT_NO_SIM_ERRORS(b);

    // No accepts the signal as it is; Cancel stops.
    for (int answer : {mb::IdNo, mb::IdCancel}) {
        ManualGenerator c(30e3, 0.5);
        c.f.op.script({answer});
        SetSourceByScope(*c.bench, c.f.state.ScopeDev, 0.05f, -10, 0, 0);
        EXPECT_EQ(c.f.op.boxes.size(), 1u);
        // Only Cancel sets StopRequested, and either answer ends the run after one box.
        EXPECT_EQ(c.f.state.StopRequested.load(), answer == mb::IdCancel);
        EXPECT_NO_SIM_ERRORS(c);
    }
}

TEST(SetSourceByScope, AStopInTheFrequencyPartSkipsTheAmplitudePart) {
    // 35.7 kHz is about 28.6% under 50 kHz, past the 25% in the prompt below.
    RoutedGenerator b("fault timebase=400000\n"); // the scope reads 50 kHz as 35.7 kHz
    b.f.op.script({mb::IdNo});
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
    ASSERT_EQ(b.f.op.boxes.size(), 1u);
    EXPECT_EQ(b.f.op.boxes[0].title, "Large Frequency Error");
    EXPECT_EQ(b.f.op.boxes[0].prompt, "The frequency error is greater than 25% !\nThe cause is "
                                      "probably an incorrect setup. \n\nDo you wish to continue ?");
    EXPECT_TRUE(b.f.state.StopRequested);
    const auto writes = b.writes(1);
    // There is no peak-to-peak setting at all, so the amplitude part never ran. The Closing tail
    // still follows.
    EXPECT_EQ(Count(writes, "MEASU:IMM:TYP PK2PK"), 0u);
    EXPECT_TRUE(std::equal(Closing.rbegin(), Closing.rend(), writes.rbegin()));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SetSourceByScope, ANegativeFrequencyTrustsAGeneratorOnTheBus) {
    RoutedGenerator b("fault timebase=400000\n");
    SetSourceByScope(*b.bench, b.f.state.ScopeDev, -0.05f, 10, 0.5f, 3);
    EXPECT_TRUE(b.transcript().empty());
    // The same timebase fault as in the test above raises no prompt here, and the frequency set-up
    // is sent once where an in-tolerance run sends it twice, so the frequency check itself is
    // skipped.
    EXPECT_EQ(Count(b.writes(1), "MEASU:IMM:TYP FREQ;SOU CH1"), 1u) << "only the preparation's";
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(SetSourceByScope, AnswersThatAreNoMeasurementCountAsNothingMeasured) {
    // Each answer here, including the empty one, is treated as nothing measured. The frequency
    // part then sees a full error and shows the large-error box, and No stops the run.
    for (const char* answer : {"", "abc", "9.9E37", "-9.9E37"}) {
        ManualGenerator b(50e3, 0.5);
        b.scope().overrideMeasurementAnswer(answer);
        b.f.op.script({mb::IdNo});
        SetSourceByScope(*b.bench, b.f.state.ScopeDev, 0.05f, 10, 0.5f, 3);
        ASSERT_EQ(b.f.op.boxes.size(), 1u) << answer;
        EXPECT_EQ(b.f.op.boxes[0].title, "Large Frequency Error") << answer;
        EXPECT_TRUE(b.f.state.StopRequested);
        EXPECT_NO_SIM_ERRORS(b);
    }
}
