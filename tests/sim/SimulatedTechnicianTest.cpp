/*
 * Tests the simulated technician that stands in for the person at the bench. It parses calibrator
 * setting prompts into a ManualCalibrator value. For connection prompts it recables the bench's
 * SignalPath and records each change as a text action. ShowMessage passes the box to the fixture's
 * scripted operator and acts only when the answer agrees; follow acts on a prompt directly and
 * returns false for text it cannot read. Both bench tests share one SignalPath between the
 * technician and the test, so the test sees every change the technician makes.
 */
#include "sim/SimulatedTechnician.h"
#include "sim/SignalPath.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::sim;

// Values come out in base units: mV scales by 1e-3, kHz and MHz by 1e3 and 1e6, kOhm by 1e3, and
// the current case gives 1.5e-6. The function letter is 'V', 'A' or 'Z' for ohms, and the
// frequency stays 0 for DC and resistance.
TEST(SimulatedTechnician, ReadsTheCalibratorPrompts) {
    struct Case {
        const char* prompt;
        bool valid;
        double value;
        char function;
        double frequency;
    } cases[] = {
        {"100 mV, DC", true, 0.1, 'V', 0},
        {"-7 mV, DC", true, -0.007, 'V', 0},
        {"0 V, DC", true, 0, 'V', 0},
        {"10 V, DC", true, 10, 'V', 0},
        {"1.5 \xB5"
         "A, DC",
         true, 1.5e-6, 'A', 0},
        {"1 V, 1 kHz", true, 1, 'V', 1000},
        {"2 V, 1.5 MHz", true, 2, 'V', 1.5e6},
        {"100 Ohm", true, 100, 'Z', 0},
        {"1 kOhm", true, 1000, 'Z', 0},
        {"Frequency:  50.0 kHz", false, 0, 0, 0},
        {"10 X, DC", false, 0, 0, 0},
        {"1 V, sometimes", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    // An unknown unit, an unreadable frequency, the generator's frequency prompt or an empty
    // string gives no value, and the field checks are skipped.
    for (const Case& c : cases) {
        std::optional<ManualCalibrator> setting = ParseCalibratorPrompt(c.prompt);
        ASSERT_EQ(setting.has_value(), c.valid) << c.prompt;
        if (!setting) continue;
        // A tolerance rather than equality, since -7 times 1e-3 need not be exactly -0.007 in
        // binary.
        EXPECT_NEAR(setting->value, c.value, 1e-12) << c.prompt;
        EXPECT_EQ(setting->function, c.function) << c.prompt;
        EXPECT_DOUBLE_EQ(setting->frequencyHz, c.frequency) << c.prompt;
    }
}

TEST(SimulatedTechnician, DoesWhatAnAffirmativeAnswerAgreesTo) {
    korvane::testing::SimBenchFixture f(
        "scope address=1 model=3054B\ncalibrator address=4\nnoise off\n");
    // The technician and the test hold the same SignalPath, so changes made by the hands show up
    // in path.
    SimulatedTechnician hands(f.op, SignalPathOf(*f.bus));
    SignalPath& path = *SignalPathOf(*f.bus);

    // Cancel and No change nothing.
    f.op.script({mb::IdCancel, mb::IdNo});
    // The scripted answers are used in order: Cancel for this box and No for the next. Neither may
    // change the cabling or log an action.
    EXPECT_EQ(hands.ShowMessage("Connect the Calibrator to CH 1.", mb::OKCancel, "T"),
              mb::IdCancel);
    EXPECT_EQ(hands.ShowMessage("Disconnect all input signals.", mb::YesNo, "T"), mb::IdNo);
    EXPECT_EQ(path.cabledTo(1), SignalSource::None);
    EXPECT_TRUE(hands.actions().empty());

    // The title marks this as a calibrator setting. The 250 mV is kept and reaches CH 1 once the
    // calibrator is connected there, as the 0.25 V check shows.
    hands.ShowMessage("250 mV, DC", mb::OKCancel, "Set the Calibrator");
    hands.ShowMessage("Connect the Calibrator to CH 1.", mb::OKCancel, "T");
    EXPECT_EQ(path.at(1).dcVolts, 0.25);
    // Moving the signal takes the calibrator off CH 1 and puts it on CH 4.
    hands.ShowMessage("Move the signal to CH 4.", mb::OKCancel, "T");
    EXPECT_EQ(path.at(4).source, SignalSource::ManualCalibrator);
    EXPECT_EQ(path.at(1).source, SignalSource::None);
    // The programmable calibrator goes by its own name.
    hands.ShowMessage("Connect the Fluke 5100A/B to CH 2.", mb::OKCancel, "T");
    // The named programmable calibrator appears as Calibrator, not ManualCalibrator.
    EXPECT_EQ(path.cabledTo(2), SignalSource::Calibrator);
    // The reminder may close a longer message.
    hands.ShowMessage("Test Passed.\n\nDisconnect all input signals.", mb::OK, "End");
    // The reminder at the end of a longer text still opens every input, so CH 2 and CH 4 are both
    // left empty.
    EXPECT_EQ(path.cabledTo(2), SignalSource::None);
    EXPECT_EQ(path.cabledTo(4), SignalSource::None);
    // Each change is logged once, in the order it was made; the refused boxes add no entry.
    EXPECT_EQ(hands.actions(),
              (std::vector<std::string>{"Calibrator = 250 mV, DC", "CH 1 <- Calibrator",
                                        "CH 4 <- Calibrator", "CH 2 <- Fluke 5100A/B",
                                        "all inputs open"}));

    // What it does not know it leaves alone; the box still goes to the person.
    EXPECT_FALSE(hands.follow("Connect the Toaster to CH 1.", "T"));
    EXPECT_FALSE(hands.follow("Frequency:  50.0 kHz", "Set the Signal Generator"));
    EXPECT_FALSE(hands.follow("nonsense", "Set the Calibrator"));
    EXPECT_EQ(path.cabledTo(1), SignalSource::None);
    // Seven boxes, one for each ShowMessage call; the three follow calls show none.
    EXPECT_EQ(f.op.boxes.size(), 7u);
}

// The adjustment's connection prompts, manual mode: every channel through BNC-T's, one
// channel alone, EXT TRIG, the shorts and the pulse generator's fast edge.
TEST(SimulatedTechnician, FollowsTheAdjustmentsConnections) {
    korvane::testing::SimBenchFixture f("scope address=1 model=3054B\nnoise off\n");
    SimulatedTechnician hands(f.op, SignalPathOf(*f.bus));
    SignalPath& path = *SignalPathOf(*f.bus);
    using S = SignalSource;
    // All rows run in order on one bench, so each row is the cabling after its prompt on top of
    // the earlier ones. EXT TRIG keeps its short while the channels change, and the final prompt
    // clears everything.
    constexpr S N = S::None, Cal = S::ManualCalibrator, Gen = S::ManualGenerator, Sh = S::Short,
                Edge = S::ManualFastRise;
    struct Case {
        const char* prompt;
        // The loop below runs from input 1 to ExtTrigInput over these five slots, using input
        // minus one as the index.
        S inputs[5]; // CH1..CH4, EXT TRIG afterwards
    } cases[] = {
        {"Connect all four channels together using short BNC cables and BNC-T's so that one "
         "input will go to all four channels..",
         {N, N, N, N, N}},
        {"Connect a BNC short circuit adapter to all four channels.", {Sh, Sh, Sh, Sh, N}},
        {"Connect the Calibrator to all four channnels.", {Cal, Cal, Cal, Cal, N}},
        {"Connect the Signal Generator to CH2 only (no 50 Ohm terminator).", {N, Gen, N, N, N}},
        {"Connect the Signal Generator to CH 3 only (no 50 Ohm terminator).", {N, N, Gen, N, N}},
        {"Connect a BNC short circuit adapter to both channels.", {Sh, Sh, Sh, Sh, N}},
        {"Connect the Signal Generator to both channels (no 50 Ohm terminator).",
         {Gen, Gen, Gen, Gen, N}},
        {"Connect the Calibrator to EXT TRIG.", {Gen, Gen, Gen, Gen, Cal}},
        {"Connect a shortcircuit adapter to EXT TRIG.", {Gen, Gen, Gen, Gen, Sh}},
        {"Connect the Signal Generator to CH1 (no 50 Ohm terminator).", {Gen, N, N, N, Sh}},
        {"Connect the PG506, -FAST RISE, Full Amplitude and 1 kHz to all four channels.",
         {Edge, Edge, Edge, Edge, Sh}},
        {"Adjustment sequence done.\n\nRemove signals to all channels\n\nDo you wish to perform a "
         "Self Cal (SPC) ?",
         {N, N, N, N, N}},
    };
    // A BNC-T prompt opens every input, and "both channels" on this model cables all four. "CH1"
    // without "only" clears the other channels but keeps the short on EXT TRIG.
    for (const Case& c : cases) {
        EXPECT_TRUE(hands.follow(c.prompt, "Adjust")) << c.prompt;
        for (int input = 1; input <= ExtTrigInput; ++input)
            EXPECT_EQ(path.cabledTo(input), c.inputs[input - 1]) << c.prompt << " input " << input;
        // The fast-edge row also sets the edge, checked on CH 4: 1 kHz at -1 V for "-FAST RISE".
        if (c.inputs[0] == Edge) {
            EXPECT_EQ(path.at(4).edgeHz, 1000);
            EXPECT_EQ(path.at(4).edgeVolts, -1);
        }
    }
    // The automatic mode's reminder asks nothing of the hands: the switch's cables stay.
    EXPECT_FALSE(hands.follow("Make sure all four channels are connected to the System as "
                              "instructed when the program started.",
                              "Adjust"));
    // A PG506 prompt with settings it cannot read is not followed.
    EXPECT_FALSE(hands.follow("Connect the PG506, FAST, loud to both channels.", "Adjust"));
}
