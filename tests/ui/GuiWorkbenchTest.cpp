/*
 * Tests the windowed workbench: start-up on a simulated bench or through a driver library, the
 * caption's flags, Exit Test, the firmware gate in front of the error log viewer, self
 * calibration, adjustment, and shutdown. Most tests run on a HoldingClock. After hold(true), a
 * bench wait blocks and someoneWaiting() reports it, so the test can inspect the window while a
 * command is partway through. Then hold(false) lets it go on, and events are pumped until the
 * workbench is idle. Commands start either from a form item or from a lambda posted with the Bench
 * and MainView. Outcomes are read from the form, the session state, and the titles and prompts the
 * BoxAnswerer recorded.
 */
#include "ui/GuiWorkbench.h"
#include "bus/GpibSupport.h"
#include "framework/TestLifecycle.h"
#include "support/BoxAnswerer.h"
#include "support/FakeGpib.h"
#include "support/GuiApp.h"
#include "support/HoldingClock.h"
#include "support/LentClock.h"
#include "support/SimFixture.h"
#include "support/StartedWorkbench.h"
#include "ui/ErrorLogForm.h"
#include "ui/InfoForm.h"
#include "ui/MessBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

using namespace korvane;
using korvane::testing::BoxAnswerer;
using korvane::testing::HoldingClock;
using korvane::testing::LentClock;
using korvane::testing::PumpUntil;
using korvane::testing::StartAndWait;

namespace {

// Every call writes to the same bench.txt in dir, overwriting what was there. Tests that loop in
// one folder therefore get a fresh bench description on each pass.
std::string WriteBench(const QTemporaryDir& dir, const std::string& text) {
    std::string path = dir.filePath("bench.txt").toStdString();
    std::ofstream(path) << text;
    return path;
}

// A window workbench on a simulated bench whose clock the test holds; its settings and bench file
// live in a folder of its own.
struct HeldWorkbench {
    // The initialiser calls LineOn, which writes into dir. This works only because members are
    // initialised in declaration order and dir is declared before workbench, so reordering the
    // fields would break the constructor.
    explicit HeldWorkbench(const std::string& benchText) : workbench(LineOn(benchText)) {}
    bool open(std::string& error) {
        // The workbench takes ownership of the clock, and clock keeps a raw pointer to it so the
        // test can hold and release it. The pointer is null until open is called.
        auto owned = std::make_unique<HoldingClock>();
        clock = owned.get();
        return workbench.open(error, std::move(owned));
    }

    QTemporaryDir dir;
    GuiWorkbench workbench;
    HoldingClock* clock = nullptr;
    BoxAnswerer answerer;

  private:
    // GuiApp runs here, before the GuiWorkbench member is built, so the application object exists
    // before any widget is made.
    CommandLine LineOn(const std::string& benchText) {
        korvane::testing::GuiApp();
        qputenv("AppData", dir.path().toUtf8());
        CommandLine line;
        line.bus = "sim:" + WriteBench(dir, benchText);
        return line;
    }
};

} // namespace

// Waiting for the scope rather than the clock shows in the caption, through every test's own.
TEST(GuiWorkbench, TheCaptionSaysWhenTheScopeDecidesTheWaits) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    qputenv("AppData", dir.path().toUtf8());
    // Both settle modes run in one folder with a new workbench each time. The scope flag must
    // appear only in scope mode, both after start-up and once a test has begun.
    for (const char* mode : {"clock", "scope"}) {
        CommandLine line;
        line.bus = "sim:" + WriteBench(dir, "scope address=1 model=3054B\nnoise off\n");
        line.settle = mode;
        GuiWorkbench workbench(line);
        std::string error;
        ASSERT_TRUE(workbench.open(error, std::make_unique<HoldingClock>())) << error;
        BoxAnswerer answerer;
        ASSERT_TRUE(StartAndWait(workbench));
        const bool scope = std::string(mode) == "scope";
        EXPECT_EQ(workbench.form().windowTitle().contains("[settle: scope]"), scope) << mode;
        EXPECT_TRUE(workbench.form().windowTitle().contains("[simulated bench]")) << mode;
        bool done = false;
        // post runs the lambda with the bench's own Bench and MainView, and the done flag tells
        // the GUI thread when it has returned.
        workbench.post([&](Bench& bench, MainView& view) {
            bench.state.CurrentTest = 1;
            BeginTest(bench, view, "");
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        // Once the test has begun, the caption starts with the test's name, and the scope flag
        // must still appear alongside it.
        ASSERT_TRUE(PumpUntil([&] { return workbench.form().windowTitle().startsWith("Offset"); }));
        EXPECT_EQ(workbench.form().windowTitle().contains("[settle: scope]"), scope) << mode;
    }
}

TEST(GuiWorkbench, StartsOnTheSimulatedBenchAndExitTestStopsAWait) {
    HeldWorkbench b("scope address=1 model=3054B firmware=3.41\nnoise off\n");
    GuiWorkbench& workbench = b.workbench;
    BoxAnswerer& answerer = b.answerer;
    std::string error;
    ASSERT_TRUE(b.open(error)) << error;
    HoldingClock* held = b.clock;
    ASSERT_TRUE(StartAndWait(workbench));
    EXPECT_TRUE(workbench.form().windowTitle().contains("[simulated bench]"));
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
    EXPECT_FALSE(workbench.form().findChild<QPushButton*>("ExitTestButton")->isEnabled());
    ASSERT_FALSE(answerer.titles.empty());
    // Titles are compared after trimming, and the first box start-up raised must be this one.
    EXPECT_EQ(answerer.titles.front().trimmed(), "Signal Generator  < ! >");

    // A test of our own that waits a minute and then looks at the stop request.
    held->hold(true);
    bool stopSeen = false;
    workbench.post([&](Bench& bench, MainView& view) {
        bench.state.CurrentTest = 1;
        BeginTest(bench, view, "");
        WaitSeconds(bench, 60);
        stopSeen = bench.state.StopRequested;
        int failed = 0;
        // The result passed is -1 when the stop request was seen and 1 otherwise.
        EndOfTest(bench, view, stopSeen ? -1 : 1, failed);
    });
    auto* exitTest = workbench.form().findChild<QPushButton*>("ExitTestButton");
    // The test waits until the bench is blocked in the wait and Exit Test has become enabled, so
    // the click lands mid-test.
    ASSERT_TRUE(PumpUntil([&] { return held->someoneWaiting() && exitTest->isEnabled(); }));
    EXPECT_FALSE(workbench.form().item("P")->isEnabled()); // menus locked during the test
    exitTest->click();
    // The click sets StopRequested at once on the GUI thread and disables the button, before the
    // bench resumes.
    EXPECT_TRUE(workbench.session().state().StopRequested);
    EXPECT_FALSE(exitTest->isEnabled());
    // Releasing the clock lets WaitSeconds return, so the posted test reads StopRequested as true
    // and reports the end through EndOfTest.
    held->hold(false);
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
    EXPECT_EQ(answerer.titles.back().trimmed(), "Offset at Zero / End of Test  <Info>");
    EXPECT_TRUE(workbench.form().display()->toPlainText().contains(
        "TEST SEQUENCE TERMINATED BY OPERATOR."));
}

TEST(GuiWorkbench, TheErrorLogViewerOpensBehindTheFirmwareGate) {
    // The models 3054B and 3012 at firmware 3.41 are refused. Another model, or firmware 3.40 on a
    // 3054B, opens the viewer.
    struct Case {
        const char* model;
        const char* firmware;
        bool opens;
    } cases[] = {{"3054B", "3.41", false},
                 {"3012", "3.41", false},
                 {"3064B", "3.41", true},
                 {"3054C", "3.41", true},
                 {"3054B", "3.40", true}};
    korvane::testing::GuiApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
        QTemporaryDir dir;
        qputenv("AppData", dir.path().toUtf8());
        CommandLine line;
        line.bus =
            "sim:" + WriteBench(dir, std::string("scope address=1 model=") + c.model +
                                         " firmware=" + c.firmware + "\nerrlog \"E1 Fault\"\n");
        GuiWorkbench workbench(line);
        std::string error;
        ASSERT_TRUE(workbench.open(error, std::make_unique<VirtualClock>())) << error;
        BoxAnswerer answerer;
        bool ready = false;
        QObject::connect(&workbench, &GuiWorkbench::ready, [&] { ready = true; });
        workbench.start(true);
        // This case waits for the ready signal after start(true), rather than using StartAndWait.
        ASSERT_TRUE(korvane::testing::PumpUntilWithin([&] { return ready; }));
        const size_t boxesBefore = answerer.titles.size();

        // Closes the viewer once it has read the log, as the operator would.
        QString caption, count;
        // The viewer is modal, so the trigger below does not return until it closes. The timer is
        // started before the trigger and polls every 5 ms. Once the viewer is idle and shows a
        // count, the timer copies its caption and count and clicks Close. When the gate refuses,
        // no viewer appears, so caption stays empty and a box is recorded instead.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* viewer = qobject_cast<ErrorLogForm*>(QApplication::activeModalWidget());
            if (!viewer || viewer->busy() || viewer->countLine()->text().isEmpty()) return;
            caption = viewer->windowTitle();
            count = viewer->countLine()->text();
            viewer->button("Close")->click();
        });
        closer.start(5);
        workbench.form().item("ViewErrorLog")->trigger();
        closer.stop();

        if (c.opens) {
            EXPECT_TRUE(
                caption.endsWith("Connected to TDS " + QString(c.model) + " @ GPIB Addr: 1"))
                << caption.toStdString();
            EXPECT_EQ(count, " 1 logged error found.");
            EXPECT_EQ(answerer.titles.size(), boxesBefore);
        } else {
            EXPECT_TRUE(caption.isEmpty());
            ASSERT_EQ(answerer.titles.size(), boxesBefore + 1);
            EXPECT_TRUE(answerer.titles.back().trimmed().startsWith("Error Log"))
                << answerer.titles.back().toStdString();
        }
        // The current device address is 1 only when the viewer opened, and stays 0 when the gate
        // refused.
        EXPECT_EQ(workbench.session().state().CurrentDeviceAddress, c.opens ? 1 : 0);
        // Each case has its own folder, so the variable is set and unset on every pass.
        qunsetenv("AppData");
    }
}

TEST(GuiWorkbench, SelfCalKeepsTheWindowLiveAndCountsInTheInfoWindow) {
    HeldWorkbench b("scope address=1 model=3012\nnoise off\n");
    GuiWorkbench& workbench = b.workbench;
    BoxAnswerer& answerer = b.answerer;
    std::string error;
    ASSERT_TRUE(b.open(error)) << error;
    HoldingClock* held = b.clock;
    ASSERT_TRUE(StartAndWait(workbench));

    // The calibration's long read waits on the bench clock, held here.
    held->hold(true);
    // SPC is triggered while the clock is held, so the calibration's read blocks with its info
    // window up.
    workbench.form().item("SPC")->trigger();
    auto* info = workbench.form().findChild<InfoForm*>("InfoForm");
    ASSERT_NE(info, nullptr);
    // All three must hold: the bench is blocked, the info window is visible, and the elapsed line
    // has been filled.
    ASSERT_TRUE(PumpUntil([&] {
        return held->someoneWaiting() && info->isVisible() && !info->elapsedLine().isEmpty();
    }));
    EXPECT_EQ(info->text(),
              "Please Wait ...\nSelf Cal in progress - Will take approximately 10 minutes.");
    EXPECT_EQ(info->elapsedLine(), "Elapsed time: 0:00");
    // The window is not blocked: its menus answer while the scope calibrates.
    EXPECT_TRUE(workbench.form().item("V")->isEnabled());
    workbench.form().toggleStatus();
    EXPECT_TRUE(workbench.form().statusShown());

    held->hold(false);
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    EXPECT_FALSE(info->isVisible());
    // After release, the info window is hidden, SelfCalDone is set, and the last box is the SPC
    // notice.
    EXPECT_TRUE(workbench.session().state().SelfCalDone);
    EXPECT_EQ(answerer.titles.back().trimmed(), "SPC  <Info>");
}

TEST(GuiWorkbench, StartsThroughTheDriverLibraryWhoseCallsAreTheBenchThreadsAlone) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    qputenv("AppData", dir.path().toUtf8());
    korvane::testing::SimBenchFixture sim("scope address=1 model=3054B firmware=3.41\nnoise off\n");
    // The fake library shares the simulator's trace, and LentClock hands the simulator's clock to
    // the workbench, so the real driver path drives the same simulated scope.
    korvane::testing::FakeGpib fake("gpib32", *sim.trace);
    CommandLine line;
    line.bus = "gpib:" + fake.path();
    GuiWorkbench workbench(line);
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::make_unique<LentClock>(sim.clock))) << error;
    BoxAnswerer answerer;
    ASSERT_TRUE(StartAndWait(workbench));
    EXPECT_FALSE(workbench.form().windowTitle().contains("[simulated bench]"));
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
    EXPECT_EQ(workbench.session().state().ScopeModel, "TDS 3054B");
    // The journal shows a single registration, made for the bench thread.
    EXPECT_EQ(fake.journal(), "register=0"); // registered once, for the bench thread
    for (const QString& title : answerer.titles)
        EXPECT_FALSE(title.contains("GPIB ERROR")) << title.toStdString();

    // The window's own thread is not the bench thread: the driver never sees its calls.
    const long calls = fake.calls();
    // A call from the GUI thread must fail with ERR and status EDVR without reaching the library,
    // which the unchanged call count shows.
    GpibDriver& driver = workbench.session().bench().driver;
    EXPECT_EQ(driver.ibwrt(workbench.session().state().ScopeDev, "*RST"), gpib::ERR);
    EXPECT_EQ(driver.status().err, gpib::EDVR);
    EXPECT_EQ(fake.calls(), calls);
    EXPECT_NO_SIM_ERRORS(sim);
}

TEST(GuiWorkbench, WithoutAUsableDriverLibraryTheSimulatedBenchIsOffered) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    qputenv("AppData", dir.path().toUtf8());
    // The library path lies in the new temporary folder and is never created, so loading it must
    // fail.
    const std::string missing = dir.filePath("libgpib.so.0").toStdString();
    CommandLine line;
    line.bus = "gpib:" + missing;
    GuiWorkbench workbench(line);
    // The answerer is constructed before open because the question is asked during open.
    BoxAnswerer answerer; // says Yes
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::make_unique<VirtualClock>())) << error;
    ASSERT_EQ(answerer.titles.size(), 1u);
    EXPECT_TRUE(answerer.titles[0].trimmed().startsWith("GPIB Driver"))
        << answerer.titles[0].toStdString();
    const std::string prompt = answerer.prompts[0].toStdString();
    // rfind with start position 0 is a starts-with check: the prompt must begin with the library
    // path followed by an opening parenthesis.
    EXPECT_EQ(prompt.rfind("The GPIB driver library " + missing + " cannot be loaded (", 0), 0u)
        << prompt;
    EXPECT_NE(prompt.find("Do you want to start on the simulated bench instead?"),
              std::string::npos);
    EXPECT_TRUE(workbench.session().simulated());
}

TEST(GuiWorkbench, ShutdownShowsItsNoticeFirstAndLocksEveryCommand) {
    HeldWorkbench b("scope address=1 model=3054B firmware=3.41\nnoise off\n");
    GuiWorkbench& workbench = b.workbench;
    BoxAnswerer& answerer = b.answerer;
    std::string error;
    ASSERT_TRUE(b.open(error)) << error;
    HoldingClock* held = b.clock;
    bool finished = false;
    // The finished signal is connected before start so that its emission during shutdown is not
    // missed.
    QObject::connect(&workbench, &GuiWorkbench::finished, [&] { finished = true; });
    ASSERT_TRUE(StartAndWait(workbench));
    MainForm& form = workbench.form();
    ASSERT_TRUE(form.item("P")->isEnabled());

    held->hold(true);
    // The clock is held first, so everything checked next happens on the GUI thread before the
    // bench acts.
    form.close(); // the title bar's close button
    // Before the bench does anything: the notice is up and nothing can be chosen.
    auto* info = form.findChild<QWidget*>("InfoForm");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->findChild<QLabel*>("Label_Info")->text(),
              "Please wait while the program shuts down.");
    EXPECT_FALSE(form.item("F")->isEnabled());
    EXPECT_FALSE(form.item("P")->isEnabled());
    // A command that still gets through (a shortcut, a queued click) is not run.
    form.item("OffsetZero")->trigger();
    ASSERT_TRUE(PumpUntil([&] { return held->someoneWaiting(); }));
    EXPECT_TRUE(info->isVisible()) << "the notice stays while the bench works";
    held->hold(false);
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    // After finished, neither the display nor any recorded title mentions Offset at Zero, so the
    // late command never ran.
    EXPECT_FALSE(form.display()->toPlainText().contains("Offset at Zero"));
    for (const QString& title : answerer.titles)
        EXPECT_FALSE(title.contains("Offset at Zero")) << title.toStdString();
}

// The Adjust command runs on the bench thread with its progress window beside the main window,
// which stays live: Exit Test stops the adjustment, which the scope is then told to abort.
TEST(GuiWorkbench, AdjustShowsItsProgressAndExitTestAbortsIt) {
    HeldWorkbench b("scope address=1 model=3012\nnoise off\n");
    GuiWorkbench& workbench = b.workbench;
    BoxAnswerer& answerer = b.answerer;
    std::string error;
    ASSERT_TRUE(b.open(error)) << error;
    HoldingClock* held = b.clock;
    ASSERT_TRUE(StartAndWait(workbench));

    held->hold(true);
    // The progress window is looked up on every pass of the wait below because it appears only
    // after the command starts.
    workbench.form().item("Adj")->trigger();
    QWidget* progress = nullptr;
    // Let the bench on, one wait at a time, until a step is under way.
    ASSERT_TRUE(PumpUntil([&] {
        progress = workbench.form().findChild<QWidget*>("AdjProgress");
        if (progress && progress->isVisible() && held->someoneWaiting() &&
            progress->findChild<QLabel*>("TestText")->text().startsWith("Cal step"))
            return true;
        if (held->someoneWaiting()) {
            held->hold(false);
            held->hold(true);
        }
        return false;
    }));
    // The progress bar's maximum is 54.
    EXPECT_EQ(progress->findChild<QProgressBar*>("ProgressBar")->maximum(), 54);
    auto* exitTest = workbench.form().findChild<QPushButton*>("ExitTestButton");
    ASSERT_TRUE(exitTest->isEnabled());
    exitTest->click();
    // The click comes first and the release after, so the bench reads the stop request when its
    // current wait returns.
    held->hold(false);
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    // The progress window must be gone from the form's children, not merely hidden.
    EXPECT_TRUE(PumpUntil([&] { return !workbench.form().findChild<QWidget*>("AdjProgress"); }));
    bool aborted = false;
    // Any recorded prompt may hold the abort notice, so all of them are searched.
    for (const QString& prompt : answerer.prompts)
        aborted = aborted || prompt.startsWith("Cal sequence ABORTED.");
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
}
