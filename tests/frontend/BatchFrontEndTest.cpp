/*
 * Runs the batch front end on benches described as text or in a file, through the helpers
 * RunBatchOn and RunBatchOnFile, and checks the exit status together with the two streams.
 * Standard output holds only display lines. The error stream holds each box as tab-separated
 * title, prompt, choices and answer, plus the program's own messages. Answer rules, a trace path
 * or a settle mode are passed through to those helpers. One test parses a command line and calls
 * RunBatch itself, and the last calls BatchOutcome on a hand-made WorkbenchState.
 */
#include "frontend/BatchFrontEnd.h"
#include "framework/AboutText.h"

#include "core/Latin1.h"
#include "framework/AppInfo.h"
#include "support/BatchRun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace korvane;
using korvane::testing::BatchRun;
using korvane::testing::RunBatchOn;
using korvane::testing::RunBatchOnFile;

namespace {

// A run of the batch front end on a bench of its own, with what it printed.

bool Has(const std::string& text, const std::string& part) {
    // An empty part always counts as found, since find of an empty string returns 0.
    return text.find(part) != std::string::npos;
}

// The file is read in binary, so bytes compare unchanged, line endings included.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// An empty bench text is the default bench. No rule answers the offer, so it is answered Yes and
// the set-up prompt follows. The doubled backslash matches a backslash and an n printed inside the
// prompt, not a line break.
TEST(BatchFrontEnd, DefaultBenchStartsInAutoModeAndSaysWhatIsNotBuilt) {
    // A procedure this version lacks (the command line refuses such a name; the table may not).
    BatchRun run = RunBatchOn("", "changetype");
    // The missing procedure is reported and the run counts as stopped, not ended.
    EXPECT_EQ(run.status, batch_exit::Stopped);
    EXPECT_TRUE(Has(run.err, "Auto mode possible\tDo you wish to continue in Auto mode ?\\n"));
    EXPECT_TRUE(Has(run.err, "\tYes/No/Cancel\tYes\n"));
    EXPECT_TRUE(
        Has(run.err, "Setup\tConnect the System Channel cables (1 thru 4) to CH 1 thru CH 4."));
    EXPECT_TRUE(Has(run.err, "korvane: 'changetype' is not available in this version"));
}

// A rule pairs a text found in a box with the answer to give there.
TEST(BatchFrontEnd, AnswerRulesDecideTheStartUp) {
    // Cancel in the auto-mode offer closes the program through the normal shutdown.
    BatchRun run = RunBatchOn("", "changetype", {{"Auto mode", "Cancel"}});
    EXPECT_EQ(run.status, batch_exit::Stopped);
    EXPECT_TRUE(Has(run.err, "\tYes/No/Cancel\tCancel\n"));
    EXPECT_FALSE(Has(run.err, "Setup\t"));
    // No keeps the program in manual mode: no set-up prompt.
    BatchRun manual = RunBatchOn("", "changetype", {{"Auto mode", "No"}});
    EXPECT_FALSE(Has(manual.err, "Setup\t"));
}

// Each case must end before any display line: an unsupported scope model, a listener that never
// identifies itself, and an identification that is not a known scope's.
TEST(BatchFrontEnd, FatalStartUpConditionsEndWithStatusThree) {
    struct Case {
        const char* bench;
        const char* message;
    } cases[] = {
        {"scope address=1 model=3024", "TDS 3024 is currently NOT supported."},
        {"silent address=5", "Expected Id-response from device not found"},
        {"scope address=1 id=\"HELLO THERE\"\necho address=2 answer=\"TDS 30 but no comma\"",
         "is currently NOT supported."},
    };
    for (const Case& c : cases) {
        // The newline keeps the added noise line apart from the case's last line.
        BatchRun run = RunBatchOn(std::string(c.bench) + "\nnoise off\n", "offset");
        EXPECT_EQ(run.status, batch_exit::Ended) << c.bench;
        EXPECT_TRUE(Has(run.err, c.message)) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

// The bench file is checked before anything runs, and its lines are counted from 1.
TEST(BatchFrontEnd, BadBenchFileIsAUsageMistake) {
    BatchRun run = RunBatchOn("toaster address=3\n", "offset");
    EXPECT_EQ(run.status, batch_exit::Usage);
    EXPECT_TRUE(Has(run.err, "line 1: unknown instrument kind 'toaster'"));
}

// /dev/zero is a character device and the temporary folder is a directory, so neither is a regular
// file.
TEST(BatchFrontEnd, BenchFilesThatAreNoFilesAreUsageMistakes) {
    // Read for ever, or taken for an empty bench, before.
    QTemporaryDir dir;
    for (const std::string& path : {std::string("/dev/zero"), dir.path().toStdString()}) {
        BatchRun run = RunBatchOnFile(path, "offset");
        EXPECT_EQ(run.status, batch_exit::Usage) << path;
        EXPECT_TRUE(
            Has(run.err, "cannot read the bench file " + path + ": it is not a regular file"))
            << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(BatchFrontEnd, QuestionMarkPrintsTheAboutTextAndRunsNothing) {
    CommandLine line;
    std::string error;
    // The other switches are given too, to show that "?" wins over them.
    ASSERT_TRUE(ParseCommandLine({"--batch", "--bus", "sim", "--run", "offset", "?"}, line, error));
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(line, out, err), 0);
    // The about text is kept in Latin-1 and converted, so standard output carries UTF-8.
    EXPECT_EQ(out.str(), Latin1ToUtf8(AboutPrintout()));
    EXPECT_TRUE(Has(out.str(), "About Korvane /B/C  Performance Ver & Adj"));
    EXPECT_TRUE(err.str().empty()) << "no box was shown: " << err.str();
}

TEST(BatchFrontEnd, StandardOutputHoldsExactlyTheLinesOfTheDisplay) {
    // A 3012 at address 1 is all the bench holds; the first display line names the offset test's
    // first step.
    BatchRun run = RunBatchOn(std::string("scope address=1 model=3012\nnoise off\n"), "offset");
    ASSERT_FALSE(run.out.empty());
    EXPECT_TRUE(run.out.starts_with("Offset at Zero - Test ACQ / 1 of 3\n")) << run.out;
}

// The transcript names the scope mode, and says once a test that the scope kept the reading
// waiting past its bound; the clock's transcript is as it always was.
TEST(BatchFrontEnd, TheTranscriptNamesTheScopeModeAndABoundReached) {
    // The scope never reports an acquisition, so a run in scope mode waits until its bound.
    const std::string bench = "scope address=1 model=3012 acquisitions=never\nnoise off\n";
    const BatchRun clock = RunBatchOn(bench, "offset", {}, "clock");
    const BatchRun scope = RunBatchOn(bench, "offset", {}, "scope");
    EXPECT_FALSE(Has(clock.err, "settle")) << clock.err;
    // The scope transcript opens with the mode it settles by.
    EXPECT_TRUE(scope.err.starts_with("korvane: settle: scope")) << scope.err;
    size_t bounds = 0;
    // The search restarts one character past each hit, so every occurrence is counted once.
    for (size_t p = scope.err.find("korvane: the scope did not report"); p != std::string::npos;
         p = scope.err.find("korvane: the scope did not report", p + 1))
        ++bounds;
    EXPECT_EQ(bounds, 1u) << scope.err;
    // The mode changes only the transcript, not the outcome.
    EXPECT_EQ(scope.status, clock.status);
    EXPECT_TRUE(scope.simErrors().empty()) << scope.simErrors().front();
}

// A trace path is refused when it names the bench file, directly or through "/./", the
// compensation data file in the bench's folder, or a data file the run would read if it were
// there.
TEST(BatchFrontEnd, TheTraceNeverOverwritesAnInput) {
    QTemporaryDir dir;
    const std::string bench = dir.path().toStdString() + "/bench.txt";
    const std::string text = "scope address=1 model=3012\nnoise off\nfolder data\n";
    std::filesystem::create_directory(dir.path().toStdString() + "/data");
    const std::string comp = dir.path().toStdString() + "/data/R&S SME03.dat";
    std::ofstream(bench) << text;
    std::ofstream(comp) << "1,2\n";
    for (const std::string& trace :
         {bench, dir.path().toStdString() + "/./bench.txt", comp,
          dir.path().toStdString() + "/data/SG 5030.dat" /* missing, but read if there */}) {
        BatchRun run = RunBatchOnFile(bench, "offset", trace);
        EXPECT_EQ(run.status, batch_exit::Usage) << trace;
        EXPECT_TRUE(Has(run.err, "--trace would overwrite ")) << run.err;
    }
    // A trace that cannot be opened at all is the command line's mistake too.
    BatchRun nowhere = RunBatchOnFile(bench, "offset", dir.path().toStdString() + "/no/trace");
    EXPECT_EQ(nowhere.status, batch_exit::Usage);
    EXPECT_TRUE(Has(nowhere.err, "cannot write the trace file")) << nowhere.err;
    // The refused runs must leave the inputs byte for byte and create no file of their own.
    EXPECT_EQ(ReadText(bench), text);
    EXPECT_EQ(ReadText(comp), "1,2\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/data/SG 5030.dat"));
}

TEST(BatchFrontEnd, ALostTraceEndsWithStatusThree) {
    // Writes to /dev/full fail for lack of space, so the trace cannot be kept.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    QTemporaryDir dir;
    const std::string bench = dir.path().toStdString() + "/bench.txt";
    std::ofstream(bench) << "scope address=1 model=3012\nnoise off\n";
    BatchRun run = RunBatchOnFile(bench, "offset", "/dev/full");
    EXPECT_EQ(run.status, batch_exit::Ended);
    EXPECT_TRUE(Has(run.err, "the bus trace could not be written completely to /dev/full"))
        << run.err;
    // The same run with a trace that holds passes.
    BatchRun kept = RunBatchOnFile(bench, "offset", dir.path().toStdString() + "/trace.txt");
    EXPECT_EQ(kept.status, batch_exit::Passed) << kept.err;
}

TEST(BatchFrontEnd, ASeedBeyondThirtyTwoBitsIsAUsageMistake) {
    BatchRun run = RunBatchOn("scope address=1 model=3012\nseed 4294967297\n", "offset");
    EXPECT_EQ(run.status, batch_exit::Usage);
    EXPECT_TRUE(Has(run.err, "line 2: seed is a whole number from 0 to 4294967295")) << run.err;
}

// A bench file alone reaches the GPIB error dialog: a scope whose operation-complete answer
// comes after the time limit, a calibrator that stops listening in the middle of a test.
TEST(BatchFrontEnd, BenchFileWireFaultsReachTheGpibErrorDialog) {
    const struct {
        const char* bench;
        const char* what;
        const char* message;
    } cases[] = {
        {"scope address=1 model=3012 opcdelay=30\nnoise off\n", "offset",
         "GPIB ERROR # 6\tI/O operation aborted - timeout."},
        {"scope address=1 model=3012\ncalibrator address=4 nolisten=60\nnoise off\n", "dc",
         "GPIB ERROR # 2\tNo listener on write function."},
    };
    for (const auto& c : cases) {
        // No keeps manual mode, so the fault is reached without the set-up prompt.
        BatchRun run = RunBatchOn(c.bench, c.what, {{"Auto mode", "No"}});
        EXPECT_TRUE(Has(run.err, c.message)) << c.bench << run.err;
    }
}

TEST(BatchFrontEnd, OutcomeFromTheTestStatus) {
    // Index 1 passed (1), index 2 failed (-1), index 3 was not run (0).
    WorkbenchState s;
    s.TestStatus = {0, 1, -1, 0, 0, 0};
    EXPECT_EQ(BatchOutcome(s, {1}), batch_exit::Passed);
    EXPECT_EQ(BatchOutcome(s, {2}), batch_exit::Failed);
    // A single failure outweighs a pass.
    EXPECT_EQ(BatchOutcome(s, {1, 2}), batch_exit::Failed);
    EXPECT_EQ(BatchOutcome(s, {3}), batch_exit::Stopped);
    // No test asked for counts as stopped.
    EXPECT_EQ(BatchOutcome(s, {}), batch_exit::Stopped);
}
