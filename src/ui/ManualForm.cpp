#include "ui/ManualForm.h"

#include "framework/AppInfo.h"
#include "messaging/Cp1252.h"
#include "ui/AboutForms.h"
#include "ui/SyntaxCheckForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

QString FromBytes(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToBytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// The incoming window's text as a text box shows it: its CR LF line ends as lines, any other
// control character of a reply as a visible dot.
QString IncomingDisplay(const std::string& bytes) {
    QString text = FromBytes(bytes);
    text.replace("\r\n", "\n");
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != '\n') c = QChar(0x00B7);
    return text;
}

QFont FixedFont(int points) {
    QFont font("Courier New", points);
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points);
    return font;
}

// The keys after which "Find matching commands" does not complete: editing, moving and
// modifier keys, and the function keys.
bool CompletesAfter(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Space:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Select:
    case Qt::Key_Print:
    case Qt::Key_Execute:
    case Qt::Key_SysReq:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Help:
    case Qt::Key_Escape:
        return false;
    default:
        return !(key >= Qt::Key_F1 && key <= Qt::Key_F16);
    }
}

constexpr int BusyShownAfterMs = 150;

} // namespace

ManualForm::ManualForm(ToolMemory& memory, QWidget* parent) : QDialog(parent), memory_(memory) {
    setObjectName("ManualForm");
    setWindowTitle("Embedded Buswright");
    setModal(true);
    buildControls();
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setObjectName("Timer1");
    blinkTimer_->setInterval(SyntaxErrorBlink::PeriodMs);
    connect(blinkTimer_, &QTimer::timeout, this, [this] {
        tool_->BlinkTick();
        if (!tool_->Blinking()) blinkTimer_->stop();
    });
    busyTimer_ = new QTimer(this);
    busyTimer_->setSingleShot(true);
    busyTimer_->setInterval(BusyShownAfterMs);
    connect(busyTimer_, &QTimer::timeout, this, [this] {
        busyShown_ = tool_ && tool_->busy();
        render();
    });
}

ManualForm::~ManualForm() = default;

void ManualForm::setBusyDelay(int ms) {
    busyTimer_->setInterval(ms);
}

QString ManualForm::Version() {
    return app_info::VerBW;
}

void ManualForm::start(Operator& op, BusRunner& runner, FileChooser& files) {
    tool_ = std::make_unique<ManualTool>(memory_, op, runner, files);
    tool_->changed = [this] { render(); };
    tool_->syntaxErrorShown = [this] { blinkTimer_->start(); };
    tool_->Load();
    render();
}

QAction* ManualForm::addItem(QMenu* menu, const char* name, const QString& caption) {
    auto* action = menu ? menu->addAction(caption) : new QAction(caption, this);
    action->setObjectName(name);
    items_[name] = action;
    return action;
}

QAction* ManualForm::item(const QString& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

QCheckBox* ManualForm::optionBox(Option option) const {
    auto it = optionBoxes_.find(option);
    return it == optionBoxes_.end() ? nullptr : it->second;
}

void ManualForm::buildMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File");
    connect(addItem(file, "SelectDevice", "Select &Device"), &QAction::triggered, this,
            [this] { tool_->ShowSelectDeviceHint(); });
    connect(addItem(file, "EnableSyntaxCheck", "Syntax &Check"), &QAction::triggered, this,
            [this] { openSyntaxCheck(); });
    file->addSeparator();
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
    connect(addItem(file, "Quit", "E&xit"), &QAction::triggered, this, [this] { close(); });

    historyMenu_ = bar->addMenu("&Message Lists");
    historyMenu_->setObjectName("History");
    historyMenu_->menuAction()->setObjectName("History");
    items_["History"] = historyMenu_->menuAction();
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
        if (std::string(l.name) == "SaveAlternateMessageList" ||
            std::string(l.name) == "ClrMessageList")
            historyMenu_->addSeparator();
    }
    connect(addItem(historyMenu_, "ClrIncoming", "Clear &Incoming Message List"),
            &QAction::triggered, this, [this] { tool_->ClearIncoming(); });

    QAction* help = addItem(nullptr, "Help", "&Help");
    bar->addAction(help);
    connect(help, &QAction::triggered, this, [this] { tool_->Help(); });
    QAction* about = addItem(nullptr, "About", "A&bout");
    bar->addAction(about);
    connect(about, &QAction::triggered, this, [this] { ShowBwAbout(this); });
}

void ManualForm::buildControls() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MenuBar");
    buildMenus(bar);

    // Device Address
    addressFrame_ = new QGroupBox("Device Address", this);
    addressFrame_->setObjectName("Frame_Address");
    auto* addresses = new QGridLayout(addressFrame_);
    for (int i = 0; i < 14; ++i) {
        auto* button = new QRadioButton(addressFrame_);
        button->setObjectName(QString("AddressButton_%1").arg(i));
        button->setToolTip("Double Click for Syntax Check");
        button->setAutoExclusive(false);
        button->setEnabled(false);
        button->setMinimumWidth(48);
        button->installEventFilter(this);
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
    sendMessageList_->setInsertPolicy(QComboBox::NoInsert);
    sendMessageList_->setCompleter(nullptr);
    sendMessageList_->setMaxVisibleItems(20);
    sendMessageList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sendMessageList_->setMinimumContentsLength(40);
    sendMessageList_->setFont(FixedFont(10));
    sendMessageList_->installEventFilter(this);
    sendMessageList_->lineEdit()->installEventFilter(this);
    connect(sendMessageList_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!rendering_) tool_->TypeText(ToBytes(t));
    });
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
    for (auto& [option, box] : optionBoxes_)
        connect(box, &QCheckBox::clicked, this,
                [this, option = option](bool on) { tool_->SetOption(option, on); });

    auto* fileCaption = new QLabel("File:", outgoingFrame_);
    fileCaption->setObjectName("Label_File");
    outgoingFile_ = new QLabel(outgoingFrame_);
    outgoingFile_->setObjectName("OutGoingFile");
    outgoingFile_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outgoingFile_->setMinimumWidth(200);
    outgoingFile_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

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
    busyLabel_ = new QLabel("Waiting for the device ...", incomingFrame_);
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
    layout->addWidget(incomingFrame_, 1);
    resize(780, 620);
}

void ManualForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    render();
}

void ManualForm::renderList() {
    const std::vector<std::string>& entries = tool_->entries();
    if (entries != shownEntries_) {
        sendMessageList_->clear();
        QStringList items;
        for (const std::string& entry : entries)
            items << FromBytes(entry);
        sendMessageList_->addItems(items);
        shownEntries_ = entries;
    }
    if (sendMessageList_->currentIndex() != tool_->selected())
        sendMessageList_->setCurrentIndex(tool_->selected());
    const QString text = FromBytes(tool_->text());
    if (sendMessageList_->lineEdit()->text() != text) sendMessageList_->setEditText(text);
}

void ManualForm::render() {
    if (!tool_ || rendering_) return;
    rendering_ = true;
    const ManualControls& c = tool_->controls();
    const bool busy = tool_->busy();

    // While the bench works, the tool takes no other command. Once the work lasts, the
    // window also says so: the controls rest, the pointer and a label show the wait; it still
    // repaints and moves. A short exchange (a click that re-addresses the device) must not
    // flicker the window or swallow the second click of a double click.
    if (busy && !busyTimer_->isActive() && !busyShown_) busyTimer_->start();
    if (!busy) {
        busyTimer_->stop();
        busyShown_ = false;
    }
    const bool resting = busy && busyShown_;
    addressFrame_->setEnabled(!resting);
    outgoingFrame_->setEnabled(!resting);
    clearIncoming_->setEnabled(!resting && c.clearIncomingEnabled);
    exit_->setEnabled(!resting);
    item("About")->setEnabled(!resting);
    if (QMenu* file = findChild<QMenu*>("File")) file->menuAction()->setEnabled(!resting);
    busyLabel_->setVisible(resting);
    if (resting != wasBusy_) {
        if (resting)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
        wasBusy_ = resting;
    }

    const auto& addresses = tool_->addresses();
    for (int i = 0; i < 14; ++i) {
        QRadioButton* b = addressButtons_[static_cast<size_t>(i)];
        const bool found = i < static_cast<int>(addresses.size());
        if (found) b->setText(QString::number(addresses[static_cast<size_t>(i)]));
        b->setEnabled(found);
        const bool chosen = tool_->selectedIndex() == i + 1;
        b->setChecked(chosen);
        QFont font = b->font();
        font.setBold(chosen);
        b->setFont(font);
        b->setStyleSheet(tool_->methodActive(i) ? "color: rgb(0, 0, 255);" : "");
    }
    idAll_->setEnabled(c.idAllEnabled);
    for (auto& [option, box] : optionBoxes_)
        box->setChecked(tool_->options()[option]);

    renderList();
    sendMessageList_->setEnabled(c.outgoingEnabled);
    sendMessage_->setEnabled(c.sendEnabled);
    deleteEntry_->setEnabled(c.deleteEnabled);
    clearHistory_->setEnabled(c.clearHistoryEnabled);
    item("LoadStartupMessageList")->setEnabled(c.clearHistoryEnabled);
    historyMenu_->menuAction()->setEnabled(!resting && c.messageListsEnabled);
    outgoingFile_->setText(QString::fromStdString(c.fileLabel));
    outgoingFile_->setToolTip(QString::fromStdString(c.fileLabel));

    item("Help")->setEnabled(!resting && c.helpEnabled);
    item("ClrIncoming")->setEnabled(c.clearIncomingEnabled);
    item("EnableSyntaxCheck")->setEnabled(c.syntaxCheckEnabled);
    item("SendToDevice")->setEnabled(c.sendToDeviceEnabled);
    item("AutoClear")->setEnabled(c.autoClearEnabled);
    item("AutoClear")->setChecked(tool_->options()[Option::AutoClear]);
    item("SendtoFileOnce")->setChecked(tool_->captureOnce());
    item("SendToFile")->setChecked(tool_->options()[Option::SendToFile]);

    if (tool_->incoming() != shownIncoming_) {
        shownIncoming_ = tool_->incoming();
        receivedMessages_->setPlainText(IncomingDisplay(shownIncoming_));
    }
    receivedCharacters_->setText(QString::fromStdString(c.byteCount));
    syntaxErrorMessage_->setVisible(c.syntaxErrorVisible);
    rendering_ = false;

    // The first activation restores the options once the load has found the devices.
    if (isVisible() && !busy && !tool_->activated() && !tool_->toolFolder().empty() && !closing_)
        tool_->Activate();
    if (!busy) applyFocus(tool_->takeFocus());
}

void ManualForm::applyFocus(Focus focus) {
    switch (focus) {
    case Focus::Keep:
        return;
    case Focus::Outgoing:
        if (sendMessageList_->isEnabled()) {
            sendMessageList_->setFocus();
            sendMessageList_->lineEdit()->end(false);
        }
        return;
    case Focus::Incoming:
        receivedMessages_->setFocus();
        return;
    case Focus::Address0:
        addressButtons_[0]->setFocus();
        return;
    }
}

void ManualForm::openSyntaxCheck() {
    if (!tool_ || tool_->busy() || tool_->selectedIndex() == 0) return;
    SyntaxCheckForm dialog(QString::fromLatin1(tool_->SyntaxDialogCaption().c_str()),
                           tool_->SyntaxMethod(), this);
    if (dialog.exec() == QDialog::Accepted) tool_->SyntaxDialogClosed(dialog.method());
    applyFocus(Focus::Outgoing);
}

bool ManualForm::eventFilter(QObject* watched, QEvent* event) {
    if (!tool_) return QDialog::eventFilter(watched, event);
    QLineEdit* edit = sendMessageList_->lineEdit();
    if (watched == edit || watched == sendMessageList_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (sendMessage_->isEnabled()) {
                    tool_->LeaveOutgoing();
                    tool_->Send();
                }
                return true;
            }
            if (key->key() == Qt::Key_Down && tool_->DownArrow()) return true;
            const QString typed = key->text();
            // The combo box hands its keys on to its line edit: act on whichever sees them.
            if (tool_->options()[Option::Caps] && !typed.isEmpty() && typed != typed.toUpper() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                edit->insert(typed.toUpper());
                tool_->TypeText(ToBytes(edit->text()));
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease && watched == sendMessageList_) {
            // The combo box has the keys and passes them on to its line edit directly.
            auto* key = static_cast<QKeyEvent*>(event);
            if (CompletesAfter(key->key()) && !key->isAutoRepeat()) {
                const QString typed = edit->text();
                const int found = tool_->Complete(ToBytes(typed));
                if (found >= 0) {
                    const int length = static_cast<int>(edit->text().size());
                    edit->setSelection(length, static_cast<int>(typed.size()) - length);
                }
            }
        } else if (event->type() == QEvent::FocusOut && watched == edit) {
            tool_->LeaveOutgoing();
        } else if (event->type() == QEvent::FocusIn && watched == edit) {
            QTimer::singleShot(0, edit, [edit] { edit->end(false); });
        }
    } else if (watched == receivedMessages_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool move = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return ||
                          key->key() == Qt::Key_Enter;
        if (move && !sendMessage_->isEnabled()) {
            applyFocus(Focus::Address0);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        for (QRadioButton* b : addressButtons_)
            if (watched == b && b->isEnabled()) {
                QTimer::singleShot(0, this, [this] { openSyntaxCheck(); });
                return false;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void ManualForm::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    if (!tool_ || !tool_->QueryClose()) return;
    closing_ = true;
    blinkTimer_->stop();
    tool_->Unload();
    QDialog::reject();
}

void ManualForm::forceClose() {
    closing_ = true;
    blinkTimer_->stop();
    QDialog::reject();
}

} // namespace korvane
