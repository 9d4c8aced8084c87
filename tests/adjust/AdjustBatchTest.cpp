/*
 * Runs the adjustment in batch mode on the simulated bench three times. It checks the stderr
 * transcript and the exit status for a full pass, a failure and a declined start.
 */
#include "support/BatchRun.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Restarting one past each hit counts overlapping matches, so "aaa" holds "aa" twice.
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

} // namespace

// Batch: the progress window's text becomes transcript lines, and the exit status tells
// whether the adjustment ran to its end.
TEST(AdjustBatch, StepTextsGoToTheTranscriptAndTheStatusTellsTheOutcome) {
    const std::string bench = sim::DefaultBenchText();
    BatchRun done = RunBatchOn(bench, "adjust");
    EXPECT_EQ(done.status, batch_exit::Passed) << done.err;
    // The leading newline counts only lines that begin with the progress tag.
    EXPECT_EQ(Count(done.err, "\nAdjProgress\tCal step"), 56);
    EXPECT_NE(
        done.err.find("AdjProgress\tCal step 56 of 56 now running ...\\n-2 V square wave into "
                      "1 Mohm,  1.00 kHz.\\nWill take about 1 minute.\n"),
        std::string::npos);
    EXPECT_NE(done.err.find("Self Calibration has been succesfully performed."), std::string::npos);
    EXPECT_NO_SIM_ERRORS(done);

    BatchRun failed = RunBatchOn(bench + "factory fail=10\n", "adjust");
    EXPECT_EQ(failed.status, batch_exit::Failed);
    EXPECT_EQ(Count(failed.err, "\nAdjProgress\t"), 10);
    EXPECT_NE(failed.err.find("Cal sequence FAILED."), std::string::npos);
    EXPECT_NO_SIM_ERRORS(failed);

    BatchRun declined = RunBatchOn(bench, "adjust", {{"Are you sure", "No"}});
    EXPECT_EQ(declined.status, batch_exit::Stopped);
    // Declining at the start leaves no progress line in the transcript at all.
    EXPECT_EQ(declined.err.find("AdjProgress"), std::string::npos);
}
