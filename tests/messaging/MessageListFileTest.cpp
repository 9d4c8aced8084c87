/*
 * Checks the reading and writing of message list files. ReadMessageListFile turns a file's bytes
 * into one entry per line and returns a status, and WriteMessageListFile writes entries back. Each
 * test puts bytes into a QTemporaryDir file with ToolBench::WriteFile, then checks the status and
 * the entries, or reads the written file back with ToolBench::ReadFile. The cases cover line ends,
 * trimming, the MaxListLineBytes, MaxListFileBytes and MaxListEntries limits, and a write that
 * fails.
 */
#include "messaging/MessageListFile.h"
#include "support/ToolBench.h"

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::ToolBench;

namespace {

// One table row: a name for failure messages, the raw file bytes, and the entries these bytes must
// give.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
};

TEST(MessageListFile, ReadsOneTrimmedEntryALine) {
    const ReadCase cases[] = {
        {"blanks trimmed, empty line kept", "  *RST  \r\n\r\n", {"*RST", ""}},
        {"last line without a line end", "ID?\r\nSET?", {"ID?", "SET?"}},
        {"carriage return alone ends a line", "A\rB\r", {"A", "B"}},
        {"line feed alone ends a line", "A\nB\n", {"A", "B"}},
        {"empty file", "", {}},
        {"a help line is an entry like any other", "<Help>\r\n", {"<Help>"}},
        {"code page bytes kept", "CH1:LABEL \"\x80\xB5\"\r\n", {"CH1:LABEL \"\x80\xB5\""}},
    };
    QTemporaryDir dir;
    // Every row reuses one path, so each write replaces the previous row's file, and the name goes
    // into both expectations so a failure shows its row.
    for (const ReadCase& c : cases) {
        const std::string path = (dir.path() + "/list.gmg").toStdString();
        ToolBench::WriteFile(path, c.bytes);
        std::vector<std::string> entries;
        EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::Read) << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
    }
}

TEST(MessageListFile, RefusesWhatIsNoListWhole) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/bad.gmg").toStdString();
    // The vector starts non-empty so the test shows that a missing file empties it rather than
    // leaving the old entry.
    std::vector<std::string> entries{"left over"};
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::Missing);
    EXPECT_TRUE(entries.empty());

    // The length is given explicitly so the NUL byte stays in the string instead of ending it.
    ToolBench::WriteFile(path, std::string("ID?\r\n\x01\x00\x02\r\n", 9));
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::Binary);
    ToolBench::WriteFile(path, std::string(MaxListLineBytes + 1, 'A') + "\r\n");
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::LineTooLong);
    // Only line feeds, so every line is empty and the refusal can come only from the byte count.
    ToolBench::WriteFile(path, std::string(MaxListFileBytes + 1, '\n'));
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::TooLarge);
    std::string many;
    // Runs MaxListEntries + 1 times, one entry over the limit, while staying small in bytes.
    for (size_t i = 0; i <= MaxListEntries; ++i)
        many += "*CLS\r\n";
    ToolBench::WriteFile(path, many);
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::TooLarge);
    EXPECT_TRUE(entries.empty());

    // The longest line allowed still loads.
    ToolBench::WriteFile(path, std::string(MaxListLineBytes, 'A') + "\r\n");
    // Exactly MaxListLineBytes is at the limit and is accepted, while one more byte gave
    // LineTooLong.
    EXPECT_EQ(ReadMessageListFile(path, entries), ListFileStatus::Read);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(MessageListFile, WritesTrimmedEntriesWithoutHelpInCrLfLines) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/out.gmg").toStdString();
    // The help entry is dropped, the blanks around "*IDN?" go, the empty entry stays as an empty
    // line, and the other bytes are written unchanged.
    ASSERT_TRUE(WriteMessageListFile(path, {"<Help>", " *IDN? ", "", "\xA7\x80"}));
    EXPECT_EQ(ToolBench::ReadFile(path), "*IDN?\r\n\r\n\xA7\x80\r\n");
}

TEST(MessageListFile, AFailedWriteKeepsThePreviousFile) {
    QTemporaryDir dir;
    EXPECT_FALSE(WriteMessageListFile((dir.path() + "/no such folder/x.gmg").toStdString(), {"A"}));
    const std::string path = (dir.path() + "/keep.gmg").toStdString();
    ASSERT_TRUE(WriteMessageListFile(path, {"OLD"}));
    // Read and search only, so no file can be created in the folder; permissions are restored
    // right after the call, before the skip or any check, so the directory can still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = WriteMessageListFile(path, {"NEW"});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_FALSE(written);
    EXPECT_EQ(ToolBench::ReadFile(path), "OLD\r\n");
}

} // namespace
