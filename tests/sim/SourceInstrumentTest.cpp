/*
 * Tests the simulated signal sources: generator models behind the SimGenerator interface, the
 * calibrator, the relay switch unit, the attenuator and the time-mark generator. Most tests pass
 * command strings straight to an instrument's receive, then read back the state it keeps or its
 * list of rejected messages. The bus tests instead build a bench from description text through the
 * fixture and reach the instrument by address with ibdev, ibwrt and ibrd. That brings in virtual
 * time, event codes and the sim-error trace lines. The last test checks which bench lines the
 * description parser accepts.
 */
#include "sim/SimAttenuator.h"
#include "sim/SimCalibrator.h"
#include "sim/SimFluke606x.h"
#include "sim/SimSg5030.h"
#include "sim/SimSme.h"
#include "sim/SimSwitchUnit.h"
#include "sim/SimTimeMark.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace korvane;
using namespace korvane::sim;

namespace {

// 2√2 turns a sine's RMS voltage into peak-to-peak, so 10 mV RMS parks at about 28.28 mV
// peak-to-peak.
const double Sqrt2x2 = 2.0 * std::sqrt(2.0);

// make builds a fresh generator for each case, so no setting carries over. vpp, hz and output are
// the state expected once all messages have been received in order.
struct GeneratorCase {
    const char* name;
    std::function<std::unique_ptr<SimGenerator>()> make;
    std::vector<std::string> messages;
    double vpp, hz;
    bool output;
};

// The texts the generator driver sends, and what each generator must make of them.
TEST(SimGenerators, KeepTheLevelFrequencyAndOutputTheirCommandsSet) {
    auto sme = [] { return std::make_unique<SimSme>("SME03"); };
    auto fluke = [] { return std::make_unique<SimFluke606x>("6061"); };
    auto sg = [] { return std::make_unique<SimSg5030>(); };
    // .1767767 V RMS times 2√2 gives 0.5 Vpp. After *RST the SME reads POW 10 as dBm, which is
    // sqrt(0.5) V RMS into 50 ohm, at the 100 MHz the reset left. SG5030 amplitudes are compared
    // without the factor, so AMPL is taken as peak-to-peak.
    const GeneratorCase cases[] = {
        {"sme park",
         sme,
         {"OUTP OFF", "*RST", "UNIT:POW V", "POW 10 mV;FREQ 1E6"},
         0.01 * Sqrt2x2,
         1e6,
         false},
        {"sme rms level",
         sme,
         {"*RST", "UNIT:POW V", "POW .1767767V;FREQ 5E+07;OUTP ON"},
         0.5,
         5e7,
         true},
        {"sme level in dBm after reset",
         sme,
         {"*RST", "POW 10"},
         std::sqrt(0.5) * Sqrt2x2,
         100e6,
         false},
        {"fluke park", fluke, {"RO1", "CL", "AP10MV;FR1MZ;RO0"}, 0.01 * Sqrt2x2, 1e6, false},
        {"fluke rms level", fluke, {"AP .1767767V;FR 5E+07HZ;RO1"}, 0.5, 5e7, true},
        {"sg5030 park",
         sg,
         {"OUT ON", "OUT OFF", "REFREQ OFF;AMPL .01;FRE 1000"},
         0.01,
         1000,
         false},
        {"sg5030 level", sg, {"AMPL 3.012;FRE 5E+07;OUT ON"}, 3.012, 5e7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gen = c.make();
        for (const auto& m : c.messages)
            gen->receive(m, 0);
        // A relative tolerance of one part per million absorbs the rounding of the seven-digit RMS
        // texts.
        EXPECT_NEAR(gen->amplitudeVpp(), c.vpp, 1e-6 * c.vpp);
        EXPECT_DOUBLE_EQ(gen->frequencyHz(), c.hz);
        EXPECT_EQ(gen->outputOn(), c.output);
        EXPECT_TRUE(gen->rejected().empty());
    }
}

// Each message must add exactly one rejection and leave level and frequency as the new instrument
// had them. The messages are an unknown unit, a negative frequency, bad amplitude digits, an
// output code other than 0 or 1, and AMPL with no value.
TEST(SimGenerators, RefuseWhatTheyCannotReadAndKeepTheirSetting) {
    const std::vector<std::pair<std::function<std::unique_ptr<SimGenerator>()>, std::string>>
        cases = {
            {[] { return std::make_unique<SimSme>("SME02"); }, "POW 1 furlong"},
            {[] { return std::make_unique<SimSme>("SME02"); }, "FREQ -5"},
            {[] { return std::make_unique<SimFluke606x>("6060"); }, "APxyz"},
            {[] { return std::make_unique<SimFluke606x>("6060"); }, "RO7"},
            {[] { return std::make_unique<SimSg5030>(); }, "AMPL"},
        };
    for (const auto& [make, message] : cases) {
        SCOPED_TRACE(message);
        auto gen = make();
        // Exact equality below is intended, since a refused message must leave these values
        // untouched.
        double vpp = gen->amplitudeVpp(), hz = gen->frequencyHz();
        gen->receive(message, 0);
        EXPECT_EQ(gen->rejected().size(), 1u);
        EXPECT_EQ(gen->amplitudeVpp(), vpp);
        EXPECT_EQ(gen->frequencyHz(), hz);
    }
}

TEST(SimCalibrator, ReadsTheSettingsTheDriverBuilds) {
    struct Case {
        const char* message;
        double value;
        char function;
        double hz;
        bool operate;
        std::optional<bool> fourWire;
    };
    // A leading sign marks a DC value, a value followed by H is AC at that frequency, and Z is
    // ohms. ",N" sets operate, and without it operate stays false. X1 and X0 set fourWire true or
    // false, and without X it stays unset. A leading CC comes before a value that is still read.
    const Case cases[] = {
        {"+1.5V,N", 1.5, 'V', 0, true, std::nullopt},
        {"+.5V,N", 0.5, 'V', 0, true, std::nullopt},
        {"-2V,N", -2, 'V', 0, true, std::nullopt},
        {"CC+1V,N", 1, 'V', 0, true, std::nullopt},
        {"1V1000H,N", 1, 'V', 1000, true, std::nullopt},
        {"+100ZX1,N", 100, 'Z', 0, true, true},
        {"+1VX0R0,N", 1, 'V', 0, true, false},
        {"+.01A,N", 0.01, 'A', 0, true, std::nullopt},
        {"+3V", 3, 'V', 0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SimCalibrator cal;
        cal.receive(c.message, 0);
        EXPECT_TRUE(cal.rejected().empty());
        EXPECT_DOUBLE_EQ(cal.value(), c.value);
        EXPECT_EQ(cal.function(), c.function);
        EXPECT_DOUBLE_EQ(cal.frequencyHz(), c.hz);
        EXPECT_EQ(cal.operate(), c.operate);
        EXPECT_EQ(cal.fourWire(), c.fourWire);
    }
}

TEST(SimCalibrator, ClearGoesToStandbyAndBadSettingsChangeNothing) {
    SimCalibrator cal;
    cal.receive("+5V,N", 0);
    // Each setting is refused whole, so +5 V in operate survives. The settings are a signed AC
    // value, a negative resistance, unit letter Q, *RST, a wrong final letter and a missing
    // number.
    for (const char* bad : {"-1V1000H,N", "-5Z,N", "+1Q,N", "*RST", "+1V,X", "V,N"}) {
        SCOPED_TRACE(bad);
        cal.receive(bad, 0);
        EXPECT_EQ(cal.rejected().back(), bad);
        EXPECT_EQ(cal.value(), 5);
        EXPECT_TRUE(cal.operate());
    }
    // CC on its own returns the value to 0 and the calibrator to standby.
    cal.receive("CC", 0);
    EXPECT_EQ(cal.value(), 0);
    EXPECT_FALSE(cal.operate());
}

TEST(SimSwitchUnit, InitOpensCloseListsCloseAndABadListChangesNothing) {
    SimSwitchUnit unit("SI5020");
    // INIT opens every relay first; the trailing comma is accepted.
    unit.receive("INIT;CLOSE A1,B2,", 0);
    EXPECT_EQ(unit.closedRelays(), (std::set<std::string>{"A1", "B2"}));
    // C9 makes the whole list refused, so A1 and B2 stay closed and one rejection is recorded.
    unit.receive("CLOSE A1,C9", 0);
    EXPECT_EQ(unit.closedRelays(), (std::set<std::string>{"A1", "B2"}));
    EXPECT_EQ(unit.rejected().size(), 1u);
    unit.receive("INIT", 0);
    EXPECT_TRUE(unit.closedRelays().empty());
}

TEST(SimAttenuator, TakesTheRatioWithItsBlanksAndInitGoesBackToOne) {
    SimAttenuator att;
    att.receive("ATT   500", 0);
    EXPECT_EQ(att.ratio(), 500);
    att.receive("ATT  2.50", 0);
    EXPECT_EQ(att.ratio(), 2.5);
    // A ratio below 1 would be gain, so it is refused and 2.5 stays.
    att.receive("ATT .5", 0); // no gain from an attenuator
    EXPECT_EQ(att.ratio(), 2.5);
    att.receive("INIT", 0);
    EXPECT_EQ(att.ratio(), 1);
}

// The time-mark generator loses what it receives within 0.1 s of a device clear.
TEST(SimTimeMark, AnswersOnlyAfterThePauseThatFollowsAClear) {
    korvane::testing::SimBenchFixture f("timemark address=11 model=CG5011\n");
    auto* cg = dynamic_cast<SimTimeMark*>(f.bus->instrumentAt(11));
    ASSERT_NE(cg, nullptr);
    // The descriptor for address 11 is used for every call below.
    int ud = f.bus->ibdev(0, 11, 0, 11, 1, 0);

    // This write follows the clear with no time advanced, so it is lost. The read then fails with
    // ERR and one lost message is counted.
    f.bus->ibclr(ud);
    f.bus->ibwrt(ud, "ID?");
    std::string answer(64, ' ');
    f.bus->ibrd(ud, answer, 64);
    EXPECT_TRUE(f.bus->status().sta & gpib::ERR) << "answered without the pause";
    EXPECT_EQ(cg->lostMessages(), 1);

    f.bus->ibclr(ud);
    // Exactly 0.1 s is already enough, so the window that loses messages stops short of 0.1 s.
    f.clock.advance(0.1);
    f.bus->ibwrt(ud, "ID?");
    answer.assign(64, ' ');
    f.bus->ibrd(ud, answer, 64);
    // cntl holds the byte count of the last read, so the space padding is left out of the
    // comparison.
    EXPECT_EQ(answer.substr(0, f.bus->status().cntl), "ID TEK/CG5011,V81.2\n");

    f.bus->ibwrt(ud, "MODE MKRS;U/D 10E-3;TRIG ON");
    EXPECT_EQ(cg->mode(), "MKRS");
    EXPECT_DOUBLE_EQ(cg->markerSeconds(), 0.01);
    EXPECT_TRUE(cg->triggerOn());
    // INIT empties the mode and turns the trigger off.
    f.bus->ibwrt(ud, "INIT");
    EXPECT_EQ(cg->mode(), "");
    EXPECT_FALSE(cg->triggerOn());
    EXPECT_TRUE(cg->rejected().empty());
}

// What each source refuses, and with which event code: its ranges, the calibrator's sign,
// commands it does not know.
TEST(SourceInstruments, RefuseWhatTheRealOnesRefuse) {
    struct Case {
        const char* bench;
        const char* message;
        // Rows show 222 for values out of range, 224 for words or signs not allowed, 108 for an
        // argument where none is taken, 109 for a missing one, 113 for an unknown header, and 221
        // for PCT before VAR.
        int code; // 0: taken
    } cases[] = {
        {"generator address=5 model=SME03", "FREQ 3E9", 0},
        {"generator address=5 model=SME03", "FREQ 3.1E9", 222},
        {"generator address=5 model=SME02", "FREQ 2.5E9", 222},
        {"generator address=5 model=SME06", "FREQ 5E9", 0},
        {"generator address=5 model=SME03", "FREQ 1E3", 222},
        {"generator address=5 model=SME03", "UNIT:POW V;POW 1.2V", 0},
        {"generator address=5 model=SME03", "UNIT:POW V;POW 2V", 222},
        {"generator address=5 model=SME03", "POW 20", 222}, // dBm after a reset
        {"generator address=5 model=SME03", "OUTP MAYBE", 224},
        {"generator address=5 model=SME03", "*RST 1", 108},
        {"generator address=5 model=SME03", "ID?", 113},
        {"generator address=5 model=6061", "AP1V", 0},
        {"generator address=5 model=6061", "AP1.2V", 222},
        {"generator address=5 model=6061", "FR1100MZ", 222},
        {"generator address=5 model=6062", "FR2000MZ", 0},
        {"generator address=5 model=6062", "FR50KZ", 222},
        {"generator address=5 model=6060", "XX1", 113},
        {"generator address=5 model=SG5030", "AMPL 5.5", 0},
        {"generator address=5 model=SG5030", "AMPL 6", 222},
        {"generator address=5 model=SG5030", "FRE 6E8", 222},
        {"attenuator address=5", "ATT  500", 0},
        {"attenuator address=5", "ATT .5", 222},
        {"attenuator address=5", "ATT 2000", 222},
        {"attenuator address=5", "ATT", 109},
        {"calibrator address=5", "+.5V,N", 0},
        {"calibrator address=5", ".5V,N", 224},   // a DC value carries its sign
        {"calibrator address=5", "1V1000H,N", 0}, // AC needs none
        {"calibrator address=5", "1V100000H,N", 222},
        {"calibrator address=5", "+1200V,N", 222},
        {"calibrator address=5", "+3A,N", 222},
        {"calibrator address=5", "*IDN?", 113},
        {"switch address=5", "INIT;CLOSE A1,B2,", 0},
        {"switch address=5", "CLOSE A1,Q1", 224},
        {"switch address=5", "INIT 1", 108},
        {"timemark address=5", "TRIG SOMETIMES", 224},
        {"timemark address=5", "INIT;MODE EDGE;VAR;PCT -9.9;OUT ON", 0},
        {"timemark address=5", "MODE FAST", 224},
        {"timemark address=5", "MODE", 109},
        {"timemark address=5", "PCT -9.9", 221}, // the variable control is not in
        {"timemark address=5", "VAR;PCT -12", 222},
        {"timemark address=5", "VAR 1", 108},
    };
    // Each row gets a new bench with the source at address 5. It is written through f.trace, while
    // errors are read from the instrument on f.bus and from the fixture's simErrors.
    for (const Case& c : cases) {
        korvane::testing::SimBenchFixture f(c.bench);
        int ud = f.trace->ibdev(0, 5, 0, 11, 1, 0);
        f.trace->ibwrt(ud, c.message);
        const auto& errors = f.bus->instrumentAt(5)->commandErrors();
        if (c.code == 0) {
            // gtest builds the streamed message only when the check fails, so front() is reached
            // only when errors is not empty.
            EXPECT_TRUE(errors.empty())
                << c.bench << ": " << c.message << ": " << errors.front().message();
            EXPECT_NO_SIM_ERRORS(f);
            continue;
        }
        // A refused command must yield exactly one recorded error and one sim-error line tagged
        // with address 5.
        ASSERT_EQ(errors.size(), 1u) << c.bench << ": " << c.message;
        EXPECT_EQ(errors[0].code, c.code) << c.bench << ": " << c.message;
        ASSERT_EQ(f.simErrors().size(), 1u) << c.message;
        EXPECT_NE(f.simErrors()[0].find("\tsim-error\t5\t"), std::string::npos);
        // The line names the refused command (the last of a chain here).
        const std::string message = c.message;
        // With no ';', rfind gives npos, and npos + 1 wraps to 0, so the whole message is
        // searched. For "VAR;PCT -12" only "PCT -12" must appear.
        EXPECT_NE(f.simErrors()[0].find(message.substr(message.rfind(';') + 1)), std::string::npos)
            << f.simErrors()[0];
    }
}

TEST(SourceBenchLines, NameTheirModelOrAreRefused) {
    const std::pair<const char*, bool> cases[] = {
        {"generator address=5 model=SME06", true},
        {"generator address=5 model=6062", true},
        {"generator address=5 model=SG5030", true},
        {"generator address=5", false},
        {"generator address=5 model=SMX03", false},
        {"timemark address=5 model=CG5001", true},
        {"timemark address=5 model=PG506", false},
        {"switch address=5 model=SI5010", true},
        {"switch address=5 model=SI5030", false},
        {"attenuator address=5", true},
        {"calibrator address=5", true},
    };
    // Generator, time-mark and switch lines need a supported model; the attenuator and calibrator
    // lines take none.
    for (const auto& [line, good] : cases) {
        std::string error;
        EXPECT_EQ(ParseBenchDescription(line, error).has_value(), good) << line << ": " << error;
    }
}

} // namespace
