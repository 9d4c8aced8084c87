/*
 * Tests the AC side of the simulation. It checks the Gaussian frequency response and the healthy
 * bandwidth for each model and scale, the parsing of generator and correction prompts into
 * frequencies and amplitudes, and a SimScope fed by a manual generator through the SignalPath. The
 * last test sends each message 0.1 s after the one before, then reads and pops the front of the
 * scope's output queue. That test checks the effect of 50 ohm termination, the trigger states and
 * the restoring of a saved measurement setup.
 */
#include "sim/GeneratorPrompts.h"
#include "sim/ScopeResponse.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace korvane::sim;

TEST(ScopeResponse, FallsToMinusThreeDecibelsAtTheChannelsBandwidth) {
    // The first argument is in hertz and the bandwidth in megahertz. The response is exactly 1 at
    // DC and 1/sqrt(2) at the bandwidth itself.
    EXPECT_DOUBLE_EQ(GaussianResponse(0, 500), 1.0);
    EXPECT_NEAR(GaussianResponse(500e6, 500), 1 / std::sqrt(2.0), 1e-12);
    // 500 MHz through a 400 MHz channel falls below the -3 dB point.
    EXPECT_LT(GaussianResponse(500e6, 400), 0.708);
    // A healthy channel has 10 % to spare at the test frequency: 75 % of the reference.
    struct Case {
        const char* model;
        double scale, bandwidth;
    } cases[] = {{"TDS 3054B", 0.001, 175 * 1.1}, {"TDS 3054B", 0.002, 300 * 1.1},
                 {"TDS 3054B", 0.005, 500 * 1.1}, {"TDS 3054C", 0.005, 400 * 1.1},
                 {"TDS 3012", 0.001, 90 * 1.1},   {"TDS 3064B", 0.1, 600 * 1.1},
                 {"TDS 3024B", 0.001, 150 * 1.1}};
    for (const Case& c : cases) {
        // The healthy bandwidth depends on both model and scale: the 3054B gives 175, 300 and 500
        // MHz nominal at 1, 2 and 5 mV/div, each with 10 % added.
        EXPECT_NEAR(HealthyBandwidthMHz(c.model, c.scale), c.bandwidth, 1e-9) << c.model;
        // Each case tests at the nominal frequency, bandwidth/1.1, so the ratio of frequency to
        // bandwidth is 1/1.1 in every case and one expected response, 0.751, serves them all.
        EXPECT_NEAR(GaussianResponse(c.bandwidth / 1.1 * 1e6, c.bandwidth), 0.751, 0.001);
    }
}

TEST(GeneratorPrompts, ReadsWhatTheOperatorIsAskedToSet) {
    // The amplitude in mV pp becomes volts, 6 mV to 0.006, and the rms figure in parentheses is
    // not needed. Without "as seen on the scope", asSeen stays false.
    auto a = ParseGeneratorPrompt("Frequency:  50.0 kHz\nAmplitude:   6.000 mV pp (2.121 mV rms)");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(*a->frequencyHz, 50e3);
    EXPECT_NEAR(*a->vpp, 0.006, 1e-12);
    EXPECT_FALSE(a->asSeen);
    // "Don't Change the Amplitude" still yields a prompt with a frequency, but leaves vpp empty.
    auto b = ParseGeneratorPrompt("Frequency:  175.0 MHz\nDon't Change the Amplitude.");
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(*b->frequencyHz, 175e6);
    EXPECT_FALSE(b->vpp);
    auto c = ParseGeneratorPrompt("Frequency:  50.0 MHz\nAmplitude:   300.0 mV pp as seen on the "
                                  "scope.");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->asSeen);
    EXPECT_NEAR(*c->vpp, 0.3, 1e-12);
    // A prompt without a Frequency line gives nothing, and so does one whose frequency is not a
    // number.
    EXPECT_FALSE(ParseGeneratorPrompt("Connect the SG 503 to CH 1."));
    EXPECT_FALSE(ParseGeneratorPrompt("Frequency:  fast\nAmplitude:   1 V pp (1 V rms)"));

    auto up = ParseCorrectionPrompt("The amplitude is out of limit!\nIncrease the SG 503 output "
                                    "amplitude to  500 mV P-P.");
    ASSERT_TRUE(up);
    EXPECT_FALSE(up->frequency);
    EXPECT_NEAR(up->target, 0.5, 1e-12);
    auto down = ParseCorrectionPrompt(
        "The frequency is out of limit!\nDecrease the signal frequency to 100 Hz .\n\nTry again ?");
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->frequency);
    EXPECT_DOUBLE_EQ(down->target, 100);
    // Text that asks for neither an increase nor a decrease to a value gives nothing.
    EXPECT_FALSE(ParseCorrectionPrompt("Unable set the SG 5030 amplitude to within 3.00%."));
}

TEST(ScopeAcPath, TerminationTriggerAndSavedSettings) {
    // Noise is off, so the measurements below can be checked to a millivolt.
    korvane::testing::SimBenchFixture f("scope address=1 model=3054B\nnoise off\n");
    auto* scope = dynamic_cast<SimScope*>(f.bus->instrumentAt(1));
    SignalPath& path = *SignalPathOf(*f.bus);
    path.connect(SignalSource::ManualGenerator, 1);
    // 50 kHz at 0.5 V pp.
    path.manualGenerator() = {50e3, 0.5};
    // A tenth of a second between messages, as a program's queries have.
    double now = 0;
    auto send = [&](const std::string& text) { scope->receive(text, now += 0.1); };
    auto answer = [&](const std::string& query) {
        send(query);
        std::string text = scope->frontOutput();
        scope->popOutput();
        // Only the first line is kept, which drops the trailing line feed.
        return text.substr(0, text.find('\n'));
    };
    // With headers off, answers are bare values. The immediate measurement is peak-to-peak on CH1.
    send("HEAD OFF;:MEASU:IMM:TYP PK2PK;SOU CH1");
    // Unterminated, the 50 ohm source shows twice its level.
    EXPECT_NEAR(std::atof(answer("MEASU:IMM:VAL?").c_str()), 1.0, 1e-3);
    // 50 ohm termination brings the reading down from the doubled 1 V to the source's 0.5 V.
    send("CH1:IMP FIF");
    EXPECT_NEAR(std::atof(answer("MEASU:IMM:VAL?").c_str()), 0.5, 1e-3);

    // 0.5 V pp at 0.5 V/div is one division: the trigger fires inside 0.25 V less 25 mV.
    send("CH1:SCA 0.5;:TRIG:A:MOD NORM;:TRIG:A:LEV 0.2");
    // 0.2 V lies inside 0.225 V, so NORMAL mode triggers.
    EXPECT_EQ(answer("TRIG:STATE?"), "TRIGGER");
    send("TRIG:A:LEV 0.24");
    // 0.24 V lies outside, so NORMAL mode waits and reports READY.
    EXPECT_EQ(answer("TRIG:STATE?"), "READY");
    send("TRIG:A:MOD AUTO");
    // AUTO mode reports AUTO.
    EXPECT_EQ(answer("TRIG:STATE?"), "AUTO");
    // A new setting counts once the trigger has re-armed with it: until then it is ARMED.
    scope->receive("TRIG:A:LEV 0.21", now);
    scope->receive("TRIG:STATE?", now);
    // The raw output still carries its line feed.
    EXPECT_EQ(scope->frontOutput(), "ARMED\n");
    scope->popOutput();
    EXPECT_EQ(answer("TRIG:STATE?"), "TRIGGER");

    // What a program saves with headers on goes back as it was, units taken out.
    send("MEASU:MEAS1:TYP FREQ;SOU CH1;STATE ON;:HEAD ON");
    // With headers on, the answer is in long form and includes UNITS, which the restoring message
    // below leaves out.
    const std::string saved = answer("MEASU:MEAS1?");
    EXPECT_EQ(saved, ":MEASUREMENT:MEAS1:TYPE FREQUENCY;UNITS \"Hz\";SOURCE1 CH1;STATE 1");
    send("MEASU:MEAS1:TYP MEAN;STATE OFF");
    // Sending the saved text back, after changing type and state, restores FREQUENCY and state on.
    send(":MEASUREMENT:MEAS1:TYPE FREQUENCY;SOURCE1 CH1;STATE 1");
    EXPECT_EQ(scope->settings().measurements[0].type, "FREQUENCY");
    EXPECT_TRUE(scope->settings().measurements[0].on);
    send("SEL:CH3 ON");
    const std::string selected = answer("SEL?");
    // SEL? answers every selection in one string; only its end, naming CH3, is checked.
    EXPECT_EQ(selected.substr(selected.size() - 3), "CH3");
}
