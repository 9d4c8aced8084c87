/*
 * Mirrors a ManualTool in a modal dialog: each click, key and menu command calls a tool method,
 * and the tool's changed callback calls render, which reads the tool's state back into the
 * widgets. Nothing works until start has built the tool; render and eventFilter return early while
 * tool_ is null, but most other handlers use it directly. Two timers share the work with render: a
 * single-shot one delays the wait display, and a repeating one drives the tool's syntax-error
 * blink until it ends. Closing through reject needs the tool's QueryClose and then unloads it;
 * forceClose skips both.
 */
#include "ui/ManualForm.h"

#include "core/Cp1252.h"
#include "framework/AppInfo.h"
#include "ui/SyntaxCheckForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace korvane {

namespace {

// Widgets hold QString while the tool holds CP1252 bytes; FromBytes and ToBytes convert through
// UTF-8 so that both sides use the same code page.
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
    // CR LF is collapsed first; otherwise each CR would become a dot at the end of every line. For
    // example, "1.5\r\n" shows as "1.5" and a new line.
    text.replace("\r\n", "\n");
    // Every code below 0x20 except LF becomes U+00B7: a tab, a NUL, or a CR without a following
    // LF.
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != '\n') c = QChar(0x00B7);
    return text;
}

// The keys after which "Find matching commands" does not complete: editing, moving and
// modifier keys, and the function keys.
bool CompletesAfter(int key) {
    // Returns false for keys that add no character, so completion does not reselect text after the
    // user deletes, moves or confirms. Letters, digits and punctuation return true. F1 through F16
    // fall to the default branch and return false.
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

// Milliseconds the bench must stay busy before render disables the controls; setBusyDelay replaces
// this value.
constexpr int BusyShownAfterMs = 150;

} // namespace

// The tool is built later, in start. Until then tool_ is null, and render and eventFilter return
// without doing anything.
ManualForm::ManualForm(ToolMemory& memory, QWidget* parent) : QDialog(parent), memory_(memory) {
    setObjectName("ManualForm");
    setWindowTitle("Embedded Buswright");
    setModal(true);
    buildControls();
    // The tool starts this timer through syntaxErrorShown. Each tick advances the blink, and the
    // timer stops itself once Blinking reports false.
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setObjectName("Timer1");
    blinkTimer_->setInterval(SyntaxErrorBlink::PeriodMs);
    connect(blinkTimer_, &QTimer::timeout, this, [this] {
        tool_->BlinkTick();
        if (!tool_->Blinking()) blinkTimer_->stop();
    });
    // If the tool is still busy when this single-shot timer fires, busyShown_ is set and render
    // rests the controls. If the work ends first, render stops the timer and the window never
    // changes.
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

// Any earlier tool is replaced. The callbacks are hooked before Load so that changes raised during
// loading already reach render. The render that follows covers a Load that raised none.
void ManualForm::start(Operator& op, BusRunner& runner, FileChooser& files) {
    tool_ = std::make_unique<ManualTool>(memory_, op, runner, files);
    tool_->changed = [this] { render(); };
    tool_->syntaxErrorShown = [this] { blinkTimer_->start(); };
    tool_->Load();
    render();
}

// Returns null for a name addItem never registered. render uses the result without a check, so
// every name it asks for must be created in buildMenus.
QAction* ManualForm::item(const QString& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

QCheckBox* ManualForm::optionBox(Option option) const {
    auto it = optionBoxes_.find(option);
    return it == optionBoxes_.end() ? nullptr : it->second;
}

// Skipped while render is writing the widgets, so that text render sets is not fed back to the
// tool as typing.
void ManualForm::textEdited(const QString& text) {
    if (!rendering_) tool_->TypeText(ToBytes(text));
}

// Rendering on show matters because the first Activate in render requires isVisible(); a render
// before the window appears would skip it.
void ManualForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    render();
}

// The combo items are rebuilt only when the entry list differs from the one last shown, so routine
// renders leave an open popup and the caret alone.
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
    // In an editable combo, setCurrentIndex also replaces the edit text. The tool's text is
    // therefore applied afterwards, so that it wins.
    if (sendMessageList_->currentIndex() != tool_->selected())
        sendMessageList_->setCurrentIndex(tool_->selected());
    const QString text = FromBytes(tool_->text());
    if (sendMessageList_->lineEdit()->text() != text) sendMessageList_->setEditText(text);
}

void ManualForm::render() {
    // Widget setters below can emit signals that reach the tool, whose changed callback calls
    // render again. rendering_ turns that inner call into a no-op.
    if (!tool_ || rendering_) return;
    rendering_ = true;
    const ManualControls& c = tool_->controls();
    const bool busy = tool_->busy();

    // While the bench works, the tool takes no other command. Once the work lasts, the
    // window also says so: the controls rest, the pointer and a label show the wait; it still
    // repaints and moves. A short exchange (a click that re-addresses the device) must not
    // flicker the window or swallow the second click of a double click.
    if (busy && !busyTimer_->isActive() && !busyShown_) busyTimer_->start();
    // Once the work ends, a pending timer is cancelled. With the 150 ms default, a 40 ms exchange
    // starts and stops the timer and never disables a control.
    if (!busy) {
        busyTimer_->stop();
        busyShown_ = false;
    }
    // Controls rest only after the delay has run out during one busy spell. Shorter work leaves
    // them enabled.
    const bool resting = busy && busyShown_;
    addressFrame_->setEnabled(!resting);
    outgoingFrame_->setEnabled(!resting);
    clearIncoming_->setEnabled(!resting && c.clearIncomingEnabled);
    exit_->setEnabled(!resting);
    item("About")->setEnabled(!resting);
    if (QMenu* file = findChild<QMenu*>("File")) file->menuAction()->setEnabled(!resting);
    busyLabel_->setVisible(resting);
    // The cursor is changed only when resting flips, tracked by wasBusy_, so repeated renders
    // during one wait leave it alone.
    if (resting != wasBusy_) {
        if (resting)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
        wasBusy_ = resting;
    }

    // There are always fourteen buttons. The first addresses.size() show their address and are
    // enabled; the rest are disabled, and addresses beyond fourteen are not shown. selectedIndex
    // counts from 1 with 0 meaning none, so a selectedIndex of 3 checks and bolds button 2.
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
    // setChecked emits toggled, but the boxes are connected to clicked, so mirroring the options
    // does not call SetOption again.
    for (auto& [option, box] : optionBoxes_)
        box->setChecked(tool_->options()[option]);

    renderList();
    sendMessageList_->setEnabled(c.outgoingEnabled);
    sendMessage_->setEnabled(c.sendEnabled);
    deleteEntry_->setEnabled(c.deleteEnabled);
    clearHistory_->setEnabled(c.clearHistoryEnabled);
    // Reload Start Up in the menu follows the same flag as the Restore button, which runs the same
    // command.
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

    // The incoming text is replaced only when it changes, because setPlainText resets the scroll
    // position and selection.
    if (tool_->incoming() != shownIncoming_) {
        shownIncoming_ = tool_->incoming();
        receivedMessages_->setPlainText(IncomingDisplay(shownIncoming_));
    }
    receivedCharacters_->setText(QString::fromStdString(c.byteCount));
    syntaxErrorMessage_->setVisible(c.syntaxErrorVisible);
    // rendering_ is cleared before Activate and the focus change, so renders that these trigger
    // through changed run in full.
    rendering_ = false;

    // The first activation restores the options once the load has found the devices.
    if (isVisible() && !busy && !tool_->activated() && !tool_->toolFolder().empty() && !closing_)
        tool_->Activate();
    // Focus requested by the tool is read and applied only when the bench is idle.
    if (!busy) applyFocus(tool_->takeFocus());
}

// Outgoing focus is skipped while the combo is disabled. When it is given, end(false) places the
// caret after the text without selecting it.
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

// The dialog does not open without a tool, while the bench is busy, or when no device is selected
// (selectedIndex 0). exec runs a nested event loop. The chosen method goes back only on Accepted,
// but focus returns to the outgoing box either way.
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
            // Return and Enter are always consumed, so the combo never handles them itself. A
            // message is sent only while Send is enabled, leaving the outgoing box first as the
            // Send button does.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (sendMessage_->isEnabled()) {
                    tool_->LeaveOutgoing();
                    tool_->Send();
                }
                return true;
            }
            // Down is consumed only when the tool's DownArrow handles it. Otherwise the combo's
            // own handling moves through the list.
            if (key->key() == Qt::Key_Down && tool_->DownArrow()) return true;
            const QString typed = key->text();
            // The combo box hands its keys on to its line edit: act on whichever sees them.
            if (tool_->options()[Option::Caps] && !typed.isEmpty() && typed != typed.toUpper() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The upper-case form is inserted in place of the key, and the whole text is
                // reported, because consuming the event means the edit never sees the original
                // key. Typing "a" with CAPS on gives "A". Keys whose text is already upper-case,
                // such as digits, pass through, and Ctrl or Alt combinations are left for
                // shortcuts.
                edit->insert(typed.toUpper());
                tool_->TypeText(ToBytes(edit->text()));
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease && watched == sendMessageList_) {
            // The combo box has the keys and passes them on to its line edit directly.
            auto* key = static_cast<QKeyEvent*>(event);
            // After a character key is released, and not on auto-repeat, the tool may extend the
            // text. The added tail is then selected backwards from the end, so the next key
            // replaces it. For example, "*ID" completed to "*IDN?" gives setSelection(5, -2),
            // which selects "N?".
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
            // The line edit handles focus-in after this filter, and that handling may select all
            // of the text. Queuing end(false) lets it run afterwards and leave the caret at the
            // end.
            QTimer::singleShot(0, edit, [edit] { edit->end(false); });
        }
    } else if (watched == receivedMessages_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // In the incoming box, Tab, Return and Enter jump to the first address button while Send
        // is disabled. Otherwise Tab moves focus as setTabChangesFocus makes it.
        const bool move = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return ||
                          key->key() == Qt::Key_Enter;
        if (move && !sendMessage_->isEnabled()) {
            applyFocus(Focus::Address0);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // The syntax dialog is queued so that the double click finishes its own handling first.
        // The event is not consumed, so the button still sees it.
        for (QRadioButton* b : addressButtons_)
            if (watched == b && b->isEnabled()) {
                QTimer::singleShot(0, this, [this] { openSyntaxCheck(); });
                return false;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and close() both arrive here. Once closing_ is set, the dialog simply closes. Otherwise a
// tool that refuses QueryClose keeps the window open, and one that agrees is unloaded before the
// dialog closes.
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

// Closes without asking QueryClose and without Unload. closing_ makes a later reject close
// directly as well.
void ManualForm::forceClose() {
    closing_ = true;
    blinkTimer_->stop();
    QDialog::reject();
}

} // namespace korvane
