/*
 * Tests the bench-file helpers. It checks how switch-configuration text is split into name/relay
 * pairs, how a folder and a file name are joined with one separator, and how the default bench
 * folder is chosen. An environment variable, when set, takes precedence over the platform's
 * choice.
 */
#include "sources/BenchFiles.h"
#include "core/WorkbenchState.h"
#include "support/ScopedEnv.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

using namespace korvane;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens parsed connections into name/relay pairs, keeping their order and any duplicates, so
// that a whole parse can be compared with one EXPECT_EQ.
Entries Flat(const std::vector<SwitchConnection>& config) {
    Entries out;
    for (const auto& e : config)
        out.emplace_back(e.name, e.relays);
    return out;
}

TEST(ParseSwitchConfig, GivesTheSameEntriesHoweverTheLinesEnd) {
    const Entries expected = {{"CH1", "A1C3"}, {"SG", "B2"}};
    // These texts differ in line endings (LF, CRLF, semicolons), blank lines, spaces inside
    // fields, doubled semicolons and a lone '#' line, yet each must give the same two entries.
    for (const char* text :
         {"CH1:A1C3\nSG:B2\n", "CH1:A1C3;\r\nSG:B2;\r\n", "CH1:A1C3;SG:B2", "CH1:A1C3\n\nSG:B2",
          " CH1 : A1 C3 \nSG:B2;;\n", "CH1:A1C3\nSG:B2\n#\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(Flat(ParseSwitchConfig(text)), expected);
    }
    // A name may have no relays (the connection opens everything); the first entry of a name
    // is the one that counts, as a search from the start would find it.
    EXPECT_EQ(Flat(ParseSwitchConfig("SHORT:\nCH1:A1\nCH1:A2\n")),
              (Entries{{"SHORT", ""}, {"CH1", "A1"}, {"CH1", "A2"}}));
}

TEST(BenchFilePath, JoinsWithOneSeparator) {
    // A folder that already ends in a separator gets no second one, and an empty folder leaves the
    // bare file name.
    EXPECT_EQ(BenchFilePath("c:\\", "SI5020.cfg"), "c:\\SI5020.cfg");
    EXPECT_EQ(BenchFilePath("/bench/", "SI5020.cfg"), "/bench/SI5020.cfg");
    EXPECT_EQ(BenchFilePath("/bench", CompDataFileName(3000)), "/bench/R&S SME03.dat");
    EXPECT_EQ(BenchFilePath("", "SG 5030.dat"), "SG 5030.dat");
}

using korvane::testing::ScopedEnv;

TEST(DefaultBenchFolder, TheEnvironmentOverridesThePlatformsChoice) {
    {
        ScopedEnv bench(BenchDirVariable, "/srv/bench");
        EXPECT_EQ(DefaultBenchFolder("/home/op/data"), "/srv/bench");
    }
    // With the variable cleared, Windows falls back to a drive root. Elsewhere the given folder is
    // used, or, when none is given, a named subfolder of AppData.
    ScopedEnv bench(BenchDirVariable, nullptr);
#ifdef Q_OS_WIN
    EXPECT_EQ(DefaultBenchFolder(), "c:\\");
#else
    EXPECT_EQ(DefaultBenchFolder("/home/op/data"), "/home/op/data");
    ScopedEnv appData("AppData", "/home/op/appdata");
    EXPECT_EQ(DefaultBenchFolder(), "/home/op/appdata/Korvane PV");
#endif
}

} // namespace
