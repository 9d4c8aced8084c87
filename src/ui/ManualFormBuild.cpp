// The construction of Buswright's window: its menus, frames, controls, captions and tips.
#include "ui/ManualForm.h"

#include "ui/EmbeddedAboutForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Tries Courier New first and falls back to the system fixed-pitch font when the match is
// proportional, so characters line up in columns. The size is set again because the system font
// carries its own.
QFont FixedFont(int points) {
    QFont font("Courier New", points);
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points);
    return font;
}

} // namespace

// With a menu, the action is added to it. With null, the action is owned by the window so that it
// can be placed on the menu bar directly. items_ keys actions by object name, and a repeated name
// replaces the earlier entry.
QAction* ManualForm::addItem(QMenu* menu, const char* name, const QString& caption) {
    auto* action = menu ? menu->addAction(caption) : new QAction(caption, this);
    action->setObjectName(name);
    items_[name] = action;
    return action;
}

void ManualForm::buildMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File");
    connect(addItem(file, "SelectDevice", "Select &Device"), &QAction::triggered, this,
            [this] { tool_->ShowSelectDeviceHint(); });
    connect(addItem(file, "EnableSyntaxCheck", "Syntax &Check"), &QAction::triggered, this,
            [this] { openSyntaxCheck(); });
    file->addSeparator();
    // Clicking a checkable item flips its check locally, but render sets the check again from the
    // tool's state, so the tool decides what it shows.
    QAction* autoClear = addItem(file, "AutoClear", "Auto Clear &Incoming Message Box");
    autoClear->setCheckable(true);
    connect(autoClear, &QAction::triggered, this, [this] { tool_->ToggleAutoClear(); });
    QAction* once = addItem(file, "SendtoFileOnce", "Send Received Data To File &Once");
    once->setCheckable(true);
    connect(once, &QAction::triggered, this, [this] { tool_->ToggleCaptureOnce(); });
    QAction* all = addItem(file, "SendToFile", "Send Received Data To File &All the Time");
    all->setCheckable(true);
    connect(all, &QAction::triggered, this, [this] { tool_->ToggleCaptureAll(); });
    file->addSeparator();
    connect(addItem(file, "DisplayFile", "Show Data &File"), &QAction::triggered, this,
            [this] { tool_->DisplayFile(); });
    connect(addItem(file, "SendToDevice", "&Send Data From File to Selected Device"),
            &QAction::triggered, this, [this] { tool_->SendToDevice(); });
    file->addSeparator();
    // close() on a dialog goes through reject, so Exit still asks QueryClose.
    connect(addItem(file, "Quit", "E&xit"), &QAction::triggered, this, [this] { close(); });

    historyMenu_ = bar->addMenu("&Message Lists");
    // The menu and its action share the object name "History". items_ maps that name to the
    // action, which is what gets enabled or disabled.
    historyMenu_->setObjectName("History");
    historyMenu_->menuAction()->setObjectName("History");
    items_["History"] = historyMenu_->menuAction();
    // The seven list commands are kept as name, caption and ManualTool member pointer, so a single
    // loop creates and connects them.
    struct ListItem {
        const char* name;
        const char* caption;
        void (ManualTool::*command)();
    } lists[] = {
        {"SortMessageList", "Sort Outgoing &Message List", &ManualTool::SortMessageList},
        {"ClrMessageList", "&Clear Outgoing Message List", &ManualTool::ClrMessageList},
        {"SaveMessageList", "&Save Outgoing Message List", &ManualTool::SaveMessageList},
        {"LoadStartupMessageList", "&Reload Start Up Outgoing Message List",
         &ManualTool::LoadStartupMessageList},
        {"RestoreMessageList", "Restore &Default Outgoing Message List",
         &ManualTool::RestoreMessageList},
        {"ImportAlternateMessageList", "Load an &Alternate Outgoing Message List",
         &ManualTool::ImportAlternateMessageList},
        {"SaveAlternateMessageList", "Save an Alternate &Outgoing Message List",
         &ManualTool::SaveAlternateMessageList},
    };
    for (const ListItem& l : lists) {
        connect(addItem(historyMenu_, l.name, l.caption), &QAction::triggered, this,
                [this, command = l.command] { (tool_.get()->*command)(); });
        // A separator follows Clear and Save Alternate. That splits the list into Sort and Clear;
        // then Save, Reload, Restore, Import and Save Alternate; then Clear Incoming.
        if (std::string(l.name) == "SaveAlternateMessageList" ||
            std::string(l.name) == "ClrMessageList")
            historyMenu_->addSeparator();
    }
    connect(addItem(historyMenu_, "ClrIncoming", "Clear &Incoming Message List"),
            &QAction::triggered, this, [this] { tool_->ClearIncoming(); });

    // Help and About belong to no menu: they are bar actions, created with a null menu.
    QAction* help = addItem(nullptr, "Help", "&Help");
    bar->addAction(help);
    connect(help, &QAction::triggered, this, [this] { tool_->Help(); });
    QAction* about = addItem(nullptr, "About", "A&bout");
    bar->addAction(about);
    // About does not touch the tool, so it works even before start.
    connect(about, &QAction::triggered, this, [this] { ShowBwAbout(this); });
}

void ManualForm::buildControls() {
    // The bar is built first and handed to the top layout through setMenuBar at the end of this
    // method.
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MenuBar");
    buildMenus(bar);

    // Device Address
    addressFrame_ = new QGroupBox("Device Address", this);
    addressFrame_->setObjectName("Frame_Address");
    auto* addresses = new QGridLayout(addressFrame_);
    // Fourteen buttons in two rows of seven: button i goes to row i/7, column i%7, so button 9
    // sits at row 1, column 2. Auto-exclusion is off, so a click never unchecks the others; render
    // alone decides which one is checked. All start disabled until render shows found addresses.
    // The event filter catches double clicks.
    for (int i = 0; i < 14; ++i) {
        auto* button = new QRadioButton(addressFrame_);
        button->setObjectName(QString("AddressButton_%1").arg(i));
        button->setToolTip("Double Click for Syntax Check");
        button->setAutoExclusive(false);
        button->setEnabled(false);
        button->setMinimumWidth(48);
        button->installEventFilter(this);
        // The click passes the 0-based button index, while render compares against the tool's
        // selectedIndex, which counts from 1.
        connect(button, &QRadioButton::clicked, this, [this, i] { tool_->SelectDevice(i); });
        addresses->addWidget(button, i / 7, i % 7);
        addressButtons_[static_cast<size_t>(i)] = button;
    }
    idAll_ = new QPushButton("&Id All", addressFrame_);
    idAll_->setObjectName("IdAll");
    idAll_->setToolTip("Send ID? to all devices");
    connect(idAll_, &QPushButton::clicked, this, [this] { tool_->IdAll(); });
    auto* id = new QCheckBox("I&D?", addressFrame_);
    id->setObjectName("bwID");
    auto* idn = new QCheckBox("*ID&N?", addressFrame_);
    idn->setObjectName("bwIDN");
    optionBoxes_[Option::Id] = id;
    optionBoxes_[Option::Idn] = idn;
    // Column 7 stays empty as a 12-pixel gap. Id All sits in column 8 of row 0, with the two ID
    // boxes beneath it.
    addresses->setColumnMinimumWidth(7, 12);
    addresses->addWidget(idAll_, 0, 8);
    auto* idBoxes = new QHBoxLayout;
    idBoxes->addWidget(id);
    idBoxes->addWidget(idn);
    addresses->addLayout(idBoxes, 1, 8);

    // Outgoing Message
    outgoingFrame_ = new QGroupBox("Outgoing Message", this);
    outgoingFrame_->setObjectName("Frame_Outgoing");
    sendMessageList_ = new QComboBox(outgoingFrame_);
    sendMessageList_->setObjectName("SendMessageList");
    sendMessageList_->setEditable(true);
    // NoInsert stops Return from adding entries itself, and the built-in completer is off; the
    // tool owns the list and its own matching through Complete.
    sendMessageList_->setInsertPolicy(QComboBox::NoInsert);
    sendMessageList_->setCompleter(nullptr);
    sendMessageList_->setMaxVisibleItems(20);
    sendMessageList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Sizes the box for at least 40 characters.
    sendMessageList_->setMinimumContentsLength(40);
    sendMessageList_->setFont(FixedFont(10));
    // Filters are installed on both the combo and its line edit, because keys may reach either
    // one.
    sendMessageList_->installEventFilter(this);
    sendMessageList_->lineEdit()->installEventFilter(this);
    // textEdited fires only on user edits, so setEditText in render does not trigger it.
    connect(sendMessageList_->lineEdit(), &QLineEdit::textEdited, this, &ManualForm::textEdited);
    // Choosing a list entry hands its index to the tool and leaves the caret at the end of the
    // text.
    connect(sendMessageList_, &QComboBox::activated, this, [this](int index) {
        tool_->Pick(index);
        sendMessageList_->lineEdit()->end(false);
    });
    deleteEntry_ = new QPushButton("X", outgoingFrame_);
    deleteEntry_->setObjectName("DeleteOutgoingMessageEntry");
    deleteEntry_->setToolTip("Delete the selected entry");
    deleteEntry_->setFixedWidth(32);
    connect(deleteEntry_, &QPushButton::clicked, this,
            [this] { tool_->DeleteOutgoingMessageEntry(); });
    clearHistory_ = new QPushButton("R&estore", outgoingFrame_);
    clearHistory_->setObjectName("ClearHistory");
    clearHistory_->setToolTip("Reset Outgoing Messages to saved entries");
    connect(clearHistory_, &QPushButton::clicked, this,
            [this] { tool_->LoadStartupMessageList(); });
    sendMessage_ = new QPushButton("&Send", outgoingFrame_);
    sendMessage_->setObjectName("SendMessage");
    sendMessage_->setToolTip("Send Message to Seleceted Device");
    // Does the same as Return in the filter: leave the outgoing box, then send.
    connect(sendMessage_, &QPushButton::clicked, this, [this] {
        tool_->LeaveOutgoing();
        tool_->Send();
    });

    auto* caps = new QCheckBox("C&APS", outgoingFrame_);
    caps->setObjectName("Caps");
    auto* matching = new QCheckBox("Find ma&tching commands", outgoingFrame_);
    matching->setObjectName("CheckListForMatch");
    auto* multiple = new QCheckBox("Allow multi&ple entries of commands", outgoingFrame_);
    multiple->setObjectName("AllowMultipleCommands");
    auto* next = new QCheckBox("Select next Outgiong Message after send", outgoingFrame_);
    next->setObjectName("bwSelectNextListItem");
    auto* addCR = new QCheckBox("C&R", outgoingFrame_);
    addCR->setObjectName("bwAddCR");
    auto* addLF = new QCheckBox("&LF", outgoingFrame_);
    addLF->setObjectName("bwAddLF");
    optionBoxes_[Option::Caps] = caps;
    optionBoxes_[Option::FindMatching] = matching;
    optionBoxes_[Option::AllowMultiple] = multiple;
    optionBoxes_[Option::SelectNext] = next;
    optionBoxes_[Option::AddCR] = addCR;
    optionBoxes_[Option::AddLF] = addLF;
    // One loop connects all eight option boxes, including ID? and IDN? from the address frame.
    // clicked fires only on user clicks, so render's setChecked does not loop back into SetOption.
    for (auto& [option, box] : optionBoxes_)
        connect(box, &QCheckBox::clicked, this,
                [this, option = option](bool on) { tool_->SetOption(option, on); });

    auto* fileCaption = new QLabel("File:", outgoingFrame_);
    fileCaption->setObjectName("Label_File");
    outgoingFile_ = new QLabel(outgoingFrame_);
    outgoingFile_->setObjectName("OutGoingFile");
    outgoingFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outgoingFile_->setMinimumWidth(200);
    // The Ignored width keeps a long path from widening the window; render puts the full text in
    // the tooltip as well.
    outgoingFile_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Row 0 holds the message row across four columns, row 1 three options, row 2 the line-end
    // boxes and Select next, and row 3 the file.
    auto* outgoing = new QGridLayout(outgoingFrame_);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(sendMessageList_, 1);
    messageRow->addWidget(deleteEntry_);
    messageRow->addWidget(clearHistory_);
    messageRow->addWidget(sendMessage_);
    outgoing->addLayout(messageRow, 0, 0, 1, 4);
    outgoing->addWidget(caps, 1, 0);
    outgoing->addWidget(matching, 1, 1);
    outgoing->addWidget(multiple, 1, 2, 1, 2);
    auto* endRow = new QHBoxLayout;
    auto* endCaption = new QLabel("Add to end of Outgoing Message:", outgoingFrame_);
    endCaption->setObjectName("Label_AddToEnd");
    endRow->addWidget(endCaption);
    endRow->addWidget(addCR);
    endRow->addWidget(addLF);
    endRow->addStretch();
    outgoing->addLayout(endRow, 2, 0, 1, 2);
    outgoing->addWidget(next, 2, 2, 1, 2);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileCaption);
    fileRow->addWidget(outgoingFile_, 1);
    outgoing->addLayout(fileRow, 3, 0, 1, 4);

    // Addr   Incoming Message
    incomingFrame_ = new QGroupBox("Addr   Incoming Message", this);
    incomingFrame_->setObjectName("Frame_Incoming");
    receivedMessages_ = new QPlainTextEdit(incomingFrame_);
    receivedMessages_->setObjectName("ReceivedMessages");
    receivedMessages_->setReadOnly(true);
    receivedMessages_->setLineWrapMode(QPlainTextEdit::NoWrap);
    receivedMessages_->setFont(FixedFont(10));
    // With setTabChangesFocus, Tab moves focus instead of being typed. The filter handles Tab,
    // Return and Enter here only while sending is disabled.
    receivedMessages_->setTabChangesFocus(true);
    receivedMessages_->setMinimumHeight(260);
    receivedMessages_->installEventFilter(this);
    clearIncoming_ = new QPushButton("&Clear", incomingFrame_);
    clearIncoming_->setObjectName("ClearIncoming");
    clearIncoming_->setToolTip("Clear Incoming Message window");
    connect(clearIncoming_, &QPushButton::clicked, this, [this] { tool_->ClearIncoming(); });
    auto* bytesCaption = new QLabel("Bytes Received", incomingFrame_);
    bytesCaption->setObjectName("Label_Bytes");
    receivedCharacters_ = new QLabel(incomingFrame_);
    receivedCharacters_->setObjectName("ReceivedCharacters");
    receivedCharacters_->setFrameShape(QFrame::Panel);
    receivedCharacters_->setFrameShadow(QFrame::Sunken);
    receivedCharacters_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    syntaxErrorMessage_ = new QLabel("Syntax Error", incomingFrame_);
    syntaxErrorMessage_->setObjectName("SyntaxErrorMessage");
    syntaxErrorMessage_->setStyleSheet("color: red; font-weight: bold;");
    syntaxErrorMessage_->setAlignment(Qt::AlignCenter);
    // Shown by render only while the controls rest.
    busyLabel_ = new QLabel("Waiting for the device", incomingFrame_);
    busyLabel_->setObjectName("BusyLabel");
    busyLabel_->setStyleSheet("color: #7a5200; font-weight: bold;");
    busyLabel_->setAlignment(Qt::AlignCenter);
    busyLabel_->setWordWrap(true);
    exit_ = new QPushButton("E&xit", incomingFrame_);
    exit_->setObjectName("Command_Exit");
    connect(exit_, &QPushButton::clicked, this, [this] { close(); });

    auto* side = new QVBoxLayout;
    side->addWidget(clearIncoming_);
    side->addSpacing(12);
    side->addWidget(bytesCaption);
    side->addWidget(receivedCharacters_);
    side->addSpacing(12);
    // Hidden labels keep their place, so that the buttons do not jump when they flash.
    auto keepPlace = [](QWidget* w) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    };
    keepPlace(syntaxErrorMessage_);
    keepPlace(busyLabel_);
    side->addWidget(syntaxErrorMessage_);
    side->addWidget(busyLabel_);
    side->addStretch();
    side->addWidget(exit_);
    auto* incoming = new QHBoxLayout(incomingFrame_);
    incoming->addWidget(receivedMessages_, 1);
    incoming->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(addressFrame_);
    layout->addWidget(outgoingFrame_);
    // The incoming frame gets stretch 1, so extra height goes to the reply text.
    layout->addWidget(incomingFrame_, 1);
    resize(780, 620);
}

} // namespace korvane
