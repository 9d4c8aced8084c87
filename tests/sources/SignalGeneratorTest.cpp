/*
 * Tests how SetSG turns a frequency in MHz and an amplitude in volts peak-to-peak into commands
 * for a simulated generator at address 10 behind a step attenuator at address 9. It also tests how
 * ResetSG, SGOutput and SetAttenuator park and drive the two. In auto mode (AutoMode -1), the
 * frequency picks a row of the compensation table; the level then either picks an attenuator ratio
 * and column or is scaled from reference row 0. State kept in the bench (LastAmplitude,
 * LastAttenuation, AttLocked) decides what the next call sends, so several tests make calls in
 * sequence. Without a generator, each call becomes an operator box.
 */
#include "sources/SignalGenerator.h"
#include "core/NumberText.h"
#include "core/ProgramEnd.h"
#include "core/ResultFormat.h"
#include "sim/SimAttenuator.h"
#include "sim/SimGenerator.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace korvane::testing;

namespace {

const std::string Scope = "scope address=1 model=3054B firmware=3.41\n";
const std::string Attenuator = "attenuator address=9\n";

// Bus description line that places a generator of the given model at address 10.
std::string GeneratorLine(const std::string& model) {
    return "generator address=10 model=" + model + "\n";
}

// A bench with a generator (and, unless told otherwise, its attenuator), found as at start-up,
// with a compensation table whose every entry is different.
struct GeneratorBench : SimBenchFixture {
    explicit GeneratorBench(const std::string& model, bool withAttenuator = true, int autoMode = 0)
        : SimBenchFixture(Scope + (withAttenuator ? Attenuator : "") + GeneratorLine(model)) {
        StartSources(*this);
        state.AutoMode = autoMode;
        // Every table entry differs, so each expected value pins down which row and column was
        // read. Column 0 starts at 3.0 for the SG5030 and at 2.4 otherwise.
        const float working = model == "SG5030" ? 3.0f : 2.4f;
        for (int i = 0; i < 22; ++i)
            state.CompTable[i] = {working + 0.01f * i, 5.0f + 0.01f * i};
    }
    // Typed views of the simulated instruments, used to check the state the commands left behind
    // and not only the text sent.
    sim::SimGenerator& generator() {
        return *dynamic_cast<sim::SimGenerator*>(bus->instrumentAt(10));
    }
    sim::SimAttenuator& attenuator() {
        return *dynamic_cast<sim::SimAttenuator*>(bus->instrumentAt(9));
    }
};

// The expected attenuator write for a ratio, formatted the same way the code under test formats
// it.
std::string Att(float ratio) {
    return "9: ATT " + NumberFormat(ratio, 103);
}

// The first setting after start-up changes the attenuation (from unknown to the new ratio):
// the output goes off, the attenuator is set 0.5 s later, then the setting follows.
TEST(SetSG, SmallLevelsAreMadeBehindTheAttenuatorWithTheOutputOff) {
    GeneratorBench f("SG5030", true, -1);
    size_t mark = TraceMark(f);
    SetSG(*f.bench, 50, 0.006f);
    // At 50 MHz row 2 is used. A 6 mV level on the SG5030 sends row 2's column-0 value with the
    // attenuator at 500.
    const std::string setting = "10: AMPL" + Str(f.state.CompTable[2][0]) + ";FRE 5E+07;OUT ON";
    EXPECT_EQ(SourceTraffic(f, mark),
              (std::vector<std::string>{"10: OUT OFF", Att(500), setting, "10: <local>"}));
    EXPECT_NEAR(TimeOfWrite(f, mark, "ATT " + NumberFormat(500, 103)) -
                    TimeOfWrite(f, mark, "OUT OFF"),
                0.5, 1e-9);
    EXPECT_EQ(f.attenuator().ratio(), 500);
    EXPECT_TRUE(f.generator().outputOn());
    EXPECT_FLOAT_EQ(f.generator().amplitudeVpp(), f.state.CompTable[2][0]);

    // The same setting again: the attenuation has not changed, so neither output-off nor ATT.
    mark = TraceMark(f);
    SetSG(*f.bench, 50, 0.006f);
    EXPECT_EQ(SourceTraffic(f, mark), (std::vector<std::string>{setting, "10: <local>"}));
}

TEST(SetSG, OtherLevelsAreScaledFromTheReferenceRow) {
    GeneratorBench f("SME03", true, -1);
    SetSG(*f.bench, 50, 0.5f);
    // Scaled level: 0.5 V times row 2's column-0 value over the reference row's. The SME is sent
    // this as rms (Vpp divided by 2√2) with POW…V, and the attenuator stays at 1.
    const float vpp = 0.5f / f.state.CompTable[0][0] * f.state.CompTable[2][0];
    const float vrms = static_cast<float>(vpp / (2 * std::sqrt(2.0)));
    EXPECT_EQ(f.written(10).back(), "POW" + Str(vrms) + "V;FREQ 5E+07;OUTP ON");
    EXPECT_NEAR(f.generator().amplitudeVpp(), vpp, 1e-6);
    EXPECT_EQ(f.attenuator().ratio(), 1);
}

// Each level window picks its ratio and compensation column; the rest are scaled (ratio 1).
TEST(SetSG, TheLevelWindowsChooseRatioAndColumn) {
    struct Case {
        const char* model;
        float amplitude;
        float ratio;
        int column; // -1: scaled from the reference
    };
    // All rows use 100 MHz, which is table row 3. Levels 1.9 % off a window's level (1.2 V raised,
    // 6 mV lowered) still select that window. The ratio depends on the model: 6 mV gives 500 on
    // the SG5030 but 400 on a 6061. On the SG5030, 5 V takes column 1, while levels between
    // windows, such as 1 V there or 12.5 mV on an SME06, are scaled with ratio 1.
    const Case cases[] = {
        {"SG5030", 0.012f, 250, 0}, {"SG5030", 1.2f * 1.019f, 2.5f, 0},
        {"SG5030", 3.05f, 1, 0},    {"SG5030", 5.0f, 1, 1},
        {"SG5030", 1.0f, 1, -1},    {"6061", 0.006f * 0.981f, 400, 0},
        {"6061", 0.3f, 8, 0},       {"SME06", 2.4f, 1, 0},
        {"SME06", 0.0125f, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + Str(c.amplitude));
        GeneratorBench f(c.model, true, -1);
        SetSG(*f.bench, 100, c.amplitude);
        EXPECT_EQ(f.attenuator().ratio(), c.ratio);
        EXPECT_EQ(f.state.LastAttenuation, c.ratio);
        const float expected = c.column < 0
                                   ? c.amplitude / f.state.CompTable[0][0] * f.state.CompTable[3][0]
                                   : f.state.CompTable[3][c.column];
        EXPECT_NEAR(f.generator().amplitudeVpp(), expected, 1e-6);
    }
}

TEST(SetSG, UncompensatedSettingsCarryTheirOwnLevel) {
    struct Case {
        const char* model;
        int autoMode;
        float frequency, amplitude;
        const char* command;
    };
    // Compensation needs AutoMode -1 and a positive frequency. Otherwise a negative frequency is
    // sent by its magnitude in Hz and a negative amplitude by its magnitude. The SME and 60xx take
    // rms (Vpp/2√2), while the SG 5030 takes Vpp itself.
    const Case cases[] = {
        // Frequency 0 keeps the frequency and, with it, the compensation out of play.
        {"SME03", -1, 0, 1, "POW .3535534V;OUTP ON"},
        {"SME03", -1, -10, 0.5f, "POW .1767767V;FREQ 1E+07;OUTP ON"},
        // Above 10: 10 plus volts rms.
        {"SME03", -1, 1, 10.5f, "POW .5V;FREQ 1000000;OUTP ON"},
        {"SG5030", -1, -50, 3.012f, "AMPL 3.012;FRE 5E+07;OUT ON"},
        {"SG5030", 0, 0.05f, 0.5f, "AMPL .5;FRE 50000;OUT ON"},
        {"6062", 1, 1, 0.5f, "AP .1767767V;FR 1000000HZ;RO1"},
        {"6060", 0, -0.055f, -0.2f, "AP .07071068V;FR 55000HZ;RO1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        GeneratorBench f(c.model, true, c.autoMode);
        SetSG(*f.bench, c.frequency, c.amplitude);
        EXPECT_EQ(f.written(10).back(), c.command);
        EXPECT_EQ(f.attenuator().ratio(), 1);
        // None of these uncompensated settings may move the attenuator or raise a box, whatever
        // AutoMode is.
        EXPECT_TRUE(f.op.boxes.empty());
    }
    GeneratorBench f("SME03", true, -1);
    SetSG(*f.bench, 1, 10.5f);
    // 10.5 means 0.5 V rms. The generator therefore holds 1.414 Vpp, and LastAmplitude stores that
    // Vpp rather than 10.5.
    EXPECT_NEAR(f.generator().amplitudeVpp(), 1.414214, 1e-6);
    EXPECT_FLOAT_EQ(f.state.LastAmplitude, static_cast<float>(0.5 * 2 * std::sqrt(2.0)));
}

TEST(SetSG, KeepingTheAmplitudeSendsOnlyTheFrequencyUnlessCompensating) {
    GeneratorBench manual("SME03");
    SetSG(*manual.bench, 1, 0.5f);
    // Amplitude 0 keeps the last level. With AutoMode 0, only the new frequency and output-on are
    // sent.
    SetSG(*manual.bench, 2, 0);
    EXPECT_EQ(manual.written(10).back(), "FREQ 2000000;OUTP ON");

    // In auto mode the level depends on the frequency row, so it is sent again.
    GeneratorBench automatic("SME03", true, -1);
    SetSG(*automatic.bench, 1, 0.5f);
    SetSG(*automatic.bench, 100, 0);
    // The kept 0.5 V is rescaled using row 3, the row for 100 MHz.
    const float vpp = 0.5f / automatic.state.CompTable[0][0] * automatic.state.CompTable[3][0];
    EXPECT_EQ(automatic.written(10).back(),
              "POW" + Str(static_cast<float>(vpp / (2 * std::sqrt(2.0)))) + "V;FREQ 1E+08;OUTP ON");
}

TEST(SetSG, WithoutAnAttenuatorTheOutputStillGoesOffForTheChange) {
    GeneratorBench f("SG5030", false, -1);
    size_t mark = TraceMark(f);
    SetSG(*f.bench, 50, 0.006f);
    auto traffic = SourceTraffic(f, mark);
    ASSERT_EQ(traffic.size(), 3u);
    EXPECT_EQ(traffic[0], "10: OUT OFF");
    EXPECT_EQ(traffic[2], "10: <local>");
    // With no attenuator, the new ratio is still recorded and the 0.5 s wait after output-off
    // still runs, but only the setting follows it.
    EXPECT_EQ(f.state.LastAttenuation, 500);
    EXPECT_NEAR(f.clock.now() - TimeOfWrite(f, mark, "OUT OFF"), 0.5, 1e-6);
}

TEST(SetSG, BadArgumentsEndTheProgramWithNothingSent) {
    struct Case {
        const char* model;
        int autoMode;
        float frequency, amplitude;
        const char* prompt;
    };
    // Prompts echo the frequency in Hz and the magnitude of the amplitude, each non-negative
    // number with a leading space. A level too high for the model (5.6 V on the SG 5030 even in
    // manual mode, 3 V on a 6061, 3.6 V on an SME02) fails the check before any write. So does a
    // frequency beyond the table's 22 rows.
    const Case cases[] = {
        {"SG5030", 0, 50, 5.6f, " 5E+07, 5.6"},
        {"SG5030", -1, 50, 5.6f, " 5E+07, 5.6"},
        {"6061", 0, -1, 3, " 1000000, 3"}, // 1.06 V rms
        {"SME02", 0, 1, -3.6f, " 1000000, 3.6"},
        // Row 22 of the compensation table does not exist.
        {"SME03", -1, 1025, 0.5f, " 1.025E+09, .5"},
        {"SME03", -1, 1200, 0.5f, " 1.2E+09, .5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        GeneratorBench f(c.model, true, c.autoMode);
        size_t mark = TraceMark(f);
        EXPECT_THROW(SetSG(*f.bench, c.frequency, c.amplitude), ProgramEnd);
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].prompt, std::string(c.prompt) + "\n\nCorrect problem and restart.");
        EXPECT_EQ(f.op.boxes[0].title, "SetSG Parameter mismatch");
        EXPECT_EQ(f.op.boxes[0].code, 16);
        EXPECT_TRUE(SourceTraffic(f, mark).empty());
    }
}

TEST(SetSG, ARowWithoutCompensationDataIsNotSentAsZeroVolts) {
    GeneratorBench f("SME03", true, -1);
    f.state.CompTable[13] = {0, 0}; // 600 MHz, left empty by a damaged file
    EXPECT_THROW(SetSG(*f.bench, 600, 2.4f), ProgramEnd);
    EXPECT_EQ(f.op.boxes.back().title, "SetSG Parameter mismatch");
    // Zeroing only the reference row's first value also ends the program for 1 V at 50 MHz,
    // instead of sending a level computed from it.
    f.state.CompTable[0][0] = 0;
    EXPECT_THROW(SetSG(*f.bench, 50, 1), ProgramEnd);
    EXPECT_EQ(f.op.boxes.back().title, "SetSG Parameter mismatch");
}

// The SG 5030's data file holds twelve records, up to 500 MHz: above that its last record
// stands for the rest of its range instead of the empty rows.
TEST(SetSG, AnSg5030AboveItsLastRecordUsesThatRecord) {
    for (float frequency : {525.0f, 550.0f, 600.0f}) {
        GeneratorBench f("SG5030", true, -1);
        for (int i = 12; i < 22; ++i)
            f.state.CompTable[i] = {0, 0};
        size_t mark = TraceMark(f);
        SetSG(*f.bench, frequency, 3);
        EXPECT_TRUE(f.op.boxes.empty()) << frequency;
        // Index 2 is the setting, after OUT OFF and the attenuator write. It carries row 11's
        // level and the requested frequency in Hz.
        EXPECT_EQ(SourceTraffic(f, mark).at(2), "10: AMPL" + Str(f.state.CompTable[11][0]) +
                                                    ";FRE" + Str(frequency * 1e6f) + ";OUT ON")
            << frequency;
    }
}

TEST(SetSG, KeepingAnAmplitudeThatWasNeverSetEndsTheProgram) {
    GeneratorBench f("SME03");
    // ResetSG clears LastAmplitude, so the following amplitude-0 call has nothing to keep and
    // fails before any write.
    SetSG(*f.bench, 1, 0.5f);
    ResetSG(*f.bench);
    size_t mark = TraceMark(f);
    EXPECT_THROW(SetSG(*f.bench, 2, 0), ProgramEnd);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].prompt, "No previous value found !");
    EXPECT_EQ(f.op.boxes[0].title, "No Amplitude change ERROR");
    EXPECT_TRUE(SourceTraffic(f, mark).empty());
}

TEST(SetSG, ZeroZeroOnlyForgets) {
    GeneratorBench f("SME03");
    SetSG(*f.bench, 1, 0.5f);
    size_t mark = TraceMark(f);
    // 0 MHz with 0 V sends nothing; it only clears the remembered amplitude and attenuation.
    SetSG(*f.bench, 0, 0);
    EXPECT_TRUE(SourceTraffic(f, mark).empty());
    EXPECT_EQ(f.state.LastAmplitude, 0);
    EXPECT_EQ(f.state.LastAttenuation, 0);
}

TEST(SetSG, WithoutAGeneratorTheOperatorIsAsked) {
    struct Case {
        float frequency, amplitude;
        const char* prompt;
        int code;
    };
    // The prompt shows the frequency in MHz or kHz and the level as peak-to-peak with its rms. A
    // negative amplitude is shown by its magnitude, frequency 0 becomes an instruction to leave
    // it, and 10.5 is read as 0.5 V rms. The negative-amplitude row gets a different box code from
    // the others.
    const Case cases[] = {
        {1, 0.5f, "Frequency:  1.0 MHz\nAmplitude:   500.0 mV pp (176.8 mV rms)", 49},
        {0.05f, -0.01f, "Frequency:  50.0 kHz\nAmplitude:   10.00 mV pp (3.536 mV rms)", 48},
        {0, 2, "Dont Change the Frequency.\nAmplitude:   2.000 V pp  (707.1 mV rms)", 49},
        {1.5f, 10.5f, "Frequency:  1.5 MHz\nAmplitude:   1.414 V pp  (500.0 mV rms)", 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        SimBenchFixture f(Scope);
        StartSources(f);
        size_t mark = TraceMark(f);
        SetSG(*f.bench, c.frequency, c.amplitude);
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].prompt, c.prompt);
        EXPECT_EQ(f.op.boxes[0].code, c.code);
        EXPECT_EQ(f.op.boxes[0].title, "Set the Signal Generator");
        EXPECT_TRUE(TraceCalls(f, mark).empty());
    }

    SimBenchFixture f(Scope);
    StartSources(f);
    // OK, then Cancel. The second box, for amplitude 0, asks that the amplitude be left alone, and
    // its Cancel sets StopRequested.
    f.op.script({mb::IdOK, mb::IdCancel});
    SetSG(*f.bench, 2, 1);
    EXPECT_FALSE(f.state.StopRequested);
    SetSG(*f.bench, 3, 0);
    EXPECT_EQ(f.op.boxes[1].prompt, "Frequency:  3.0 MHz\nDon't Change the Amplitude.");
    EXPECT_TRUE(f.state.StopRequested);
}

TEST(SetSGAsSeen, AsksForTheLevelAsTheScopeShowsIt) {
    SimBenchFixture f(Scope);
    StartSources(f);
    SetSGAsSeen(*f.bench, 50, 0.5f);
    // Frequency 0 again means the operator should leave the frequency alone.
    SetSGAsSeen(*f.bench, 0, 0.5f);
    ASSERT_EQ(f.op.boxes.size(), 2u);
    EXPECT_EQ(f.op.boxes[0].prompt,
              "Frequency:  50.0 MHz\nAmplitude:   500.0 mV pp as seen on the scope.");
    EXPECT_EQ(f.op.boxes[1].prompt,
              "Don't change the Frequency.\nAmplitude:   500.0 mV pp as seen on the scope.");
    EXPECT_EQ(f.op.boxes[0].code, 49);
    EXPECT_EQ(f.op.boxes[0].title, "Set the Signal Generator");

    GeneratorBench g("SME03");
    SetSGAsSeen(*g.bench, 50, 0.5f);
    // With a generator present, the 0.5 Vpp is sent as its rms value. Because this fixture's
    // AutoMode is 0, no compensation applies and no box appears.
    EXPECT_EQ(g.written(10).back(), "POW .1767767V;FREQ 5E+07;OUTP ON");
    EXPECT_TRUE(g.op.boxes.empty());
}

TEST(ResetSG, ParksEachGeneratorAndInitialisesTheAttenuator) {
    // Per model, the generator's output goes off and it is parked at a low level and frequency.
    // Only then is the attenuator reinitialised and returned to local.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"SG5030",
         {"10: OUT OFF", "10: REFREQ OFF;AMPL .01;FRE 1000", "10: <local>", "9: INIT",
          "9: <local>"}},
        {"SME06",
         {"10: OUTP OFF", "10: *RST", "10: UNIT:POW V", "10: POW 10 mV;FREQ 1E6", "9: INIT",
          "9: <local>"}},
        {"6061", {"10: RO0", "10: CL", "10: AP10MV;FR1MZ;RO0", "9: INIT", "9: <local>"}},
    };
    for (const auto& [model, traffic] : cases) {
        SCOPED_TRACE(model);
        GeneratorBench f(model, true, -1);
        // A prior setting turns the output on and records a level and attenuation, so the reset's
        // clearing of each can be seen.
        SetSG(*f.bench, 50, 0.06f);
        size_t mark = TraceMark(f);
        double start = f.clock.now();
        ResetSG(*f.bench);
        EXPECT_EQ(SourceTraffic(f, mark), traffic);
        // The whole reset takes exactly 0.5 s on the simulated clock.
        EXPECT_DOUBLE_EQ(f.clock.now() - start, 0.5);
        EXPECT_FALSE(f.generator().outputOn());
        EXPECT_EQ(f.attenuator().ratio(), 1);
        EXPECT_EQ(f.state.LastAmplitude, 0);
        EXPECT_EQ(f.state.LastAttenuation, 0);
    }
}

TEST(ResetSG, WithoutAGeneratorAsksForFiftyKilohertzWithOkAlone) {
    SimBenchFixture f(Scope);
    StartSources(f);
    ResetSG(*f.bench);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].prompt,
              "Frequency:  50.0 kHz\nAmplitude:   10.00 mV pp (3.536 mV rms)");
    EXPECT_EQ(f.op.boxes[0].code, mb::OK + mb::Exclamation);
}

TEST(SGOutput, SwitchesTheOutputAndGivesItHalfASecond) {
    GeneratorBench f("SME03");
    size_t mark = TraceMark(f);
    double start = f.clock.now();
    // Each switch writes one command and waits 0.5 s, so the pair takes 1.0 s.
    SGOutput(*f.bench, true);
    EXPECT_TRUE(f.generator().outputOn());
    SGOutput(*f.bench, false);
    EXPECT_EQ(SourceTraffic(f, mark), (std::vector<std::string>{"10: OUTP ON", "10: OUTP OFF"}));
    EXPECT_DOUBLE_EQ(f.clock.now() - start, 1.0);
}

TEST(SetAttenuator, ANegativeRatioLocksUntilZeroUnlocks) {
    GeneratorBench f("SME03");
    size_t mark = TraceMark(f);
    int16_t att = f.state.AttDev;
    // A negative ratio sets its magnitude and locks. While locked, the 500 is ignored; 0 unlocks
    // without a write; and the call with device 0 sends nothing, so only two writes appear.
    SetAttenuator(*f.bench, att, -2.5f);
    // Taken after the locking write, so only the pause after the later ATT 100 falls inside the
    // measured 1 ms.
    double locked = f.clock.now();
    SetAttenuator(*f.bench, att, 500);
    EXPECT_EQ(f.attenuator().ratio(), 2.5);
    SetAttenuator(*f.bench, att, 0);
    EXPECT_FALSE(f.state.AttLocked);
    SetAttenuator(*f.bench, att, 100);
    SetAttenuator(*f.bench, 0, 50);
    EXPECT_EQ(SourceTraffic(f, mark), (std::vector<std::string>{"9: ATT  2.50", Att(100)}));
    EXPECT_EQ(f.attenuator().ratio(), 100);
    // Each ATT is followed by a 1 ms pause.
    EXPECT_NEAR(f.clock.now() - locked, 0.001, 1e-6);
}

} // namespace
