/*
 * Checks that WriteStatusFile writes the per-test status of a run into the log folder and replaces
 * the old file only when the whole write succeeds. LogFolder sets up a temporary data folder with
 * the log folder inside it and a state of five tests, and reads the file back byte for byte; the
 * optional callback is called at each flush and can make the write fail.
 */
#include "records/StatusFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace korvane;

namespace {

struct LogFolder {
    QTemporaryDir dir;
    WorkbenchState state;
    LogFolder() {
        state.DataFolder = dir.path().toStdString();
        state.LogFolderName = "LOG3054B";
        state.LogName = "B010101";
        state.NumTests = 5;
        // Entry 0 is not written: entries 1 to 5 give " 1 -1  0  0  0 ", each number with a
        // leading space or minus sign and a trailing space.
        state.TestStatus = {0, 1, -1, 0, 0, 0};
        std::filesystem::create_directories(state.DataFolder + "/" + state.LogFolderName);
    }
    std::string content() const {
        std::ifstream in(StatusFilePath(state), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST(WriteStatusFile, WritesTheStatusAndKeepsItOnTheDisk) {
    LogFolder f;
    int flushes = 0;
    ASSERT_TRUE(WriteStatusFile(f.state, [&](int) { return ++flushes, true; }));
    EXPECT_EQ(f.content(), " 1 -1  0  0  0 ");
    EXPECT_EQ(flushes, 2) << "the file before the rename, the folder after it";
}

TEST(WriteStatusFile, AFailedWriteLeavesTheOldStatusAndNoTemporaryFile) {
    LogFolder f;
    ASSERT_TRUE(WriteStatusFile(f.state));
    // Changes one entry so that a write that went through would show in the content.
    f.state.TestStatus[3] = 1;
    EXPECT_FALSE(WriteStatusFile(f.state, [](int) { return false; }));
    EXPECT_EQ(f.content(), " 1 -1  0  0  0 ");
    EXPECT_FALSE(std::filesystem::exists(StatusFilePath(f.state) + ".new"));

    // A folder in the way of the status file: the rename fails.
    std::filesystem::remove(StatusFilePath(f.state));
    std::filesystem::create_directories(StatusFilePath(f.state) + "/x");
    EXPECT_FALSE(WriteStatusFile(f.state));
    EXPECT_FALSE(std::filesystem::exists(StatusFilePath(f.state) + ".new"));
}
