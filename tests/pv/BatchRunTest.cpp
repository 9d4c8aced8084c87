/*
 * Runs the offset and dc tests through the batch front end with RunBatchOn. Each run is judged by
 * its exit status, by the PASS and FAIL lines of its standard output and by the prompts in its
 * standard error. Count and Has search those texts, and WithFolder appends a folder line to a
 * bench text. The cases cover the default auto bench, injected faults, a Cancel given to a named
 * prompt, and a bench with no programmable calibrator or switch, where the simulated technician
 * answers every prompt.
 */
#include "frontend/BatchFrontEnd.h"

#include "support/BatchRun.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::BatchRun;
using korvane::testing::RunBatchOn;

// The two tests through the batch front end: start-up, the test, the exit status, and the
// simulated technician whenever the bus is simulated.

namespace {

// Counts overlapping matches, because each search restarts one character after the last hit:
// Count("aaa", "aa") is 2. An empty part matches at every position, text.size() + 1 times, so
// Has(text, "") is true for any text, including the case below whose expected output is empty.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

bool Has(const std::string& text, const std::string& part) {
    return Count(text, part) > 0;
}

// A bench whose switch configuration is found next to the bench file.
std::string WithFolder(const std::string& text) {
    // Relies on KORVANE_SOURCE_DIR being a string literal, which is joined at compile time into
    // one quoted folder line ending in /data/bench.
    return text + "folder \"" KORVANE_SOURCE_DIR "/data/bench\"\n";
}

} // namespace

TEST(BatchDcTests, DefaultBenchPassesBothTestsInAutoMode) {
    struct Case {
        const char* what;
        size_t lines;
    } cases[] = {{"offset", 24}, {"dc", 36}};
    for (const Case& c : cases) {
        BatchRun run = RunBatchOn("", c.what);
        EXPECT_NO_SIM_ERRORS(run);
        EXPECT_EQ(run.status, batch_exit::Passed) << c.what << run.err;
        // A passing verdict is preceded either by a space or by '>', the outer-band pass. The sum
        // must therefore equal all result lines: 24 for offset, 36 for dc.
        EXPECT_EQ(Count(run.out, " PASS\n") + Count(run.out, ">PASS\n"), c.lines) << c.what;
        EXPECT_FALSE(Has(run.out, " FAIL")) << c.what;
        // Auto mode: the switch routes the calibrator, no connection prompt.
        EXPECT_FALSE(Has(run.err, "Connect the Fluke")) << c.what;
        EXPECT_FALSE(Has(run.err, "Move the signal")) << c.what;
    }
}

TEST(BatchDcTests, FaultsFailAndAStopEndsUnjudged) {
    struct Case {
        const char* name;
        std::string bench;
        const char* what;
        std::vector<AnswerRule> answers;
        int status;
        const char* out;
    } cases[] = {
        {"offset fault",
         "scope address=1 model=3012\nfault channel=1 offset=0.003\nnoise off\n",
         "offset",
         {},
         batch_exit::Failed,
         " CH 1             2 mV/div"},
        {"gain fault",
         WithFolder("scope address=1 model=3034\ncalibrator address=4\nfault channel=3 gain=1.5\n"),
         "dc",
         {},
         batch_exit::Failed,
         " CH 3   200 mV/div  9.30 V"},
        {"disconnect cancelled",
         "scope address=1 model=3012\nnoise off\n",
         "offset",
         {{"Disconnect all", "Cancel"}},
         batch_exit::Stopped,
         ""},
        {"move cancelled",
         "scope address=1 model=3012\nnoise off\n",
         "dc",
         {{"Move the signal", "Cancel"}},
         batch_exit::Stopped,
         "TEST SEQUENCE TERMINATED BY OPERATOR."},
    };
    for (const Case& c : cases) {
        BatchRun run = RunBatchOn(c.bench, c.what, c.answers);
        EXPECT_NO_SIM_ERRORS(run);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_TRUE(Has(run.out, c.out)) << c.name;
    }
}

TEST(BatchDcTests, TheSimulatedTechnicianSetsAManualBench) {
    // Nothing programmable: every level is set and every cable moved by the technician.
    BatchRun run = RunBatchOn("scope address=1 model=3054B\nnoise off\n", "dc");
    EXPECT_NO_SIM_ERRORS(run);
    EXPECT_EQ(run.status, batch_exit::Passed) << run.err;
    // Standard error carries each prompt as title, text, buttons and answer, separated by tabs.
    EXPECT_TRUE(Has(run.err, "Set the Calibrator\t100 mV, DC\tOK/Cancel\tOK\n"));
    EXPECT_TRUE(
        Has(run.err, "DC Voltage Measurement Accuracy\tMove the signal to CH 4.\tOK/Cancel\tOK\n"));
    // Four channels of nine result lines each give 36.
    EXPECT_EQ(Count(run.out, " PASS\n"), 36u);
    EXPECT_TRUE(
        Has(run.out,
            " CH 4    -1 V /div -6.50 V     10.0 V    -10.30 - -9.698 V  -10.00 V      PASS\n"));
}
