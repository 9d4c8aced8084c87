/*
 * Tests the update check. It reads a downloaded version list separated by commas and line ends,
 * finds the entry carrying this program's title, and compares that entry's leading number with the
 * running version. The verdict then becomes a message, a box code and a title. VersionListEntries
 * splits the text and VersionNumber reads numbers. JudgeVersionList combines the two into an
 * UpdateVerdict, which UpdateMessage and UpdateMessageCode present. The address checks decide
 * which list and home page addresses may be fetched, and VersionListCopy places the downloaded
 * copy under the AppData folder.
 */
#include "framework/UpdateCheck.h"
#include "framework/AppInfo.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// The lists below are built from the program's own title so their entries match what
// JudgeVersionList looks for.
const std::string Title = app_info::Title;

TEST(VersionListEntries, EndAtCommasAndLineEndsWithBlanksAndQuotesRemoved) {
    // Blanks around entries are dropped. Quotes keep a comma inside one entry, and text after a
    // closing quote up to the next comma is lost. CR LF counts as one break, and the blank line
    // gives an empty entry.
    std::string text = "  alpha:1.0 , \"beta, with comma\" junk,gamma\r\n\"delta:2\"\n\nlast";
    std::vector<std::string> expected = {"alpha:1.0", "beta, with comma", "gamma", "delta:2", "",
                                         "last"};
    EXPECT_EQ(VersionListEntries(text), expected);
    EXPECT_TRUE(VersionListEntries("").empty());
    // An unclosed quote runs to the end of the text instead of past it.
    EXPECT_EQ(VersionListEntries("\"open"), std::vector<std::string>{"open"});
}

TEST(VersionNumber, ReadsTheLeadingVersionOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Only a plain leading decimal counts. Text after it is ignored, so "3.7.1" gives 3.7 and
    // "0x1A" gives 0. A sign, a leading letter, inf, nan or a lone dot give no number.
    const Case cases[] = {
        {"3.7", 3.7},
        {" 3.70 beta", 3.7},
        {"4", 4.0},
        {".5", 0.5},
        {"3.7.1", 3.7},
        {"", std::nullopt},
        {"v3.7", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1A", 0.0},
        {"-1", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumber(c.text), c.value) << c.text;
}

TEST(JudgeVersionList, TheOutcomesOfTheCheck) {
    struct Case {
        const char* name;
        std::string list;
        const char* version;
        UpdateOutcome outcome;
        const char* newest;
    };
    // Each entry pairs a title with a version after a colon. Another tool's entry in the same list
    // is passed over.
    const std::string entry = Title + ":3.7";
    const Case cases[] = {
        {"newer", "Other Tool:9.9," + entry + "\r\n", "3.6", UpdateOutcome::Newer, "3.7"},
        {"same", entry, "3.7", UpdateOutcome::Latest, "3.7"},
        {"older", entry, "3.8", UpdateOutcome::Latest, "3.7"},
        {"revision digit counts", Title + ":3.61", "3.6", UpdateOutcome::Newer, "3.61"},
        {"letter case ignored", "KORVANE /b/c  PERFORMANCE VER & ADJ:3.9", "3.6",
         UpdateOutcome::Newer, "3.9"},
        {"quoted", "\"" + Title + ":3.9\"", "3.6", UpdateOutcome::Newer, "3.9"},
        {"title alone", Title, "3.6", UpdateOutcome::NoData, ""},
        {"colon last", Title + ":", "3.6", UpdateOutcome::NoData, ""},
        {"no number after the colon", "\"" + Title + ": \"", "3.6", UpdateOutcome::NoData, ""},
        {"words after the colon", Title + ":soon", "3.6", UpdateOutcome::NoData, ""},
        {"not for us", "Other Tool:9.9\r\nAnother:1.0", "3.6", UpdateOutcome::NoData, ""},
        {"empty", "", "3.6", UpdateOutcome::NoData, ""},
        {"title split by a comma", "Korvane /B/C, Performance Ver & Adj:3.9", "3.6",
         UpdateOutcome::NoData, ""},
    };
    for (const Case& c : cases) {
        UpdateVerdict verdict = JudgeVersionList(c.list, Title, c.version);
        EXPECT_EQ(verdict.outcome, c.outcome) << c.name;
        EXPECT_EQ(verdict.newest, c.newest) << c.name;
    }
}

TEST(JudgeVersionList, BinaryAndRunawayListsGiveNoDataOrAShortMessage) {
    std::string binary;
    // 4096 pseudo-random bytes contain no matching entry.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    EXPECT_EQ(JudgeVersionList(binary, Title, "3.6").outcome, UpdateOutcome::NoData);

    // A version of 100001 nines still judges Newer, but the message built from it stays under 200
    // characters.
    std::string runaway = Title + ":9" + std::string(100000, '9');
    UpdateVerdict verdict = JudgeVersionList(runaway, Title, "3.6");
    EXPECT_EQ(verdict.outcome, UpdateOutcome::Newer);
    EXPECT_LT(UpdateMessage(verdict).size(), 200u);
}

TEST(UpdateMessage, TextsAndCodes) {
    const std::string q = "\n\nGoto the Program Homepage for info ?";
    // Every failure, like a newer version, ends with the home page question and code 4. Only
    // Latest has no question and gives code 0.
    EXPECT_EQ(UpdateMessage({UpdateOutcome::DownloadFailed, ""}), "Web Datafile not found." + q);
    EXPECT_EQ(UpdateMessage({UpdateOutcome::LocalCopyMissing, ""}),
              "Downloaded Datafile not foud." + q);
    EXPECT_EQ(UpdateMessage({UpdateOutcome::NoData, ""}), "Data for this program not found." + q);
    EXPECT_EQ(UpdateMessage({UpdateOutcome::Latest, "3.7"}), "This is the latest version.");
    EXPECT_EQ(UpdateMessage({UpdateOutcome::Newer, "3.7"}),
              "A newer version  ( 3.7 )  is available." + q);
    EXPECT_EQ(UpdateMessageCode({UpdateOutcome::Latest, "3.7"}), 0);
    EXPECT_EQ(UpdateMessageCode({UpdateOutcome::Newer, "3.7"}), 4);
    EXPECT_EQ(UpdateMessageCode({UpdateOutcome::DownloadFailed, ""}), 4);
    EXPECT_EQ(UpdateMessageTitle("3.6"), "Current Version: 3.6");
}

TEST(UpdateAddresses, OnlyHttpsAndFileAddressesAreFetched) {
    struct Case {
        const char* url;
        bool list, home;
    };
    const Case cases[] = {
        {"https://korvane.example/pv/versions.txt", true, true},
        {"file:///srv/korvane/versions.txt", true, false},
        {"http://korvane.example/versions.txt", false, false},
        {"ftp://korvane.example/versions.txt", false, false},
        {"https://", false, false},
        {"file://", false, false},
        {"javascript:alert(1)", false, false},
        {"not a url at all", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptedVersionListUrl(c.url), c.list) << c.url;
        EXPECT_EQ(AcceptedHomePage(c.url), c.home) << c.url;
    }
    EXPECT_TRUE(AcceptedVersionListUrl(DefaultVersionListUrl));
    EXPECT_TRUE(AcceptedHomePage(DefaultHomePage));
}

TEST(UpdateAddresses, LocalCopyLiesUnderAppDataInVbTemp) {
    // ScopedEnv sets AppData only for the scope of this test, so the copy's path is that folder
    // followed by vbTemp/versions.txt.
    testing::ScopedEnv appData("AppData", "/tmp/korvane-appdata-probe");
    EXPECT_EQ(VersionListCopy(), "/tmp/korvane-appdata-probe/vbTemp/versions.txt");
}

} // namespace
} // namespace korvane
