#pragma once

#include "bus/Bench.h"
#include "core/Operator.h"
#include "messaging/ManualOptions.h"
#include "messaging/SyntaxCheck.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The bench thread as Buswright sees it: a job runs with the bench, then `then` runs back on
// the caller's thread. Tests run both at once.
class BusRunner {
  public:
    virtual ~BusRunner() = default;
    virtual void run(std::function<void(Bench&)> job, std::function<void()> then) = 0;
};

// The file dialogs and the shell. Filters are given as "Name (*.ext)|*.ext|..." pairs; paths
// are UTF-8. nullopt is a Cancel.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& folder,
                                                const std::string& filter) = 0;
    // Asks before overwriting an existing file.
    virtual std::optional<std::string> saveFile(const std::string& title, const std::string& folder,
                                                const std::string& name,
                                                const std::string& filter) = 0;
    // The shell's "open" of a file with the program associated with its type.
    virtual void openWithShell(const std::string& path) = 0;
};

// What outlives the window, for the life of the program: the tool's device handle, the syntax
// check method of each selected index and the two transfer warnings once accepted.
struct ToolMemory {
    int16_t device = 0;
    std::array<int16_t, 15> syntaxMethod{};
    bool captureWarningAccepted = false;
    bool sendWarningAccepted = false;
};

// Which control the window gives the keyboard focus after a command.
enum class Focus { Keep, Outgoing, Incoming, Address0 };

// The enabled states and label texts of the window's controls.
struct ManualControls {
    bool outgoingEnabled = false;
    bool sendEnabled = false;
    bool deleteEnabled = false;
    bool clearHistoryEnabled = false; // with the menu item LoadStartupMessageList
    bool messageListsEnabled = true;
    bool helpEnabled = true;
    bool clearIncomingEnabled = false; // with the menu item ClrIncoming
    bool idAllEnabled = true;
    bool syntaxCheckEnabled = false;
    bool sendToDeviceEnabled = false;
    bool autoClearEnabled = true;
    bool syntaxErrorVisible = false;
    std::string byteCount;
    std::string fileLabel; // UTF-8 path
};

// Buswright's window without the window: the outgoing message list, sending and receiving,
// device selection, syntax check and file transfers, in the order the tool works. Commands
// run on the caller's (GUI) thread; bus work goes to the runner. Messages to the operator are
// Latin-1 and list entries Windows-1252 bytes, as they go on the bus. After every command
// `changed` tells the window to show the new state.
class ManualTool {
  public:
    ManualTool(ToolMemory& memory, Operator& op, BusRunner& runner, FileChooser& files);

    std::function<void()> changed;
    // The "Syntax Error" label starts flashing (the window ticks BlinkTick every 200 ms).
    std::function<void()> syntaxErrorShown;

    // Life of the window.
    void Load();
    void Activate();
    // The list question before the window closes; false keeps it open.
    bool QueryClose();
    void Unload();

    // Devices.
    void SelectDevice(int button);
    void ShowSelectDeviceHint();

    // The outgoing message box.
    void TypeText(const std::string& text); // the operator edited the text field
    void Pick(int index);                   // an entry picked from the drop-down
    void LeaveOutgoing();                   // trims the text
    bool DownArrow();                       // true when the key was used
    // Find matching commands: the entry that completes the typed text, or -1.
    int Complete(const std::string& typed);

    // Sending and receiving.
    void Send();
    void Help();
    void ClearIncoming();
    void IdAll();
    // Shows a reply in the incoming window; false when it was refused or dropped.
    bool PrintMessageList(const std::string& reply, int16_t address);

    // Message lists.
    bool WriteMessageList(const std::string& path);
    bool StoreMessageList(const std::string& path);
    void SaveDefaultMessageList(bool& fileNotSaved);
    void SortMessageList();
    void ClrMessageList();
    void SaveMessageList();
    void LoadStartupMessageList();
    void RestoreMessageList();
    void ImportAlternateMessageList();
    void SaveAlternateMessageList();
    void DeleteOutgoingMessageEntry();

    // Options.
    void SetOption(Option option, bool on); // a check box clicked
    void ToggleAutoClear();
    void ToggleCaptureOnce();
    void ToggleCaptureAll();

    // Syntax check.
    std::string SyntaxDialogCaption() const;
    int SyntaxMethod() const;
    void SyntaxDialogClosed(int method);
    void BlinkTick();
    bool Blinking() const { return blink_.running(); }

    // Files.
    void SendToDevice();
    void DisplayFile();

    // What the window shows.
    const ManualControls& controls() const { return c_; }
    const std::vector<std::string>& entries() const { return entries_; }
    int selected() const { return selected_; }
    const std::string& text() const { return text_; }
    const std::string& incoming() const { return incoming_; }
    const ManualOptions& options() const { return options_; }
    bool captureOnce() const { return captureOnce_; }
    const std::vector<int16_t>& addresses() const { return addresses_; }
    int selectedIndex() const { return selectedIndex_; } // 1..14, 0 none
    int16_t currentAddress() const { return currentAddress_; }
    bool listChanged() const { return listChanged_; }
    bool activated() const { return activated_; }
    bool busy() const { return busy_; }
    // The focus the last command asks for; the window takes it and resets it.
    Focus takeFocus();
    const std::string& toolFolder() const { return toolFolder_; }
    const std::string& startUpFile() const { return startUpFile_; }
    const std::string& dataFolder() const { return options_.dataFolder; }
    bool methodActive(int button) const; // blue caption

  private:
    void notify();
    void runBus(std::function<void(Bench&)> job, std::function<void()> then);
    int Ask(const std::string& prompt, int code, const std::string& title);
    void SetTextProgrammatically(int index);
    void FinishSend();
    void RecordSentMessage();
    void ShowHelpText();
    void CaptureReply(const std::string& message, int method);
    void ListEdited();
    void ChooseFolderOf(const std::string& path);

    ToolMemory& memory_;
    Operator& op_;
    BusRunner& runner_;
    FileChooser& files_;

    ManualControls c_;
    std::vector<std::string> entries_;
    int selected_ = -1;
    std::string text_;
    std::string incoming_;
    ManualOptions options_;
    std::array<bool, OptionCount> optionChanged_{};
    bool captureOnce_ = false;
    std::vector<int16_t> addresses_;
    int selectedIndex_ = 0;
    int16_t currentAddress_ = 0;
    bool listChanged_ = false;
    bool activated_ = false;
    bool busy_ = false;
    Focus focus_ = Focus::Keep;
    std::string toolFolder_;
    std::string startUpFile_;
    SyntaxErrorBlink blink_;
};

} // namespace korvane
