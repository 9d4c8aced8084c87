/*
 * Checks that ReadWholeFile fills the string only from a regular file within the size limit and
 * otherwise reports Missing, NotAFile or TooLarge, leaving the string as it was. Folder wraps a
 * QTemporaryDir, which is removed with it, where each case builds its file, link, folder or pipe.
 */
#include "core/FileRead.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace korvane;

namespace {

struct Folder {
    QTemporaryDir dir;
    std::string file(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    std::string write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is returned.
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }
};

} // namespace

TEST(ReadWholeFile, ReadsARegularFileAndRefusesEverythingElse) {
    Folder f;
    std::string text = "untouched";
    EXPECT_EQ(ReadWholeFile(f.write("a.txt", "two\nlines\n"), text), FileRead::Ok);
    EXPECT_EQ(text, "two\nlines\n");
    EXPECT_EQ(ReadWholeFile(f.write("empty.txt", ""), text), FileRead::Ok);
    EXPECT_EQ(text, "");

    struct Case {
        const char* name;
        std::string path;
        FileRead outcome;
    };
    // The link is followed, so a link to /dev/zero is refused just like the device itself.
    std::filesystem::create_symlink("/dev/zero", f.file("zero-link"));
    std::filesystem::create_directory(f.file("folder"));
    ASSERT_EQ(::mkfifo(f.file("pipe").c_str(), 0600), 0);
    const Case cases[] = {
        {"missing", f.file("none.txt"), FileRead::Missing},
        {"in a missing folder", f.file("none/a.txt"), FileRead::Missing},
        {"endless device", "/dev/zero", FileRead::NotAFile},
        {"link to an endless device", f.file("zero-link"), FileRead::NotAFile},
        {"folder", f.file("folder"), FileRead::NotAFile},
        {"pipe with no writer (would hang)", f.file("pipe"), FileRead::NotAFile},
        {"one byte past the limit", f.write("big.txt", std::string(101, 'x')), FileRead::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text = "untouched";
        EXPECT_EQ(ReadWholeFile(c.path, text, 100), c.outcome);
        // On every failure text keeps its old value, and every outcome has a message.
        EXPECT_EQ(text, "untouched");
        EXPECT_FALSE(FileReadProblem(c.outcome).empty());
    }
    // The limit is inclusive: 100 bytes pass where 101 were refused.
    EXPECT_EQ(ReadWholeFile(f.write("limit.txt", std::string(100, 'x')), text, 100), FileRead::Ok);
    EXPECT_EQ(text.size(), 100u);
}
