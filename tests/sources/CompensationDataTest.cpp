/*
 * Tests the compensation-data reader at two levels. ParseCompData fills the first N rows of a
 * 22-by-2 float table from text and reports Ok, Short or Corrupt. LoadCompData picks the data file
 * for the bench's signal generator in the bench folder, parses it and handles failure. A failed
 * load shows one OK/Cancel box, sets AutoMode to 1 to turn off automatic bandwidth testing and
 * leaves the table unchanged; Cancel ends the program instead. Each fixture writes into its own
 * temporary folder, so cases cannot see each other's files.
 */
#include "sources/CompensationData.h"
#include "core/ProgramEnd.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace korvane;
using namespace korvane::testing;

namespace {

using Table = std::array<std::array<float, 2>, 22>;

// Builds n two-field records with CRLF endings; record i is "(3+i).5,i". So Records(12) ends with
// 14.5,11 and Records(22) with 24.5,21.
std::string Records(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::to_string(3 + i) + ".5," + std::to_string(i) + "\r\n";
    return text;
}

TEST(ParseCompData, ReadsRecordsSeparatedByCommasAndLineEnds) {
    struct Case {
        const char* name;
        std::string text;
        int records;
        CompParse result;
    };
    // The records count is how many rows the caller wants. Text beyond them is ignored, and
    // records split over lines or separated by blank lines are accepted. Too few numbers gives
    // Short. A word, a third field, a trailing comma, an empty field, hexadecimal or a value
    // beyond float range gives Corrupt.
    const Case cases[] = {
        {"one record a line", Records(12), 12, CompParse::Ok},
        {"extra records are not read", Records(12) + "junk,junk\r\n", 12, CompParse::Ok},
        {"a record split over two lines", "1\n2,3\n4\n", 2, CompParse::Ok},
        {"one number a line, blank lines between", "1\n2\n\n3\n  4  \n", 2, CompParse::Ok},
        {"one record short", Records(11), 12, CompParse::Short},
        {"half a record short", "1,2\n3", 2, CompParse::Short},
        {"empty", "", 22, CompParse::Short},
        {"not a number", "1,2\nthree,4\n", 2, CompParse::Corrupt},
        {"a third value in a record", "2.4054,0.0000,7.0\n1,2\n", 2, CompParse::Corrupt},
        {"a third value in the last record", "1,2\n3,4,5\n", 2, CompParse::Corrupt},
        {"a trailing comma", "1,2,\n3,4\n", 2, CompParse::Corrupt},
        {"two records on one line", "1,2,3,4", 2, CompParse::Corrupt},
        {"a missing number", "1,,2,3\n", 2, CompParse::Corrupt},
        {"a hexadecimal number", "0x10,1\n", 1, CompParse::Corrupt},
        {"beyond single precision", "1e39,1\n", 1, CompParse::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table table{};
        // A sentinel in the last row shows that no row past the requested count is written, even
        // in the empty case that asks for all 22.
        table[21] = {7, 7};
        EXPECT_EQ(ParseCompData(c.text, c.records, table), c.result);
        if (c.result != CompParse::Ok) {
            // Even when the fault is in the last record, row 0 stays zero, so nothing is committed
            // until the whole text has parsed.
            EXPECT_EQ(table[0][0], 0) << "a failed read changes nothing";
        } else {
            EXPECT_NE(table[0][0], 0);
        }
        EXPECT_EQ(table[21][0], 7) << "rows beyond the records keep their values";
    }
    Table table{};
    ASSERT_EQ(ParseCompData("1,2\n3,4", 2, table), CompParse::Ok);
    EXPECT_EQ(table[1][0], 3);
    EXPECT_EQ(table[1][1], 4);
}

struct CompBench : SimBenchFixture {
    CompBench(const std::string& model, const std::string& name) : SimBenchFixture(std::string()) {
        // Maps the test's model label to SGModel: "SG5030" to 5030, "SME06" to 6000, anything else
        // to 3000. AutoMode starts at -1 so that a failure's change to 1 is visible.
        state.SGModel = model == "SG5030" ? 5030 : model == "SME06" ? 6000 : 3000;
        state.SGName = name;
        state.BenchFolder = folder.path();
        state.AutoMode = -1;
    }
    TempBenchFolder folder;
};

const std::string Disabled =
    "\nAuto mode for Bandwidth test disabled.\n\nCancel terminates this application.";

TEST(LoadCompData, AFaultyFileTurnsAutoModeOffForTheBandwidthTest) {
    struct Case {
        const char* name;
        const char* model;
        const char* sgName;
        std::function<void(const TempBenchFolder&)> prepare;
        std::string message;
    };
    // An SG 5030 file of eleven records is faulty, and so is an SME file of twelve, since the SME
    // reads 22 (see the SME06 load below). A directory where the file should be gives the generic
    // "Unknown error".
    const Case cases[] = {
        {"missing", "SG5030", "SG 5030", [](const TempBenchFolder&) {},
         "Comp data file for SG 5030 not found."},
        {"eleven records for the SG 5030", "SG5030", "SG 5030",
         [](const TempBenchFolder& f) { f.write("SG 5030.dat", Records(11)); },
         "Corrupt or faulty Comp data file for SG 5030."},
        {"twelve records for an SME", "SME03", "R&S SME03",
         [](const TempBenchFolder& f) { f.write("R&S SME03.dat", Records(12)); },
         "Corrupt or faulty Comp data file for R&S SME03."},
        {"a word among the numbers", "SME03", "R&S SME03",
         [](const TempBenchFolder& f) { f.write("R&S SME03.dat", "2.4,0\nabc,0\n" + Records(20)); },
         "Corrupt or faulty Comp data file for R&S SME03."},
        {"a folder by the file's name", "SG5030", "SG 5030",
         [](const TempBenchFolder& f) { std::filesystem::create_directory(f.file("SG 5030.dat")); },
         "Unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompBench f(c.model, c.sgName);
        c.prepare(f.folder);
        LoadCompData(*f.bench);
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].prompt, c.message + Disabled);
        EXPECT_EQ(f.op.boxes[0].title, "SG Comp file error");
        EXPECT_EQ(f.op.boxes[0].code, mb::OKCancel + mb::Critical);
        // Every failure in this table leaves AutoMode at 1 and row 0 empty, because the scripted
        // default answer is not Cancel.
        EXPECT_EQ(f.state.AutoMode, 1);
        EXPECT_EQ(f.state.CompTable[0][0], 0);
    }
}

TEST(LoadCompData, TheFileNameComesFromTheProgramsOwnTable) {
    // A 606x whose model answer climbs out of the bench folder: its data must not be read
    // from there, whatever lies at that place.
    TempBenchFolder elsewhere;
    elsewhere.write("x.dat", Records(22));
    CompBench f("SME03", "");
    f.state.SGModel = 606;
    // The name climbs out of the bench folder into another temporary folder holding a valid file.
    // The "not found" result shows that the path was not built from this text.
    const std::string climb = "606/../../../../../../../../.." + elsewhere.path() + "/x";
    f.state.SGName = "Fluke " + climb;
    LoadCompData(*f.bench);
    ASSERT_EQ(f.op.boxes.size(), 1u);
    EXPECT_EQ(f.op.boxes[0].prompt, "Comp data file for Fluke " + climb + " not found." + Disabled);
    EXPECT_EQ(f.state.CompTable[0][0], 0);
    EXPECT_EQ(f.state.AutoMode, 1);

    // A known model reads its own file, whatever text its answer carried after the number.
    CompBench fluke("SME03", "Fluke 6061A");
    fluke.state.SGModel = 6061;
    // The file is named from SGModel 6061, not from the reported name with its trailing letter.
    fluke.folder.write("Fluke 6061.dat", Records(22));
    LoadCompData(*fluke.bench);
    EXPECT_TRUE(fluke.op.boxes.empty());
    EXPECT_EQ(fluke.state.AutoMode, -1);
}

TEST(LoadCompData, CancelEndsTheProgram) {
    CompBench f("SG5030", "SG 5030");
    f.op.script({mb::IdCancel});
    // Cancel throws before AutoMode is touched, so it keeps -1.
    EXPECT_THROW(LoadCompData(*f.bench), ProgramEnd);
    EXPECT_EQ(f.state.AutoMode, -1);
}

TEST(LoadCompData, AGoodFileFillsItsRowsAndKeepsAutoMode) {
    CompBench sg("SG5030", "SG 5030");
    sg.folder.write("SG 5030.dat", Records(12));
    // A marker in row 12 must survive, because a twelve-record load writes only rows 0 to 11.
    sg.state.CompTable[12] = {9, 9};
    LoadCompData(*sg.bench);
    EXPECT_TRUE(sg.op.boxes.empty());
    EXPECT_EQ(sg.state.AutoMode, -1);
    // Row 11 holds the twelfth record of Records(12): 14.5 and 11.
    EXPECT_EQ(sg.state.CompTable[11][0], 14.5f);
    EXPECT_EQ(sg.state.CompTable[11][1], 11);
    EXPECT_EQ(sg.state.CompTable[12][0], 9) << "a 12-record file leaves the other rows";

    CompBench sme("SME06", "R&S SME06");
    sme.folder.write("R&S SME06.dat", Records(22));
    LoadCompData(*sme.bench);
    EXPECT_TRUE(sme.op.boxes.empty());
    // Row 21 holds 24.5, the last of the 22 records an SME file carries.
    EXPECT_EQ(sme.state.CompTable[21][0], 24.5f);
}

} // namespace
