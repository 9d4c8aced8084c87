/*
 * Tests the log file dialogs and the info window's elapsed-time line. CreateLogFileForm is driven
 * with synthetic key presses: the identifier is capitalised unless the ID box is checked, the file
 * name follows it until edited, and Return moves the focus along the fields to OK or Cancel. A
 * refused name raises a box that BoxDriver answers, and the dialog stays open. OpenLogFileForm
 * lists only .log files and returns the chosen name without its extension.
 */
#include "ui/LogFileForms.h"

#include "support/BoxDriver.h"
#include "support/GuiApp.h"
#include "support/LogFormView.h"
#include "ui/InfoForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// A missing child records a non-fatal failure and returns null, so the test goes on and later
// checks report too.
template <typename T> T* Child(QWidget& w, const char* name) {
    T* child = w.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Only KeyPress events are sent, each with key code 0 and the character as text. Any capitalising
// seen afterwards therefore comes from the form itself.
void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

// An ASSERT in a void helper returns only from this helper, not from the calling test.
void Enter(QWidget& dialog) {
    QWidget* focus = dialog.focusWidget();
    ASSERT_NE(focus, nullptr);
    PressKey(focus, Qt::Key_Return);
}

} // namespace

TEST(CreateLogFileForm, SerialNumberInCapitalsAndTheNameFollows) {
    GuiApp();
    CreateLogFileForm form;
    form.show();
    auto* sn = Child<QLineEdit>(form, "Text_SN");
    auto* name = Child<QLineEdit>(form, "Text_LogFileName");
    auto* ok = Child<QPushButton>(form, "Button_OK");
    sn->setFocus();
    EXPECT_FALSE(ok->isEnabled());
    // Lowercase input is capitalised as typed. The cursor stays at the end, after the 4
    // characters, and the file name copies the identifier.
    Type(sn, "b01x");
    EXPECT_EQ(sn->text(), "B01X");
    EXPECT_EQ(sn->cursorPosition(), 4);
    EXPECT_EQ(name->text(), "B01X");
    EXPECT_TRUE(ok->isEnabled());
    // Edited, the name no longer follows... until the identifier changes again.
    name->setText("");
    EXPECT_FALSE(ok->isEnabled());
    name->setText("mine");
    EXPECT_EQ(name->text(), "mine");

    // The ID box: another label, a wider box, emptied, and no capitals.
    auto* id = Child<QCheckBox>(form, "Check_ID");
    const int narrow = sn->width();
    // Checking ID changes the label, widens and empties the box, and gives it focus. Typing then
    // keeps lowercase, and the name follows again.
    id->click();
    EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), "ID: ");
    EXPECT_GT(sn->width(), narrow);
    EXPECT_TRUE(sn->text().isEmpty());
    EXPECT_TRUE(sn->hasFocus() || form.focusWidget() == sn);
    Type(sn, "rack7");
    EXPECT_EQ(sn->text(), "rack7");
    EXPECT_EQ(name->text(), "rack7");
    // Unchecking restores the serial number label and the original width.
    id->click();
    EXPECT_EQ(Child<QLabel>(form, "Label1")->text(), "Serial Number: ");
    EXPECT_EQ(sn->width(), narrow);
}

TEST(CreateLogFileForm, EnterMovesTheFocusAndOkTakesTheAnswers) {
    GuiApp();
    CreateLogFileForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    auto* sn = Child<QLineEdit>(form, "Text_SN");
    sn->setFocus();
    Type(sn, "s9");
    // Return moves the focus from the serial number to the file name, operator, comments and then
    // OK. On OK it accepts the dialog.
    Enter(form);
    EXPECT_EQ(form.focusWidget()->objectName(), "Text_LogFileName");
    Enter(form);
    EXPECT_EQ(form.focusWidget()->objectName(), "Text_OperatorName");
    Type(form.focusWidget(), QString::fromUtf8("Zoë"));
    Enter(form);
    EXPECT_EQ(form.focusWidget()->objectName(), "Text_Comments");
    Type(form.focusWidget(), "ok");
    Enter(form);
    EXPECT_EQ(form.focusWidget()->objectName(), "Button_OK");
    EXPECT_TRUE(form.isVisible());
    Enter(form); // on the button: OK
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result().name, "S9");
    EXPECT_EQ(form.result().identifier, "S9");
    // The operator name was typed as text containing ë, and the result holds it as the single byte
    // 0xEB.
    EXPECT_EQ(form.result().operatorName, "Zo\xEB");
    EXPECT_EQ(form.result().comments, "ok");

    // With no name, Enter in the comments goes to Cancel.
    CreateLogFileForm empty;
    empty.show();
    Child<QLineEdit>(empty, "Text_Comments")->setFocus();
    Enter(empty);
    EXPECT_EQ(empty.focusWidget()->objectName(), "Button_Cancel");
    Enter(empty);
    EXPECT_FALSE(empty.isVisible());
    EXPECT_TRUE(empty.result().name.empty());
}

TEST(CreateLogFileForm, ARefusedNameKeepsTheDialogOpen) {
    GuiApp();
    CreateLogFileForm form;
    form.show();
    Child<QCheckBox>(form, "Check_ID")->click();
    auto* name = Child<QLineEdit>(form, "Text_LogFileName");
    std::vector<std::string> seen;
    // Each box raised is checked for its title, its message is recorded, and its first button is
    // clicked to close it.
    BoxDriver driver([&](MessBox& box) {
        EXPECT_TRUE(box.windowTitle().contains("Filename Error"))
            << box.windowTitle().toStdString();
        seen.push_back(box.findChild<QLabel*>("Label_Msg")->text().toStdString());
        box.Button(0)->click();
    });
    name->setText("a?b");
    Child<QPushButton>(form, "Button_OK")->click();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Logfile Name contains illegal character: ?.");
    name->setText("ab");
    Child<QPushButton>(form, "Button_OK")->click();
    EXPECT_FALSE(form.isVisible());
    // With ID checked, the accepted name is stored with a leading +.
    EXPECT_EQ(form.result().name, "+ab"); // an ID
}

TEST(OpenLogFileForm, ListsTheLogsAndTakesOne) {
    GuiApp();
    DataFolder data;
    // Only the two .log files should be listed, so the .tst file checks the filter.
    for (const char* file : {"one.log", "two.log", "two.tst"})
        WriteBytes(data.path() + "/" + file, "x");
    OpenLogFileForm form(data.path());
    form.show();
    auto* list = Child<QListWidget>(form, "LogFileList");
    auto* open = Child<QPushButton>(form, "OpenFileButton");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "one.log");
    // Open stays disabled until a row is selected.
    EXPECT_FALSE(open->isEnabled());
    list->setCurrentRow(1);
    EXPECT_TRUE(open->isEnabled());
    open->click();
    EXPECT_EQ(form.result(), std::optional<std::string>("two"));

    OpenLogFileForm twice(data.path());
    twice.show();
    auto* l = Child<QListWidget>(twice, "LogFileList");
    // A double click takes the clicked item without pressing Open.
    emit l->itemDoubleClicked(l->item(0));
    EXPECT_EQ(twice.result(), std::optional<std::string>("one"));

    OpenLogFileForm cancelled(data.path());
    cancelled.show();
    Child<QPushButton>(cancelled, "CancelButton")->click();
    // Cancel leaves the result empty and hides the dialog.
    EXPECT_FALSE(cancelled.result());
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(InfoForm, CountsTheElapsedTimeUnderItsText) {
    GuiApp();
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();
    InfoForm info(&main);
    double now = 100;
    info.ShowText("Please Wait ...");
    info.ShowText("+Self Cal in progress.");
    // ShowElapsed takes a time source and a start of 100. With now at 225 the refresh shows 125 s,
    // which is 2:05.
    info.ShowElapsed([&] { return now; }, 100);
    now = 225;
    // The window refreshes each second; a test need not wait for it.
    info.Refresh();
    EXPECT_EQ(info.elapsedLine(), "Elapsed time: 2:05");
    auto* label = info.findChild<QLabel*>("Label_Info");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith("\nElapsed time: 2:05"));
    // The elapsed line is shown on the label but is not part of text().
    EXPECT_EQ(info.text(), "Please Wait ...\nSelf Cal in progress.");
    // An empty source with start -1 removes the line.
    info.ShowElapsed({}, -1);
    EXPECT_EQ(info.elapsedLine(), "");
    EXPECT_FALSE(label->text().contains("Elapsed"));
    // 3725 s is 1 h 2 min 5 s, so hours appear when present, and negative values show as 0:00.
    EXPECT_EQ(ElapsedText(3725), "Elapsed time: 1:02:05");
    EXPECT_EQ(ElapsedText(-3), "Elapsed time: 0:00");
}
