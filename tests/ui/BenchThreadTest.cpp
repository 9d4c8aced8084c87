/*
 * Checks that BenchThread runs posted jobs in the order they were posted, on a thread other than
 * the GUI thread, with one jobFinished signal each. A job that throws ProgramEnd or InternalError
 * must emit programEnded with its reason, and no job posted after it, before or after the signal,
 * may run.
 */
#include "ui/BenchThread.h"
#include "core/InternalError.h"
#include "core/ProgramEnd.h"
#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvane;
using korvane::testing::PumpUntil;

namespace {} // namespace

TEST(BenchThread, RunsJobsInOrderOffTheGuiThread) {
    korvane::testing::GuiApp();
    BenchThread bench;
    std::vector<int> order;
    std::thread::id where;
    int finished = 0;
    QObject::connect(&bench, &BenchThread::jobFinished, [&] { ++finished; });
    bench.post([&] {
        order.push_back(1);
        where = std::this_thread::get_id();
    });
    bench.post([&] { order.push_back(2); });
    // Two posts give two jobFinished signals; once both have arrived busy() must be false.
    ASSERT_TRUE(PumpUntil([&] { return finished == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(where, std::this_thread::get_id());
    EXPECT_FALSE(bench.busy());
}

TEST(BenchThread, AnEndOfTheProgramStopsEverythingAfterIt) {
    korvane::testing::GuiApp();
    struct Case {
        std::function<void()> job;
        const char* reason;
    } cases[] = {
        {[] { throw ProgramEnd("Device not configured."); }, "Device not configured."},
        {[] { throw InternalError("overflow in NumberFormat"); }, "Internal error: "},
    };
    for (const Case& c : cases) {
        BenchThread bench;
        QString reason;
        std::atomic<bool> ranAfter{false};
        // The reason reaches the GUI thread through the signal, so the pump waits for it; for
        // InternalError only the "Internal error: " prefix is checked.
        QObject::connect(&bench, &BenchThread::programEnded, [&](const QString& r) { reason = r; });
        bench.post(c.job);
        bench.post([&] { ranAfter = true; });
        ASSERT_TRUE(PumpUntil([&] { return !reason.isEmpty(); }));
        EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
        // ranAfter is atomic because bench jobs would set it on the other thread; both the job
        // queued behind the failing one and this later one must be dropped by stop().
        bench.post([&] { ranAfter = true; });
        bench.stop();
        EXPECT_FALSE(ranAfter);
    }
}
