/*
 * Checks the log and status file helpers against files written in a QTemporaryDir, which is
 * removed with the object at the end of each test. It covers log name checks, the eight header
 * lines, and reading compressed log lines back or refusing bad files. It also covers status files
 * that must hold an exact count of whole numbers, and listing the log files in a folder.
 */
#include "records/LogFiles.h"

#include "core/LineCodec.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korvane;

namespace {

// Binary mode keeps "\r\n" as written, and the temporary stream is flushed and closed at the end
// of the statement.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

// An empty string means the name is accepted. Blanks, "-", "_" and "+" are allowed.
TEST(LogFileName, EachRefusedCharacterHasItsMessage) {
    EXPECT_EQ(LogFileNameProblem("B010203"), "");
    EXPECT_EQ(LogFileNameProblem("with blank and -_+"), "");
    EXPECT_EQ(LogFileNameProblem("a.log"), "Logfile Name must be without extension.");
    // The point is looked for first.
    EXPECT_EQ(LogFileNameProblem("a:b.c"), "Logfile Name must be without extension.");
    // Each of the nine refused characters is placed between "ab" and "cd" and must be named in its
    // message.
    for (char c : std::string("\\/:*?\"<>|"))
        EXPECT_EQ(LogFileNameProblem(std::string("ab") + c + "cd"),
                  std::string("Logfile Name contains illegal character: ") + c + ".")
            << c;
    // In the order of the list, not of the name.
    EXPECT_EQ(LogFileNameProblem("a|b\\c"), "Logfile Name contains illegal character: \\.");
}

// The empty fields are filled with underscores to 72 characters. For example, "Performance
// Verification of TDS 3054B, S/N: " is 44 characters plus 28 underscores, and "Operator: " is 10
// plus 62. The time keeps hours and minutes only, so 18:45:10 prints as 18:45.
TEST(LogHeader, EightLinesWithTheirDefaults) {
    LogHeaderFields f;
    f.scopeModel = "TDS 3054B";
    f.date = "12/12/2026";
    f.time = "18:45:10";
    std::vector<std::string> lines = LogHeaderLines(f);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].size(), 72u);
    EXPECT_EQ(lines[0], "Performance Verification of TDS 3054B, S/N: " + std::string(28, '_'));
    EXPECT_EQ(lines[2], "Date & Time: 12/12/2026, 18:45");
    EXPECT_EQ(lines[4], "Operator: " + std::string(62, '_'));
    EXPECT_EQ(lines[6], "Comments: " + std::string(62, '_'));
    for (size_t i : {1u, 3u, 5u, 7u})
        EXPECT_EQ(lines[i], "");

    // The identifier prints in upper case, b012345 as B012345, and the Latin-1 byte in the
    // operator name is kept as it is.
    f.identifier = "b012345";
    f.operatorName = "J. M\xFCller";
    f.comments = "after repair";
    lines = LogHeaderLines(f);
    EXPECT_EQ(lines[0], "Performance Verification of TDS 3054B, S/N: B012345");
    EXPECT_EQ(lines[4], "Operator: J. M\xFCller");
    EXPECT_EQ(lines[6], "Comments: after repair");
    // With idMode set, the first line labels the identifier "ID:" instead of "S/N:".
    f.idMode = true;
    EXPECT_EQ(LogHeaderLines(f)[0], "Performance Verification of TDS 3054B, ID: B012345");
}

TEST(LogFileRead, LinesComeBackExpandedAndBadFilesAreRefused) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string good = folder + "/good.log";
    const std::string line = " CH 1          2 mV/div            \xB1"
                             "200 \xB5V      PASS";
    // The stored line is the CompressLine form of a line holding the Latin-1 bytes for ± and µ.
    // ReadLogLines must return it expanded, with the empty second line kept.
    Write(good, "Header\r\n\r\n" + CompressLine(line) + "\r\n");
    auto lines = ReadLogLines(good);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"Header", "", line}));

    struct Case {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"nul", std::string("text\0more\r\n", 11)},
        {"binary", std::string("\x7F"
                               "ELF\x02\x01\x01\x00\x00\x1B",
                               10)},
        {"escape", "colour \x1B[31m\r\n"},
        {"form feed", "page\x0C\r\n"},
        {"overlong", std::string(logfile::MaxLineLength + 1, 'x') + "\r\n"},
        {"lone carriage return", "a\rb\r\n"},
    };
    // Files holding a NUL, binary bytes, an escape, a form feed, a line one byte over
    // MaxLineLength or a lone carriage return must each be refused as a whole.
    for (const Case& c : bad) {
        const std::string path = folder + "/" + c.name + ".log";
        Write(path, c.bytes);
        EXPECT_FALSE(ReadLogLines(path)) << c.name;
    }
    EXPECT_FALSE(ReadLogLines(folder + "/missing.log"));
    EXPECT_FALSE(ReadLogLines(folder)); // a folder is no file
    // The longest line allowed still reads.
    Write(folder + "/long.log", std::string(logfile::MaxLineLength, 'x') + "\r\n");
    EXPECT_TRUE(ReadLogLines(folder + "/long.log"));
}

// Extra blanks and a final CR LF are accepted. A value of 7 is kept even though other cases only
// use -1, 0 and 1. Four or six numbers, a letter, a number with a trailing letter, a lone minus, a
// value past the int range and an empty file are each refused.
TEST(StatusFileRead, FiveWholeNumbersOrNothing) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/a.tst";
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> values;
    } cases[] = {
        {" 1 -1  0  0  0 ", true, {1, -1, 0, 0, 0}},
        {"1 1 1 1 1\r\n", true, {1, 1, 1, 1, 1}},
        {" 7  0  0  0  0 ", true, {7, 0, 0, 0, 0}}, // kept: the status list shows it as it can
        {" 1  1  1  1 ", false, {}},
        {" 1  1  1  1  1  1 ", false, {}},
        {" 1  x  1  1  1 ", false, {}},
        {" 1  1x 1  1  1 ", false, {}},
        {" 1  -  1  1  1 ", false, {}},
        {" 1 99999999999 1 1 1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        Write(path, c.text);
        auto values = ReadStatusValues(path, 5);
        EXPECT_EQ(values.has_value(), c.ok) << c.text;
        // Values are compared only when both the case and the reader report success.
        if (values && c.ok) {
            EXPECT_EQ(*values, c.values) << c.text;
        }
    }
    EXPECT_FALSE(ReadStatusValues(dir.path().toStdString() + "/none.tst", 5));
}

// Only regular files ending in ".log" are listed, without the extension and sorted by name. The
// folder e.log and the file d.log.bak are left out, and a missing folder gives an empty list.
TEST(LogFileList, OnlyLogFilesByName) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (const char* name : {"b.log", "a.log", "a.tst", "c.txt", "d.log.bak"})
        Write(folder + "/" + name, "x");
    std::filesystem::create_directory(folder + "/e.log");
    EXPECT_EQ(LogFileNames(folder), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(LogFileNames(folder + "/missing").empty());
}
