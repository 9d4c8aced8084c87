#include "ui/GuiWorkbench.h"
#include "bus/GpibSupport.h"
#include "framework/TestLifecycle.h"
#include "support/BoxAnswerer.h"
#include "support/GuiApp.h"
#include "support/HoldingClock.h"
#include "ui/MessBox.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace korvane;
using korvane::testing::BoxAnswerer;
using korvane::testing::HoldingClock;
using korvane::testing::PumpUntil;

namespace {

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
