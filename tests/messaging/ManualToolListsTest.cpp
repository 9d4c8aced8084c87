/*
 * These tests drive the outgoing-message list of the manual tool through ToolBench, a simulated
 * scope bench with scripted file dialogs and message boxes. They cover the StartUp.gmg file,
 * written with CRLF line ends and without the "<Help>" entry; refused or unwritable files; how
 * sent messages are recorded; deleting, sorting and clearing, with their questions; saving,
 * restoring, importing and reloading lists; the question asked on close; and the editing aids.
 */
#include "support/ToolBench.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// "<Help>" is always the first entry; the rest are the default messages.
const std::vector<std::string> Defaults = {"<Help>", "ID?", "*IDN?", "INIT", "FAC", "SET?"};

TEST(MessageLists, FirstUseWritesTheDefaultsToANewStartUpFile) {
    ToolBench t;
    t.open();
    EXPECT_EQ(t.entries(), Defaults);
    // On first use the start-up file is created with the five defaults and no "<Help>" line.
    EXPECT_EQ(ToolBench::ReadFile(t.appDataFile("StartUp.gmg")),
              "ID?\r\n*IDN?\r\nINIT\r\nFAC\r\nSET?\r\n");
    EXPECT_EQ(t.tool->controls().fileLabel, t.tool->startUpFile());
    EXPECT_FALSE(t.tool->listChanged());
    // A list that has just been loaded counts as unchanged and offers nothing to clear, and no box
    // is shown.
    EXPECT_FALSE(t.tool->controls().clearHistoryEnabled);
    EXPECT_TRUE(t.sim.op.boxes.empty());
}

TEST(MessageLists, AStartUpFileThatCannotBeWrittenLeavesOnlyHelp) {
    ToolBench t;
    // The tool folder is a file: nothing can be written inside it.
    QDir().mkpath(t.dir.path() + "/appdata");
    // A file placed where the tool folder should be makes any write inside that folder fail.
    ToolBench::WriteFile(t.path("appdata/Buswright"), "not a folder");
    t.open();
    EXPECT_EQ(t.entries(), std::vector<std::string>{"<Help>"});
    ASSERT_EQ(t.sim.op.boxes.size(), 1u);
    EXPECT_EQ(t.sim.op.boxes[0].title, "File Write error");
    EXPECT_EQ(t.sim.op.boxes[0].prompt, "Can't write to the file " + t.tool->startUpFile() +
                                            ". It is probably write protected.");
    // The box code is the sum of the OK button and the exclamation icon.
    EXPECT_EQ(t.sim.op.boxes[0].code, mb::OK + mb::Exclamation);

    // Restore then stops, the list as it was.
    t.send("*RST");
    // Restore asks first, then fails on the same write and leaves the list as it was, including
    // the "*RST" that was just sent.
    t.tool->RestoreMessageList();
    EXPECT_EQ(t.titles(), (std::vector<std::string>{"File Write error", "Restore Outgoing Messages",
                                                    "File Write error"}));
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"<Help>", "*RST"}));
}

TEST(MessageLists, BadStartUpFilesAreRefusedAndKept) {
    const std::pair<const char*, std::string> files[] = {
        {"binary", std::string("ID?\r\n\0\0\0", 8)},
        {"very long line", std::string(40000, 'A')},
    };
    for (const auto& [name, bytes] : files) {
        ToolBench t;
        QDir().mkpath(t.path("appdata/Buswright").c_str());
        ToolBench::WriteFile(t.appDataFile("StartUp.gmg"), bytes);
        t.open();
        EXPECT_EQ(t.entries(), std::vector<std::string>{"<Help>"}) << name;
        ASSERT_EQ(t.sim.op.boxes.size(), 1u) << name;
        EXPECT_NE(t.sim.op.boxes[0].prompt.find("is not a message list"), std::string::npos);
        // The refused file is left on disk byte for byte; it is not replaced by the defaults.
        EXPECT_EQ(ToolBench::ReadFile(t.appDataFile("StartUp.gmg")), bytes) << name;
    }
}

TEST(MessageLists, RecordingSentMessages) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    // Typed in lower case while "*IDN?" is listed: the entry is chosen, nothing is added.
    t.send("*idn?");
    // A typed message that matches an entry without regard to case selects that entry and shows
    // its stored spelling; the list is not changed.
    EXPECT_EQ(t.entries(), Defaults);
    EXPECT_EQ(t.tool->selected(), 2);
    EXPECT_EQ(t.tool->text(), "*IDN?");
    EXPECT_FALSE(t.tool->listChanged());
    EXPECT_TRUE(t.tool->controls().deleteEnabled);

    // With AllowMultiple on, the same text is added as typed, at the end of the list (index 6),
    // and the list counts as changed.
    t.tool->SetOption(Option::AllowMultiple, true);
    t.send("*idn?");
    ASSERT_EQ(t.entries().size(), 7u);
    EXPECT_EQ(t.entries().back(), "*idn?");
    EXPECT_EQ(t.tool->selected(), 6);
    EXPECT_TRUE(t.tool->listChanged());
    EXPECT_TRUE(t.tool->controls().clearHistoryEnabled);

    // Picked from the list: nothing recorded; with "select next" the next entry follows.
    t.tool->SetOption(Option::SelectNext, true);
    // A message sent after picking it from the list is not recorded again. SelectNext moves the
    // selection from 1 to 2.
    t.tool->Pick(1);
    t.tool->Send();
    EXPECT_EQ(t.entries().size(), 7u);
    EXPECT_EQ(t.tool->selected(), 2);
    EXPECT_EQ(t.tool->text(), "*IDN?");
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(MessageLists, DeleteSelectsTheEntryThatMovedUpOrTheOneBefore) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    // The list is cleared so the test starts from "<Help>" alone.
    t.tool->ClrMessageList();
    for (const char* m : {"*CLS", "*ESR?", "ID?"})
        t.send(m);
    ASSERT_EQ(t.entries(), (std::vector<std::string>{"<Help>", "*CLS", "*ESR?", "ID?"}));
    t.tool->Pick(1);
    // Deleting entry 1 asks with "Delete Entry", then selects the entry that moved up into its
    // place.
    t.tool->DeleteOutgoingMessageEntry();
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"<Help>", "*ESR?", "ID?"}));
    EXPECT_EQ(t.tool->selected(), 1);
    EXPECT_EQ(t.tool->text(), "*ESR?");
    EXPECT_EQ(t.sim.op.boxes.back().title, "Delete Entry");

    t.tool->Pick(2);
    // Answering No to the question keeps the entry.
    t.sim.op.script({mb::IdNo});
    t.tool->DeleteOutgoingMessageEntry();
    EXPECT_EQ(t.entries().size(), 3u);
    // The last entry is removed, so the selection moves back to the one before it.
    t.tool->DeleteOutgoingMessageEntry();
    EXPECT_EQ(t.tool->selected(), 1); // the last one removed: the one before it
    // Once only "<Help>" is left, the selection is 0 and Delete is disabled.
    t.tool->DeleteOutgoingMessageEntry();
    EXPECT_EQ(t.entries(), std::vector<std::string>{"<Help>"});
    EXPECT_EQ(t.tool->selected(), 0);
    EXPECT_FALSE(t.tool->controls().deleteEnabled);

    // Nothing selected: the button clears only the typed text, without asking.
    const size_t boxes = t.sim.op.boxes.size();
    t.type("TYPED");
    // With no entry selected, Delete only clears the typed text and shows no box.
    t.tool->DeleteOutgoingMessageEntry();
    EXPECT_EQ(t.tool->text(), "");
    EXPECT_EQ(t.sim.op.boxes.size(), boxes);
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(MessageLists, SortClearAndTheirQuestions) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    // Even clearing the list shown after loading asks a question that ends with the "Select Yes"
    // paragraph.
    t.tool->ClrMessageList();
    EXPECT_NE(t.sim.op.boxes.back().prompt.find("List.\n\nSelect Yes"), std::string::npos);
    for (const char* m : {"*sre 0", "*CLS", "*ese 0"})
        t.send(m);
    // Answering No to the sort question leaves the order as it was sent.
    t.sim.op.script({mb::IdNo});
    t.tool->SortMessageList();
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"<Help>", "*sre 0", "*CLS", "*ese 0"}));
    // Sorting also clears the text field.
    t.tool->SortMessageList();
    EXPECT_EQ(t.entries(), (std::vector<std::string>{"<Help>", "*CLS", "*ese 0", "*sre 0"}));
    EXPECT_EQ(t.tool->text(), "");
    EXPECT_EQ(t.sim.op.boxes.back().title, "Sort Outgoing Messages");

    t.type("SHOWN");
    t.sim.op.script({mb::IdNo});
    // When a typed text is showing, the clear question also offers clearing only that text;
    // answering No keeps all four entries.
    t.tool->ClrMessageList();
    EXPECT_EQ(t.entries().size(), 4u);
    EXPECT_NE(t.sim.op.boxes.back().prompt.find(
                  "Select the Clear Messages button [X] if you want to clear only the currently "
                  "shown Outgoing Message.\n\nSelect Yes"),
              std::string::npos);
    // Asked again, the clear goes ahead and leaves "<Help>" alone. An emptied list counts as
    // changed.
    t.tool->ClrMessageList();
    EXPECT_EQ(t.entries(), std::vector<std::string>{"<Help>"});
    EXPECT_TRUE(t.tool->listChanged());
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(MessageLists, SaveReloadRestoreAndAlternateFiles) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.send("*RST");
    // Saving writes the current list, "*RST" included, to the start-up file and marks the list
    // unchanged.
    t.tool->SaveMessageList();
    EXPECT_FALSE(t.tool->listChanged());
    EXPECT_EQ(ToolBench::ReadFile(t.appDataFile("StartUp.gmg")),
              "ID?\r\n*IDN?\r\nINIT\r\nFAC\r\nSET?\r\n*RST\r\n");

    // Storing while the text field shows "<Help>" writes no help line.
    t.tool->Pick(0);
    // The alternate file lies in a folder of its own, so the test can see the data folder follow
    // the chosen file.
    const std::string alternate = t.path("lists/My Message.gmg");
    QDir().mkpath(t.path("lists").c_str());
    t.files.answers = {alternate};
    t.tool->SaveAlternateMessageList();
    // With "<Help>" showing in the text field, the saved file still contains no help line.
    EXPECT_EQ(ToolBench::ReadFile(alternate), "ID?\r\n*IDN?\r\nINIT\r\nFAC\r\nSET?\r\n*RST\r\n");
    EXPECT_EQ(t.files.dialogs.back().title, "Save Alternate Outgoing Message List");
    EXPECT_EQ(t.files.dialogs.back().name, "Message");
    EXPECT_EQ(t.files.dialogs.back().folder, t.tool->toolFolder());
    // The save dialog opens in the tool folder, but the data folder then follows the folder of the
    // file that was chosen.
    EXPECT_EQ(t.tool->dataFolder(), t.path("lists"));

    // After Restore the list is back to the defaults.
    t.tool->RestoreMessageList();
    EXPECT_EQ(t.entries(), Defaults);

    t.send("HEAD OFF");
    t.files.answers = {alternate};
    // The import asks a question first. The list then ends with the file's last entry, counts as
    // changed, and the label names the alternate file.
    t.tool->ImportAlternateMessageList();
    EXPECT_EQ(t.sim.op.boxes.back().title, "Load Alternate Outgoing Messages");
    EXPECT_EQ(t.entries().back(), "*RST");
    EXPECT_TRUE(t.tool->listChanged());
    EXPECT_EQ(t.tool->controls().fileLabel, alternate);

    // A file that is no list: our message, and the list stays.
    const std::string binary = t.path("lists/binary.gmg");
    ToolBench::WriteFile(binary, std::string("\0\1\2", 3));
    t.files.answers = {binary};
    // A binary file is refused: both the list and the file label stay as they were.
    t.tool->ImportAlternateMessageList();
    EXPECT_EQ(t.entries().back(), "*RST");
    EXPECT_EQ(t.tool->controls().fileLabel, alternate);

    // Reload asks with the extra paragraph while the list is changed.
    t.sim.op.script({mb::IdNo});
    // Because the list has changed, the reload question includes the "continue without saving"
    // paragraph. Answering No keeps the list.
    t.tool->LoadStartupMessageList();
    EXPECT_NE(t.sim.op.boxes.back().prompt.find("Select Yes to continue without saving"),
              std::string::npos);
    EXPECT_EQ(t.entries().back(), "*RST");
    // The reload reads the start-up file, which now holds the defaults again, and marks the list
    // unchanged.
    t.tool->LoadStartupMessageList();
    EXPECT_EQ(t.entries(), Defaults);
    EXPECT_FALSE(t.tool->listChanged());
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(MessageLists, TheCloseQuestion) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    // An unchanged list closes without any question.
    EXPECT_TRUE(t.tool->QueryClose()); // unchanged: no question
    EXPECT_TRUE(t.sim.op.boxes.empty());

    t.send("*CLS");
    // Cancel on the Exit question keeps the window open.
    t.sim.op.script({mb::IdCancel});
    EXPECT_FALSE(t.tool->QueryClose());
    EXPECT_EQ(t.sim.op.boxes.back().title, "Exit");
    EXPECT_EQ(t.sim.op.boxes.back().code, mb::YesNoCancel + mb::Question);
    // The Exit question is asked only once, so the next close goes through without a box.
    EXPECT_TRUE(t.tool->QueryClose()); // asked once only
    EXPECT_EQ(t.sim.op.boxes.size(), 1u);

    t.send("*ESR?");
    // Closing with a further change saves the list; the file then contains both of the messages
    // sent.
    EXPECT_TRUE(t.tool->QueryClose()); // Yes saves
    EXPECT_NE(ToolBench::ReadFile(t.appDataFile("StartUp.gmg")).find("*CLS\r\n*ESR?\r\n"),
              std::string::npos);

    // A save that fails keeps the window open with its changes.
    t.send("*OPC?");
    // The tool folder is replaced by a file, so the save made on close must fail.
    const QString folder = QString::fromStdString(t.path("appdata/Buswright"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ToolBench::WriteFile(folder.toStdString(), "a file where the folder was");
    // The failed save keeps the window open, and the list still counts as changed.
    EXPECT_FALSE(t.tool->QueryClose());
    EXPECT_TRUE(t.tool->listChanged());
    EXPECT_EQ(t.sim.op.boxes.back().title, "File Write error");
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(MessageLists, EditingAids) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    // Text with spaces around it enables Send. LeaveOutgoing then trims the spaces.
    t.type("  *RST ");
    EXPECT_TRUE(t.tool->controls().sendEnabled);
    t.tool->LeaveOutgoing();
    EXPECT_EQ(t.tool->text(), "*RST");
    // An empty text disables both Send and Delete.
    t.type("");
    EXPECT_FALSE(t.tool->controls().sendEnabled);
    EXPECT_FALSE(t.tool->controls().deleteEnabled);

    t.type("<Help>");
    // The down arrow selects entry 1 only while the text is "<Help>". It returns false once the
    // text is something else.
    EXPECT_TRUE(t.tool->DownArrow());
    EXPECT_EQ(t.tool->selected(), 1);
    EXPECT_FALSE(t.tool->DownArrow()); // only from "<Help>"

    // While FindMatching is off, Complete finds nothing. When it is on, Complete returns the
    // matching index and puts that entry's text into the field.
    EXPECT_EQ(t.tool->Complete("*i"), -1); // the option is off
    t.tool->SetOption(Option::FindMatching, true);
    EXPECT_EQ(t.tool->Complete("*i"), 2);
    EXPECT_EQ(t.tool->text(), "*IDN?");
}

} // namespace
