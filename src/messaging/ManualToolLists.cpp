// The outgoing message list of Buswright: loading and storing list files, recording sent
// messages, sorting, clearing and deleting entries, and the questions that go with them.
#include "core/Latin1.h"
#include "core/Text.h"
#include "messaging/ManualTool.h"
#include "messaging/MessageListFile.h"
#include "messaging/OutgoingMessage.h"

#include <algorithm>

namespace korvane {

namespace {

// The list-file filter used by both the alternate load and save dialogs.
constexpr const char* ListFilter = "GPIB Message Files (*.gmg)|*.gmg";
// Appended only in prompts where unsaved changes matter, as LoadStartupMessageList checks
// listChanged_.
constexpr const char* WithoutSaving =
    "Select Yes to continue without saving the current Outgoing Message List.\n\n"
    "Select No if you want to save the current Outgoing Message List and go to MessageLists "
    "Menu.\n\n";
constexpr const char* Continue = "Do wish to continue ?";

// Error text for failed list writes, converted to Latin-1 like all operator messages.
std::string WriteProtected(const std::string& path) {
    return Utf8ToLatin1("Can't write to the file " + path + ". It is probably write protected.");
}

} // namespace

// Marks the list unsaved and enables the control paired with reloading the start-up list.
void ManualTool::ListEdited() {
    listChanged_ = true;
    c_.clearHistoryEnabled = true;
}

// Reads a list file into entries_ behind the help entry. A missing start-up file is created from
// the defaults and read once more. Any failure keeps the old list and is reported. Success sets
// the file label and clears the selection, Send, Delete and the reload control.
bool ManualTool::WriteMessageList(const std::string& path) {
    std::vector<std::string> read;
    ListFileStatus status = ReadMessageListFile(path, read);
    if (status == ListFileStatus::Missing && path == startUpFile_) {
        bool fileNotSaved = false;
        SaveDefaultMessageList(fileNotSaved);
        // Read once more only: a start-up file that cannot be written leaves "<Help>" alone.
        status = fileNotSaved ? ListFileStatus::Missing : ReadMessageListFile(path, read);
        if (fileNotSaved) {
            entries_ = {HelpEntry};
            SetTextProgrammatically(-1);
            notify();
            return false;
        }
    }
    if (status != ListFileStatus::Read) {
        // The list stays as it was: a file we cannot take must not cost the operator a list.
        Ask(Utf8ToLatin1(ListFileProblem(status, path)), mb::OK + mb::Exclamation,
            "Outgoing Message List");
        notify();
        return false;
    }
    // The help entry always leads, and the file's entries follow.
    entries_ = {HelpEntry};
    entries_.insert(entries_.end(), read.begin(), read.end());
    SetTextProgrammatically(-1);
    c_.fileLabel = path;
    c_.clearHistoryEnabled = false;
    c_.sendEnabled = false;
    c_.deleteEnabled = false;
    notify();
    return true;
}

// Writes all of entries_. The file label changes only when the write succeeded.
bool ManualTool::StoreMessageList(const std::string& path) {
    if (!WriteMessageListFile(path, entries_)) {
        // Said aloud: a list the operator believes saved would be lost with the window.
        Ask(WriteProtected(path), mb::OK + mb::Exclamation, "File Write error");
        return false;
    }
    c_.fileLabel = path;
    return true;
}

// Only ever sets fileNotSaved to true, so callers must start it at false.
void ManualTool::SaveDefaultMessageList(bool& fileNotSaved) {
    if (!WriteMessageListFile(startUpFile_, DefaultMessages())) {
        Ask(WriteProtected(startUpFile_), mb::OK + mb::Exclamation, "File Write error");
        fileNotSaved = true;
    }
}

// Typed text (selected_ < 0) is matched case-insensitively unless AllowMultiple is set. A match
// selects the existing entry; otherwise the text is appended and the list marked changed. With
// SelectNext, [help, A, B] at selection 1 moves on to 2, B.
void ManualTool::RecordSentMessage() {
    if (!text_.empty()) {
        if (selected_ < 0) {
            int found = -1;
            if (!options_[Option::AllowMultiple])
                for (size_t i = 0; i < entries_.size() && found < 0; ++i)
                    if (EqualIgnoringCase(entries_[i], text_)) found = static_cast<int>(i);
            if (found >= 0) {
                SetTextProgrammatically(found);
            } else {
                entries_.push_back(text_);
                selected_ = static_cast<int>(entries_.size()) - 1;
                ListEdited();
            }
        }
    }
    if (selected_ >= 1) {
        c_.deleteEnabled = true;
        // Capture once is one-shot: a send of a real entry turns it off.
        if (captureOnce_) ToggleCaptureOnce();
    } else {
        c_.deleteEnabled = false;
    }
    if (options_[Option::SelectNext] && selected_ < static_cast<int>(entries_.size()) - 1)
        SetTextProgrammatically(selected_ + 1);
}

void ManualTool::SortMessageList() {
    if (busy_) return;
    if (Ask("This will sort the entries in the current Outgoing Message List. \nIt can't be "
            "undone but nothing will be saved.\n\nDo wish to continue ?",
            mb::YesNo + mb::Question, "Sort Outgoing Messages") == mb::IdYes) {
        std::vector<std::string> sorted;
        for (const std::string& entry : entries_)
            if (entry != HelpEntry) sorted.push_back(entry);
        // Sorts everything but the help entry, case-insensitively, keeping equal entries in order,
        // then puts help back first.
        std::stable_sort(sorted.begin(), sorted.end(), LessIgnoringCase);
        entries_ = {HelpEntry};
        entries_.insert(entries_.end(), sorted.begin(), sorted.end());
        SetTextProgrammatically(-1);
        ListEdited();
    }
    focus_ = Focus::Outgoing;
    notify();
}

void ManualTool::ClrMessageList() {
    if (busy_) return;
    std::string prompt = "This will clear ALL entries in the current Outgoing Message List.\n";
    if (!text_.empty())
        prompt += "Select the Clear Messages button [X] if you want to clear only the currently "
                  "shown Outgoing Message.\n\n";
    else
        prompt += "\n";
    prompt += "Select Yes to continue without saving the current Outgoing List.\nIf you want to "
              "save the List select No and then go to MessageLists Menu.\n\nDo wish to continue ?";
    // Any answer but No clears the list down to the help entry.
    if (Ask(prompt, mb::YesNo + mb::Question, "Clear Outgoing Messages") != mb::IdNo) {
        entries_ = {HelpEntry};
        selected_ = -1;
        ListEdited();
        c_.deleteEnabled = false;
    }
    focus_ = Focus::Outgoing;
    notify();
}

void ManualTool::SaveMessageList() {
    if (busy_) return;
    if (Ask("This will save the current Outgoing Message List to the file which is loaded at "
            "start up.\n\nDo wish to continue ?",
            mb::YesNo + mb::Question, "Save Outgoing Messages") == mb::IdNo)
        return;
    // The list counts as saved only if the start-up file was written.
    if (StoreMessageList(startUpFile_)) {
        listChanged_ = false;
        c_.clearHistoryEnabled = false;
    }
    notify();
}

void ManualTool::LoadStartupMessageList() {
    if (busy_) return;
    std::string prompt = "This will reload the start up Outgoing Message List.\n\n";
    if (listChanged_) prompt += WithoutSaving;
    prompt += Continue;
    if (Ask(prompt, mb::YesNo + mb::Question, "Reload Start Up Outgoing Messages") == mb::IdNo)
        return;
    if (WriteMessageList(startUpFile_)) listChanged_ = false;
    notify();
}

// The defaults are written first. If that fails, the current list is not reloaded.
void ManualTool::RestoreMessageList() {
    if (busy_) return;
    if (Ask(std::string("This will restore the Outgoing Message List with default values and "
                        "save it to the start up file.\n\n") +
                WithoutSaving + Continue,
            mb::YesNo + mb::Question, "Restore Outgoing Messages") == mb::IdNo)
        return;
    bool fileNotSaved = false;
    SaveDefaultMessageList(fileNotSaved);
    if (fileNotSaved) {
        notify();
        return;
    }
    if (WriteMessageList(startUpFile_)) listChanged_ = false;
    notify();
}

// Asks only when there are unsaved changes. A loaded alternate list counts as changed because it
// differs from the start-up file.
void ManualTool::ImportAlternateMessageList() {
    if (busy_) return;
    if (listChanged_ &&
        Ask(std::string("This will load an alternate Outgoing Message List. The current Outgoing "
                        "Message List will be discarded.\n\n") +
                WithoutSaving + Continue,
            mb::YesNo + mb::Question, "Load Alternate Outgoing Messages") == mb::IdNo)
        return;
    const auto file =
        files_.openFile("Load Alternative Outgoing Message List", toolFolder_, ListFilter);
    if (!file) return;
    if (WriteMessageList(*file)) ListEdited();
    notify();
}

void ManualTool::SaveAlternateMessageList() {
    if (busy_) return;
    const auto file =
        files_.saveFile("Save Alternate Outgoing Message List", toolFolder_, "Message", ListFilter);
    // The dialog starts in toolFolder_, but the chosen folder still becomes the data folder.
    if (!file) return;
    ChooseFolderOf(*file);
    if (StoreMessageList(*file)) listChanged_ = false;
    notify();
}

// Only real entries (index 1 and up) can be deleted. For [help, A, B, C], removing 1 selects the
// new 1 (B), removing 3 selects 2 (B), and removing the last real entry selects 0, the help entry.
// With nothing selected, the box is just cleared.
void ManualTool::DeleteOutgoingMessageEntry() {
    if (busy_) return;
    if (selected_ >= 1) {
        if (Ask("Do you really want to delete the selected entry in Outgoing Message List ?",
                mb::YesNo + mb::Question, "Delete Entry") == mb::IdYes) {
            const int removed = selected_;
            entries_.erase(entries_.begin() + removed);
            listChanged_ = true;
            if (entries_.size() == 1) c_.deleteEnabled = false;
            c_.clearHistoryEnabled = true;
            SetTextProgrammatically(entries_.size() == 1 || removed >= 2 ? removed - 1 : removed);
        }
    } else {
        text_.clear();
        selected_ = -1;
        c_.sendEnabled = c_.deleteEnabled = false;
    }
    focus_ = Focus::Outgoing;
    notify();
}

} // namespace korvane
