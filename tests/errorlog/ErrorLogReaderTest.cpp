/*
 * Drives the error-log reader against a simulated scope. The reader sends "ERRLOG?", whose answer
 * is a block of quoted strings, then repeats "ERRLOG:NEXT?", each answer giving one more entry,
 * until an empty string comes back. RefreshErrorLog clears the view, unlocks the scope with the
 * service password and reads; ReadErrorLog appends to whatever is already listed; OpenErrorLog
 * looks up the scope's address, sets the caption and may refresh. The tests also cover end markers
 * for some models, keeping the password out of the trace, where the password is stored, and
 * clearing the log behind two confirmations.
 */
#include "errorlog/ErrorLogReader.h"

#include "errorlog/ErrorLogBench.h"
#include "framework/AppInfo.h"

#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::ErrlogLines;
using korvane::testing::ErrorLogBench;
using korvane::testing::RecordingLogView;

namespace {

using Strings = std::vector<std::string>;

// One scripted conversation: the scope's answers in order, the entries the view should end up
// listing, and how many NEXT queries the reader should send.
struct AnswerCase {
    const char* name;
    Strings answers; // to "ERRLOG?", then to each "ERRLOG:NEXT?"
    Strings listed;
    int nextQueries;
};

TEST(ReadErrorLog, WalksTheQuotedStringsOfBothQueries) {
    // In the first answer every quoted string is listed until an empty one; a later answer gives
    // only its first string. An answer without quotes lists nothing: in the first answer the
    // reading still goes on, in a later one it ends. An unclosed quote keeps the text up to the
    // end, and CR, LF and CRLF each become one space.
    const AnswerCase cases[] = {
        {"three in the first block", {R"("A","B","C")", R"("")"}, {"A", "B", "C"}, 1},
        {"two, then one more", {R"("A","B")", R"("C")", R"("")"}, {"A", "B", "C"}, 2},
        {"one entry", {R"("E1")", R"("")"}, {"E1"}, 1},
        {"empty log", {R"("")", R"("")"}, {}, 1},
        {"an empty string ends the first block", {R"("A","","B")", R"("")"}, {"A"}, 1},
        {"headers in front", {R"(:ERRLOG "A","B")", R"(:ERRLOG:NEXT "")"}, {"A", "B"}, 1},
        {"no quotes in the first answer", {"NONE", R"("X")", R"("")"}, {"X"}, 2},
        {"no quotes in a later answer end it", {R"("A")", "ERR", R"("B")"}, {"A"}, 1},
        {"a cut-off last string is kept", {R"("A","B)", R"("")"}, {"A", "B"}, 1},
        {"a cut-off later answer is kept", {R"("A")", R"("B)", R"("")"}, {"A", "B"}, 2},
        {"only the first string of a later answer",
         {R"("A")", R"("B","C")", R"("")"},
         {"A", "B"},
         2},
        {"line breaks inside entries",
         {"\"A\nmore\",\"B\r\nmore\"", "\"C\rD\"", R"("")"},
         {"A more", "B more", "C D"},
         2},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLogBench b;
        // scriptedAnswers replaces the scope's own log, so each answer reaches the reader exactly
        // as the case gives it.
        b.scope().errorLog().scriptedAnswers.assign(c.answers.begin(), c.answers.end());
        RecordingLogView view;
        RefreshErrorLog(*b.bench, view, b.password);

        EXPECT_EQ(view.list, c.listed);
        // A refresh asks for the first block only once, whatever follows.
        EXPECT_EQ(b.queries("ERRLOG?"), 1);
        EXPECT_EQ(b.queries("ERRLOG:NEXT?"), c.nextQueries);
        EXPECT_EQ(view.entriesFound, !c.listed.empty());
        // No message box appears, because none of these answers counts as an I/O error.
        EXPECT_TRUE(b.op.boxes.empty());
        // The scope's command error bit stays clear, so nothing the reader sends, the unlock
        // included, is refused.
        EXPECT_FALSE(b.scopeRefusedSomething());
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(ReadErrorLog, CountLineInSingularAndPlural) {
    // The count line starts with a space, says "No" for zero and uses the singular only for one.
    EXPECT_EQ(CountLine(0), " No logged errors found.");
    EXPECT_EQ(CountLine(1), " 1 logged error found.");
    EXPECT_EQ(CountLine(2), " 2 logged errors found.");
    EXPECT_EQ(CountLine(12), " 12 logged errors found.");

    // A bench file with no errlog lines gives an empty log.
    ErrorLogBench empty;
    RecordingLogView view;
    RefreshErrorLog(*empty.bench, view, empty.password);
    EXPECT_EQ(view.countLine, " No logged errors found.");
    EXPECT_FALSE(view.entriesFound);
}

TEST(ReadErrorLog, AppendsToWhatIsListedAndRefreshStartsAfresh) {
    ErrorLogBench b(ErrlogLines(2));
    RecordingLogView view;
    view.list = {"kept"};
    // Without UnlockErrorLog first, the scope refuses the read: the existing item stays, and the
    // box it raises is cleared before going on.
    ReadErrorLog(*b.bench, view);
    EXPECT_EQ(view.list.size(), 1u) << "the scope is locked until the password";
    b.op.boxes.clear();

    UnlockErrorLog(*b.bench, b.password);
    ReadErrorLog(*b.bench, view);
    // ReadErrorLog appends, and the count covers everything listed: 3 for one kept item and two
    // read.
    EXPECT_EQ(view.list, (Strings{"kept", "E0001 Fault in block 1", "E0002 Fault in block 2"}));
    EXPECT_EQ(view.countLine, " 3 logged errors found.");

    // RefreshErrorLog empties the view first, so only the two entries from the scope remain.
    RefreshErrorLog(*b.bench, view, b.password);
    EXPECT_EQ(view.list, (Strings{"E0001 Fault in block 1", "E0002 Fault in block 2"}));
    EXPECT_EQ(view.countLine, " 2 logged errors found.");
}

TEST(ReadErrorLog, ThreeDigitModelsEndTheirLogAtAnEntryBeginningWithZero) {
    struct Case {
        const char* model;
        Strings listed;
        int nextQueries;
    } cases[] = {
        // In the first answer the marker ends that walk only; in a later one, the reading.
        {"TDS 380", {"A", "C"}, 2},
        {"TDS 310", {"A", "C"}, 2},
        {"TDS 309", {"A", "0 end", "B", "C", "0 x", "D"}, 4},
        {"TDS 3054B", {"A", "0 end", "B", "C", "0 x", "D"}, 4},
    };
    // For TDS 380 and TDS 310, an entry starting with '0' is an end marker. In the first block it
    // drops itself and the rest of that block (A is listed, "0 end" and B are not); then C is
    // read, and "0 x" ends the reading after 2 NEXT queries. TDS 309 and TDS 3054B list the
    // markers as ordinary entries and read on to the empty string, which takes 4 queries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ErrorLogBench b;
        b.state.ScopeModel = c.model;
        b.scope().errorLog().scriptedAnswers = {R"("A","0 end","B")", R"("C")", R"("0 x")",
                                                R"("D")", R"("")"};
        RecordingLogView view;
        RefreshErrorLog(*b.bench, view, b.password);
        EXPECT_EQ(view.list, c.listed);
        EXPECT_EQ(b.queries("ERRLOG:NEXT?"), c.nextQueries);
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(ReadErrorLog, ModelNumberOfCharactersFiveToSeven) {
    struct Case {
        const char* model;
        int value;
    } cases[] = {{"TDS 380", 380}, {"TDS 3054B", 305}, {"TDS 3064B", 306}, {"TDS 3054C", 305},
                 {"TDS 3 0", 30},  {"TDS", 0},         {"TDS ABC", 0},     {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ModelNumberValue(c.model), c.value) << c.model;
    // A leading '0' marks the end only under a model like TDS 380; an empty entry is never a
    // marker.
    EXPECT_TRUE(IsEndMarker("0 end", "TDS 380"));
    EXPECT_FALSE(IsEndMarker("1 end", "TDS 380"));
    EXPECT_FALSE(IsEndMarker("0 end", "TDS 3054B"));
    EXPECT_FALSE(IsEndMarker("", "TDS 380"));
}

TEST(ReadErrorLog, ThousandsOfEntriesFromTheBenchFile) {
    ErrorLogBench b(ErrlogLines(3000));
    RecordingLogView view;
    RefreshErrorLog(*b.bench, view, b.password);
    // The first block holds ten entries, and each NEXT query gives one more. The last entry is
    // number 3000, and 3000 mod 7 is 4, which puts it in block 4.
    ASSERT_EQ(view.list.size(), 3000u);
    EXPECT_EQ(view.list.front(), "E0001 Fault in block 1");
    EXPECT_EQ(view.list.back(), "E3000 Fault in block 4");
    EXPECT_EQ(view.countLine, " 3000 logged errors found.");
    // The first block holds ten; every other entry and the end take one query each.
    EXPECT_EQ(b.queries("ERRLOG:NEXT?"), 3000 - 10 + 1);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(ReadErrorLog, WhatWasReadStaysWhenTheScopeStopsAnswering) {
    ErrorLogBench b(ErrlogLines(30));
    // After five answers the next query fails: the ten-entry block plus four single entries stay
    // listed and counted, and a single "I/O Error" box is shown.
    b.scope().errorLog().answersLeft = 5; // the block and four single entries
    RecordingLogView view;
    RefreshErrorLog(*b.bench, view, b.password);
    EXPECT_EQ(view.list.size(), 14u);
    EXPECT_EQ(view.list.back(), "E0014 Fault in block 0");
    EXPECT_EQ(view.countLine, " 14 logged errors found.");
    ASSERT_EQ(b.op.boxes.size(), 1u);
    EXPECT_EQ(b.op.boxes[0].title, "I/O Error");
}

TEST(ReadErrorLog, TheOperatorClosingTheViewerEndsTheReading) {
    ErrorLogBench b(ErrlogLines(40));
    RecordingLogView view;
    // ReadingStopped is checked only after the first block has been listed and before each NEXT
    // query, so ten entries appear and no NEXT query is sent.
    view.stop = true;
    RefreshErrorLog(*b.bench, view, b.password);
    EXPECT_EQ(view.list.size(), 10u) << "the first block is listed, no single entry asked for";
    EXPECT_EQ(b.queries("ERRLOG:NEXT?"), 0);
}

TEST(ErrorLogPassword, GoesToTheScopeButNotIntoTheTrace) {
    ErrorLogBench b(ErrlogLines(1));
    RecordingLogView view;
    // With the wrong password the scope raises its command error and nothing is listed; the trace
    // carries the PASSWORD command masked, and no box repeats the password.
    RefreshErrorLog(*b.bench, view, "Secret7");
    EXPECT_TRUE(b.scopeRefusedSomething()) << "the bench's scope has the factory password";
    EXPECT_TRUE(view.list.empty());
    EXPECT_NE(b.traceText.str().find("PASSWORD ********"), std::string::npos);
    EXPECT_EQ(b.traceText.str().find("Secret7"), std::string::npos);
    for (const auto& box : b.op.boxes)
        EXPECT_EQ(box.prompt.find("Secret7"), std::string::npos);

    // Here the scope is given the same password, so it accepts it. The record of what was written
    // holds the password masked too, as the second command after "HEAD 0".
    ErrorLogBench other("", 1, "3054B");
    other.scope().errorLog().password = "Secret7";
    other.scope().errorLog().entries = {"E1"};
    RefreshErrorLog(*other.bench, view, "Secret7");
    EXPECT_EQ(view.list, Strings{"E1"});
    EXPECT_EQ(other.sent().at(1), "PASSWORD ********");
    EXPECT_EQ(other.traceText.str().find("Secret7"), std::string::npos);
    EXPECT_FALSE(other.scopeRefusedSomething());
}

TEST(ErrorLogPassword, FromTheSettingsStoreWithADefault) {
    // Test mode moves the settings store to a test location, so removing the key doesn't touch the
    // user's real settings.
    QStandardPaths::setTestModeEnabled(true); // the settings of this test stay its own
    const char* key = "Settings/ServicePassword";
    QSettings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp).remove(key);
    // With the key removed, ReadServicePassword returns its default. That default equals the
    // simulated scope's factory password, which is why the benches above unlock.
    EXPECT_EQ(ReadServicePassword(), "SERVICE");
    EXPECT_EQ(ReadServicePassword(), sim::ScopeErrorLog::FactoryPassword)
        << "the simulated scope opens with the program's default";
    QSettings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp)
        .setValue(key, "Pitch9");
    EXPECT_EQ(ReadServicePassword(), "Pitch9");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp).remove(key);
    QStandardPaths::setTestModeEnabled(false);
}

// Each case first reads three entries. The trace is then emptied, so sent() below shows only what
// ClearErrorLog writes. Only IdNo at either question cancels, and when it does, nothing is sent,
// the list stays and the scope keeps its entries. Any other close counts as consent.
TEST(ClearErrorLog, OnlyNoCancelsAndThenNothingIsSent) {
    struct Case {
        const char* name;
        std::initializer_list<int> answers;
        bool cleared;
        size_t questions;
    } cases[] = {
        {"No at the first question", {mb::IdNo}, false, 1},
        {"No at the second question", {mb::IdYes, mb::IdNo}, false, 2},
        {"Yes to both", {mb::IdYes, mb::IdYes}, true, 2},
        {"a box closed another way is consent", {mb::IdCancel, mb::IdOK}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLogBench b(ErrlogLines(3));
        RecordingLogView view;
        RefreshErrorLog(*b.bench, view, b.password);
        b.traceText.str("");
        b.op.script(c.answers);
        ClearErrorLog(*b.bench, view);

        ASSERT_EQ(b.op.boxes.size(), c.questions);
        EXPECT_EQ(b.op.boxes[0].title, "Clear Error Log");
        EXPECT_EQ(
            b.op.boxes[0].prompt,
            "This will clear the error log in the scope.\nAre you sure you want to do this ?");
        EXPECT_EQ(b.op.boxes[0].code, mb::YesNo);
        if (c.questions > 1) {
            EXPECT_EQ(b.op.boxes[1].prompt, "Click Yes to confirm.");
        }
        if (!c.cleared) {
            EXPECT_TRUE(b.sent().empty());
            EXPECT_EQ(view.list.size(), 3u);
            EXPECT_EQ(b.scope().errorLog().entries.size(), 3u);
            continue;
        }
        // The scope is still unlocked from the refresh, so no password is sent. The clear is
        // followed by a fresh reading that finds the log empty: one ERRLOG? and one NEXT query.
        EXPECT_EQ(b.sent(), (Strings{"ERRLOG CLEAR", "ERRLOG?", "ERRLOG:NEXT?"}));
        EXPECT_TRUE(view.list.empty());
        EXPECT_EQ(view.countLine, " No logged errors found.");
        EXPECT_FALSE(view.entriesFound);
        EXPECT_TRUE(b.scope().errorLog().entries.empty());
        EXPECT_NO_SIM_ERRORS(b);
    }
}

TEST(OpenErrorLog, CaptionWithTheScopesAddressThenTheFirstReading) {
    // With a calibrator at 4 and the scope at 7, CurrentDeviceAddress comes from the
    // listener-table entry holding the scope's handle. The first command written is "HEAD 0", then
    // the masked password, then the reading.
    ErrorLogBench b("calibrator address=4\n" + ErrlogLines(2), 7);
    RecordingLogView view;
    OpenErrorLog(*b.bench, view, "Embedded Error Log Viewer", b.password, true);
    EXPECT_EQ(b.state.CurrentDeviceAddress, 7);
    EXPECT_EQ(view.caption,
              "Embedded Error Log Viewer   -   Connected to TDS 3054B @ GPIB Addr: 7");
    EXPECT_EQ(b.sent(), (Strings{"HEAD 0", "PASSWORD ********", "ERRLOG?", "ERRLOG:NEXT?"}));
    EXPECT_EQ(view.list.size(), 2u);
    EXPECT_EQ(view.countLine, " 2 logged errors found.");
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_FALSE(b.scopeRefusedSomething());
}

TEST(OpenErrorLog, AnAddressNotInTheListenerTableStaysAsItWas) {
    // With the listener table zeroed, the lookup finds nothing, so CurrentDeviceAddress keeps its
    // earlier value and the caption shows it. The last argument false skips the first reading.
    for (int16_t before : {0, 12}) {
        ErrorLogBench b;
        b.state.ListenerDevice.fill(0); // the scope's handle is in no entry
        b.state.CurrentDeviceAddress = before;
        RecordingLogView view;
        OpenErrorLog(*b.bench, view, "Embedded Error Log Viewer", b.password, false);
        EXPECT_EQ(b.state.CurrentDeviceAddress, before);
        EXPECT_EQ(view.caption, "Embedded Error Log Viewer   -   Connected to TDS 3054B @ GPIB "
                                "Addr:" +
                                    std::string(before ? " 12" : " 0"));
        EXPECT_TRUE(b.sent().empty()) << "Refresh disabled: no reading";
    }
}

TEST(ErrorLogViewer, VersionText) {
    EXPECT_EQ(VerErr(), "2025-02-14 - v1.3");
    // The viewer's version text must also appear in the combined module versions text.
    EXPECT_NE(ModuleVersionsText().find("Error Log: 2025-02-14 - v1.3"), std::string::npos);
}

} // namespace
