#include "bus/AdapterLink.h"
#include "bus/BusTrace.h"
#include "bus/PrologixDriver.h"
#include "core/ProgramEnd.h"
#include "framework/StartUp.h"
#include "frontend/Procedures.h"
#include "sim/SignalPath.h"
#include "sim/SimAdapterServer.h"
#include "sim/SimBench.h"
#include "sim/SimulatedTechnician.h"
#include "support/RecordingView.h"
#include "support/ScriptedOperator.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvane;
using korvane::testing::RecordingView;
using korvane::testing::ScriptedOperator;
using korvane::testing::SimBenchFixture;

// korvane through a network GPIB adapter: the simulated adapter on a loopback port in front
// of the simulated bench, the program on the other end of a real TCP connection. What the
// program does there must be what it does on a board.

namespace {

const char* BenchText = "scope address=1 model=3054B\n"
                        "calibrator address=4\n"
                        "switch address=12\nswitch address=13\n"
                        "noise off\n"
                        "folder \"" KORVANE_SOURCE_DIR "/data/bench\"\n";

// The program's side: start-up, then a procedure, on any driver; the display lines.
// The command errors of the procedure count, not those of the device search at start-up
// (which asks every listener for its identification, as the real program does).
struct ProgramRun {
    ScriptedOperator op;
    RecordingView view;
    WorkbenchState state;
    std::vector<std::string> lines;
    const SimBenchFixture* bench = nullptr;
    size_t mark = 0;

    void run(GpibDriver& driver, SimBenchFixture& f, const std::string& what) {
        sim::SimulatedTechnician technician(op, sim::SignalPathOf(*f.bus));
        Bench b{state, driver, f.clock, technician};
        LoadMainForm(b, view);
        FirstActivation(b, view, true);
        bench = &f;
        mark = f.traceLines().size();
        ProcedureByBatchName(what)->run(b, view);
        lines = op.lines;
    }
    std::vector<std::string> simErrors() const { return bench->simErrors(mark); }
};

// The simulated adapter has no quirks unless asked: no real pause is needed.
PrologixDriver::Options Unpaced() {
    PrologixDriver::Options o;
    o.writeGap = 0;
    return o;
}

// The simulated adapter serving one bench, and the program's driver connected to it.
struct AdapterRig {
    SimBenchFixture f;
    std::ostringstream serverTrace;
    std::unique_ptr<BusTrace> traced;
    std::unique_ptr<sim::SimAdapterServer> server;
    std::unique_ptr<PrologixDriver> driver;

    explicit AdapterRig(sim::SimAdapterServer::Model model, sim::AdapterQuirks quirks = {},
                        PrologixDriver::Options options = Unpaced())
        : f(BenchText) {
        server = std::make_unique<sim::SimAdapterServer>(*f.trace, *f.bus, f.clock, model, quirks);
        std::string error;
        EXPECT_TRUE(server->listen(0, error)) << error;
        server->start();
        auto link = OpenAdapterLink("127.0.0.1:" + std::to_string(server->port()), 5, error);
        EXPECT_NE(link, nullptr) << error;
        if (link) {
            driver = std::make_unique<PrologixDriver>(std::move(link), f.clock, options);
            EXPECT_TRUE(driver->start(error)) << error;
        }
    }
    ~AdapterRig() { server->stop(); }
};

} // namespace

TEST(AdapterEndToEnd, OffsetTestThroughEitherAdapterPrintsWhatABoardPrints) {
    ProgramRun direct;
    {
        SimBenchFixture f(BenchText);
        direct.run(*f.trace, f, "offset");
        EXPECT_NO_SIM_ERRORS(direct);
    }
    // Four channels of six scales, every line judged.
    ASSERT_EQ(std::count_if(direct.lines.begin(), direct.lines.end(),
                            [](const std::string& l) { return l.ends_with("PASS"); }),
              24);
    for (auto model :
         {sim::SimAdapterServer::Model::Prologix, sim::SimAdapterServer::Model::Ar488}) {
        AdapterRig rig(model);
        ASSERT_NE(rig.driver, nullptr);
        ProgramRun through;
        through.run(*rig.driver, rig.f, "offset");
        EXPECT_EQ(through.lines, direct.lines);
        EXPECT_EQ(through.state.TestStatus[1], 1);
        EXPECT_TRUE(rig.server->errors().empty()) << rig.server->errors().front();
        EXPECT_NO_SIM_ERRORS(through);
        // No GPIB error dialog, no read failure: the adapter carried every message.
        for (const auto& box : through.op.boxes)
            EXPECT_EQ(box.title.find("GPIB ERROR"), std::string::npos) << box.prompt;
    }
}

TEST(AdapterEndToEnd, KnownAdapterQuirksAreSurvived) {
    sim::AdapterQuirks quirks;
    quirks.emptyReadWithin = 0.001;
    quirks.ignoreReadWithin = 0.001;
    quirks.strayNul = true;
    AdapterRig rig(sim::SimAdapterServer::Model::Prologix, quirks, PrologixDriver::Options{});
    ASSERT_NE(rig.driver, nullptr);
    ProgramRun through;
    through.run(*rig.driver, rig.f, "offset");
    EXPECT_EQ(through.state.TestStatus[1], 1);
    EXPECT_NO_SIM_ERRORS(through);
    ProgramRun direct;
    {
        SimBenchFixture f(BenchText);
        direct.run(*f.trace, f, "offset");
    }
    EXPECT_EQ(through.lines, direct.lines);

    // Without the pause and the second asking, the quirk shows: a read right after the write
    // comes back empty, and the identification answer is lost.
    PrologixDriver::Options hasty = Unpaced();
    hasty.emptyRetries = 0;
    sim::AdapterQuirks always;
    always.emptyReadWithin = 10;
    AdapterRig bare(sim::SimAdapterServer::Model::Prologix, always, hasty);
    ASSERT_NE(bare.driver, nullptr);
    int ud = bare.driver->ibdev(0, 1, 0, 11, 1, 0);
    bare.driver->ibwrt(ud, "ID?");
    std::string buf(256, ' ');
    bare.driver->ibrd(ud, buf, 256);
    EXPECT_EQ(bare.driver->status().cntl, 0);
}

TEST(AdapterEndToEnd, ConnectionDroppedMidTestShowsTheBusDialogsAndEnds) {
    sim::AdapterQuirks quirks;
    quirks.dropAfter = 400;
    AdapterRig rig(sim::SimAdapterServer::Model::Prologix, quirks);
    ASSERT_NE(rig.driver, nullptr);
    ProgramRun through;
    // Cancel in the first GPIB error dialog ends the program, as on a board.
    through.op.script({});
    bool ended = false;
    try {
        sim::SimulatedTechnician technician(through.op, sim::SignalPathOf(*rig.f.bus));
        Bench bench{through.state, *rig.driver, rig.f.clock, technician};
        LoadMainForm(bench, through.view);
        FirstActivation(bench, through.view, true);
        for (int i = 0; i < 3; ++i)
            ProcedureByBatchName("offset")->run(bench, through.view);
    } catch (const ProgramEnd&) {
        ended = true;
    }
    bool dialog = false;
    for (const auto& box : through.op.boxes)
        dialog = dialog || box.title.find("GPIB ERROR") != std::string::npos;
    EXPECT_TRUE(dialog || ended);
}

TEST(AdapterEndToEnd, AHostThatDoesNotAnswerIsToldPlainly) {
    std::string error;
    // A port nobody listens on: refused at once.
    SimBenchFixture f(BenchText);
    sim::SimAdapterServer probe(*f.trace, *f.bus, f.clock);
    ASSERT_TRUE(probe.listen(0, error));
    int port = probe.port();
    probe.stop();
    auto link = OpenAdapterLink("127.0.0.1:" + std::to_string(port), 1, error);
    EXPECT_EQ(link, nullptr);
    EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
    for (const char* bad : {"127.0.0.1:0", "127.0.0.1:99999", "127.0.0.1:x", "[::1"}) {
        error.clear();
        EXPECT_EQ(OpenAdapterLink(bad, 1, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
