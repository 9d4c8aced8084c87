/*
 * Checks that StartSources, run on a simulated bench described by text (or on the built-in bench
 * when no text is given), records each source it finds in the bench state as a handle, a model
 * code and a name. It also checks that the switch configuration file is read and that
 * AutoModePossible holds only when every source is present. Each case builds a fresh
 * SimBenchFixture, starts the sources, then inspects f.state and the message boxes collected in
 * f.op.boxes. The time-mark case also reads the bus trace to measure the pause between serial poll
 * and query.
 */
#include "sources/SourceDetection.h"
#include "sim/SimCalibrator.h"
#include "sim/SimTimeMark.h"
#include "sources/BenchFiles.h"
#include "sources/CompensationData.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Every bench text starts with this scope line, and the tests append the sources they need.
const std::string Scope = "scope address=1 model=3054B firmware=3.41\n";
// Two SI5020 units at addresses 12 and 13; the switch counts as present only when both are there.
const std::string Pair = "switch address=12 model=SI5020\nswitch address=13 model=SI5020\n";

// The fixture with no bench text uses the built-in bench, which holds one instrument for each
// role.
TEST(SourceDetection, TheBuiltInBenchHasEveryRoleAndOffersAutoMode) {
    SimBenchFixture f;
    StartSources(f);
    const auto& s = f.state;
    EXPECT_NE(s.ScopeDev, 0);
    EXPECT_NE(s.AttDev, 0);
    // The built-in bench has a single attenuator, so the second attenuator handle stays zero.
    EXPECT_EQ(s.AttDev2, 0);
    EXPECT_EQ(s.AttModel, 5010);
    EXPECT_EQ(s.AttName, "AT 5010");
    EXPECT_NE(s.SGDev, 0);
    EXPECT_EQ(s.SGModel, 3000);
    EXPECT_EQ(s.SGName, "R&S SME03");
    EXPECT_NE(s.CGDev, 0);
    EXPECT_EQ(s.CGModel, 5011);
    EXPECT_EQ(s.CGName, "CG 5011");
    EXPECT_NE(s.CalDev, 0);
    EXPECT_EQ(s.CalModel, 5100);
    EXPECT_EQ(s.CalName, "Fluke 5100A/B");
    EXPECT_NE(s.SwitchDev1, 0);
    EXPECT_NE(s.SwitchDev2, 0);
    EXPECT_EQ(s.SwitchModel, 5020);
    EXPECT_EQ(s.SwitchName, "SI 5020");
    // Every connection the tests and the adjustment ask for is in the shipped configuration.
    std::vector<std::string> names;
    // The names come from the configuration file found by the default start-up, since no folder is
    // passed.
    for (const auto& entry : s.SwitchConfig)
        names.push_back(entry.name);
    for (const char* needed :
         {"CH1", "CH2", "CH3", "CH4", "SG", "CALIB", "SHORT", "CG", "CGTR", "AUXTR"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    EXPECT_TRUE(AutoModePossible(s));
    EXPECT_TRUE(f.op.boxes.empty());

    // Accepting auto mode loads the shipped compensation data without a word.
    f.state.AutoMode = -1;
    // AutoMode is set to -1 before loading; the test expects the value to be kept and no message
    // box to appear.
    LoadCompData(*f.bench);
    EXPECT_EQ(f.state.AutoMode, -1);
    EXPECT_TRUE(f.op.boxes.empty());
    // Row 21 larger than row 0 shows that real table data was loaded rather than a uniform
    // default.
    EXPECT_GT(f.state.CompTable[21][0], f.state.CompTable[0][0]);
}

// A zero handle means the role was not found, and the name falls back to its generic text.
TEST(SourceDetection, ABusWithOnlyTheScopeLeavesEveryRoleToTheOperator) {
    SimBenchFixture f(Scope);
    StartSources(f);
    const auto& s = f.state;
    for (int16_t handle :
         {s.AttDev, s.AttDev2, s.SGDev, s.CGDev, s.CalDev, s.SwitchDev1, s.SwitchDev2})
        EXPECT_EQ(handle, 0);
    EXPECT_EQ(s.SGModel, 0);
    EXPECT_EQ(s.SGName, "Signal Generator");
    EXPECT_EQ(s.CalModel, 0);
    EXPECT_EQ(s.CalName, "Calibrator");
    EXPECT_FALSE(AutoModePossible(s));
    EXPECT_TRUE(f.op.boxes.empty()) << "an absent source is no error";
}

TEST(SourceDetection, EachGeneratorFamilyGetsItsModelCodeAndName) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"model=SME02", 2000, "R&S SME02"}, {"model=SME03", 3000, "R&S SME03"},
        {"model=SME06", 6000, "R&S SME06"}, {"model=6060", 6060, "Fluke 6060"},
        {"model=6061", 6061, "Fluke 6061"}, {"model=6062", 6062, "Fluke 6062"},
        {"model=SG5030", 5030, "SG 5030"},
    };
    // Each model gets a new fixture, so a claim made in one case cannot carry over to the next.
    for (const auto& [model, code, name] : cases) {
        SCOPED_TRACE(model);
        SimBenchFixture f(Scope + "generator address=10 " + model + "\n");
        StartSources(f);
        EXPECT_NE(f.state.SGDev, 0);
        EXPECT_EQ(f.state.SGModel, code);
        EXPECT_EQ(f.state.SGName, name);
    }
}

// With two attenuators, the test expects the first one claimed in listener slot 2 and the second
// in slot 3.
TEST(SourceDetection, TheSecondAttenuatorIsClaimedAsPG509) {
    SimBenchFixture f(Scope + "attenuator address=7\nattenuator address=9\n");
    StartSources(f);
    EXPECT_EQ(f.state.ListenerDevice[2], f.state.AttDev);
    EXPECT_EQ(f.state.ListenerDevice[3], f.state.AttDev2);
    EXPECT_EQ(f.state.AttName, "AT 5010");
    EXPECT_EQ(f.state.AttModel2, 509);
    EXPECT_EQ(f.state.AttName2, "PG 509");
}

// The calibrator has no identification: its answer to ID? must be "0." exactly, once trimmed.
TEST(SourceDetection, TheCalibratorIsKnownByAnExactZeroDisplay) {
    // Each case pairs the calibrator's raw answer with whether it should count as found.
    const std::pair<const char*, bool> cases[] = {
        {"0.", true}, {"0.  ", true}, {"0.\r", true}, {"0.0", false}, {"10.", false},
    };
    // The simulated calibrator ends each answer with its line feed, so "0.  " arrives with
    // blanks before the terminator and "0.\r" as a carriage return and line feed.
    for (const auto& [answer, found] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(answer)));
        SimBenchFixture f(Scope);
        // Puts a calibrator at address 4 that answers ID? with the given text, instead of a
        // bench-text line.
        f.bus->attach(4, std::make_unique<sim::SimCalibrator>(answer));
        StartSources(f);
        EXPECT_EQ(f.state.CalDev != 0, found);
        EXPECT_EQ(f.state.CalName, found ? "Fluke 5100A/B" : "Calibrator");
    }
}

// A listener goes to the first search it answers: the attenuator is looked for first.
TEST(SourceDetection, AnInstrumentThatAnswersTwoSearchesGoesToTheEarlierRole) {
    // The echo instrument's identification names both a generator and an attenuator, so both
    // searches would match it.
    SimBenchFixture f(Scope + "echo address=6 answer=\"ID TEK/SG5030 AT5010\"\n");
    StartSources(f);
    EXPECT_NE(f.state.AttDev, 0);
    EXPECT_EQ(f.state.SGDev, 0);
    EXPECT_EQ(f.state.SGName, "Signal Generator");
}

// The time-mark generator needs a pause after the serial poll: its search waits 0.1 s before
// each query, the others do not and so never find it.
TEST(SourceDetection, TheTimeMarkSearchPausesBeforeEachQuery) {
    // Both the calibrator at 4 and the generator at 11 are candidates in the CG search, which
    // yields the two pauses below.
    SimBenchFixture f(Scope + "calibrator address=4\ntimemark address=11\n");
    StartSources(f);
    EXPECT_EQ(f.state.CGName, "CG 5011");
    auto* cg = dynamic_cast<sim::SimTimeMark*>(f.bus->instrumentAt(11));
    // Lost messages show that earlier searches queried the generator without a pause and got no
    // usable answer.
    EXPECT_GT(cg->lostMessages(), 0) << "an earlier search found the generator";

    // Within the CG search, the query to each candidate comes 0.1 s after its serial poll.
    std::vector<double> pauses;
    // A value of -1 means no serial poll has been seen yet, so queries sent before any poll are
    // ignored.
    double polled = -1;
    bool inSearch = false;
    for (const TraceCall& c : TraceCalls(f)) {
        if (c.call == "ibrsp") polled = c.time;
        if (c.call == "ibwrt" && c.data == "ID?" && polled >= 0) {
            double pause = c.time - polled;
            // Earlier searches query straight after the poll; the first pause above 0.05 s
            // therefore marks the start of the CG search.
            if (pause > 0.05) inSearch = true;
            // Rounding to milliseconds makes clock sums compare exactly; for example, 0.1000000004
            // becomes 0.1.
            if (inSearch) pauses.push_back(std::round(pause * 1000) / 1000);
            // Stops after the generator's query, so later traffic cannot add more pauses.
            if (inSearch && c.address == "11") break;
        }
    }
    EXPECT_EQ(pauses, (std::vector<double>{0.1, 0.1})); // candidates 4 and 11
}

TEST(SourceDetection, SwitchConfigurationLinesWithAndWithoutSemicolonsAgree) {
    // The two folders hold the same entries, one with semicolons and CR LF line ends and one with
    // bare LF.
    TempBenchFolder with, without;
    with.write("SI5020.cfg", "CH1:A1C3;\r\nSG:B2;\r\n");
    without.write("SI5020.cfg", "CH1:A1C3\nSG:B2\n");
    std::vector<std::vector<std::pair<std::string, std::string>>> seen;
    for (const TempBenchFolder* folder : {&with, &without}) {
        SimBenchFixture f(Scope + Pair);
        // Passing the folder makes the start-up read SI5020.cfg from it instead of the default
        // location.
        StartSources(f, folder->path());
        // The configuration is only inspected when both units were claimed; otherwise the
        // comparison would mean nothing.
        ASSERT_NE(f.state.SwitchDev2, 0);
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& e : f.state.SwitchConfig)
            entries.emplace_back(e.name, e.relays);
        seen.push_back(entries);
    }
    EXPECT_EQ(seen[0],
              (std::vector<std::pair<std::string, std::string>>{{"CH1", "A1C3"}, {"SG", "B2"}}));
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(SourceDetection, TheSwitchIsAbsentWithoutItsConfigurationOrItsSecondUnit) {
    TempBenchFolder empty, folderInstead, good;
    // A directory with the file's name makes the file exist but fail to read.
    std::filesystem::create_directory(folderInstead.file("SI5020.cfg"));
    good.write("SI5020.cfg", "CH1:A1\n");
    struct Case {
        const char* name;
        std::string bench;
        const TempBenchFolder* folder;
        bool unit1, unit2;
        int model;
    };
    // Without the file, with an unreadable file, or with a lone SI 5020, neither unit is kept; an
    // SI 5010 alone is kept as unit 1 with no second unit.
    const Case cases[] = {
        {"no configuration file", Scope + Pair, &empty, false, false, 0},
        {"configuration unreadable", Scope + Pair, &folderInstead, false, false, 0},
        {"lone SI 5020", Scope + "switch address=12\n", &good, false, false, 0},
        {"SI 5010", Scope + "switch address=12 model=SI5010\n", &good, true, false, 5010},
        {"lone SI 5020 and an SI 5010",
         Scope + "switch address=12\nswitch address=13 model=SI5010\n", &good, true, false, 5010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimBenchFixture f(c.bench);
        StartSources(f, c.folder->path());
        EXPECT_EQ(f.state.SwitchDev1 != 0, c.unit1);
        EXPECT_EQ(f.state.SwitchDev2 != 0, c.unit2);
        EXPECT_EQ(f.state.SwitchModel, c.model);
        // Each of these failures is silent: no message box is shown to the operator.
        EXPECT_TRUE(f.op.boxes.empty());
        EXPECT_FALSE(AutoModePossible(f.state));
    }
    // The SI 5010 is the unit that was claimed last.
    SimBenchFixture f(Scope + "switch address=12\nswitch address=13 model=SI5010\n");
    StartSources(f, good.path());
    // Listener slot 3 holds the second unit claimed, here the SI 5010 at address 13.
    EXPECT_EQ(f.state.SwitchDev1, f.state.ListenerDevice[3]);
    EXPECT_EQ(f.state.SwitchName, "SI 5010");
}

TEST(SourceDetection, AutoModeNeedsEverySourceItDrives) {
    const char* lines[] = {"attenuator address=9\n", "generator address=10 model=SG5030\n",
                           "timemark address=11\n", "calibrator address=4\n",
                           "switch address=13 model=SI5020\n"};
    TempBenchFolder folder;
    folder.write("SI5020.cfg", "CH1:A1\n");
    // A value of -1 builds the full bench; 0 to 4 each leave out one line, and every such bench
    // must lose auto mode.
    for (int missing = -1; missing < 5; ++missing) {
        std::string bench = Scope + "switch address=12 model=SI5020\n";
        for (int i = 0; i < 5; ++i)
            if (i != missing) bench += lines[i];
        SCOPED_TRACE(missing < 0 ? "none missing" : lines[missing]);
        SimBenchFixture f(bench);
        StartSources(f, folder.path());
        EXPECT_EQ(AutoModePossible(f.state), missing < 0);
    }
}

} // namespace
