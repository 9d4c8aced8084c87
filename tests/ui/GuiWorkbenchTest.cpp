#include "ui/GuiWorkbench.h"
#include "bus/GpibSupport.h"
#include "framework/TestLifecycle.h"
#include "support/GuiApp.h"
#include "ui/MessBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace korvane;
using korvane::testing::PumpUntil;

namespace {

// Virtual time that can be held: a wait blocks while the hold is on, so a test can act on
// the window in the middle of a wait without any real sleep.
class HoldingClock : public Clock {
  public:
    double now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void sleepFor(double seconds) override {
        if (seconds <= 0) return;
        std::unique_lock lock(mutex_);
        ++waiting_;
        released_.wait(lock, [this] { return !hold_; });
        --waiting_;
        now_ += seconds;
    }
    void hold(bool on) {
        {
            std::lock_guard lock(mutex_);
            hold_ = on;
        }
        released_.notify_all();
    }
    bool someoneWaiting() const {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    double now_ = 0;
    bool hold_ = false;
    int waiting_ = 0;
};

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

TEST(GuiWorkbench, ShutdownShowsItsNoticeFirstAndLocksEveryCommand) {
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
    bool ready = false, finished = false;
    QObject::connect(&workbench, &GuiWorkbench::ready, [&] { ready = true; });
    QObject::connect(&workbench, &GuiWorkbench::finished, [&] { finished = true; });
    workbench.start(true);
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    MainForm& form = workbench.form();
    ASSERT_TRUE(form.item("P")->isEnabled());

    held->hold(true);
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
    EXPECT_FALSE(form.display()->toPlainText().contains("Offset at Zero"));
    for (const QString& title : answerer.titles)
        EXPECT_FALSE(title.contains("Offset at Zero")) << title.toStdString();
}
