/*
 * Tests the log-file commands. Creating a log writes a header, a status file (.tst) and a JSON
 * record into a records folder named after the model; appending reloads the statuses and record
 * from an existing log; closing stops any further lines from reaching the file. Dialogs and menu
 * states are checked around each command. LogBench starts a simulated bench with the scope
 * identified, gives it a data folder of its own and fills the log form. PrintScreen shows a line
 * and, while Logging is set, also writes the line's compressed form to the log, so Logging must be
 * set before result lines are printed.
 */
#include "framework/LogFileCommands.h"

#include "core/LineCodec.h"
#include "framework/TestLifecycle.h"
#include "records/LogFiles.h"
#include "records/ResultScreen.h"
#include "scope/ScopeRoutines.h"
#include "support/JsonSchema.h"
#include "support/LogFormView.h"
#include "support/SimFixture.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korvane;
using namespace korvane::testing;

namespace {

namespace fs = std::filesystem;

// A started workbench for the log commands: a model, its records folder in a data folder of
// the test's own, and the dialogs answered by the test.
struct LogBench {
    // The sources are started and the scope identified first so the model is known. Boxes raised
    // during start-up are cleared so each test sees only its own.
    LogBench() : f("scope address=1 model=3054B\nnoise off\n") {
        StartSources(f);
        IdentifyScope(*f.bench);
        f.op.boxes.clear();
        // The data folder is set before the model's records folder is created inside it.
        f.state.DataFolder = data.path();
        NameTests(f.state);
        fs::create_directory(folder());
        // The form fields are the file name, the serial or ID (upper-cased in the header), the
        // operator and the comments. A leading '+' on the name switches the header to ID mode and
        // is dropped from the file name.
        view.form = {"B010101", "b010101", "Ann", "first check"};
    }
    // The records folder is named from the model, inside the test's data folder.
    std::string folder() const { return data.records("LOG3054B"); }
    std::string log(const std::string& name) const { return folder() + "/" + name + ".log"; }
    std::string tst(const std::string& name) const { return folder() + "/" + name + ".tst"; }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& b : f.op.boxes)
            out.push_back(b.title + " | " + b.prompt);
        return out;
    }
    // A result line as a test prints it.
    void print(const std::string& line) { PrintScreen(*f.bench, view, line); }

    DataFolder data;
    SimBenchFixture f;
    LogFormView view;
};

// The high bytes in this line make CompressLine change it, so what is on disk and what is on
// screen differ.
const std::string ResultLine = " CH 1          2 mV/div            \xB1"
                               "200 \xB5V          50.0 \xB5V            PASS";

} // namespace

TEST(CreateLogFile, WritesTheHeaderAndAStatusOfZeros) {
    LogBench b;
    // The statuses start non-zero to show that creating a log resets every one of them.
    b.f.state.TestStatus = {0, 1, -1, 1, 0, 0};
    CreateLogFile(*b.f.bench, b.view);
    ASSERT_TRUE(b.f.state.Logging);
    EXPECT_EQ(b.f.state.LogName, "B010101");
    // Printed after logging has started, the line lands after the eight header lines, at index 8.
    b.print(ResultLine);

    const auto lines = FileLines(b.log("B010101"));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Performance Verification of TDS 3054B, S/N: B010101");
    EXPECT_EQ(lines[2].rfind("Date & Time: ", 0), 0u);
    EXPECT_EQ(lines[4], "Operator: Ann");
    EXPECT_EQ(lines[6], "Comments: first check");
    // On disk the compact form; on the screen the plain line.
    EXPECT_EQ(lines[8], CompressLine(ResultLine));
    EXPECT_NE(lines[8], ResultLine);
    EXPECT_EQ(b.f.op.lines.back(), ResultLine);
    // The screen shows the header lines as well, nine lines in all.
    EXPECT_EQ(b.f.op.lines.size(), 9u);

    // The .tst holds five statuses, slots 1 to 5, each in a three-character field.
    EXPECT_EQ(FileBytes(b.tst("B010101")), " 0  0  0  0  0 ");
    EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(b.view.logLabel, "B010101");
    for (const char* item : {"CreateLogFile", "AppendLogFile", "ClearTests", "ClearTests2"})
        EXPECT_FALSE(b.view.enabled(item)) << item;
    EXPECT_TRUE(b.view.enabled("CloseLogFile"));
    EXPECT_TRUE(b.view.enabled("PrintStart"));

    // A recorded test rewrites the status file.
    b.f.state.CurrentTest = 2;
    int failed = -1;
    // EndOfTest's -2 is stored as -1 in slot 2, rewriting the .tst, and the record's verdict
    // becomes fail.
    EndOfTest(*b.f.bench, b.view, -2, failed);
    EXPECT_EQ(FileBytes(b.tst("B010101")), " 0 -1  0  0  0 ");
    // And the record beside it.
    const std::string record = FileBytes(b.folder() + "/B010101.json");
    EXPECT_VALID_RECORD(record);
    EXPECT_NE(record.find("\"verdict\": \"fail\""), std::string::npos);
    EXPECT_NE(record.find("\"serialNumber\": \"B010101\""), std::string::npos);
}

TEST(CreateLogFile, IdModeAndBlankFields) {
    LogBench b;
    b.view.form = {"+rack-7", "rack-7", "", ""};
    CreateLogFile(*b.f.bench, b.view);
    ASSERT_TRUE(b.f.state.Logging);
    const auto lines = FileLines(b.log("rack-7"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Performance Verification of TDS 3054B, ID: RACK-7");
    // Blank operator and comments fields become 62 underscores in the header, and null in the
    // record.
    EXPECT_EQ(lines[4], "Operator: " + std::string(62, '_'));
    EXPECT_EQ(lines[6], "Comments: " + std::string(62, '_'));
    // The record beside it says the identifier is an ID, and that nobody was named.
    const std::string record = FileBytes(b.folder() + "/rack-7.json");
    EXPECT_VALID_RECORD(record);
    EXPECT_NE(record.find("\"serialNumber\": null"), std::string::npos) << record;
    EXPECT_NE(record.find("\"id\": \"rack-7\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"operator\": null"), std::string::npos) << record;

    LogBench blank;
    blank.view.form = {"anon", "", "", ""};
    CreateLogFile(*blank.f.bench, blank.view);
    const auto first = FileLines(blank.log("anon"));
    ASSERT_FALSE(first.empty());
    // With a blank serial, the first header line is padded with underscores to 72 characters.
    EXPECT_EQ(first[0].size(), 72u);
    EXPECT_EQ(first[0].substr(first[0].size() - 5), "_____");
    EXPECT_VALID_RECORD(FileBytes(blank.folder() + "/anon.json"));
}

TEST(CreateLogFile, AnExistingNameAndNoLeavesTheOldFilesByteForByte) {
    LogBench b;
    const std::string oldLog = "old header\r\n" + CompressLine(ResultLine) + "\r\n";
    // The old log and status file exist before the create. Answering No must leave both byte for
    // byte, with no temporary file beside them.
    WriteBytes(b.log("B010101"), oldLog);
    WriteBytes(b.tst("B010101"), " 1  1 -1  0  0 ");
    b.f.op.script({mb::IdNo});
    CreateLogFile(*b.f.bench, b.view);
    EXPECT_FALSE(b.f.state.Logging);
    EXPECT_EQ(b.titles(), (std::vector<std::string>{
                              "File Error | The Log File B010101 already exists.\nDo you want to "
                              "overwrite it ?"}));
    EXPECT_EQ(b.f.op.boxes[0].code, 20);
    EXPECT_EQ(FileBytes(b.log("B010101")), oldLog);
    EXPECT_EQ(FileBytes(b.tst("B010101")), " 1  1 -1  0  0 ");
    EXPECT_EQ(fs::directory_iterator(b.folder()) == fs::directory_iterator(), false);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(b.folder()))
        ++files;
    EXPECT_EQ(files, 2u); // no temporary left behind

    // Yes replaces both.
    CreateLogFile(*b.f.bench, b.view);
    // The log now restarts with the header alone, eight lines, with the old result line gone.
    EXPECT_TRUE(b.f.state.Logging);
    EXPECT_EQ(FileBytes(b.tst("B010101")), " 0  0  0  0  0 ");
    EXPECT_EQ(FileLines(b.log("B010101")).size(), 8u);
}

TEST(CreateLogFile, FolderAndTypeProblems) {
    {
        LogBench b;
        // Without a log folder name, the error comes before the form is shown.
        b.f.state.LogFolderName.clear();
        CreateLogFile(*b.f.bench, b.view);
        EXPECT_EQ(b.titles(), (std::vector<std::string>{
                                  "Create Log File Error | Instrument type not defined"}));
        EXPECT_EQ(b.f.op.boxes[0].code, 16);
        EXPECT_EQ(b.view.createForms, 0);
    }
    {
        // A missing records folder is offered; No stops, Yes creates it.
        LogBench b;
        // No leaves the folder missing. On the second call, which has no scripted answer, the
        // folder is created and logging starts.
        fs::remove(b.folder());
        b.f.op.script({mb::IdNo});
        CreateLogFile(*b.f.bench, b.view);
        EXPECT_EQ(b.titles(), (std::vector<std::string>{
                                  "Folder Error | The Log Folder LOG3054B doesn't exist.\nDo you "
                                  "want to create it ?"}));
        EXPECT_EQ(b.f.op.boxes[0].code, 20);
        EXPECT_FALSE(fs::exists(b.folder()));
        CreateLogFile(*b.f.bench, b.view);
        EXPECT_TRUE(fs::is_directory(b.folder()));
        EXPECT_TRUE(b.f.state.Logging);
    }
    {
        // A data folder that cannot hold a folder (here a plain file stands where it should
        // be): told, and no log is kept.
        LogBench b;
        // A plain file where the data folder should be gives two boxes: the offer to create the
        // folder, then the failure. The file stays as it was.
        const std::string blocked = b.data.path() + "/blocked";
        WriteBytes(blocked, "x");
        b.f.state.DataFolder = blocked;
        CreateLogFile(*b.f.bench, b.view);
        ASSERT_EQ(b.f.op.boxes.size(), 2u);
        EXPECT_EQ(b.f.op.boxes[1].title, "Folder Error");
        EXPECT_NE(b.f.op.boxes[1].prompt.find("could not be created"), std::string::npos);
        EXPECT_FALSE(b.f.state.Logging);
        EXPECT_EQ(b.view.createForms, 0);
        EXPECT_EQ(FileBytes(blocked), "x");
    }
    {
        // The dialog cancelled: nothing at all.
        LogBench b;
        // An empty form is a cancelled dialog: no box, no file, no logging.
        b.view.form = {};
        CreateLogFile(*b.f.bench, b.view);
        EXPECT_FALSE(b.f.state.Logging);
        EXPECT_TRUE(b.f.op.boxes.empty());
        EXPECT_TRUE(fs::is_empty(b.folder()));
    }
}

TEST(CreateLogFile, AScreenWithResultsIsClearedOnlyAfterYes) {
    LogBench b;
    // With a line already on screen, the operator is asked first, and No stops before the form
    // opens.
    b.print("an earlier line");
    b.f.op.script({mb::IdNo});
    CreateLogFile(*b.f.bench, b.view);
    EXPECT_FALSE(b.f.state.Logging);
    EXPECT_EQ(b.f.op.boxes[0].title, "Create Log File");
    EXPECT_EQ(b.view.createForms, 0);
}

TEST(AppendLogFile, ShowsTheLogAgainAndAppends) {
    LogBench b;
    CreateLogFile(*b.f.bench, b.view);
    b.print(ResultLine);
    b.f.state.CurrentTest = 1;
    int passed = 0;
    EndOfTest(*b.f.bench, b.view, -1, passed);
    CloseLog(*b.f.bench, b.view);
    EXPECT_EQ(b.view.logLabel, "N/A");
    EXPECT_TRUE(b.view.enabled("AppendLogFile"));
    EXPECT_FALSE(b.view.enabled("CloseLogFile"));

    // Another day: a fresh workbench appends to it, with a record beside the log that is
    // none (the header and the statuses tell what they can).
    WriteBytes(b.folder() + "/B010101.json", "{\"program\": ");
    // A cut-off JSON stands where the record should be. Appending must still work from the header
    // and the statuses, and it rewrites a valid record.
    LogBench later;
    later.f.state.DataFolder = b.data.path();
    later.view.chosen = "B010101";
    AppendLogFile(*later.f.bench, later.view);
    ASSERT_TRUE(later.f.state.Logging);
    // The chooser opens in the model's records folder.
    EXPECT_EQ(later.view.openedFolders, std::vector<std::string>{b.folder()});
    ASSERT_EQ(later.f.op.lines.size(), 9u);
    // Compressed lines from the file are expanded again when shown.
    EXPECT_EQ(later.f.op.lines[8], ResultLine); // expanded again
    // Slot 1 is a pass, from the -1 given to EndOfTest above, and the panel and record reflect it.
    EXPECT_EQ(later.f.state.TestStatus, (std::array<int, 6>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(later.f.state.Results.test(1).verdict, TestVerdict::Pass);
    EXPECT_EQ(later.f.state.Results.identity.operatorName, "Ann");
    EXPECT_VALID_RECORD(FileBytes(b.folder() + "/B010101.json"));
    EXPECT_EQ(later.view.panel.passed, 1);
    EXPECT_EQ(later.view.logLabel, "B010101");
    EXPECT_TRUE(later.view.enabled("PrintStart"));
    EXPECT_FALSE(later.view.enabled("ClearTests"));
    later.print("appended");
    const auto lines = FileLines(b.log("B010101"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], "appended");
    EXPECT_TRUE(later.f.op.boxes.empty());
}

TEST(AppendLogFile, AMissingOrCorruptStatusFile) {
    struct Case {
        const char* name;
        const char* tst; // nullptr: deleted
        int answer;
    } cases[] = {{"deleted, Yes", nullptr, mb::IdYes},
                 {"wrong count, Yes", " 1  1 ", mb::IdYes},
                 {"not numbers, No", "PASS PASS FAIL", mb::IdNo}};
    // A missing .tst, a wrong count and non-numeric text all give the same box (code 4). Either
    // way every status is reset to not run.
    for (const Case& c : cases) {
        LogBench b;
        WriteBytes(b.log("S1"), "header\r\n");
        if (c.tst) WriteBytes(b.tst("S1"), c.tst);
        b.f.state.TestStatus = {0, 1, 1, 1, 1, 1};
        b.view.chosen = "S1";
        b.f.op.script({c.answer});
        AppendLogFile(*b.f.bench, b.view);
        ASSERT_EQ(b.f.op.boxes.size(), 1u) << c.name;
        EXPECT_EQ(b.f.op.boxes[0].prompt,
                  "The file S1.tst which contains the PASS/FAIL data is missing or corrupt\n\nDo "
                  "you wish keep the Test data anyway and append to S1.log?")
            << c.name;
        EXPECT_EQ(b.f.op.boxes[0].code, 4);
        // Every test shows as not run either way.
        EXPECT_EQ(b.f.state.TestStatus, (std::array<int, 6>{0, 0, 0, 0, 0, 0})) << c.name;
        EXPECT_EQ(b.view.panel.notRun, 5) << c.name;
        if (c.answer == mb::IdYes) {
            EXPECT_TRUE(b.f.state.Logging) << c.name;
            b.print("more");
            // On Yes, new lines go after the existing header.
            EXPECT_EQ(FileBytes(b.log("S1")), "header\r\nmore\r\n") << c.name;
            EXPECT_EQ(b.view.logLabel, "S1");
        } else {
            EXPECT_FALSE(b.f.state.Logging) << c.name;
            EXPECT_EQ(b.view.logLabel, "N/A");
            EXPECT_EQ(FileBytes(b.log("S1")), "header\r\n");
            // On No, the log stays untouched, no log is named, and the screen is cleared more than
            // once.
            EXPECT_GT(b.view.clears, 1);
        }
    }
}

TEST(AppendLogFile, ALogThatIsNoTextIsRefusedUntouched) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
                 {"overlong line", std::string(5000, 'x') + "\r\n"}};
    // A binary file or an overlong line is refused with one box (code 1). The file stays unchanged
    // and nothing is shown on screen.
    for (const Case& c : cases) {
        LogBench b;
        WriteBytes(b.log("X"), c.bytes);
        WriteBytes(b.tst("X"), " 1  1  1  1  1 ");
        b.view.chosen = "X";
        AppendLogFile(*b.f.bench, b.view);
        EXPECT_FALSE(b.f.state.Logging) << c.name;
        EXPECT_EQ(b.titles(),
                  (std::vector<std::string>{"File Error | The file X.log is missing or corrupt"}))
            << c.name;
        EXPECT_EQ(b.f.op.boxes[0].code, 1);
        EXPECT_EQ(FileBytes(b.log("X")), c.bytes) << c.name;
        EXPECT_TRUE(b.f.op.lines.empty()) << c.name;
        EXPECT_EQ(b.view.logLabel, "N/A");
    }
}

TEST(AppendLogFile, NoFolderOrCancel) {
    LogBench b;
    fs::remove(b.folder());
    AppendLogFile(*b.f.bench, b.view);
    // A missing folder is reported by its full path, and the Append item is disabled.
    EXPECT_EQ(b.titles(),
              (std::vector<std::string>{"Folder Error | " + b.folder() + " Doesn't exist."}));
    EXPECT_EQ(b.f.op.boxes[0].code, 1);
    EXPECT_FALSE(b.view.enabled("AppendLogFile"));

    LogBench c;
    // No file chosen counts as a cancel: StopRequested is set, and no box appears and no log
    // starts.
    c.view.chosen.reset();
    AppendLogFile(*c.f.bench, c.view);
    EXPECT_TRUE(c.f.state.StopRequested);
    EXPECT_FALSE(c.f.state.Logging);
    EXPECT_TRUE(c.f.op.boxes.empty());
}

TEST(CloseLogFile, AsksFirst) {
    LogBench b;
    CreateLogFile(*b.f.bench, b.view);
    b.f.op.script({mb::IdNo});
    // No keeps the log open. The prompt names the log, and the following call with no scripted
    // answer closes it and restores the menu items.
    CloseLogFile(*b.f.bench, b.view);
    EXPECT_TRUE(b.f.state.Logging);
    EXPECT_EQ(b.f.op.boxes.back().prompt, "Do you really want to close logfile: B010101");
    EXPECT_EQ(b.f.op.boxes.back().code, 36);
    CloseLogFile(*b.f.bench, b.view);
    EXPECT_FALSE(b.f.state.Logging);
    EXPECT_EQ(b.view.logLabel, "N/A");
    for (const char* item : {"CreateLogFile", "AppendLogFile", "ClearTests", "ClearTests2"})
        EXPECT_TRUE(b.view.enabled(item)) << item;
    EXPECT_FALSE(b.view.enabled("CloseLogFile"));
    // Closed means closed: later lines stay on the screen only.
    const std::string before = FileBytes(b.log("B010101"));
    // After closing, printed lines appear on screen only, and the log file keeps its bytes.
    b.print("not logged");
    EXPECT_EQ(FileBytes(b.log("B010101")), before);
}
