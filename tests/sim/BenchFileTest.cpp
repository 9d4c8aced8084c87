/*
 * Tests ParseBenchDescription and how bench-file options behave once they reach the simulated GPIB
 * bus. The parser table covers quoting, comments, bare carriage returns and seed range, and which
 * options each instrument type accepts. The wire tests drive the bus with the fixture's simulated
 * clock: they show late *OPC? answers, missing EOI, a listener that goes silent, and unread
 * answers being discarded. The last test checks that a scrambled bench's start state depends only
 * on its seed.
 */
#include "sim/BenchDescription.h"
#include "sim/SignalPath.h"
#include "sim/SimCalibrator.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::sim;
using korvane::testing::SimBenchFixture;

// The bench-file lines that reach the wire: a device that stops listening, a late
// operation-complete answer, answers without EOI; and the parser's line ends and comments.

TEST(BenchFile, CommentsLineEndsAndSeedsAreReadAsWritten) {
    // Each case checks only whether parsing succeeds; the lines after the loop check values for
    // the first four.
    struct Case {
        const char* name;
        const char* text;
        bool good;
    } cases[] = {
        {"comment after a quoted value",
         "noeoi address=21 answer=\"TEXT\"    # answers queries without asserting EOI\n", true},
        {"hash inside quotes", "echo address=22 answer=\"A # B\"\n", true},
        {"carriage returns alone", "scope address=1 model=3012\rnoise off\rseed 3\r", true},
        {"largest seed", "seed 4294967295\n", true},
        {"seed beyond 32 bits", "seed 4294967297\n", false},
        {"negative seed", "seed -1\n", false},
        {"strict off", "strict off\n", true},
        {"strict maybe", "strict maybe\n", false},
        {"nolisten flag", "calibrator address=4 nolisten\n", true},
        {"nolisten later", "calibrator address=4 nolisten=60\n", true},
        {"nolisten nonsense", "calibrator address=4 nolisten=x\n", false},
        {"noeoi flag on a scope", "scope address=1 model=3012 noeoi\n", true},
        {"opcdelay", "scope address=1 model=3012 opcdelay=20\n", true},
        {"opcdelay on a calibrator", "calibrator address=4 opcdelay=20\n", false},
        {"opcdelay negative", "scope address=1 model=3012 opcdelay=-1\n", false},
        {"firmware without the count", "scope address=1 model=3012 numacq=none\n", true},
        {"numacq other than none", "scope address=1 model=3012 numacq=yes\n", false},
        {"acquisitions that never complete", "scope address=1 model=3012 acquisitions=never\n",
         true},
        {"acquisitions other than never", "scope address=1 model=3012 acquisitions=slow\n", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bench = ParseBenchDescription(c.text, error);
        // A mismatch prints the parser's error text next to the case name.
        EXPECT_EQ(bench.has_value(), c.good) << c.name << ": " << error;
    }
    std::string error;
    auto bench = ParseBenchDescription(cases[0].text, error);
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->instruments.at(0).option("answer"), "TEXT");
    bench = ParseBenchDescription(cases[1].text, error);
    EXPECT_EQ(bench->instruments.at(0).option("answer"), "A # B");
    bench = ParseBenchDescription(cases[2].text, error);
    ASSERT_TRUE(bench);
    EXPECT_EQ(bench->instruments.size(), 1u);
    EXPECT_FALSE(bench->noise);
    EXPECT_EQ(bench->seed, 3u);
    bench = ParseBenchDescription(cases[3].text, error);
    EXPECT_EQ(bench->seed, 4294967295u);
    // 4294967297 is 2^32 + 1, so the seed is refused, and only the message is checked.
    ParseBenchDescription(cases[4].text, error);
    EXPECT_EQ(error, "line 1: seed is a whole number from 0 to 4294967295");
}

TEST(BenchFile, WireOptionsReachTheBus) {
    SimBenchFixture f("scope address=1 model=3012 opcdelay=20 noeoi\n"
                      "calibrator address=4 nolisten=25\n");
    int scope = f.bus->ibdev(0, 1, 0, 13, 1, 0); // 10 s
    int cal = f.bus->ibdev(0, 4, 0, 13, 1, 0);

    // The scope answers without EOI, and its "*OPC?" 20 s late: past a 10 s time limit.
    f.bus->ibwrt(scope, "ID?");
    std::string buffer(256, ' ');
    f.bus->ibrd(scope, buffer, 256);
    // The noeoi option clears the END bit on the answer.
    EXPECT_FALSE(f.bus->status().sta & gpib::END);
    f.bus->ibwrt(scope, "*OPC?");
    f.bus->ibrd(scope, buffer, 256);
    // The late answer makes the read stop at the time limit, and the clock stands at 10 s.
    EXPECT_TRUE(f.bus->status().sta & gpib::TIMO);
    EXPECT_DOUBLE_EQ(f.clock.now(), 10.0);
    // The clock moves on to 20 s, when the delayed answer is ready for the same read.
    f.clock.advance(10.0);
    f.bus->ibrd(scope, buffer, 256);
    EXPECT_EQ(buffer.substr(0, f.bus->status().cntl), "1\n");

    // The calibrator listens for 25 s, then no more.
    f.bus->ibwrt(cal, "+1V,N");
    // The clock is at 20 s here, so this write is still within the 25 s window.
    EXPECT_FALSE(f.bus->status().sta & gpib::ERR);
    f.clock.advance(5.0);
    f.bus->ibwrt(cal, "+2V,N");
    // At 25 s the calibrator no longer listens, and the write fails with ENOL.
    EXPECT_TRUE(f.bus->status().sta & gpib::ERR);
    EXPECT_EQ(f.bus->status().err, gpib::ENOL);
}

// Every answer ends with the instrument's line feed; a new message discards an answer that
// was not read, and the instrument reports the query as interrupted.
TEST(BenchFile, AnUnreadAnswerIsDiscardedByTheNextMessage) {
    SimBenchFixture f("scope address=1 model=3012\n");
    int ud = f.trace->ibdev(0, 1, 0, 11, 1, 0);
    f.trace->ibwrt(ud, "HEAD 0");
    f.trace->ibwrt(ud, "ID?");
    // ID? is never read before *OPC? is sent. The read returns only "1\n", and the simulator
    // records one error.
    f.trace->ibwrt(ud, "*OPC?");
    std::string buffer(256, ' ');
    f.trace->ibrd(ud, buffer, 256);
    EXPECT_EQ(buffer.substr(0, f.bus->status().cntl), "1\n");
    ASSERT_EQ(f.simErrors().size(), 1u);
    EXPECT_NE(f.simErrors()[0].find("410 Query INTERRUPTED, its answer was not read: *OPC?"),
              std::string::npos)
        << f.simErrors()[0];
    f.trace->ibwrt(ud, "*ESR?");
    f.trace->ibrd(ud, buffer, 256);
    EXPECT_EQ(buffer.substr(0, f.bus->status().cntl), "4\n"); // QYE
}

// A scrambled bench starts as its last user left it; the seed decides how.
TEST(BenchFile, AScrambledBenchStartsDisplayedInvertedScaledAndWithTheCalibratorOn) {
    // Builds a scrambled bench with the given seed and returns the displayed, inverted and scale
    // values of each channel as text, so that two runs can be compared.
    auto settings = [](const std::string& seed) {
        SimBenchFixture f("scope address=1 model=3054B\ncalibrator address=4\nstate scrambled\n"
                          "seed " +
                          seed + "\n");
        auto* cal = dynamic_cast<SimCalibrator*>(f.bus->instrumentAt(4));
        EXPECT_TRUE(cal->operate());
        EXPECT_EQ(cal->value(), 1.0);
        std::string text;
        for (const ScopeChannel& ch :
             dynamic_cast<SimScope*>(f.bus->instrumentAt(1))->settings().channels)
            text += std::to_string(ch.displayed) + std::to_string(ch.inverted) +
                    std::to_string(ch.scale) + " ";
        return text;
    };
    const std::string one = settings("1");
    // The same seed gives the same start, and a different seed gives a different one.
    EXPECT_EQ(settings("1"), one);
    EXPECT_NE(settings("2"), one);
    EXPECT_NE(one.find("01"), std::string::npos) << "no channel inverted: " << one;

    SimBenchFixture clean("scope address=1 model=3054B\ncalibrator address=4\n");
    // Without "state scrambled" the calibrator starts off.
    EXPECT_FALSE(dynamic_cast<SimCalibrator*>(clean.bus->instrumentAt(4))->operate());
    std::string error;
    // An unknown state, channel CH5 and a generator connection on CH1 are all refused.
    EXPECT_FALSE(ParseBenchDescription("state messy\n", error));
    EXPECT_FALSE(ParseBenchDescription("connected CH5=calibrator\n", error));
    EXPECT_FALSE(ParseBenchDescription("connected CH1=generator\n", error));
}
