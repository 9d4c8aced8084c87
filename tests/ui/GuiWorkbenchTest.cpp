#include "ui/GuiWorkbench.h"
#include "bus/GpibSupport.h"
#include "framework/TestLifecycle.h"
#include "support/GuiApp.h"
#include "support/HoldingClock.h"
#include "ui/ErrorLogForm.h"
#include "ui/InfoForm.h"
#include "ui/MessBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

using namespace korvane;
using korvane::testing::HoldingClock;
using korvane::testing::PumpUntil;

namespace {

// Answers every message box that opens with its affirmative button, and remembers the titles.
class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    std::vector<QString> titles;

  private:
    void answer() {
        auto* box = qobject_cast<MessBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        titles.push_back(box->windowTitle());
        for (int i = 2; i >= 0; --i) {
            QPushButton* b = box->Button(i);
            if (b->isVisible() &&
                (b->text() == "OK" || b->text() == "Yes" || b->text() == "Retry")) {
                b->click();
                return;
            }
        }
        box->Button(0)->click();
    }
    QTimer timer_;
};

std::string WriteBench(const QTemporaryDir& dir, const std::string& text) {
    std::string path = dir.filePath("bench.txt").toStdString();
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(GuiWorkbench, StartsOnTheSimulatedBenchAndExitTestStopsAWait) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    qputenv("AppData", dir.path().toUtf8());
    CommandLine line;
    line.bus = "sim:" + WriteBench(dir, "scope address=1 model=3054B firmware=3.41\nnoise off\n");
    GuiWorkbench workbench(line);
    auto clock = std::make_unique<HoldingClock>();
    HoldingClock* held = clock.get();
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::move(clock))) << error;
    BoxAnswerer answerer;
    bool ready = false;
    QObject::connect(&workbench, &GuiWorkbench::ready, [&] { ready = true; });
    workbench.start(true);
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    EXPECT_TRUE(workbench.form().windowTitle().contains("[simulated bench]"));
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
    EXPECT_FALSE(workbench.form().findChild<QPushButton*>("ExitTestButton")->isEnabled());
    ASSERT_FALSE(answerer.titles.empty());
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
        EndOfTest(bench, view, stopSeen ? -1 : 1, failed);
    });
    auto* exitTest = workbench.form().findChild<QPushButton*>("ExitTestButton");
    ASSERT_TRUE(PumpUntil([&] { return held->someoneWaiting() && exitTest->isEnabled(); }));
    EXPECT_FALSE(workbench.form().item("P")->isEnabled()); // menus locked during the test
    exitTest->click();
    EXPECT_TRUE(workbench.session().state().StopRequested);
    EXPECT_FALSE(exitTest->isEnabled());
    held->hold(false);
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(workbench.form().item("P")->isEnabled());
    EXPECT_EQ(answerer.titles.back().trimmed(), "Offset at Zero / End of Test  <Info>");
    EXPECT_TRUE(workbench.form().display()->toPlainText().contains(
        "TEST SEQUENCE TERMINATED BY OPERATOR."));
}

TEST(GuiWorkbench, TheErrorLogViewerOpensBehindTheFirmwareGate) {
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
        ASSERT_TRUE(korvane::testing::PumpUntilWithin([&] { return ready; }));
        const size_t boxesBefore = answerer.titles.size();

        // Closes the viewer once it has read the log, as the operator would.
        QString caption, count;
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
        EXPECT_EQ(workbench.session().state().CurrentDeviceAddress, c.opens ? 1 : 0);
        qunsetenv("AppData");
    }
}

TEST(GuiWorkbench, SelfCalKeepsTheWindowLiveAndCountsInTheInfoWindow) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    qputenv("AppData", dir.path().toUtf8());
    CommandLine line;
    line.bus = "sim:" + WriteBench(dir, "scope address=1 model=3012\nnoise off\n");
    GuiWorkbench workbench(line);
    auto clock = std::make_unique<HoldingClock>();
    HoldingClock* held = clock.get();
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::move(clock))) << error;
    BoxAnswerer answerer;
    bool ready = false;
    QObject::connect(&workbench, &GuiWorkbench::ready, [&] { ready = true; });
    workbench.start(true);
    ASSERT_TRUE(PumpUntil([&] { return ready; }));

    // The calibration's long read waits on the bench clock, held here.
    held->hold(true);
    workbench.form().item("SPC")->trigger();
    auto* info = workbench.form().findChild<InfoForm*>("InfoForm");
    ASSERT_NE(info, nullptr);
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
    EXPECT_TRUE(workbench.session().state().SelfCalDone);
    EXPECT_EQ(answerer.titles.back().trimmed(), "SPC  <Info>");
}
