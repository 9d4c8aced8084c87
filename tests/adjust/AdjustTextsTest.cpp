/*
 * Checks the text and table helpers of the adjust procedure. StepText builds the per-step progress
 * message, ConnectionInstruction picks the instruction by mode, model code and channel count, and
 * AdjustStepTable with AdjustStepCount gives the step table for each channel count and series
 * code. The checks are table-driven, one Case per format or model, and compare whole strings or
 * chosen table entries.
 */
#include "adjust/AdjustTexts.h"
#include "adjust/AdjustSteps.h"

#include <gtest/gtest.h>

using namespace korvane;

// The fields are EngFormat's own: fixed widths, and a blank after a unit without a prefix.
TEST(AdjustTexts, StepTextsShowTheSignalAndTheEstimate) {
    // level is in volts and frequency in MHz: 0.4 and 80 print as 80.0 MHz and 400 mV, 0.055
    // prints as 55.0 kHz, and 0.001 as 1.00 kHz. An empty minutes string drops the estimate line,
    // and "1" gives the singular minute.
    struct Case {
        const char* what;
        int step, steps;
        float level, frequency;
        bool squareWave;
        const char* minutes;
        const char* text;
    } cases[] = {
        {"DC level", 3, 54, -14.85f, 0, false, "",
         "Cal step 3 of 54 now running ...\n-14.85 V DC ."},
        {"no level", 1, 51, 0, 0, false, "", "Cal step 1 of 51 now running ...\n 0 V DC ."},
        {"sine, three digits, one minute", 45, 54, 0.4f, 80, false, "1",
         "Cal step 45 of 54 now running ...\n 80.0 MHz,   400 mV.\nWill take about 1 minute."},
        {"square wave, one minute", 54, 54, -2, 0.001f, true, "1",
         "Cal step 54 of 54 now running ...\n-2 V square wave into 1 Mohm,  1.00 kHz.\n"
         "Will take about 1 minute."},
        {"plural", 42, 54, 0, 0, false, "5",
         "Cal step 42 of 54 now running ...\n 0 V DC .\nWill take about 5 minutes."},
        {"minutes and seconds", 49, 56, 0, 0, false, "2:45",
         "Cal step 49 of 56 now running ...\n 0 V DC .\nWill take about 2:45 minutes."},
        {"low frequency sine", 50, 56, 0.2f, 0.055f, false, "",
         "Cal step 50 of 56 now running ...\n 55.0 kHz,   200 mV."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepText(c.step, c.steps, c.level, c.frequency, c.squareWave, c.minutes), c.text)
            << c.what;
}

TEST(AdjustTexts, ConnectionInstructionByModeAndModel) {
    // This aux-trigger line is appended for codes 1 and 12 in modes -1 and 1, but not for codes 2,
    // 4 and 6, and not in mode 0.
    const std::string aux = "\n\nAlso connect the System Aux Trig cable (#3) to the EXT TRIG input "
                            "- Don't use terminator.";
    const std::string system =
        " channels are connected to the System as instructed when the program started.";
    // Modes -1 and 1 both give the Make sure wording; two channels print as both and four as all
    // four.
    EXPECT_EQ(ConnectionInstruction(-1, 1, 2), "Make sure both" + system + aux);
    EXPECT_EQ(ConnectionInstruction(1, 12, 4), "Make sure all four" + system + aux);
    // The four-channel scopes of the first series have no EXT TRIG input.
    for (int code : {2, 4, 6})
        EXPECT_EQ(ConnectionInstruction(-1, code, 4), "Make sure all four" + system);
    EXPECT_EQ(ConnectionInstruction(0, 12, 4),
              "Connect all four channels together using short BNC cables and BNC-T's so that one "
              "input will go to all four channels..");
}

TEST(AdjustSteps, TableByChannelsAndSeries) {
    struct Case {
        const char* model;
        int channels, code, steps;
        bool extTrig;
    } cases[] = {
        {"TDS 3012 (two channels, first series)", 2, 1, 54, true},
        {"TDS 3014 (four channels, first series)", 4, 2, 51, false},
        {"TDS 3054B", 4, 16, 56, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::vector<AdjustStep> table = AdjustStepTable(c.channels, c.code);
        ASSERT_EQ(AdjustStepCount(c.channels, c.code), c.steps);
        // The table holds one entry more than the step count, so step n sits at table[n] and
        // back() is the last step, for example step 56 for the 3054B.
        ASSERT_EQ(table.size(), static_cast<size_t>(c.steps + 1));
        // The fast-rise edge is always the last step.
        EXPECT_TRUE(table.back().squareWave);
        EXPECT_EQ(table.back().connection, AdjustConnection::FastRise);
        // Three EXT TRIG steps are expected on series that have the input and none on code 2;
        // GeneratorToChannel steps number one per channel.
        int extTrig = 0, sineChannels = 0;
        for (const AdjustStep& step : table) {
            extTrig += step.connection == AdjustConnection::CalibratorToExtTrig ||
                       step.connection == AdjustConnection::ShortOnExtTrig;
            sineChannels += step.connection == AdjustConnection::GeneratorToChannel;
        }
        EXPECT_EQ(extTrig, c.extTrig ? 3 : 0);
        EXPECT_EQ(sineChannels, c.channels);
        // Steps 45 on: one sine per channel at 80 MHz.
        EXPECT_EQ(table[45].frequency, 80.0f);
        // The last sine step belongs to channel c.channels: table[48] for four channels and
        // table[46] for two.
        EXPECT_EQ(table[44 + c.channels].channel, c.channels);
        // The long step before them, and the two that run with its values.
        EXPECT_EQ(table[42].minutes, c.channels == 4 ? "9" : "5");
        EXPECT_FALSE(table[43].level || table[44].level || table[2].level);
    }
}
