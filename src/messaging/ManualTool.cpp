/*
 * Runs the message tool's window logic without the window itself. The constructor starts the list
 * with only the help entry. Load runs a bus job to find the listening devices, then sets up the
 * tool folder and loads the start-up list. Each command updates the text, the incoming log, the
 * options and the control states, then calls notify so the window redraws. Bus work goes through
 * runBus, which holds busy_ during the job, and many commands return early while it is set. Focus
 * requests wait in focus_ until the window collects them with takeFocus.
 */
#include "messaging/ManualTool.h"

#include "core/Latin1.h"
#include "core/NumberText.h"
#include "core/Text.h"
#include "messaging/IncomingText.h"
#include "messaging/ManualBus.h"
#include "messaging/MessageListFile.h"
#include "messaging/OutgoingMessage.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace korvane {

namespace {

// Used as the title of both too-large prompts in PrintMessageList.
constexpr const char* TooLargeTitle = "Too large string - 30k list limit exceeded";
constexpr const char* TooLargeText = "This this Incoming Message is too large to capture.\n"
                                     "Try saving it to a file instead.\n\n"
                                     "You will have to resend the query !";
constexpr const char* ClearFirstText = "To capture this Incoming Message the previous must be "
                                       "cleared.\n\nIf you select cancel you will have to resend "
                                       "the query !";
// Shown at most once per program run: CaptureReply checks and sets memory_.captureWarningAccepted.
constexpr const char* CaptureWarning =
    "NOTE!  For incoming data transfer to a file the timeout will be set to 100 secs which means "
    "that\nin case of a syntax error in the query the computer will appear locked for this "
    "amount of time.\nYou may prevent this by enabling the Syntax Check feature. Also be aware "
    "of that the incoming\ndata will not be displayed in the Incoming Data list.\n\nThis message "
    "will be displayed only once.\n\nDo you wish to continue ?";
// Same once-only rule as CaptureWarning, through memory_.sendWarningAccepted in SendToDevice.
constexpr const char* SendWarning =
    "NOTE!  For this data transfer to a device the timeout will be set to 100 secs which means "
    "that\nin case of an error in the transfer the computer will appear locked for this amount "
    "of time.\n\nThis message will be displayed only once.\n\nDo you wish to continue ?";
// Filters use the "Name|pattern" pairs that FileChooser expects. The save dialog offers only .dat,
// while the open dialogs also offer all files.
constexpr const char* DataFilter = "Data Files (*.dat)|*.dat";
constexpr const char* DataOrAllFilter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*";

// Returns only the last path component, so the send confirmation names just the file while the
// error texts show the full path.
std::string FileNameOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

} // namespace

// Every option starts at OptionDefault. Index 0 of entries_ is the help entry, and the list code
// keeps it there: sorting puts it back first and deleting starts at index 1.
ManualTool::ManualTool(ToolMemory& memory, Operator& op, BusRunner& runner, FileChooser& files)
    : memory_(memory), op_(op), runner_(runner), files_(files) {
    for (int i = 0; i < OptionCount; ++i)
        options_.on[static_cast<size_t>(i)] = OptionDefault(static_cast<Option>(i));
    entries_ = {HelpEntry};
}

// changed may be unset, so it is checked before the call.
void ManualTool::notify() {
    if (changed) changed();
}

// Returns the operator's button id, which callers compare with the mb::Id* constants.
int ManualTool::Ask(const std::string& prompt, int code, const std::string& title) {
    return op_.ShowMessage(prompt, code, title);
}

// busy_ is set and shown before the job starts. The completion clears busy_ before then runs, and
// notifies afterwards so the window sees what then changed.
void ManualTool::runBus(std::function<void(Bench&)> job, std::function<void()> then) {
    busy_ = true;
    notify();
    runner_.run(std::move(job), [this, then = std::move(then)] {
        busy_ = false;
        then();
        notify();
    });
}

// One-shot: returns the pending request and resets it to Keep so the same focus is not applied
// twice.
Focus ManualTool::takeFocus() {
    Focus f = focus_;
    focus_ = Focus::Keep;
    return f;
}

// Buttons are 0-based, but syntaxMethod is indexed by selectedIndex_, where 0 means no device, so
// button 2 reads slot 3. Any index past the array gives false.
bool ManualTool::methodActive(int button) const {
    const size_t index = static_cast<size_t>(button + 1);
    return index < memory_.syntaxMethod.size() && memory_.syntaxMethod[index] != syntax::None;
}

// No bounds check. With no device selected this reads slot 0.
int ManualTool::SyntaxMethod() const {
    return memory_.syntaxMethod[static_cast<size_t>(selectedIndex_)];
}

// ---- Life of the window -------------------------------------------------------------------

void ManualTool::Load() {
    // Shared so the bench job and the continuation see the same result. Element 0 holds the
    // listener count and the following elements hold the addresses.
    auto found = std::make_shared<std::array<int16_t, 15>>();
    runBus(
        [this, found](Bench& bench) {
            // The device handle is obtained once and kept in ToolMemory, so later windows reuse
            // it.
            if (memory_.device == 0) memory_.device = ObtainToolDevice(bench);
            *found = bench.state.Listeners;
            // With exactly one listener, its address is selected on the bus right away.
            if (found->at(0) == 1) SelectAddress(bench, memory_.device, found->at(1));
        },
        [this, found] {
            // Folder setup and list loading run in the continuation, on the caller's thread.
            toolFolder_ = ToolFolderPath();
            QDir().mkpath(QString::fromStdString(toolFolder_));
            startUpFile_ = QDir::toNativeSeparators(
                               QDir(QString::fromStdString(toolFolder_)).filePath(StartUpFileName))
                               .toStdString();
            options_.dataFolder = toolFolder_;
            // Loads the start-up list into entries_. WriteMessageList reads the file, and creates
            // it from the defaults when it is missing.
            WriteMessageList(startUpFile_);
            // The count is capped at 14, the slots after element 0. max guards against a negative
            // count. Example: a count of 3 gives addresses_ = elements 1..3.
            const int count = std::min<int>(found->at(0), 14);
            addresses_.assign(found->begin() + 1, found->begin() + 1 + std::max(count, 0));
            // A single device is selected automatically (selectedIndex_ is 1-based). With zero or
            // several devices, the message-lists menu stays off until SelectDevice turns it on.
            if (count == 1) {
                selectedIndex_ = 1;
                currentAddress_ = addresses_[0];
                c_.outgoingEnabled = true;
                c_.syntaxCheckEnabled = true;
            } else {
                c_.messageListsEnabled = false;
            }
        });
}

// Runs once per showing. Unload resets activated_.
void ManualTool::Activate() {
    if (activated_) return;
    activated_ = true;
    // Without exactly one device, delete is disabled and focus goes to the incoming box.
    if (addresses_.size() != 1) {
        c_.deleteEnabled = false;
        focus_ = Focus::Incoming;
    } else {
        focus_ = Focus::Outgoing;
    }
    // Replaces options_ as a whole, so what the constructor and Load set holds only as far as
    // ReadManualOptions returns it.
    options_ = ReadManualOptions(toolFolder_);
    // Capture-all mode turns auto clear off, as ToggleCaptureAll does.
    if (options_[Option::SendToFile]) c_.autoClearEnabled = false;
    // Id All needs at least one of the two identification queries.
    c_.idAllEnabled = options_[Option::Id] || options_[Option::Idn];
    notify();
}

// A busy window stays open because the pending continuation captures this. An unchanged list
// closes without asking.
bool ManualTool::QueryClose() {
    if (busy_) return false;
    if (!listChanged_) return true;
    const int answer =
        Ask("Changes have been done to the current Outgoing Message List.\n\n\nSelect Yes to save "
            "it as the default start file.\n\nSelec No to Exit without save.\n\nSelect Cancel and "
            "go to Outgoing Message List menu to save it as an alternate Message List file.",
            mb::YesNoCancel + mb::Question, "Exit");
    listChanged_ = false;
    if (answer == mb::IdYes) {
        // Yes saves to the start-up file, and the window closes only if the write succeeded.
        if (StoreMessageList(startUpFile_)) return true;
        // Unsaved changes must not go with the window.
        listChanged_ = true;
        notify();
        return false;
    }
    // No closes the window. Cancel keeps it open.
    return answer == mb::IdNo;
}

// Only options flagged as changed are written, then the flags are reset for the next showing.
void ManualTool::Unload() {
    WriteManualOptions(options_, optionChanged_, toolFolder_);
    optionChanged_ = {};
    activated_ = false;
}

// ---- Devices ------------------------------------------------------------------------------

void ManualTool::SelectDevice(int button) {
    // button is a 0-based index into addresses_. It is ignored while busy or out of range.
    if (busy_ || button < 0 || button >= static_cast<int>(addresses_.size())) return;
    // 1-based so that 0 keeps meaning "none". Button 0 gives selectedIndex_ 1.
    selectedIndex_ = button + 1;
    currentAddress_ = addresses_[static_cast<size_t>(button)];
    // Copied so the job uses the address chosen by this click.
    const int16_t address = currentAddress_;
    runBus([this, address](Bench& bench) { SelectAddress(bench, memory_.device, address); },
           [this] {
               c_.syntaxCheckEnabled = true;
               c_.sendToDeviceEnabled = true;
               // The first selection also turns on the message-lists menu that Load left off.
               if (!c_.outgoingEnabled) {
                   c_.outgoingEnabled = true;
                   c_.messageListsEnabled = true;
               }
               focus_ = Focus::Outgoing;
           });
}

void ManualTool::ShowSelectDeviceHint() {
    Ask("Select a device with the buttons under Device Address.", mb::OK, "Select Device");
    // Focus moves to the outgoing box only when that box is enabled.
    if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    notify();
}

// ---- The outgoing message box -------------------------------------------------------------

void ManualTool::TypeText(const std::string& text) {
    // Hand-typed text is detached from the list (selected_ -1), so RecordSentMessage later matches
    // it to an entry or adds it.
    text_ = text;
    selected_ = -1;
    c_.sendEnabled = c_.deleteEnabled = !text_.empty();
    notify();
}

// Sets only the selection and the text, without updating controls or calling notify; callers do
// that. An index out of range, such as -1, clears the text.
void ManualTool::SetTextProgrammatically(int index) {
    selected_ = index;
    text_ = index >= 0 && index < static_cast<int>(entries_.size())
                ? entries_[static_cast<size_t>(index)]
                : std::string();
}

// Indexes outside the list are ignored.
void ManualTool::Pick(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    SetTextProgrammatically(index);
    c_.sendEnabled = c_.deleteEnabled = !text_.empty();
    notify();
}

// notify is called only when trimming changed the text.
void ManualTool::LeaveOutgoing() {
    const std::string trimmed = TrimBlanks(text_);
    if (trimmed == text_) return;
    text_ = trimmed;
    notify();
}

// When the box shows the help entry, the key moves to the first real entry, or empties the box if
// the list holds only help. Otherwise it returns false and the key is left to the box.
bool ManualTool::DownArrow() {
    if (text_ != HelpEntry) return false;
    if (entries_.size() > 1)
        Pick(1);
    else
        TypeText("");
    return true;
}

// With the option off, returns -1 without touching the box. A match replaces both the text and the
// selection.
int ManualTool::Complete(const std::string& typed) {
    if (!options_[Option::FindMatching]) return -1;
    const int found = FindMatchingEntry(entries_, typed);
    if (found >= 0) {
        SetTextProgrammatically(found);
        c_.sendEnabled = c_.deleteEnabled = true;
        notify();
    }
    return found;
}

// ---- Sending and receiving ----------------------------------------------------------------

void ManualTool::Send() {
    if (busy_) return;
    // The trimmed text is stored first, so the trimmed form is what gets recorded.
    text_ = TrimBlanks(text_);
    const std::string text = text_;
    // Empty text, or the help entry while help is already shown (helpEnabled stays false until
    // ClearIncoming), only clears the box.
    if (text.empty() || (text == HelpEntry && !c_.helpEnabled)) {
        text_.clear();
        focus_ = Focus::Outgoing;
        notify();
        return;
    }
    // Clears the byte count and the syntax-error flash left by the previous send.
    c_.byteCount.clear();
    c_.syntaxErrorVisible = false;
    blink_ = SyntaxErrorBlink{};

    const int method = SyntaxMethod();
    const OutgoingMessage out = ClassifyMessage(text);
    // The help entry, when it is not a query, is answered locally without the bus.
    if (!out.query && text == HelpEntry) {
        ShowHelpText();
        FinishSend();
        return;
    }
    // Queries go to a file in capture-once or capture-all mode, and CaptureReply finishes the
    // send.
    if (out.query && (captureOnce_ || options_[Option::SendToFile])) {
        CaptureReply(out.message, method);
        return;
    }
    // Auto clear applies only to queries, and only while no capture mode has disabled it.
    if (out.query && options_[Option::AutoClear] && c_.autoClearEnabled) incoming_.clear();

    SendRequest request;
    // CR and LF are appended per the options. An empty message writes nothing, and only a query
    // reads a reply.
    request.message = WithLineEnds(out.message, options_[Option::AddCR], options_[Option::AddLF]);
    request.query = out.query;
    request.write = !out.message.empty();
    request.method = method;
    // The outcome is shared with the continuation, and the reply is labelled with the address used
    // at send time.
    auto outcome = std::make_shared<SendOutcome>();
    const int16_t address = currentAddress_;
    runBus([this, request,
            outcome](Bench& bench) { *outcome = SendMessage(bench, memory_.device, request); },
           [this, outcome, address] {
               // Starts the flash and tells the window, which then ticks BlinkTick.
               if (outcome->syntaxError) {
                   blink_.start();
                   if (syntaxErrorShown) syntaxErrorShown();
               }
               // Only a reply that was actually read is shown. PrintMessageList may still refuse
               // it.
               if (outcome->replyRead) PrintMessageList(outcome->reply, address);
               FinishSend();
           });
}

// Records the sent text in the list and returns focus to the outgoing box after help, sends and
// captures.
void ManualTool::FinishSend() {
    RecordSentMessage();
    focus_ = Focus::Outgoing;
    notify();
}

void ManualTool::ShowHelpText() {
    // Puts the help text on top of the log. A CRLF separator is added unless the old text already
    // starts with CR.
    const bool startsWithCR = !incoming_.empty() && incoming_[0] == '\r';
    incoming_ = HelpText() + (startsWithCR ? "" : "\r\n") + incoming_;
    text_.clear();
    // Help stays disabled until ClearIncoming, so sending the help entry again only clears the
    // box.
    c_.deleteEnabled = false;
    c_.clearIncomingEnabled = true;
    c_.helpEnabled = false;
}

// Selects entry 0, the help entry, and sends it. The box and Send then stay off until
// ClearIncoming turns the box back on.
void ManualTool::Help() {
    if (busy_) return;
    SetTextProgrammatically(0);
    Send();
    c_.outgoingEnabled = false;
    c_.sendEnabled = false;
    notify();
}

void ManualTool::ClearIncoming() {
    incoming_.clear();
    // If the help entry is showing (selected_ 0), it is cleared as well.
    if (selected_ == 0) text_.clear();
    c_.syntaxErrorVisible = false;
    blink_ = SyntaxErrorBlink{};
    c_.byteCount.clear();
    c_.clearIncomingEnabled = false;
    c_.helpEnabled = true;
    // The help's end gives the box back; without a device it stays closed until one is chosen.
    if (selectedIndex_ > 0) c_.outgoingEnabled = true;
    focus_ = Focus::Outgoing;
    notify();
}

// Checks the estimate from ReplyEstimate against IncomingLimit. A reply too large on its own is
// refused. A reply too large together with the existing log needs the operator to clear it or
// cancel.
bool ManualTool::PrintMessageList(const std::string& reply, int16_t address) {
    const long n = static_cast<long>(reply.size());
    const long estimate = ReplyEstimate(n);
    if (estimate > IncomingLimit) {
        Ask(TooLargeText, mb::OK + mb::Critical, TooLargeTitle);
        return false;
    }
    if (estimate + static_cast<long>(incoming_.size()) > IncomingLimit) {
        if (Ask(ClearFirstText, mb::OKCancel + mb::Exclamation, TooLargeTitle) == mb::IdCancel)
            return false;
        incoming_.clear();
    }
    // The newest reply goes on top, labelled with its device address.
    incoming_ = ReplyLines(address, reply) + incoming_;
    c_.byteCount = ByteCountText(n);
    c_.clearIncomingEnabled = true;
    return true;
}

// Auto clear also re-enables Help, since any help text is gone. Each address/reply pair from
// IdentifyAll is printed, and the byte count is cleared afterwards because it would describe only
// the last reply.
void ManualTool::IdAll() {
    if (busy_) return;
    if (options_[Option::AutoClear] && c_.autoClearEnabled) {
        incoming_.clear();
        c_.helpEnabled = true;
    }
    IdQuery query;
    query.id = options_[Option::Id];
    query.idn = options_[Option::Idn];
    query.addCR = options_[Option::AddCR];
    query.addLF = options_[Option::AddLF];
    auto replies = std::make_shared<std::vector<std::pair<int16_t, std::string>>>();
    runBus([this, query,
            replies](Bench& bench) { *replies = IdentifyAll(bench, memory_.device, query); },
           [this, replies] {
               for (const auto& [address, reply] : *replies)
                   PrintMessageList(reply, address);
               c_.byteCount.clear();
               if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
           });
}

// ---- Options ------------------------------------------------------------------------------

void ManualTool::SetOption(Option option, bool on) {
    options_[option] = on;
    // Changes count as changed only after Activate, so the setup before activation is not written
    // back by Unload.
    if (activated_) optionChanged_[static_cast<size_t>(option)] = true;
    if (option == Option::Id || option == Option::Idn)
        c_.idAllEnabled = options_[Option::Id] || options_[Option::Idn];
    if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    notify();
}

// Unlike SetOption, this always marks the option as changed.
void ManualTool::ToggleAutoClear() {
    options_[Option::AutoClear] = !options_[Option::AutoClear];
    optionChanged_[static_cast<size_t>(Option::AutoClear)] = true;
    if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    notify();
}

// Capture once and capture all exclude each other. Auto clear stays off while either one is
// capturing.
void ManualTool::ToggleCaptureOnce() {
    captureOnce_ = !captureOnce_;
    if (captureOnce_) {
        if (options_[Option::SendToFile]) {
            // The setting follows the check mark whichever item takes it away.
            options_[Option::SendToFile] = false;
            optionChanged_[static_cast<size_t>(Option::SendToFile)] = true;
        }
        c_.autoClearEnabled = false;
    } else {
        c_.autoClearEnabled = true;
    }
    if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    notify();
}

void ManualTool::ToggleCaptureAll() {
    // Turning capture all on clears capture once, keeping the two modes exclusive.
    options_[Option::SendToFile] = !options_[Option::SendToFile];
    optionChanged_[static_cast<size_t>(Option::SendToFile)] = true;
    if (options_[Option::SendToFile]) {
        captureOnce_ = false;
        c_.autoClearEnabled = false;
    } else {
        c_.autoClearEnabled = true;
    }
    if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    notify();
}

// ---- Syntax check -------------------------------------------------------------------------

std::string ManualTool::SyntaxDialogCaption() const {
    return " Syntax Checking for device at address" + Str(static_cast<int>(currentAddress_)) + " ";
}

// Stores the method for the current selection slot. The status-register method first needs bus
// preparation, so storing waits for the job and runBus notifies afterwards. Other methods are
// stored at once.
void ManualTool::SyntaxDialogClosed(int method) {
    if (busy_) return;
    const size_t index = static_cast<size_t>(selectedIndex_);
    const int16_t address = currentAddress_;
    auto store = [this, index, method] {
        memory_.syntaxMethod[index] = static_cast<int16_t>(method);
        if (c_.outgoingEnabled) focus_ = Focus::Outgoing;
    };
    if (method == syntax::StatusRegister)
        runBus([this,
                address](Bench& bench) { PrepareStatusReporting(bench, memory_.device, address); },
               store);
    else {
        store();
        notify();
    }
}

// blink_.tick receives the current visibility and returns the next one.
void ManualTool::BlinkTick() {
    c_.syntaxErrorVisible = blink_.tick(c_.syntaxErrorVisible);
    notify();
}

// ---- Files --------------------------------------------------------------------------------

void ManualTool::ChooseFolderOf(const std::string& path) {
    // The file's real folder: cutting the path at the first occurrence of the file's name
    // goes wrong when a folder's name contains it.
    options_.dataFolder =
        QDir::toNativeSeparators(QFileInfo(QString::fromStdString(path)).absolutePath())
            .toStdString();
}

// Asks the once-only warning, then shows the save dialog. A cancel at either step returns without
// FinishSend, so the text is not recorded. After the bus job, a syntax error flashes, a transfer
// reports a timeout or a missing file, and FinishSend always runs.
void ManualTool::CaptureReply(const std::string& message, int method) {
    if (!memory_.captureWarningAccepted) {
        if (Ask(CaptureWarning, mb::YesNo + mb::Exclamation, "Warning") != mb::IdYes) {
            focus_ = Focus::Outgoing;
            notify();
            return;
        }
        memory_.captureWarningAccepted = true;
    }
    const auto file =
        files_.saveFile("Save Incoming Message to File", options_.dataFolder, "Data", DataFilter);
    if (!file) {
        focus_ = Focus::Outgoing;
        notify();
        return;
    }
    // The chosen folder becomes the starting folder for the next data dialog.
    ChooseFolderOf(*file);
    auto outcome = std::make_shared<TransferOutcome>();
    runBus(
        [this, message, method, path = *file, outcome](Bench& bench) {
            *outcome = CaptureToFile(bench, memory_.device, message, method, path);
        },
        [this, outcome, path = *file] {
            if (outcome->syntaxError) {
                blink_.start();
                if (syntaxErrorShown) syntaxErrorShown();
            }
            if (outcome->transferred) {
                if (outcome->timedOut)
                    Ask(CaptureTimeoutText(), mb::OK + mb::Exclamation, TimeoutTitle);
                else if (!QFileInfo::exists(QString::fromStdString(path)))
                    Ask(Utf8ToLatin1("Can't write to the file " + path + "."),
                        mb::OK + mb::Exclamation, "File Write error");
                c_.byteCount = ByteCountText(outcome->bytes);
                c_.clearIncomingEnabled = true;
            }
            FinishSend();
        });
}

void ManualTool::SendToDevice() {
    // Needs a selected device.
    if (busy_ || selectedIndex_ == 0) return;
    if (!memory_.sendWarningAccepted) {
        if (Ask(SendWarning, mb::YesNo + mb::Exclamation, "Warning") != mb::IdYes) return;
        memory_.sendWarningAccepted = true;
    }
    const std::string address = Str(static_cast<int>(currentAddress_));
    std::optional<std::string> file;
    // Asks for a file again until the operator confirms one or cancels.
    for (;;) {
        file = files_.openFile("Send Data from File to the Device at Address" + address,
                               options_.dataFolder, DataOrAllFilter);
        if (!file) {
            notify();
            return;
        }
        ChooseFolderOf(*file);
        if (Ask(Utf8ToLatin1("Are you sure you want to send the content of the file: " +
                             FileNameOf(*file) + "\nto the device at address" + address + "."),
                mb::YesNo + mb::Question, "Send Datafile to Device") == mb::IdYes)
            break;
    }
    // Readability is checked only after confirmation, before any bus work.
    if (!QFileInfo(QString::fromStdString(*file)).isReadable()) {
        Ask(Utf8ToLatin1("Can't read the file " + *file + "."), mb::OK + mb::Exclamation,
            "File Read error");
        notify();
        return;
    }
    auto outcome = std::make_shared<TransferOutcome>();
    runBus([this, path = *file,
            outcome](Bench& bench) { *outcome = SendFileToDevice(bench, memory_.device, path); },
           [this, outcome] {
               if (outcome->timedOut)
                   Ask(SendFileTimeoutText(), mb::OK + mb::Exclamation, TimeoutTitle);
           });
}

// Opens the chosen file with the program associated with its type, and remembers its folder.
void ManualTool::DisplayFile() {
    const auto file = files_.openFile("Show Data File", options_.dataFolder, DataOrAllFilter);
    if (!file) return;
    ChooseFolderOf(*file);
    files_.openWithShell(*file);
    notify();
}

} // namespace korvane
