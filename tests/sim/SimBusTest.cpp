/*
 * Tests the command parser, the bench description reader, and the simulated bus's GPIB calls in
 * virtual time and through the trace layer. The command-set test covers short and long header
 * forms, chained headers that inherit their path, numeric suffixes, and how unknown headers are
 * reported. The bus tests cover timeouts, which advance the fixture's clock rather than wall time,
 * remote and local state, device clear, and messages split across writes. The trace tests check
 * that each call gives one tab-separated, escaped line. Commands written through the trace reach
 * the same instruments as those on the bus, and refused commands add sim-error lines unless the
 * bench sets "strict off".
 */
#include "bus/BusTrace.h"
#include "sim/BenchDescription.h"
#include "sim/CommandSet.h"
#include "sim/SimBench.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::sim;
using korvane::testing::SimBenchFixture;

TEST(CommandSet, ShortLongChainsAndPaths) {
    CommandSet set;
    std::vector<std::string> seen;
    // Upper-case letters in a pattern form the short header and lower-case letters complete the
    // long one. "ACQ" and "ACQUIRE" both match, and so do "NUMAV" and "NUMAVG".
    set.add("ACQuire:MODe", [&](const Command& c) { seen.push_back("mode " + c.argument); });
    set.add("ACQuire:NUMAVg", [&](const Command& c) { seen.push_back("avg " + c.argument); });
    // "<n>" takes a channel number, which the handler reads from suffixes[0], and args[0] holds
    // the first argument.
    set.add("CH<n>:SCAle", [&](const Command& c) {
        seen.push_back("ch" + std::to_string(c.suffixes[0]) + " " + c.args[0]);
    });
    set.add("CH<n>:SCAle?",
            [&](const Command& c) { seen.push_back("q" + std::to_string(c.suffixes[0])); });
    set.add("*RST", [&](const Command&) { seen.push_back("rst"); });
    // After "ACQuire:MODe", the bare "NUMAV 16" resolves under ACQuire. "*RST" runs on its own,
    // and ":CH2" starts again from the root. Letter case, the leading colon and the trailing blank
    // make no difference.
    EXPECT_TRUE(set.execute(":acquire:mode AVE;NUMAV 16;*RST;:CH2:SCA 0.5;ch3:scale? "));
    EXPECT_EQ(seen, (std::vector<std::string>{"mode AVE", "avg 16", "rst", "ch2 0.5", "q3"}));
    std::vector<std::string> unknown;
    set.onUnknown([&](const std::string& h) { unknown.push_back(h); });
    // "ACQU" is neither the short nor the long form, and "CH" lacks its number. Both headers are
    // still reported, so execution goes on past the first unknown header, and execute returns
    // false.
    EXPECT_FALSE(set.execute("ACQU:MOD X;CH:SCA 1"));
    EXPECT_EQ(unknown, (std::vector<std::string>{"ACQU:MOD", "CH:SCA"}));
}

TEST(BenchDescription, ReadsInstrumentsAndSettings) {
    std::string error;
    // '#' starts a comment, whether it fills a line or ends one. "noise" and "seed" are settings
    // rather than instruments, so only two instruments are counted.
    auto bench = ParseBenchDescription("# a bench\nscope address=2 model=3012 firmware=2.10\n"
                                       "noise off\nseed 7\nsilent address=9 # quiet\n",
                                       error);
    ASSERT_TRUE(bench) << error;
    ASSERT_EQ(bench->instruments.size(), 2u);
    EXPECT_EQ(bench->instruments[0].address, 2);
    EXPECT_EQ(bench->instruments[0].option("model"), "3012");
    EXPECT_FALSE(bench->noise);
    EXPECT_EQ(bench->seed, 7u);
}

TEST(BenchDescription, MalformedLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"toaster address=3", "line 1: unknown instrument kind 'toaster'"},
        {"\nscope model=3054B", "line 2: scope needs address=1..30"},
        {"scope address=31 model=3054B", "line 1: scope needs address=1..30"},
        {"silent address=3\nsilent address=3", "line 2: address 3 is taken twice"},
        {"scope address=1", "line 1: scope needs model="},
        {"noise maybe", "line 1: noise is on or off"},
        {"seed -4", "line 1: seed is a whole number"},
        {"scope address=1 model=\"3054B", "line 1: unbalanced quote"},
        {"scope address=1 3054B", "line 1: expected key=value, found '3054B'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBenchDescription(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(LoadBenchDescription("/nonexistent/bench.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(SimBus, DefaultBenchHasTheScopeAtOne) {
    std::string error;
    auto bench = ParseBenchDescription(DefaultBenchText(), error);
    ASSERT_TRUE(bench) << error;
    const InstrumentSpec* scope = bench->find("scope");
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->address, 1);
}

TEST(SimBus, TimeoutCodesPassInVirtualTime) {
    // A "silent" instrument never answers, so every read has to time out.
    SimBenchFixture t("silent address=4");
    for (int code : {11, 12, 13}) {
        // The arguments follow the usual ibdev order: board, primary address, secondary address,
        // timeout code, EOI on the last byte, and end-of-string mode.
        int ud = t.bus->ibdev(0, 4, 0, code, 1, 0);
        std::string buf(16, ' ');
        double before = t.clock.now();
        int sta = t.bus->ibrd(ud, buf, 16);
        EXPECT_TRUE(sta & gpib::TIMO);
        EXPECT_EQ(t.bus->status().err, gpib::EABO);
        // The read costs exactly the code's timeout in virtual time, so the test takes no real
        // time. The read returns TIMO, with EABO as the error.
        EXPECT_DOUBLE_EQ(t.clock.now() - before, gpib::TimeoutSeconds(code));
    }
}

TEST(SimBus, RemoteEnableAndLocal) {
    SimBenchFixture t("scope address=1 model=3054B");
    int ud = t.bus->ibdev(0, 1, 0, 12, 1, 0);
    // This write goes out before REN is asserted, so the scope stays local. After ibsre, the next
    // write addresses it as remote, and ibloc returns it to local.
    t.bus->ibwrt(ud, "*CLS");
    EXPECT_FALSE(t.bus->instrumentAt(1)->remote()); // no REN yet
    t.bus->ibsre(0, 1);
    t.bus->ibwrt(ud, "*CLS");
    EXPECT_TRUE(t.bus->instrumentAt(1)->remote());
    t.bus->ibloc(ud);
    EXPECT_FALSE(t.bus->instrumentAt(1)->remote());
}

TEST(SimBus, DeviceClearEmptiesTheOutputQueue) {
    SimBenchFixture t("scope address=1 model=3054B");
    int ud = t.bus->ibdev(0, 1, 0, 11, 1, 0);
    // The identification answer is queued, and ibclr discards it, so the read that follows times
    // out.
    t.bus->ibwrt(ud, "ID?");
    t.bus->ibclr(ud);
    std::string buf(64, ' ');
    EXPECT_TRUE(t.bus->ibrd(ud, buf, 64) & gpib::TIMO);
}

TEST(SimBus, MessageWithoutEotWaitsForTheRest) {
    SimBenchFixture t("scope address=1 model=3054B");
    int ud = t.bus->ibdev(0, 1, 0, 11, 0, 0); // EOT off: no EOI on the last byte
    // Without EOI, "ID" stays pending in the scope's input. The second descriptor's "?" with EOI
    // completes "ID?", which shows that the pending text belongs to the address and not to the
    // descriptor.
    t.bus->ibwrt(ud, "ID");
    int ud2 = t.bus->ibdev(0, 1, 0, 11, 1, 0);
    t.bus->ibwrt(ud2, "?");
    std::string buf(64, ' ');
    EXPECT_TRUE(t.bus->ibrd(ud2, buf, 64) & gpib::END);
    EXPECT_EQ(buf.substr(0, 13), "ID TEK/TDS 30");
}

TEST(BusTrace, OneEscapedLinePerCall) {
    SimBenchFixture t("scope address=1 model=3054B");
    int ud = t.trace->ibdev(0, 1, 0, 12, 1, 0);
    // The bytes include a backslash, CR, LF and 0x01, which exercise each escape form.
    t.trace->ibwrt(ud, "A\\B\r\n\x01");
    t.trace->ibsre(0, 1);
    auto lines = t.traceLines();
    // Four lines are traced: ibdev, ibwrt, the scope's sim-error, and ibsre.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0][0], "0.000");
    EXPECT_EQ(lines[0][1], "ibdev");
    EXPECT_EQ(lines[1][1], "ibwrt");
    EXPECT_EQ(lines[1][2], "1");
    EXPECT_EQ(lines[1][3], "0100");
    // The fields are the time with three decimals, the call, the address or descriptor, the status
    // as four hex digits, and then the data. A backslash is doubled, CR and LF become \r and \n,
    // and other control bytes become \xNN.
    EXPECT_EQ(lines[1][4], "A\\\\B\\r\\n\\x01");
    // The scope refused the message: its complaint follows the write, escaped the same way.
    EXPECT_EQ(lines[2][1], "sim-error");
    EXPECT_EQ(lines[2][2], "1");
    EXPECT_EQ(lines[2][4],
              "102 Syntax error, line terminator inside the message: A\\\\B\\r\\n\\x01");
    // ibsre addresses no device, so its third field is "-".
    EXPECT_EQ(lines[3][2], "-");
}

TEST(BusTrace, RefusedCommandsAreTracedUnlessTheBenchIsLax) {
    for (bool strict : {true, false}) {
        // The two benches are the same except that the second one adds "strict off".
        SimBenchFixture t(std::string("scope address=1 model=3012\ncalibrator address=4\n") +
                          (strict ? "" : "strict off\n"));
        int scope = t.trace->ibdev(0, 1, 0, 12, 1, 0);
        int cal = t.trace->ibdev(0, 4, 0, 12, 1, 0);
        // The 3012 model lacks this bandwidth limit, so "BAN ONEF" is refused, and its trace line
        // names the full header "CH1:BAN". "CH1:SCA 20" is out of range. The calibrator refuses
        // "1V,N" because it lacks a sign. The last scale, .002, is accepted.
        t.trace->ibwrt(scope, "CH1:SCA .001;BAN ONEF");
        t.trace->ibwrt(scope, "CH1:SCA 20");
        t.trace->ibwrt(cal, "1V,N");
        t.trace->ibwrt(scope, "CH1:SCA .002");
        const std::vector<std::string> expected = {
            "0.000\tsim-error\t1\t0100\t224 Illegal parameter value, the model has no 150 MHz "
            "limit: CH1:BAN ONEF",
            "0.000\tsim-error\t1\t0100\t222 Data out of range: CH1:SCA 20",
            "0.000\tsim-error\t4\t0100\t224 Illegal parameter value, a DC value needs its sign: "
            "1V,N",
        };
        EXPECT_EQ(t.simErrors(), strict ? expected : std::vector<std::string>{}) << strict;
        // Strict or not, the instruments refused the same commands.
        EXPECT_EQ(t.bus->instrumentAt(1)->commandErrors().size(), 2u);
        EXPECT_EQ(t.bus->instrumentAt(4)->commandErrors().size(), 1u);
    }
}
