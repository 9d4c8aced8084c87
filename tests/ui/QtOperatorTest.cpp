/*
 * Checks QtOperator, which passes a procedure's display lines, notes, info texts, busy state and
 * message boxes on to the GUI. The fixture connects each signal to Record, which fails when called
 * off the GUI thread and logs what arrived. RunOnBenchThread runs a procedure on its own thread
 * while the GUI thread spins an event loop, so queued signals and boxes are served. The tests then
 * compare the log's order, the answers of the boxes and what happens after Close.
 */
#include "ui/QtOperator.h"

#include "core/ProgramEnd.h"
#include "support/BoxDriver.h"

#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>
#include <thread>

namespace korvane {
namespace {

using testing::BoxDriver;
using testing::PressKey;

class QtOperatorTest : public ::testing::Test {
  protected:
    QtOperatorTest() {
        // The window is the context object of each connection, so a signal emitted on the bench
        // thread is queued to the GUI thread.
        QObject::connect(&op, &QtOperator::displayLine, &window,
                         [this](const QString& line) { Record("line " + line.toStdString()); });
        QObject::connect(&op, &QtOperator::infoText, &window,
                         [this](const QString& text) { Record("info " + text.toStdString()); });
        QObject::connect(&op, &QtOperator::noteText, &window,
                         [this](const QString& text) { Record("note " + text.toStdString()); });
        QObject::connect(&op, &QtOperator::busyChanged, &window,
                         [this](bool busy) { Record(busy ? "busy on" : "busy off"); });
    }

    // Runs `procedure` on a bench thread while this (the GUI) thread serves it, until it ends.
    void RunOnBenchThread(const std::function<void()>& procedure) {
        QEventLoop loop;
        std::thread bench([&] {
            procedure();
            // The quit is queued behind everything the procedure has already posted, so the loop
            // ends only after those events are delivered; if the procedure ends before exec
            // starts, the quit still waits in the queue.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // Joining after the loop keeps the thread's captured references alive until it ends.
        bench.join();
    }

    void Record(const std::string& what) {
        EXPECT_EQ(QThread::currentThread(), app.thread()) << what << " arrived off the GUI thread";
        seen.push_back(what);
    }

    QApplication& app = testing::GuiApp();
    QWidget window;
    QtOperator op{&window};
    std::vector<std::string> seen;
};

TEST_F(QtOperatorTest, BenchThreadWaitsForTheBoxAndEverythingArrivesInOrder) {
    BoxDriver driver([&](MessBox& box) {
        Record("box" + box.windowTitle().toStdString());
        EXPECT_EQ(box.parentWidget(), &window);
        PressKey(box, Qt::Key_Escape);
    });
    int answer = 0;
    RunOnBenchThread([&] {
        op.SetBusy(true);
        op.Display("Offset \xB5V");
        // The bench thread blocks here until the box is answered on the GUI thread; Escape under
        // code 36 gives 7, as in the message box tests.
        answer = op.ShowMessage("Continue?", 36, "Offset at zero");
        op.Display("after");
        op.Note("reading taken at the bound");
        op.ShowInfo("Please wait");
        op.SetBusy(false);
    });
    // The µ byte arrives as UTF-8, and the box appears between the two display lines, in call
    // order.
    EXPECT_EQ(answer, 7);
    const std::vector<std::string> expected{
        "busy on",    "line Offset \xC2\xB5V",           "box Offset at zero  < ? >",
        "line after", "note reading taken at the bound", "info Please wait",
        "busy off"};
    EXPECT_EQ(seen, expected);
}

TEST_F(QtOperatorTest, OnTheGuiThreadTheBoxIsAskedDirectly) {
    BoxDriver driver([](MessBox& box) { PressKey(box, Qt::Key_Return); });
    EXPECT_EQ(op.ShowMessage("Retry?", 5, "t"), 2);
    op.Display("direct");
    // Called on the GUI thread, Display has recorded its line before it returns.
    EXPECT_EQ(seen, std::vector<std::string>{"line direct"}) << "no queue on the GUI thread";
}

TEST_F(QtOperatorTest, WithoutAWindowTheOperatorKeepsItsOwnBox) {
    QtOperator alone;
    std::vector<MessBox*> boxes;
    BoxDriver driver([&](MessBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        boxes.push_back(&box);
        if (boxes.size() == 1)
            PressKey(box, Qt::Key_Return);
        else
            box.close();
    });
    EXPECT_EQ(alone.ShowMessage("q", 4, "t"), 7);
    EXPECT_EQ(alone.ShowMessage("q", 1, "t"), 2) << "closed unanswered: as Escape, Cancel";
    ASSERT_EQ(boxes.size(), 2u);
    // Both calls got the same box: an operator without a window keeps one box of its own.
    EXPECT_EQ(boxes[0], boxes[1]);
}

TEST_F(QtOperatorTest, ClosingWhileABoxWaitsEndsTheProcedure) {
    // Close is called from inside the open box's callback, while the bench thread waits on that
    // box.
    BoxDriver driver([&](MessBox&) { op.Close(); });
    bool ended = false;
    RunOnBenchThread([&] {
        try {
            op.ShowMessage("Still there?", 4, "t");
        } catch (const ProgramEnd&) {
            ended = true;
        }
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(driver.opened, 1);
    // After Close the window's box is hidden.
    EXPECT_FALSE(MessBox::ForWindow(window).isVisible());
}

TEST_F(QtOperatorTest, AfterCloseNoBoxOpensOnEitherThread) {
    BoxDriver driver([](MessBox& box) { PressKey(box, Qt::Key_Return); });
    // Closed before any box opens: both threads get ProgramEnd, and the driver never sees a box.
    op.Close();
    EXPECT_THROW(op.ShowMessage("q", 0, "t"), ProgramEnd);
    bool ended = false;
    RunOnBenchThread([&] {
        try {
            op.ShowMessage("q", 0, "t");
        } catch (const ProgramEnd&) {
            ended = true;
        }
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(driver.opened, 0);
}

} // namespace
} // namespace korvane
