/*
 * Runs self calibration, the full sequence and the offset test through BatchBench.run with a
 * command line that names the procedure, on ManualBench, with lines added where a case needs them.
 * Each test checks the exit status, the boxes on the error stream, and the files left in the
 * records folder: the .log text, the .tst statuses and the .json record. Each BatchBench keeps its
 * own data folder. A second run on the same object therefore sees the files of the first, which
 * the appending test relies on.
 */
#include "frontend/BatchFrontEnd.h"

#include "support/BatchBench.h"
#include "support/JsonSchema.h"
#include "support/LogFormView.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace korvane;
using namespace korvane::testing;

// Self calibration, the full sequence and log files through the batch front end, each run with
// a data folder of its own (AppData).

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Only the procedure is set; every other field keeps its default.
CommandLine Procedure(const std::string& what) {
    CommandLine line;
    line.run = what;
    return line;
}

} // namespace

TEST(BatchSelfCal, OutcomeIsTheExitStatus) {
    struct Case {
        const char* bench;
        std::vector<AnswerRule> answers;
        int status;
        const char* message;
    } cases[] = {
        {"", {}, batch_exit::Passed, "Self Calibration has been succesfully performed."},
        {"selfcal result=0\n",
         {},
         batch_exit::Failed,
         "Self Calibration Failed - Restart to try again."},
        {"", {{"Self Cal ?", "No"}}, batch_exit::Stopped, "Self Calibration NOT performed."},
    };
    for (const Case& c : cases) {
        BatchBench b;
        CommandLine line = Procedure("selfcal");
        line.answers = c.answers;
        EXPECT_EQ(b.run(std::string(ManualBench) + c.bench, line), c.status) << c.bench << b.err;
        EXPECT_NO_SIM_ERRORS(b);
        EXPECT_TRUE(Has(b.err, std::string("SPC\t") + c.message)) << b.err;
        // Self calibration writes its outcome in a box only; nothing reaches standard output.
        EXPECT_TRUE(b.out.empty());
    }
}

TEST(BatchFullSequence, RunsWithItsLogAndClosesIt) {
    BatchBench b;
    CommandLine line = Procedure("full");
    // The log name holds a space, and the serial number is given in lower case and shown in upper
    // case.
    line.log = "sn 42";
    line.serial = "ab-42";
    line.operatorName = "Jos\xC3\xA9"; // UTF-8 on the command line
    line.comment = "yearly";
    const int status = b.run(ManualBench, line);
    EXPECT_EQ(status, batch_exit::Passed) << b.err;
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_TRUE(Has(b.err, "Full Sequence\tFull Sequence Passed."));
    EXPECT_TRUE(Has(b.out, "Performance Verification of TDS 3012, S/N: AB-42\n"));
    EXPECT_TRUE(Has(b.out, "Operator: Jos\xC3\xA9\n"));

    const auto lines = FileLines(b.records() + "/sn 42.log");
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], "Performance Verification of TDS 3012, S/N: AB-42");
    EXPECT_EQ(lines[4], "Operator: Jos\xE9"); // one byte in the file's code page
    EXPECT_EQ(lines[6], "Comments: yearly");
    // One status per test of the sequence, five in all, each padded by spaces.
    EXPECT_EQ(FileBytes(b.records() + "/sn 42.tst"), " 1  1  1  1  1 ");
    EXPECT_VALID_RECORD(FileBytes(b.records() + "/sn 42.json"));

    // Appended to later: the old text shows again and the next run adds to it.
    CommandLine again = Procedure("offset");
    again.append = "sn 42";
    // The same bench, so the log written above is still in its records folder.
    EXPECT_EQ(b.run(ManualBench, again), batch_exit::Passed) << b.err;
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_TRUE(Has(b.out, "Performance Verification of TDS 3012, S/N: AB-42\n"));
    const auto more = FileLines(b.records() + "/sn 42.log");
    EXPECT_GT(more.size(), lines.size());
    // The earlier lines are kept unchanged at the start of the log.
    EXPECT_EQ(std::vector<std::string>(more.begin(), more.begin() + lines.size()), lines);
    // The offset test passes again, so the statuses stay as they were.
    EXPECT_EQ(FileBytes(b.records() + "/sn 42.tst"), " 1  1  1  1  1 ");
    // The record goes on: the sequence's tests with the offset test run again.
    const std::string record = FileBytes(b.records() + "/sn 42.json");
    EXPECT_VALID_RECORD(record);
    EXPECT_NE(record.find("\"serialNumber\": \"AB-42\""), std::string::npos);
    EXPECT_NE(record.find("\"selfCalibration\": \"pass\""), std::string::npos);
}

TEST(BatchLog, RefusedNamesAndMissingFilesRunNothing) {
    struct Case {
        const char* name;
        bool append;
        std::vector<AnswerRule> answers;
        const char* message;
    } cases[] = {
        {"a:b", false, {}, "Filename Error\tLogfile Name contains illegal character: :."},
        {"x.log", false, {}, "Filename Error\tLogfile Name must be without extension."},
        {"nothere", true, {}, "File Error\tThe file nothere.log is missing or corrupt"},
    };
    for (const Case& c : cases) {
        BatchBench b;
        // The folder exists, so the missing-file case is about the file and not its folder.
        std::filesystem::create_directories(b.records());
        CommandLine line = Procedure("offset");
        (c.append ? line.append : line.log) = c.name;
        line.answers = c.answers;
        EXPECT_EQ(b.run(ManualBench, line), batch_exit::Stopped) << c.name;
        EXPECT_TRUE(Has(b.err, c.message)) << b.err;
        EXPECT_TRUE(Has(b.err, "no log file is open; nothing was run")) << c.name;
        EXPECT_FALSE(Has(b.out, "Offset at Zero")) << c.name;
    }
}

TEST(BatchLog, AnExistingLogIsKeptOnNo) {
    BatchBench b;
    std::filesystem::create_directories(b.records());
    // The old log ends in a carriage return and line feed, and the bytes must survive as they are.
    WriteBytes(b.records() + "/kept.log", "old\r\n");
    WriteBytes(b.records() + "/kept.tst", " 1  1  1  1  1 ");
    CommandLine line = Procedure("offset");
    line.log = "kept";
    line.answers = {{"already exists", "No"}};
    EXPECT_EQ(b.run(ManualBench, line), batch_exit::Stopped);
    EXPECT_EQ(FileBytes(b.records() + "/kept.log"), "old\r\n");
    EXPECT_EQ(FileBytes(b.records() + "/kept.tst"), " 1  1  1  1  1 ");
}
