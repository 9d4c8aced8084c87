/*
 * Drives the ManualForm window on a simulated bench. FormBench creates the application, the
 * ToolBench and the form, starts the form with the bench's scripted operator, runner and files,
 * and waits until the tool reports that it is activated. The tests then click, type and send
 * events as a user would. They read results back from widgets, from the memory the form was built
 * with, and from the simulator's written commands, trace lines and error list. Modal dialogs are
 * answered by a polling timer inside the dialog's own event loop, and message boxes by the
 * operator's script. Most tests end by checking that the simulator logged no errors.
 */
#include "ui/ManualForm.h"
#include "support/BoxDriver.h"
#include "support/GuiApp.h"
#include "support/ToolBench.h"
#include "ui/SyntaxCheckForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Buswright's window on a simulated bench, its bus work done at once, the boxes answered by
// the scripted operator.
struct FormBench {
    explicit FormBench(const std::string& benchText = sim::DefaultBenchText()) : t(benchText) {
        form.start(t.sim.op, t.runner, t.files);
        form.show();
        // PumpUntil keeps processing events until the tool says it is activated, so no test
        // touches a half-started form.
        PumpUntil([this] { return form.tool().activated(); });
    }
    template <typename T> T* child(const char* name) { return form.findChild<T*>(name); }
    // Sends a press and a release for each character straight to the outgoing combo box with
    // sendEvent, so no window focus is needed. The key code is 0 and only the text is set, so the
    // widget reacts to the text.
    void typeKeys(const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(form.outgoing(), &press);
            QApplication::sendEvent(form.outgoing(), &release);
        }
    }
    // Members are built in declaration order: the application comes before t and the form, and t
    // comes before the form that takes t.memory.
    QApplication& app = GuiApp();
    ToolBench t;
    ManualForm form{t.memory};
};

TEST(ManualForm, CaptionsMenusAndTips) {
    FormBench f;
    EXPECT_EQ(f.form.windowTitle(), "Embedded Buswright");
    EXPECT_EQ(ManualForm::Version(), "2025-02-17 - v2.1");
    const std::pair<const char*, const char*> items[] = {
        {"SelectDevice", "Select &Device"},
        {"EnableSyntaxCheck", "Syntax &Check"},
        {"AutoClear", "Auto Clear &Incoming Message Box"},
        {"SendtoFileOnce", "Send Received Data To File &Once"},
        {"SendToFile", "Send Received Data To File &All the Time"},
        {"DisplayFile", "Show Data &File"},
        {"SendToDevice", "&Send Data From File to Selected Device"},
        {"Quit", "E&xit"},
        {"SortMessageList", "Sort Outgoing &Message List"},
        {"ClrMessageList", "&Clear Outgoing Message List"},
        {"SaveMessageList", "&Save Outgoing Message List"},
        {"LoadStartupMessageList", "&Reload Start Up Outgoing Message List"},
        {"RestoreMessageList", "Restore &Default Outgoing Message List"},
        {"ImportAlternateMessageList", "Load an &Alternate Outgoing Message List"},
        {"SaveAlternateMessageList", "Save an Alternate &Outgoing Message List"},
        {"ClrIncoming", "Clear &Incoming Message List"},
        {"History", "&Message Lists"},
        {"Help", "&Help"},
        {"About", "A&bout"},
    };
    for (const auto& [name, caption] : items) {
        ASSERT_NE(f.form.item(name), nullptr) << name;
        EXPECT_EQ(f.form.item(name)->text(), caption) << name;
    }
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"SendMessage", "&Send", "Send Message to Seleceted Device"},
        {"ClearHistory", "R&estore", "Reset Outgoing Messages to saved entries"},
        {"DeleteOutgoingMessageEntry", "X", "Delete the selected entry"},
        {"ClearIncoming", "&Clear", "Clear Incoming Message window"},
        {"IdAll", "&Id All", "Send ID? to all devices"},
        {"Command_Exit", "E&xit", ""},
    };
    for (const auto& [name, caption, tip] : buttons) {
        auto* b = f.child<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
        EXPECT_EQ(b->toolTip(), tip);
    }
    // Each option box's caption, and whether it starts checked, must match OptionDefault for that
    // option.
    const std::pair<Option, const char*> boxes[] = {
        {Option::Id, "I&D?"},
        {Option::Idn, "*ID&N?"},
        {Option::FindMatching, "Find ma&tching commands"},
        {Option::Caps, "C&APS"},
        {Option::AllowMultiple, "Allow multi&ple entries of commands"},
        {Option::AddCR, "C&R"},
        {Option::AddLF, "&LF"},
        {Option::SelectNext, "Select next Outgiong Message after send"},
    };
    for (const auto& [option, caption] : boxes) {
        EXPECT_EQ(f.form.optionBox(option)->text(), caption);
        EXPECT_EQ(f.form.optionBox(option)->isChecked(), OptionDefault(option));
    }
    EXPECT_EQ(f.child<QGroupBox>("Frame_Incoming")->title(), "Addr   Incoming Message");
    EXPECT_EQ(f.form.addressButton(0)->toolTip(), "Double Click for Syntax Check");
    // The label shows the tool's start-up file name.
    EXPECT_EQ(f.child<QLabel>("OutGoingFile")->text(),
              QString::fromStdString(f.form.tool().startUpFile()));
    EXPECT_FALSE(f.child<QLabel>("SyntaxErrorMessage")->isVisible());
}

TEST(ManualForm, AddressButtonsAndTheSelectedDevice) {
    FormBench f;
    // On the default bench the first 7 of the 14 address buttons are enabled. Button 3 reads "10"
    // and unused buttons are blank.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(f.form.addressButton(i)->isEnabled(), i < 7) << i;
    EXPECT_EQ(f.form.addressButton(3)->text(), "10");
    EXPECT_EQ(f.form.addressButton(7)->text(), "");
    // Until an address is chosen, the outgoing box and History are disabled, no button is checked
    // and the incoming box has focus.
    EXPECT_FALSE(f.form.outgoing()->isEnabled());
    EXPECT_FALSE(f.form.item("History")->isEnabled());
    for (int i = 0; i < 14; ++i)
        EXPECT_FALSE(f.form.addressButton(i)->isChecked());
    EXPECT_EQ(f.form.focusWidget(), f.form.incoming());

    // Clicking button 2 makes address 9 the simulator's current device, checks and bolds that
    // button, and unlocks sending.
    f.form.addressButton(2)->click();
    EXPECT_EQ(f.t.sim.state.CurrentDeviceAddress, 9);
    EXPECT_TRUE(f.form.addressButton(2)->isChecked());
    EXPECT_TRUE(f.form.addressButton(2)->font().bold());
    EXPECT_FALSE(f.form.addressButton(0)->font().bold());
    EXPECT_TRUE(f.form.outgoing()->isEnabled());
    EXPECT_TRUE(f.form.item("History")->isEnabled());
    EXPECT_TRUE(f.form.item("SendToDevice")->isEnabled());
    // Focus may land on the combo box's child line edit, so either is accepted.
    EXPECT_TRUE(f.form.focusWidget() == f.form.outgoing() ||
                f.form.outgoing()->isAncestorOf(f.form.focusWidget()));

    // Selection is exclusive: the bold font and the check move to the new button.
    f.form.addressButton(0)->click();
    EXPECT_TRUE(f.form.addressButton(0)->font().bold());
    EXPECT_FALSE(f.form.addressButton(2)->font().bold());
    EXPECT_FALSE(f.form.addressButton(2)->isChecked());

    // Id All is there while at least one identity query is.
    Click(f.form.optionBox(Option::Id));
    // The Id click leaves Id All enabled. After the Idn click no identity query is left, and Id
    // All turns off.
    EXPECT_TRUE(f.child<QPushButton>("IdAll")->isEnabled());
    Click(f.form.optionBox(Option::Idn));
    EXPECT_FALSE(f.child<QPushButton>("IdAll")->isEnabled());
    EXPECT_NO_SIM_ERRORS(f.t.sim);
}

TEST(ManualForm, TypingInCapitalsEnterSendsAndTheReplyShows) {
    FormBench f(ScopeOnlyBench());
    // On this bench the outgoing box is usable without picking an address first, unlike the
    // default bench.
    EXPECT_TRUE(f.form.outgoing()->isEnabled());
    f.typeKeys("*idn?");
    // Lower-case keys arrive as capitals in the box.
    EXPECT_EQ(f.form.outgoing()->currentText(), "*IDN?");
    EXPECT_TRUE(f.child<QPushButton>("SendMessage")->isEnabled());
    // Return sends the text. written(1) lists what reached address 1, and the reply is shown after
    // a "01: " prefix with a trailing newline.
    PressKey(f.form.outgoing(), Qt::Key_Return);
    EXPECT_EQ(f.t.sim.written(1), std::vector<std::string>{"*IDN?"});
    EXPECT_EQ(f.form.incoming()->toPlainText(), "01: TEKTRONIX,TDS 3054B,0,CF:91.1CT FV:v3.41\n");
    // 40 is the length of the reply text after the prefix.
    EXPECT_EQ(f.child<QLabel>("ReceivedCharacters")->text(), " 40 ");
    EXPECT_TRUE(f.child<QPushButton>("ClearIncoming")->isEnabled());

    // Find matching commands completes the typed text and marks the rest.
    Click(f.form.optionBox(Option::FindMatching));
    // Both the widget's text and the tool's typed text are cleared, so completion starts from
    // nothing.
    f.form.outgoing()->setEditText("");
    f.form.tool().TypeText("");
    f.typeKeys("s");
    QLineEdit* edit = f.form.outgoing()->lineEdit();
    // Typing "s" completes to "SET?", and the added "ET?" stays selected so the next key replaces
    // it.
    EXPECT_EQ(edit->text(), "SET?");
    EXPECT_EQ(edit->selectedText(), "ET?");

    // The help until Clear.
    f.form.item("Help")->trigger();
    // Help fills the incoming box and locks the outgoing box and the Help item. Clear empties the
    // box and unlocks both.
    EXPECT_TRUE(f.form.incoming()->toPlainText().contains("*** Buswright Help ***"));
    EXPECT_FALSE(f.form.outgoing()->isEnabled());
    EXPECT_FALSE(f.form.item("Help")->isEnabled());
    Click(f.child<QPushButton>("ClearIncoming"));
    EXPECT_EQ(f.form.incoming()->toPlainText(), "");
    EXPECT_TRUE(f.form.outgoing()->isEnabled());
    EXPECT_NO_SIM_ERRORS(f.t.sim);
}

TEST(ManualForm, TheSyntaxCheckDialogSetsTheMethodOfTheSelectedAddress) {
    FormBench f;
    f.form.addressButton(0)->click();
    auto choose = [&f](int method) {
        // The dialog opens after the click has been handled: act once it is there.
        QTimer poll;
        // sendEvent does not return while the modal dialog's loop runs. This 5 ms timer fires
        // inside that nested loop, waits for the dialog, checks its title for address 1, picks the
        // method and closes the dialog.
        QObject::connect(&poll, &QTimer::timeout, [&poll, method] {
            auto* dialog = qobject_cast<SyntaxCheckForm*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            EXPECT_EQ(dialog->findChild<QGroupBox*>("Frame1")->title(),
                      " Syntax Checking for device at address 1 ");
            dialog->option(method)->setChecked(true);
            dialog->findChild<QPushButton*>("Close_Button")->click();
        });
        poll.start(5);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.form.addressButton(0), &dbl);
        // Fails if the dialog never appeared, because the timer stops only after handling it.
        ASSERT_TRUE(PumpUntil([&poll] { return !poll.isActive(); }));
    };
    choose(syntax::StatusRegister);
    // StatusRegister is stored for address 1, three setup commands are written, a DevClear trace
    // line names address 1, and the button text turns blue.
    EXPECT_EQ(f.t.memory.syntaxMethod[1], syntax::StatusRegister);
    EXPECT_EQ(f.t.sim.written(1), (std::vector<std::string>{"DESE 32", "*ESE 32", "*SRE 48"}));
    bool cleared = false;
    for (const auto& line : f.t.sim.traceLines())
        cleared = cleared || (line[1] == "DevClear" && line[2] == "1");
    EXPECT_TRUE(cleared);
    EXPECT_EQ(f.form.addressButton(0)->styleSheet(), "color: rgb(0, 0, 255);");
    EXPECT_EQ(f.form.addressButton(1)->styleSheet(), "");

    choose(syntax::None);
    EXPECT_EQ(f.t.memory.syntaxMethod[1], syntax::None);
    // Choosing None stores it but sends nothing more (still 3 commands) and removes the colour.
    EXPECT_EQ(f.t.sim.written(1).size(), 3u);
    EXPECT_EQ(f.form.addressButton(0)->styleSheet(), "");
    EXPECT_NO_SIM_ERRORS(f.t.sim);
}

// Counts the times a widget is shown or hidden.
class VisibilityCounter : public QObject {
  public:
    // Counts the label's Show and Hide events through an event filter installed on the label
    // itself.
    explicit VisibilityCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) ++changes;
        // Returning false lets the label still handle every event it sees.
        return false;
    }
    int changes = 0;
};

TEST(ManualForm, TheSyntaxErrorLabelFlashesSevenTimesThenStays) {
    FormBench f(ScopeOnlyBench());
    // Calling SyntaxDialogClosed directly sets the method for the selected device without opening
    // the dialog.
    f.form.tool().SyntaxDialogClosed(syntax::StatusRegister);
    EXPECT_EQ(f.form.addressButton(0)->styleSheet(), "color: rgb(0, 0, 255);");
    auto* label = f.child<QLabel>("SyntaxErrorMessage");
    auto* timer = f.form.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 200);
    VisibilityCounter toggles(label);
    // "FOO 1" fails the syntax check and starts Timer1 flashing the label.
    f.form.tool().TypeText("FOO 1");
    Click(f.child<QPushButton>("SendMessage"));
    EXPECT_TRUE(timer->isActive());
    timer->setInterval(0); // the 200 ms period, without waiting for it
    ASSERT_TRUE(PumpUntil([&] { return !timer->isActive(); }));
    // Seven show/hide changes from hidden leave the label shown when the timer stops.
    EXPECT_EQ(toggles.changes, 7);
    EXPECT_TRUE(label->isVisible());
    // The next send hides it.
    f.form.tool().TypeText("*CLS");
    Click(f.child<QPushButton>("SendMessage"));
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(f.t.sim.simErrors().size(), 1u); // the wrong command sent on purpose
}

TEST(ManualForm, ClosingAsksAboutAChangedListOnce) {
    FormBench f(ScopeOnlyBench());
    f.form.tool().TypeText("*CLS");
    Click(f.child<QPushButton>("SendMessage"));
    // Sending changed the list, so closing asks in an "Exit" box, and the scripted Cancel keeps
    // the form open.
    f.t.sim.op.script({mb::IdCancel});
    f.form.close();
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.t.sim.op.boxes.back().title, "Exit");
    Click(f.child<QPushButton>("Command_Exit"));
    EXPECT_FALSE(f.form.isVisible());
    // The Exit button then closes without asking a second time: only one box in all.
    EXPECT_EQ(f.t.sim.op.boxes.size(), 1u);
    EXPECT_NO_SIM_ERRORS(f.t.sim);
}

} // namespace
