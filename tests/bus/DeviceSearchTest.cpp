/*
 * Tests bus start-up and instrument discovery on a simulated bench. InitBus fills state.Listeners
 * with a count followed by the listening addresses, copies it to state.Unclaimed and reports
 * failures according to mode. FindDevice then queries unclaimed listeners and matches each answer
 * against the expected text. It claims a match by zeroing its slot in Unclaimed and storing its
 * handle in ListenerDevice, so InitBus must run first and each search sees only what earlier ones
 * left. Markers in the query and expected strings change matching, failure handling and timing, as
 * the tests show.
 */
#include "bus/DeviceSearch.h"
#include "core/ProgramEnd.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::SimBenchFixture;

namespace {

// Listeners at address 1, a 3054B scope, and at address 10, a device that always answers the given
// text.
const char* ScopeAndEcho = R"(
scope address=1 model=3054B firmware=3.41
echo address=10 answer="SG5030 GENERATOR"
)";

int16_t Mode(int m) {
    return static_cast<int16_t>(m);
}

} // namespace

// With mode 1 the list is a count of 2, then addresses 1 and 10, then a 0 terminator; the board
// itself is not listed.
TEST(InitBus, ListenerTableLeavesOutTheBoard) {
    SimBenchFixture t(ScopeAndEcho);
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    EXPECT_EQ(t.state.Listeners[0], 2);
    EXPECT_EQ(t.state.Listeners[1], 1);
    EXPECT_EQ(t.state.Listeners[2], 10);
    EXPECT_EQ(t.state.Listeners[3], 0);
    EXPECT_EQ(t.state.Unclaimed, t.state.Listeners);
    EXPECT_TRUE(t.bus->remoteEnable());
}

// With no board listener, mode 1 shows the error with the restart line and throws ProgramEnd. Mode
// 0 shows it without that line and returns, and mode -1 shows nothing.
TEST(InitBus, NoListenersByMode) {
    for (int mode : {1, -1, 0}) {
        SimBenchFixture t("");
        t.bus->boardListens = false;
        int16_t m = Mode(mode);
        if (mode == 1) {
            EXPECT_THROW(InitBus(*t.bench, m), ProgramEnd);
        } else {
            InitBus(*t.bench, m);
        }
        if (mode == -1) {
            EXPECT_TRUE(t.op.boxes.empty());
            continue;
        }
        ASSERT_EQ(t.op.boxes.size(), 1u) << mode;
        EXPECT_EQ(t.op.boxes[0].title, "Initialization Error 14");
        EXPECT_EQ(t.op.boxes[0].code, 16);
        EXPECT_EQ(t.op.boxes[0].prompt, mode == 1
                                            ? "No listeners found.\n\nCorrect problem and restart."
                                            : "No listeners found.");
    }
}

// Fifteen silent devices on addresses 1 to 15 exceed the limit of 14 named in the error.
TEST(InitBus, TooManyListenersEndsInModeOne) {
    std::string text;
    for (int a = 1; a <= 15; ++a)
        text += "silent address=" + std::to_string(a) + "\n";
    SimBenchFixture t(text);
    int16_t mode = 1;
    EXPECT_THROW(InitBus(*t.bench, mode), ProgramEnd);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title, "Initialization Error 20");
    EXPECT_EQ(
        t.op.boxes[0].prompt,
        "Too many listeners found.\nMax 14 listeners allowed.\n\nCorrect problem and restart.");
}

TEST(InitBus, OtherBoardErrorsHaveOnlyTheClosingLine) {
    SimBenchFixture t("");
    t.bus->findLstnError = gpib::ENEB;
    int16_t mode = 0;
    InitBus(*t.bench, mode); // reported, the program goes on
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title, "Initialization Error 7");
    EXPECT_EQ(t.op.boxes[0].prompt, "\n\nCorrect problem and restart.");
}

// Once the scope at address 1 is claimed, the count drops to 1 and slot 1 reads 0, so the second
// search writes only to address 10. The leading ! in the expected text is stripped from e2.
TEST(FindDevice, ClaimsTheScopeThenSearchesOnlyTheRest) {
    SimBenchFixture t(ScopeAndEcho);
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q = "ID?", e = "TDS 30";
    int16_t scope = FindDevice(*t.bench, q, e);
    EXPECT_NE(scope, 0);
    EXPECT_EQ(t.state.Unclaimed[0], 1);
    EXPECT_EQ(t.state.Unclaimed[1], 0);
    EXPECT_EQ(t.state.ListenerDevice[1], scope);
    int code = 0;
    t.bus->ibask(scope, gpib::IbaTMO, code);
    EXPECT_EQ(code, 12); // the default limit, not the probe's 1 s

    t.traceText.str("");
    std::string q2 = "ID?", e2 = "!SG5030";
    int16_t sg = FindDevice(*t.bench, q2, e2);
    EXPECT_NE(sg, 0);
    EXPECT_NE(sg, scope);    // each claimed device has its own handle
    EXPECT_EQ(e2, "SG5030"); // markers are removed from the caller's text
    for (const auto& f : t.traceLines())
        if (f[1] == "ibwrt") {
            EXPECT_EQ(f[2], "10");
        }
}

// With the only listener claimed, a search for !CG50 returns 0 without a box or any query. A
// search without the leading ! ends the program instead, as the next test shows.
TEST(FindDevice, OptionalSearchWithNothingLeftIsSilent) {
    SimBenchFixture t("scope address=1 model=3054B");
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q = "ID?", e = "TDS";
    FindDevice(*t.bench, q, e);
    t.traceText.str("");
    std::string q2 = "ID?", e2 = "!CG50";
    EXPECT_EQ(FindDevice(*t.bench, q2, e2), 0);
    EXPECT_TRUE(t.op.boxes.empty());
    for (const auto& f : t.traceLines())
        EXPECT_EQ(f[1], "ibdev"); // only the new probe handle
}

TEST(FindDevice, NothingLeftForAMandatorySearchEnds) {
    SimBenchFixture t("scope address=1 model=3054B");
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q = "ID?", e = "TDS";
    FindDevice(*t.bench, q, e);
    std::string q2 = "ID?", e2 = "OTHER";
    EXPECT_THROW(FindDevice(*t.bench, q2, e2), ProgramEnd);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title, "Not enough devices on the bus");
    EXPECT_EQ(t.op.boxes[0].prompt,
              "Can't find more than 1 device(s).\n\nCorrect problem and restart.");
}

// A trailing ! demands the whole answer: "0." matches "!0.!" but "10." does not, while without the
// trailing ! "10." contains "0." and matches.
TEST(FindDevice, ExactAndSubstringMatching) {
    struct Case {
        const char* answer;
        const char* expected;
        bool found;
    } cases[] = {
        {"0.", "!0.!", true},    {"10.", "!0.!", false},
        {"10.", "!0.", true},    {"ID TEK/TDS 3054B,X", "!tds 30", true}, // substring ignores case
        {"ABC", "!abc!", false},                                          // exact is case-sensitive
    };
    for (const Case& c : cases) {
        SimBenchFixture t(std::string("echo address=4 answer=\"") + c.answer + "\"\n");
        int16_t mode = 1;
        InitBus(*t.bench, mode);
        std::string q = "ID?", e = c.expected;
        EXPECT_EQ(FindDevice(*t.bench, q, e) != 0, c.found) << c.answer << " / " << c.expected;
    }
}

// Answers from addresses 3 and 8 are listed with SECOND before FIRST; the silent device adds
// nothing, and ProbeDevice[0] ends at -1.
TEST(FindDevice, FailureListsCandidatesLatestFirstAndEnds) {
    SimBenchFixture t(
        "echo address=3 answer=FIRST\necho address=8 answer=SECOND\nsilent address=9\n");
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q = "ID?", e = "TDS 30";
    EXPECT_THROW(FindDevice(*t.bench, q, e), ProgramEnd);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title,
              "Expected Id-response from device not found" + std::string(40, ' '));
    EXPECT_EQ(t.op.boxes[0].prompt,
              "ID Query: ID?\n\nExpected Response: TDS 30\n\nReceived Response(s):\n"
              "\nSECOND\nFIRST\n\nCorrect the problem and restart. Program will end.");
    EXPECT_EQ(t.state.ProbeDevice[0], -1);
}

// A trailing ! on the query turns the failure into a box saying the program will continue. The
// search returns 0 and the ! is stripped from q.
TEST(FindDevice, TrailingBangMakesTheFailureNonFatal) {
    SimBenchFixture t("echo address=3 answer=FIRST\n");
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q = "ID?!", e = "NOPE";
    EXPECT_EQ(FindDevice(*t.bench, q, e), 0);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_NE(t.op.boxes[0].prompt.find("try. Program will continue."), std::string::npos);
    EXPECT_EQ(q, "ID?");
}

// With these markers no ibclr is traced, and at least 0.1 s passes on the simulated clock during
// the search.
TEST(FindDevice, MarkersForClearAndPause) {
    SimBenchFixture t("echo address=3 answer=CG5011\n");
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    t.traceText.str("");
    std::string q = "!ID?", e = "!?CG50";
    double before = t.clock.now();
    EXPECT_NE(FindDevice(*t.bench, q, e), 0);
    EXPECT_GE(t.clock.now() - before, 0.1);
    for (const auto& f : t.traceLines())
        EXPECT_NE(f[1], "ibclr");
}

// With an empty query and expected text, the first listener, address 1, gets a handle in
// ListenerDevice[1] while Unclaimed keeps its count of 2. The trace shows two serial polls.
TEST(FindDevice, EmptyQueryTakesTheFirstListenerWithoutClaiming) {
    SimBenchFixture t(ScopeAndEcho);
    int16_t mode = 1;
    InitBus(*t.bench, mode);
    std::string q, e;
    int16_t h = FindDevice(*t.bench, q, e);
    EXPECT_NE(h, 0);
    EXPECT_EQ(t.state.ListenerDevice[1], h);
    EXPECT_EQ(t.state.Unclaimed[0], 2);
    int polls = 0;
    for (const auto& f : t.traceLines())
        if (f[1] == "ibrsp") ++polls;
    EXPECT_EQ(polls, 2);
}
