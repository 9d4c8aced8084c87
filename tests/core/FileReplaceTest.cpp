/*
 * Checks ReplaceFileContents, which writes the new content under the name plus ".new" and renames
 * that file over the old one, calling a flush function on descriptors along the way. The tests
 * pass in that function either to record the order of flushes or to make them fail. After a
 * failure the old content must remain and no ".new" file may be left.
 */
#include "core/FileReplace.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace korvane;

namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ReplaceFileContents, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/A1.tst";
    std::ofstream(path) << "old";
    std::vector<std::string> synced; // what was flushed, and what path held at that moment
    // fstat tells the file's descriptor from the folder's, and Content shows what the path held at
    // that moment. Returning true lets the replace go on.
    auto recorder = [&](int fd) {
        struct stat info {};
        ::fstat(fd, &info);
        synced.push_back(std::string(S_ISDIR(info.st_mode) ? "folder" : "file") + " while " +
                         Content(path));
        return true;
    };
    ASSERT_TRUE(ReplaceFileContents(path, "new", recorder));
    // The file is flushed while the path still holds "old", so before the rename; the folder is
    // flushed once it holds "new", so after the rename.
    EXPECT_EQ(synced, (std::vector<std::string>{"file while old", "folder while new"}));
    EXPECT_EQ(Content(path), "new");
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(ReplaceFileContents, AFailureKeepsTheOldFileAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The disk refuses to keep the new content.
    const std::string path = folder + "/A1.tst";
    std::ofstream(path) << "old";
    // A flush that fails stops the replace before the rename.
    EXPECT_FALSE(ReplaceFileContents(path, "new", [](int) { return false; }));
    EXPECT_EQ(Content(path), "old");
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // Something that a file cannot replace sits at the name: the rename fails.
    const std::string blocked = folder + "/B2.tst";
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(ReplaceFileContents(blocked, "new"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".new"));

    // A write that fails outright.
    if (std::filesystem::exists("/dev/full")) {
        // The ".new" name is a link to /dev/full, so the write fails for lack of space and the
        // target is never created.
        std::filesystem::create_symlink("/dev/full", folder + "/C3.tst.new");
        EXPECT_FALSE(ReplaceFileContents(folder + "/C3.tst", "new"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/C3.tst"));
    }
}
