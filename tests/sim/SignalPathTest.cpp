/*
 * Tests the simulated signal path between sources and scope inputs. The switch units' relay map is
 * parsed into a route table, and the test checks how bank letters map to units and how malformed
 * entries are kept or dropped. It also checks how manual cables are made, moved and removed, what
 * DC level an input sees, and that a bench whose switches lack their map still builds and routes
 * nothing. Bench "fault" lines are validated, and their per-channel and time-base errors are
 * combined and checked.
 */
#include "sim/SignalPath.h"
#include "sim/BenchDescription.h"
#include "sim/ScopeFaults.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace korvane;
using namespace korvane::sim;

namespace {

// Renders the relays routed for a name as "<unit><code> " per relay, so unit 1 with code "A1"
// gives "1A1 ". It returns "-" when the name is absent and "" when the name is present with an
// empty list; the checks below depend on that difference.
std::string Relays(const RouteTable& routes, const std::string& name) {
    auto it = routes.find(name);
    if (it == routes.end()) return "-";
    std::string out;
    for (const RelayRef& r : it->second)
        out += std::to_string(r.unit) + r.code + " ";
    return out;
}

} // namespace

TEST(SignalPath, RouteTableMapsBanksCAndDToTheSecondUnit) {
    // Binary mode keeps any "\r\n" line ends as they are, so the parser sees the shipped file byte
    // for byte. KORVANE_SOURCE_DIR is a string literal pasted in front of the path.
    std::ifstream in(KORVANE_SOURCE_DIR "/data/bench/SI5020.cfg", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // The expected strings show the bank mapping: A and B banks stay on unit 1, while a C code
    // becomes an A relay on unit 2.
    RouteTable routes = ParseRouteTable(shipped);
    EXPECT_EQ(Relays(routes, "CH1"), "1A1 ");
    EXPECT_EQ(Relays(routes, "CALIB"), "1B1 2A2 ");
    EXPECT_EQ(Relays(routes, "SHORT"), "1B1 2B1 ");

    // Entries on one line, blanks, lower-case codes. Names are taken as written, as the program
    // looks them up, and the first entry of a name counts; one that is no relay list (or has no
    // relays) routes nothing, as the program then refuses it.
    routes = ParseRouteTable(
        " ch2 : a2 ;SG:B1C1\r\nBAD:E1\nODD:A\nnothing here\n:A1\nSG:B2\nBAD:A1\nNONE:\n");
    // The blanks around "ch2" and "a2" are trimmed and the code is upper-cased to 1A2. The name
    // keeps its case, so a lookup of "CH2" finds nothing.
    EXPECT_EQ(Relays(routes, "ch2"), "1A2 ");
    EXPECT_EQ(Relays(routes, "CH2"), "-");
    // "B1C1" is two relays on one entry, and C1 becomes 2A1. The later "SG:B2" line is ignored
    // because the first entry of a name wins.
    EXPECT_EQ(Relays(routes, "SG"), "1B1 2A1 ");
    // The first BAD entry names bank E, so BAD maps to an empty list. The later "BAD:A1" does not
    // replace it.
    EXPECT_EQ(Relays(routes, "BAD"), "");
    // "A" has no relay number, so ODD is kept with no relays.
    EXPECT_EQ(Relays(routes, "ODD"), "");
    EXPECT_EQ(Relays(routes, "NONE"), "");
    // Five names remain: ch2, SG, BAD, ODD and NONE. "nothing here" has no colon and ":A1" has no
    // name, so neither adds an entry.
    EXPECT_EQ(routes.size(), 5u);
}

TEST(SignalPath, CablesAreMadeMovedAndTakenOff) {
    // The bench has a scope only, so there is no calibrator instrument and hasCalibrator() is
    // false.
    korvane::testing::SimBenchFixture f("scope address=1 model=3054B\nnoise off\n");
    SignalPath& path = *SignalPathOf(*f.bus);
    EXPECT_FALSE(path.hasCalibrator());
    // The setting is a level, a unit letter and a frequency. Because dcVolts is read through the
    // current setting, later changes show on an input that is already cabled.
    path.manualCalibrator() = {0.25, 'V', 0};
    path.connect(SignalSource::ManualCalibrator, 3);
    EXPECT_EQ(path.at(3).source, SignalSource::ManualCalibrator);
    EXPECT_EQ(path.at(3).dcVolts, 0.25);
    EXPECT_EQ(path.at(1).source, SignalSource::None);
    // moveTo carries the one existing cable to input 1 and leaves input 3 open.
    path.moveTo(1);
    EXPECT_EQ(path.at(3).source, SignalSource::None);
    EXPECT_EQ(path.at(1).dcVolts, 0.25);
    // An AC setting of the calibrator has no DC level; neither has a current.
    path.manualCalibrator() = {0.25, 'V', 1000};
    EXPECT_EQ(path.at(1).dcVolts, 0.0);
    path.manualCalibrator() = {0.25, 'A', 0};
    EXPECT_EQ(path.at(1).dcVolts, 0.0);
    path.disconnectAll();
    EXPECT_EQ(path.at(1).source, SignalSource::None);
    // Inputs that do not exist are open and cannot be cabled.
    path.connect(SignalSource::ManualCalibrator, 7);
    EXPECT_EQ(path.at(7).source, SignalSource::None);
    path.moveTo(0);
    EXPECT_EQ(path.cabledTo(0), SignalSource::None);
}

TEST(SignalPath, ASwitchWithoutItsConfigurationRoutesNothing) {
    // The folder does not exist, so no relay map is found. The relays closed on units 12 and 13
    // therefore route nothing to any input.
    korvane::testing::SimBenchFixture f("scope address=1 model=3054B\ncalibrator address=4\n"
                                        "switch address=12\nswitch address=13\nnoise off\n"
                                        "folder /nonexistent\n");
    f.bus->instrumentAt(4)->receive("+1V,N", 0);
    f.bus->instrumentAt(12)->receive("INIT;CLOSE A1,B1", 0);
    f.bus->instrumentAt(13)->receive("INIT;CLOSE A2", 0);
    SignalPath& path = *SignalPathOf(*f.bus);
    EXPECT_TRUE(path.hasCalibrator());
    EXPECT_EQ(path.at(1).source, SignalSource::None);
    // A cable still works.
    path.connect(SignalSource::Calibrator, 1);
    EXPECT_EQ(path.at(1).dcVolts, 1.0);
}

TEST(BenchFaults, FaultLinesAreCheckedAndAddUp) {
    std::string error;
    // Channel 2 appears twice, so its offsets add: 0.003 + (-0.001) = 0.002 V. Its gain of 1.5
    // comes from the only line that sets one. The two time-base lines add to 202 - 2 = 200.
    auto bench = ParseBenchDescription("scope address=1 model=3012\n"
                                       "fault channel=2 offset=0.003 gain=1.5\n"
                                       "fault channel=2 offset=-0.001\n"
                                       "fault channel=4 gain=-0.5 divoffset=0.1\n"
                                       "fault channel=3 bandwidth=350 trigger=1.5\n"
                                       "fault timebase=202\n"
                                       "fault timebase=-2\n",
                                       error);
    ASSERT_TRUE(bench) << error;
    // Each of the six lines is kept as its own fault. ChannelFaultsOf combines them into an array
    // indexed from 0, so faults[1] holds channel 2.
    ASSERT_EQ(bench->faults.size(), 6u);
    const ChannelFaults faults = ChannelFaultsOf(bench->faults);
    EXPECT_DOUBLE_EQ(faults[1].offsetVolts, 0.002);
    EXPECT_DOUBLE_EQ(faults[1].gainPercent, 1.5);
    EXPECT_DOUBLE_EQ(faults[3].gainPercent, -0.5);
    EXPECT_DOUBLE_EQ(faults[3].offsetDivisions, 0.1);
    EXPECT_EQ(faults[0].offsetVolts, 0.0);
    EXPECT_EQ(faults[2].bandwidthMHz, 350.0);
    EXPECT_EQ(faults[2].triggerDivisions, 1.5);
    // A setting that no line names stays 0. Channel 2 never sets a bandwidth, so its bandwidth is
    // 0.
    EXPECT_EQ(faults[1].bandwidthMHz, 0.0);
    EXPECT_DOUBLE_EQ(TimeBaseErrorOf(bench->faults), 200.0);

    // Each case is a single line that must be refused with exactly this message. A channel of 1.5
    // gets the same range message as 5, because only the whole numbers 1 to 4 pass.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"fault offset=1", "line 1: fault needs channel=1..4"},
        {"fault channel=5 offset=1", "line 1: fault channel is 1 to 4"},
        {"fault channel=1.5 offset=1", "line 1: fault channel is 1 to 4"},
        {"fault channel=1",
         "line 1: fault names no error (offset=VOLTS, divoffset=DIVISIONS, gain=PERCENT, "
         "bandwidth=MHZ, trigger=DIV)"},
        {"fault channel=1 drift=2",
         "line 1: unknown fault setting 'drift' (channel, offset, divoffset, gain, bandwidth, "
         "trigger, timebase)"},
        {"fault channel=1 offset=3mV", "line 1: fault offset is a number"},
        {"fault channel=1 gain=", "line 1: fault gain is a number"},
        {"fault channel=1 gain", "line 1: expected key=value, found 'gain'"},
        {"fault channel=1 bandwidth=0", "line 1: fault bandwidth is a positive number"},
        {"fault channel=1 trigger=-1", "line 1: fault trigger is a positive number"},
        {"fault timebase=fast", "line 1: fault timebase is a number"},
        {"fault channel=1 timebase=200", "line 1: fault timebase=PPM stands alone"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ParseBenchDescription(c.line, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(SignalPath, ARelayMapThatIsNoFileDoesNotStopTheBench) {
    // A link to an endless device was read until memory ran out, and a pipe hung for ever.
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    const std::string map = dir + "/SI5020.cfg";
    // Builds the bench, with the relay map's folder set to the temporary directory. It returns
    // true only when the built bus has its signal path and the switch at 12.
    auto benchWith = [&] {
        std::string error;
        auto bench = ParseBenchDescription("scope address=1 model=3012\ncalibrator address=4\n"
                                           "switch address=12\nswitch address=13\nfolder \"" +
                                               dir + "\"\n",
                                           error);
        EXPECT_TRUE(bench) << error;
        VirtualClock clock;
        auto bus = BuildSimBus(*bench, clock);
        return SignalPathOf(*bus) != nullptr && bus->instrumentAt(12) != nullptr;
    };
    // The map file name becomes a link to an endless device.
    std::filesystem::create_symlink("/dev/zero", map);
    EXPECT_TRUE(benchWith());
    // The link has to go first, because mkfifo fails when the path already exists. ASSERT stops
    // the test if the pipe cannot be made, since the second check would then test nothing.
    std::filesystem::remove(map);
    ASSERT_EQ(::mkfifo(map.c_str(), 0600), 0);
    EXPECT_TRUE(benchWith());
}
