/*
 * Checks that SetSwitch turns a comma-separated list of connection names into one INIT;CLOSE
 * command for each switch unit, using the relays listed for each name in SI5020.cfg. The expected
 * commands show that relays with letters A and B go to the unit at 12, while C and D go to the
 * unit at 13 as A and B. The tests read the bus traffic, the simulated units' relay sets and the
 * clock. They also check the error box for bad lists, and that InitSwitch and InitCG reset their
 * instruments and return them to local.
 */
#include "sources/SwitchUnit.h"
#include "bus/GpibSupport.h"
#include "sim/SimSwitchUnit.h"
#include "sim/SimTimeMark.h"
#include "sources/TimeMarkGenerator.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

const std::string Scope = "scope address=1 model=3054B firmware=3.41\n";

using Relays = std::set<std::string>;

// Writes the configuration into its own folder before the sources start, so the switch pair is
// claimed with exactly that file.
struct SwitchBench : SimBenchFixture {
    explicit SwitchBench(const std::string& config,
                         const std::string& units = "switch address=12\nswitch address=13\n")
        : SimBenchFixture(Scope + units + "timemark address=11\n") {
        folder.write("SI5020.cfg", config);
        StartSources(*this, folder.path());
    }
    // The cast assumes that the instrument at the given address is a simulated switch unit, as the
    // bench text places it.
    const sim::SimSwitchUnit& unit(int address) {
        return *dynamic_cast<sim::SimSwitchUnit*>(bus->instrumentAt(address));
    }
    TempBenchFolder folder;
};

// SG2 spans both units; SHORT has no relays; BAD ends with a letter and no digit; WEIRD uses a
// letter outside A to D.
const std::string Config = "CH1:A1C3\nSG:B2\nCH2:A2D5;\nSG2:B2D4C1\nSHORT:\nBAD:A1C\nWEIRD:E1\n";

TEST(SetSwitch, ClosesTheRelaysOfEachConnectionOnItsUnit) {
    struct Case {
        const char* connections;
        const char* unit1;
        const char* unit2;
        Relays closed1, closed2;
    };
    // For example, CH1 is A1C3, so unit 12 closes A1 and unit 13 closes A3. A leading minus keeps
    // only the unit-12 relays, names are matched ignoring case, a trailing comma is ignored, and a
    // relay that is already listed is not repeated.
    const Case cases[] = {
        {"CH1,SG", "INIT;CLOSE A1,B2,", "INIT;CLOSE A3,", {"A1", "B2"}, {"A3"}},
        {"ch1,sg,", "INIT;CLOSE A1,B2,", "INIT;CLOSE A3,", {"A1", "B2"}, {"A3"}},
        {"CH1,SG,CH1,SG2",
         "INIT;CLOSE A1,B2,",
         "INIT;CLOSE A3,B4,A1,",
         {"A1", "B2"},
         {"A3", "B4", "A1"}},
        {"CH2,-SG2", "INIT;CLOSE A2,B2,", "INIT;CLOSE B5,", {"A2", "B2"}, {"B5"}},
        {"-CH1", "INIT;CLOSE A1,", "INIT", {"A1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connections);
        SwitchBench f(Config);
        size_t mark = TraceMark(f);
        double start = f.clock.now();
        SetSwitch(*f.bench, c.connections);
        // Both units are always addressed, and left in remote.
        EXPECT_EQ(SourceTraffic(f, mark),
                  (std::vector<std::string>{std::string("12: ") + c.unit1,
                                            std::string("13: ") + c.unit2}));
        // Each SetSwitch call advances the simulated clock by exactly one second.
        EXPECT_NEAR(f.clock.now() - start, 1.0, 1e-9);
        EXPECT_EQ(f.unit(12).closedRelays(), c.closed1);
        EXPECT_EQ(f.unit(13).closedRelays(), c.closed2);
        EXPECT_TRUE(f.unit(12).remote());
        EXPECT_TRUE(f.op.boxes.empty());
    }
}

TEST(SetSwitch, AnUnknownConnectionIsReportedAndNoRelayChanges) {
    // SHORT has no relays: opening everything in its name would pass for a connection.
    for (const char* list : {"CH1,NOPE", "CH3", "BAD,SG", "WEIRD", ",", "SHORT", "CH1,SHORT"}) {
        SCOPED_TRACE(list);
        SwitchBench f(Config);
        SetSwitch(*f.bench, "CH1,SG");
        size_t mark = TraceMark(f);
        f.op.boxes.clear();
        SetSwitch(*f.bench, list);
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].title, "Command Error");
        EXPECT_EQ(f.op.boxes[0].code, mb::OK + mb::Critical);
        EXPECT_EQ(f.op.boxes[0].prompt.rfind("SI 5020 Unsupported command: ", 0), 0u);
        // The whole list is checked before anything is sent: not a single bus call follows the
        // error.
        EXPECT_TRUE(TraceCalls(f, mark).empty());
        EXPECT_EQ(f.unit(12).closedRelays(), (Relays{"A1", "B2"}));
        EXPECT_EQ(f.unit(13).closedRelays(), (Relays{"A3"}));
    }
    SwitchBench f(Config);
    SetSwitch(*f.bench, "CH1,nope,SG");
    // The unknown name is reported in upper case, and it is the first bad name in the list.
    EXPECT_EQ(f.op.boxes[0].prompt, "SI 5020 Unsupported command: NOPE");
}

TEST(SetSwitch, AnEmptyListOpensEveryRelayAndReturnsBothUnitsToLocal) {
    SwitchBench f(Config);
    SetSwitch(*f.bench, "CH1,SG");
    size_t mark = TraceMark(f);
    // An empty list sends INIT and then returns each unit to local, rather than sending CLOSE.
    SetSwitch(*f.bench, "");
    EXPECT_EQ(SourceTraffic(f, mark),
              (std::vector<std::string>{"12: INIT", "12: <local>", "13: INIT", "13: <local>"}));
    EXPECT_TRUE(f.unit(12).closedRelays().empty());
    EXPECT_TRUE(f.unit(13).closedRelays().empty());
    EXPECT_FALSE(f.unit(13).remote());
}

TEST(SetSwitch, WithoutASwitchNothingHappens) {
    SimBenchFixture f(Scope);
    StartSources(f);
    size_t mark = TraceMark(f);
    // Without a claimed switch or time-mark generator, all three calls return without any bus
    // traffic.
    SetSwitch(*f.bench, "CH1,SG");
    SetSwitch(*f.bench, "");
    InitSwitch(*f.bench);
    InitCG(*f.bench);
    EXPECT_TRUE(TraceCalls(f, mark).empty());
    EXPECT_TRUE(f.op.boxes.empty());
}

TEST(InitSwitch, InitialisesTheUnitsThatAreThere) {
    SwitchBench pair(Config);
    size_t mark = TraceMark(pair);
    InitSwitch(*pair.bench);
    EXPECT_EQ(SourceTraffic(pair, mark),
              (std::vector<std::string>{"12: INIT", "12: <local>", "13: INIT", "13: <local>"}));

    // With a single SI 5010, only the unit at 12 is initialised.
    SwitchBench single(Config, "switch address=12 model=SI5010\n");
    mark = TraceMark(single);
    InitSwitch(*single.bench);
    EXPECT_EQ(SourceTraffic(single, mark), (std::vector<std::string>{"12: INIT", "12: <local>"}));
}

TEST(InitCG, ResetsTheTimeMarkGeneratorAndReturnsItToLocal) {
    SwitchBench f(Config);
    auto* cg = dynamic_cast<sim::SimTimeMark*>(f.bus->instrumentAt(11));
    // Puts the generator into a non-default mode first, so the reset can be seen in mode()
    // afterwards.
    SendCommand(*f.bench, f.state.CGDev, "MODE MKRS;U/D 10E-3;TRIG ON");
    size_t mark = TraceMark(f);
    InitCG(*f.bench);
    EXPECT_EQ(SourceTraffic(f, mark), (std::vector<std::string>{"11: INIT", "11: <local>"}));
    EXPECT_EQ(cg->mode(), "");
    EXPECT_FALSE(cg->remote());
}

} // namespace
