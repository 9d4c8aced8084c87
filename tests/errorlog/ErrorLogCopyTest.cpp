/*
 * Checks the error-log export helpers: the text built from a model, a date and the entries,
 * writing that text to a file the operator names, the folder made under the application-data
 * location, and the layout of printed pages. The text is compared byte for byte, then written and
 * read back, so the file writer must neither add nor convert anything. The printout tests trace
 * the millimetre positions and page breaks that LayoutErrorLog produces for a given page height.
 */
#include "errorlog/ErrorLogCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

using Strings = std::vector<std::string>;

// Returns a marker instead of failing, so an unreadable file shows up as a mismatch in the
// EXPECT_EQ that follows rather than aborting the test.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll().toStdString();
}

TEST(ErrorLogFile, HeadingBlockThenOneEntryALineInCrLf) {
    // The layout is an empty CRLF line, the heading, another empty line, then each entry ended by
    // CRLF; the tab and the high byte in the second entry must pass through unchanged.
    EXPECT_EQ(ErrorLogFileText("TDS 3054B", "12/12/2026", {"E1 Fault A", "E2 Fault\tB \xB5"}),
              "\r\n"
              "Error Log from TDS 3054B, S/N ________________ / 12/12/2026\r\n"
              "\r\n"
              "E1 Fault A\r\n"
              "E2 Fault\tB \xB5\r\n");
    // With no entries, only the three heading lines remain, and the text ends on the blank line.
    EXPECT_EQ(ErrorLogFileText("TDS 380", "1.2.2027", {}),
              "\r\nError Log from TDS 380, S/N ________________ / 1.2.2027\r\n\r\n");
}

// Writing a shorter text over a longer one must leave exactly the shorter bytes, so the writer
// replaces the file rather than overwriting it in place; a stale tail of the longer text would
// show here.
TEST(ErrorLogFile, WrittenExactlyAndReplacedWhole) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("ErrorLog1").toStdString();
    std::string reason;
    const std::string longer = ErrorLogFileText("TDS 3054B", "d", {"one", "two", "three"});
    const std::string shorter = ErrorLogFileText("TDS 3054B", "d", {"x"});
    ASSERT_TRUE(WriteErrorLogFile(path, longer, reason)) << reason;
    EXPECT_EQ(ReadBytes(QString::fromStdString(path)), longer);
    ASSERT_TRUE(WriteErrorLogFile(path, shorter, reason)) << reason;
    EXPECT_EQ(ReadBytes(QString::fromStdString(path)), shorter);
    // No extension is added to the name the operator gave.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ErrorLog1"});
}

TEST(ErrorLogFile, AFolderThatIsNotThereIsAFailureWithItsReason) {
    QTemporaryDir dir;
    std::string reason;
    // A path under a folder that does not exist fails, and `reason` is filled so the caller has
    // something to show.
    EXPECT_FALSE(WriteErrorLogFile(dir.filePath("gone/ErrorLog1.txt").toStdString(), "x", reason));
    EXPECT_FALSE(reason.empty());
}

TEST(ErrorLogFile, FolderInTheApplicationData) {
    QTemporaryDir dir;
    // AppData is pointed at the temporary folder so PrepareErrorLogFolder builds there; it is
    // unset at the end so later tests don't see it.
    qputenv("AppData", dir.path().toUtf8());
    const QString folder = QString::fromStdString(PrepareErrorLogFolder());
    // absoluteFilePath is taken on both sides, so separators and relative parts don't make equal
    // paths compare unequal.
    EXPECT_EQ(QFileInfo(folder).absoluteFilePath(),
              QFileInfo(dir.filePath("TDS Error Log")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    qunsetenv("AppData");
}

TEST(ErrorLogPrintout, HeadingThenEntriesFiveMillimetresApart) {
    // On a 280 mm page the heading sits at 15 mm and the entries start at 25 mm, 5 mm apart (25,
    // 30, 35); every item is at x 8 mm with colour 0.
    auto pages = LayoutErrorLog("TDS 3054B", "12/12/2026", {"E1", "E2", "E3"}, 280);
    ASSERT_EQ(pages.size(), 1u);
    const auto& items = pages[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "Error Log from TDS 3054B, S/N ________________ / 12/12/2026");
    const double y[] = {15, 25, 30, 35};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_DOUBLE_EQ(items[i].xMm, 8) << i;
        EXPECT_DOUBLE_EQ(items[i].yMm, y[i]) << i;
        EXPECT_EQ(items[i].colour, 0);
    }
}

TEST(ErrorLogPrintout, ALongLogGoesOnOverPagesWithoutLosingAnEntry) {
    Strings entries;
    for (int i = 1; i <= 100; ++i)
        entries.push_back("N" + std::to_string(i));
    const double pageHeight = 100;
    auto pages = LayoutErrorLog("TDS 3054B", "d", entries, pageHeight);
    Strings printed;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const PrintItem& item : pages[p].items) {
            // Each item must end within the page, counting its 5 mm line.
            EXPECT_LE(item.yMm + 5, pageHeight) << item.text;
            // Later pages repeat no heading: their first item is an entry at 15 mm.
            if (p > 0 && &item == &pages[p].items.front()) {
                EXPECT_DOUBLE_EQ(item.yMm, 15);
            }
            if (item.text.rfind("N", 0) == 0) printed.push_back(item.text);
        }
    }
    EXPECT_EQ(printed, entries);
    // 25..95 mm on the first page: 15 entries; then 15..95 mm: 17 a page.
    EXPECT_EQ(pages[0].items.size(), 16u);
    EXPECT_EQ(pages[1].items.size(), 17u);
    // 15 entries on the first page plus 17 on each of five more pages makes 100, so the log fills
    // exactly six pages.
    EXPECT_EQ(pages.size(), 6u);
}

} // namespace
