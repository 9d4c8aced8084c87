#include "bus/DriverBinding.h"
#include "bus/DriverLibrary.h"
#include "bus/GpibSupport.h"
#include "framework/StartUp.h"
#include "support/FakeGpib.h"
#include "support/RecordingView.h"
#include "support/SimFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace korvane;
using korvane::testing::FakeGpib;
using korvane::testing::FakeGpibPath;
using korvane::testing::RecordingView;
using korvane::testing::SimBenchFixture;

namespace {

const char* ScopeBench = "scope address=1 model=3054B firmware=3.41\nnoise off\n";

// A simulated bench behind one flavour of the stand-in library, and the program's side on top
// of the real binding loaded from it by path. The bench's trace shows what the instruments
// received through the library.
struct LibraryBench {
    explicit LibraryBench(const std::string& flavour, const std::string& benchText = ScopeBench)
        : sim(benchText), fake(flavour, *sim.trace) {
        std::string why;
        driver = LoadDriverLibrary(fake.path(), why);
        if (!driver) ADD_FAILURE() << why;
        sim.state.DataFolder = data.path().toStdString();
        sim.state.BenchFolder = std::string(KORVANE_SOURCE_DIR) + "/data/bench";
        bench = std::make_unique<Bench>(Bench{sim.state, *driver, sim.clock, sim.op});
    }

    SimBenchFixture sim;
    FakeGpib fake;
    QTemporaryDir data;
    std::unique_ptr<GpibDriver> driver;
    std::unique_ptr<Bench> bench;
};

// The bus brought up as the main window loads, then one query and one write to an address
// where nobody listens: what the procedures see.
std::string StartUpAndQuery(Bench& bench, std::string& answer) {
    RecordingView view;
    LoadMainForm(bench, view);
    answer = QueryDevice(bench, bench.state.ScopeDev, "ID?");
    int16_t nobody = static_cast<int16_t>(bench.driver.ibdev(0, 20, 0, 12, 1, 0));
    CopyStatus(bench);
    SendCommand(bench, nobody, "*CLS");
    return view.modelLabel;
}

} // namespace

TEST(DriverBinding, EveryKindOfLibraryRunsTheStartUpAndAQueryAsTheBenchItselfDoes) {
    // The same procedure straight on the simulated bench gives the reference: through any
    // library the instruments must receive the same calls with the same arguments, and the
    // program must see the same status.
    const std::string wholeBench = sim::DefaultBenchText() + "\nnoise off\n";
    SimBenchFixture direct(wholeBench);
    QTemporaryDir data;
    direct.state.DataFolder = data.path().toStdString();
    direct.state.BenchFolder = std::string(KORVANE_SOURCE_DIR) + "/data/bench";
    std::string directAnswer;
    const std::string directLabel = StartUpAndQuery(*direct.bench, directAnswer);
    ASSERT_EQ(directLabel, "TDS 3054B, F/W: v3.41");
    ASSERT_EQ(direct.op.boxes.size(), 1u);

    for (const char* flavour : {"gpib32", "ni4882", "ni4882_status", "linuxgpib", "globals"}) {
        SCOPED_TRACE(flavour);
        LibraryBench t(flavour, wholeBench);
        ASSERT_TRUE(t.driver);
        std::string answer;
        EXPECT_EQ(StartUpAndQuery(*t.bench, answer), directLabel);
        EXPECT_EQ(answer, directAnswer);
        EXPECT_EQ(answer.rfind("ID TEK/TDS 3054B,", 0), 0u) << answer;
        EXPECT_EQ(t.sim.traceText.str(), direct.traceText.str());
        // The status of the failed write came back: ERR with ENOL, the error dialog's text.
        ASSERT_EQ(t.sim.op.boxes.size(), 1u);
        EXPECT_EQ(t.sim.op.boxes[0].title, "GPIB ERROR # 2");
        EXPECT_EQ(t.sim.op.boxes[0].prompt,
                  "No listener on write function.\nSelect OK to continue or Cancel to terminate "
                  "program.");
        EXPECT_EQ(t.sim.state.ibsta, direct.state.ibsta);
        EXPECT_EQ(t.sim.state.ibcntl, direct.state.ibcntl);
        // The device search asks every listener for "ID?", which the sources refuse as the real
        // ones do; beyond that the trace equals the direct run's, refusals included.
    }
}

TEST(DriverBinding, RegistrationResultsOfTheDriver) {
    const int32_t unregisteredCount = static_cast<int32_t>(0xDEAD37F0u);
    struct Case {
        std::vector<int> results;
        const char* journal; // after the first call
        bool registered;
    } cases[] = {
        {{0}, "register=0", true},
        {{1, 0}, "register=1 unregister register=0", true},
        {{2}, "register=2 unregister", false},
        {{3}, "register=3 unregister", false},
        {{4}, "register=4", false},
        {{-1}, "register=-1", false},
        // Refused again after the unregistration: still not registered, never a stale status
        // taken for a good one.
        {{1, 1}, "register=1 unregister register=1", false},
        {{1, 2}, "register=1 unregister register=2 unregister", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        LibraryBench t("gpib32");
        ASSERT_TRUE(t.driver);
        t.fake.scriptRegistration(c.results);
        const int sta = t.driver->ibsre(0, 1);
        EXPECT_EQ(t.fake.journal(), c.journal);
        EXPECT_EQ(t.fake.calls(), 1); // the call itself is made either way
        EXPECT_TRUE(t.sim.bus->remoteEnable());
        const GpibStatus status = t.driver->status();
        if (c.registered) {
            EXPECT_EQ(sta & gpib::ERR, 0);
            EXPECT_EQ(status.sta, t.sim.bus->status().sta);
        } else {
            EXPECT_EQ(sta, gpib::ERR);
            EXPECT_EQ(status.sta, gpib::ERR);
            EXPECT_EQ(status.err, 0);
            EXPECT_EQ(status.cntl, unregisteredCount);
            CopyStatus(*t.bench);
            EXPECT_EQ(t.sim.state.ibcnt, 0x37F0);
        }

        // Registered once for good; unregistered, the next call tries again, and the driver
        // (its script spent) now accepts.
        const std::string before = t.fake.journal();
        EXPECT_EQ(t.driver->SendIFC(0) & gpib::ERR, 0);
        EXPECT_EQ(t.fake.journal(), c.registered ? before : before + " register=0");
    }
}

TEST(DriverBinding, ALibraryThatCannotServeIsNamedWithWhatIsWrongAndTheNextIsTried) {
    QTemporaryDir dir;
    const std::string notALibrary = dir.filePath("libgpib.so.0").toStdString();
    std::ofstream(notALibrary) << "not a library\n";
    const std::string absent = dir.filePath("libni4882.so").toStdString();
    const std::string incomplete = FakeGpibPath("incomplete");

    std::string why;
    EXPECT_FALSE(LoadDriverLibrary(incomplete, why));
    EXPECT_NE(
        why.find("The GPIB driver library " + incomplete + " lacks what korvane calls: ibwait.\n"),
        std::string::npos)
        << why;
    EXPECT_NE(why.find("Install the NI-488.2 driver"), std::string::npos) << why;

    why.clear();
    EXPECT_FALSE(LoadFirstDriverLibrary({absent, notALibrary, incomplete}, why));
    EXPECT_EQ(
        why.rfind("No usable GPIB driver library was found:\n  " + absent + " cannot be loaded (",
                  0),
        0u)
        << why;
    EXPECT_NE(why.find("\n  " + notALibrary + " cannot be loaded ("), std::string::npos) << why;
    EXPECT_NE(why.find("\n  " + incomplete + " lacks what korvane calls: ibwait.\n"),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("--bus gpib:PATH"), std::string::npos) << why;

    std::unique_ptr<GpibDriver> driver =
        LoadFirstDriverLibrary({absent, incomplete, FakeGpibPath("linuxgpib")}, why);
    ASSERT_TRUE(driver);
    EXPECT_EQ(dynamic_cast<DriverBinding&>(*driver).libraryPath(), FakeGpibPath("linuxgpib"));
}

TEST(DriverBinding, ACallFromAnotherThreadIsRefusedWithoutReachingTheDriver) {
    LibraryBench t("gpib32");
    ASSERT_TRUE(t.driver);
    const int ud = t.driver->ibdev(0, 1, 0, 12, 1, 0); // this thread is the bench thread now
    ASSERT_GT(ud, 0);
    const long calls = t.fake.calls();
    const std::string journal = t.fake.journal();

    int sta = 0, foreignUd = 0;
    GpibStatus seen;
    std::thread other([&] {
        sta = t.driver->ibwrt(ud, "*RST");
        seen = t.driver->status();
        foreignUd = t.driver->ibdev(0, 1, 0, 12, 1, 0);
    });
    other.join();
    EXPECT_EQ(sta, gpib::ERR);
    EXPECT_EQ(seen.sta, gpib::ERR);
    EXPECT_EQ(seen.err, gpib::EDVR);
    EXPECT_EQ(foreignUd, -1);
    EXPECT_EQ(t.fake.calls(), calls);
    EXPECT_EQ(t.fake.journal(), journal);
    EXPECT_TRUE(t.sim.written(1).empty());
    EXPECT_EQ(t.driver->status().sta & gpib::ERR, 0); // the bench thread's status is its own
}

TEST(DriverBinding, BuffersAndListsAreMadeSafeForTheDriver) {
    LibraryBench t("linuxgpib");
    ASSERT_TRUE(t.driver);
    GpibDriver& d = *t.driver;

    // A listener list without NOADDR: the driver reads up to NOADDR, so the binding closes it.
    std::vector<int16_t> found(2, -7);
    d.FindLstn(0, {1, 5}, found, 1);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], -7); // beyond the limit: untouched

    const int ud = d.ibdev(0, 1, 0, 12, 1, 0);
    d.ibwrt(ud, "ID?");
    std::string tooShort; // the driver may write count bytes: the buffer grows to hold them
    EXPECT_EQ(d.ibrd(ud, tooShort, 8) & gpib::ERR, 0);
    EXPECT_EQ(tooShort, "ID TEK/T");
    std::string buffer(600, '#'); // bytes beyond those read keep their content
    d.ibrd(ud, buffer, 512);
    const int32_t n = d.status().cntl;
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 512);
    EXPECT_TRUE(d.status().sta & gpib::END);
    EXPECT_EQ(buffer.substr(static_cast<size_t>(n)),
              std::string(600 - static_cast<size_t>(n), '#'));

    uint8_t statusByte = 0xFF;
    EXPECT_EQ(d.ibrsp(ud, statusByte) & gpib::ERR, 0);
    EXPECT_LT(statusByte, 0xFF);
    int code = 0;
    d.ibask(ud, gpib::IbaTMO, code);
    EXPECT_EQ(code, 12);
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(DriverBinding, FileTransfersAndDeviceClearUnderEitherName) {
    for (const char* flavour : {"linuxgpib", "ni4882"}) { // ibrdf/ibwrtf, ibrdfA/ibwrtfA
        SCOPED_TRACE(flavour);
        LibraryBench t(flavour);
        ASSERT_TRUE(t.driver);
        GpibDriver& d = *t.driver;
        QTemporaryDir dir;
        const std::string query = dir.filePath("query.txt").toStdString();
        const std::string answer = dir.filePath("answer.txt").toStdString();
        std::ofstream(query) << "ID?";
        const int ud = d.ibdev(0, 1, 0, 12, 1, 0);
        EXPECT_EQ(d.ibwrtf(ud, query) & gpib::ERR, 0);
        EXPECT_EQ(d.ibrdf(ud, answer) & gpib::ERR, 0);
        std::string text;
        std::getline(std::ifstream(answer), text);
        EXPECT_EQ(text.rfind("ID TEK/TDS 3054B,", 0), 0u) << text;
        EXPECT_EQ(d.DevClear(0, 1) & gpib::ERR, 0);
        EXPECT_EQ(d.DevClear(0, 9) & gpib::ERR, gpib::ERR); // nobody there
        EXPECT_EQ(d.status().err, gpib::ENOL);
        EXPECT_NO_SIM_ERRORS(t.sim);
    }
}
