/*
 * Checks the operator prompts. TestPrompt and WarnPrompt each show one message box titled with the
 * current test's title, and they set the shared stop flag when the answer is negative. ShowInfo
 * passes each info text to the operator unchanged. Each case builds a fresh simulated bench, so
 * the scripted answers and recorded boxes of one case never reach the next.
 */
#include "framework/Prompts.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::SimBenchFixture;

TEST(TestPrompt, TitleIconAndStopRequest) {
    struct Case {
        bool warn;
        int buttons;
        int answer;
        bool stops;
    } cases[] = {
        {false, mb::OK, mb::IdOK, false},          {false, mb::OKCancel, mb::IdOK, false},
        {false, mb::OKCancel, mb::IdCancel, true}, {false, mb::YesNo, mb::IdYes, false},
        {false, mb::YesNo, mb::IdNo, true},        {true, mb::OKCancel, mb::IdCancel, true},
        {true, mb::YesNo, mb::IdNo, true},         {true, mb::OK, mb::IdOK, false},
    };
    for (const Case& c : cases) {
        SimBenchFixture b("");
        b.state.TestTitle = {
            "Adjust",           "Offset at Zero",           "DC Voltage Measurement Accuracy",
            "Analog Bandwidth", "Edge Trigger Sensitivity", "Sample Rate"};
        // Index 3 picks "Analog Bandwidth" from the six titles, and every case expects that title.
        b.state.CurrentTest = 3;
        b.op.script({c.answer});
        if (c.warn)
            WarnPrompt(*b.bench, "Connect the cable.\nPress OK.", c.buttons);
        else
            TestPrompt(*b.bench, "Connect the cable.\nPress OK.", c.buttons);
        ASSERT_EQ(b.op.boxes.size(), 1u);
        EXPECT_EQ(b.op.boxes[0].prompt, "Connect the cable.\nPress OK.");
        // The box code is the buttons value plus a fixed offset set by the prompt kind: a warning
        // adds 48 and a plain test prompt adds 64.
        EXPECT_EQ(b.op.boxes[0].code, c.buttons + (c.warn ? 48 : 64));
        EXPECT_EQ(b.op.boxes[0].title, "Analog Bandwidth");
        EXPECT_EQ(b.state.StopRequested.load(), c.stops) << c.buttons << " " << c.answer;
    }
}

TEST(TestPrompt, AnAffirmativeAnswerKeepsAnEarlierStop) {
    SimBenchFixture b("");
    // The flag is raised before the prompt. An affirmative answer must leave it raised, so the
    // prompt does not clear an earlier stop.
    b.state.StopRequested = true;
    TestPrompt(*b.bench, "Go on", mb::OKCancel);
    EXPECT_TRUE(b.state.StopRequested.load());
}

TEST(TestPrompt, ACurrentTestOutsideTheTitlesGivesNoTitle) {
    SimBenchFixture b("");
    b.state.TestTitle[0] = "Adjust";
    // Test 6 lies outside the titles, so the box title comes out empty and the prompt still shows.
    b.state.CurrentTest = 6;
    WarnPrompt(*b.bench, "Careful", mb::OK);
    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(b.op.boxes[0].title, "");
}

TEST(ShowInfo, ForwardsToTheOperator) {
    SimBenchFixture b("");
    ShowInfo(*b.bench, "Initializing TDS 3054B");
    ShowInfo(*b.bench, "+Please Wait ...");
    ShowInfo(*b.bench, "");
    EXPECT_EQ(b.op.infos,
              (std::vector<std::string>{"Initializing TDS 3054B", "+Please Wait ...", ""}));
}
