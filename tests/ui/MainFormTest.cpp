/*
 * Checks MainForm against a running Qt application. It checks menu items looked up by object name,
 * with their captions and the separators that follow them, and the status panel that pushes the
 * display down. It also checks the line display's caret and focus, a status bar that appears only
 * after a note, and growth from the design size. Last, it checks how the menus, Clear and Exit
 * Test lock during tests and shutdown. Each test builds its own form after GuiApp(). Several pump
 * the event loop so that layout and window activation settle before geometry or focus is read.
 */
#include "ui/MainForm.h"
#include "support/GuiApp.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace korvane;

TEST(MainForm, MenusCarryTheirNamesCaptionsAndSeparators) {
    // Qt widgets need an application object before any of them is built, so GuiApp() is called
    // before the form.
    korvane::testing::GuiApp();
    MainForm form;
    // Pairs an action's object name with its expected text; "&" marks the mnemonic letter and "&&"
    // shows a single ampersand.
    struct Item {
        const char* name;
        const char* caption;
    } items[] = {
        {"CreateLogFile", "Create &New File"},
        {"AppendLogFile", "&Import/Append to Existing File"},
        {"CloseLogFile", "&Close Log File"},
        {"PrintStart", "&Print"},
        {"ExportResults", "Export &Results\u2026"},
        {"FExit", "E&xit"},
        {"Adj", "&Adjust"},
        {"FSeq", "&Full Sequence"},
        {"SPC", "Self &Cal (SPC)"},
        {"OffsetZero", "&Offset Zero"},
        {"Gain", "&DC Voltage Measurement Accuracy"},
        {"BandWidth", "&Bandwidth"},
        {"Trigger", "&Edge Trigger Sensitivity"},
        {"SampleRate", "&Sample Rate && Delay Time"},
        {"ViewErrorLog", "&Scope Error Log"},
        {"FManual", "&Buswright"},
        {"DisableAuto", "Disable Auto"},
        {"ChangeType", "Change &Type"},
        {"ShowTestStatus", "&Show Test Status"},
        {"ClearTests", "&Clear Display/Status"},
        {"ShowVersions", "Show Module Versions"},
        {"Ab", "About"},
    };
    for (const Item& i : items) {
        QAction* action = form.item(i.name);
        // ASSERT ends the test on a missing item, so the caption check never dereferences null.
        ASSERT_NE(action, nullptr) << i.name;
        EXPECT_EQ(action->text(), i.caption);
    }
    // Each separator follows its item; Export Results sits between Print and its separator.
    struct After {
        const char* menu;
        const char* item;
        const char* separator;
    } separators[] = {{"F", "ExportResults", "Fs01"},
                      {"P", "FSeq", "Ps1"},
                      {"U", "FManual", "Us1"},
                      {"U", "DisableAuto", "Us2"},
                      {"V", "ClearTests", "Vs1"}};
    // For each entry the item is found in its menu's action list and the very next action must be
    // a separator with the given object name; ASSERT_LT keeps the at + 1 index inside the list.
    for (const After& a : separators) {
        QList<QAction*> actions = form.findChild<QMenu*>(a.menu)->actions();
        int at = actions.indexOf(form.item(a.item));
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, actions.size());
        EXPECT_TRUE(actions[at + 1]->isSeparator());
        EXPECT_EQ(actions[at + 1]->objectName(), a.separator);
    }
    // The window starts locked until the start-up has finished.
    EXPECT_FALSE(form.item("F")->isEnabled());
    EXPECT_FALSE(form.item("Ab")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("ExitTestButton")->isEnabled());
}

TEST(MainForm, StatusPanelToggleMovesTheDisplay) {
    korvane::testing::GuiApp();
    MainForm form;
    QPlainTextEdit* display = form.display();
    // Geometry is written as design values divided by 15: 7680 / 15 gives 512 pixels, the full
    // display height while the panel is hidden.
    EXPECT_EQ(display->geometry().top(), 0);
    EXPECT_EQ(display->geometry().height(), 7680 / 15);
    form.item("ShowTestStatus")->trigger();
    EXPECT_TRUE(form.item("ShowTestStatus")->isChecked());
    // With the panel shown the top moves to 112 and the height drops to 400, so the bottom stays
    // at 112 + 400 = 512.
    EXPECT_EQ(display->geometry().top(), 1680 / 15);
    EXPECT_EQ(display->geometry().height(), 6000 / 15);
    // The panel's own HideStatus button also unchecks the menu item, so both controls drive one
    // state.
    form.findChild<QPushButton*>("HideStatus")->click();
    EXPECT_FALSE(form.item("ShowTestStatus")->isChecked());
    EXPECT_EQ(display->geometry().top(), 0);
}

TEST(MainForm, StatusPanelShowsLinesAndRedFailures) {
    korvane::testing::GuiApp();
    MainForm form;
    StatusPanel panel;
    // One pass and one failure. With failRed set, Label2_1's style sheet mentions red. A second
    // call with it cleared removes the red, so every call restyles the label rather than only
    // adding colour.
    panel.lines = {"a - PASS", "b - FAIL"};
    panel.passed = 1;
    panel.failed = 1;
    panel.failRed = true;
    form.showTestStatus(panel);
    auto* list = form.findChild<QListWidget*>("StatusList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "b - FAIL");
    EXPECT_TRUE(form.findChild<QWidget*>("Label2_1")->styleSheet().contains("red"));
    panel.failRed = false;
    form.showTestStatus(panel);
    EXPECT_FALSE(form.findChild<QWidget*>("Label2_1")->styleSheet().contains("red"));
}

TEST(MainForm, DisplayAppendsAndKeepsTheCaretOnTheLastLine) {
    korvane::testing::GuiApp();
    MainForm form;
    form.appendLine("first");
    form.appendLine("second");
    // Lines are joined by newlines with none after the last, and the caret rests at the start of
    // the last block.
    EXPECT_EQ(form.display()->toPlainText(), "first\nsecond");
    EXPECT_EQ(form.display()->textCursor().block().text(), "second");
    EXPECT_EQ(form.display()->textCursor().positionInBlock(), 0);
}

TEST(MainForm, ANoteStaysAtTheFootOfTheWindowWhichHasNoneBefore) {
    korvane::testing::GuiApp();
    MainForm form;
    // No status bar exists until the first note; findChild returns null until then.
    EXPECT_EQ(form.findChild<QStatusBar*>(), nullptr) << "a run without remarks keeps the design";
    form.showNote("the reading was taken anyway");
    form.appendLine("a line");
    ASSERT_NE(form.findChild<QStatusBar*>(), nullptr);
    // The note's first letter is capitalised, and a later appendLine leaves the note in place.
    EXPECT_EQ(form.statusBar()->currentMessage(), "The reading was taken anyway");
}

TEST(MainForm, TheDisplayGrowsWithTheWindowFromTheDesignSize) {
    korvane::testing::GuiApp();
    MainForm form;
    form.show();
    auto* exitTest = form.findChild<QPushButton*>("ExitTestButton");
    QWidget* central = form.centralWidget();
    // Processing pending events lets resizes and layout run before geometry is read.
    auto settle = [&] { QCoreApplication::processEvents(); };
    settle();
    // The design size is 660 x 572 pixels: 9900 / 15 wide, and the display's 7680 plus 900 below
    // it, divided by 15.
    const QSize design(9900 / 15, (7680 + 900) / 15);
    EXPECT_EQ(central->minimumSize(), design);

    // All extra size goes to the display: 300 more pixels of width and a height of 512 + 200 =
    // 712.
    form.resize(form.width() + 300, form.height() + 200);
    settle();
    ASSERT_EQ(central->width(), design.width() + 300);
    EXPECT_EQ(form.display()->width(), central->width());
    EXPECT_EQ(form.display()->height(), 7680 / 15 + 200);
    // Exit Test keeps a right margin of 200 / 15 = 13 pixels (integer division) and sits 240 / 15
    // = 16 pixels below the display.
    EXPECT_EQ(central->width() - exitTest->geometry().right() - 1, 200 / 15);
    EXPECT_EQ(exitTest->geometry().top(), form.display()->geometry().bottom() + 1 + 240 / 15);
    // With the status panel the display keeps its place below it and still fills the rest.
    form.toggleStatus();
    // With the panel shown, the top becomes 112 while the bottom stays at 712, so the display
    // still fills the space down to the buttons.
    EXPECT_EQ(form.display()->geometry().top(), 1680 / 15);
    EXPECT_EQ(form.display()->geometry().bottom() + 1, 7680 / 15 + 200);

    // Never smaller than the design.
    form.resize(100, 100);
    settle();
    // A resize below the minimum is refused, and the central widget stays at exactly the design
    // size.
    EXPECT_EQ(central->size(), design);

    form.showMaximized();
    // How far a maximised window grows depends on the screen (offscreen may be small): the
    // display follows the window whatever size it reaches.
    korvane::testing::PumpUntilWithin([&] { return central->width() > design.width() + 300; }, 500);
    EXPECT_EQ(form.display()->width(), central->width());
    // Only a lower bound is checked on the height, because the maximised size depends on the
    // screen.
    EXPECT_GT(form.display()->height(), 6000 / 15);
}

TEST(MainForm, ClearDisplayIsLockedWithTheMenus) {
    // A click during a test waited for the test to end and then cleared its results.
    korvane::testing::GuiApp();
    MainForm form;
    auto* clear = form.findChild<QPushButton*>("ClearTests2");
    // Clear is enabled only when both its own flag and the menus are on.
    form.setMenusEnabled(true);
    form.setItemEnabled("ClearTests2", true);
    EXPECT_TRUE(clear->isEnabled());
    form.setMenusEnabled(false); // a test begins
    EXPECT_FALSE(clear->isEnabled());
    // A setItemEnabled while the menus are locked is remembered but not shown; it takes effect
    // when the menus unlock.
    form.setItemEnabled("ClearTests2", true); // the test's first line arrives
    EXPECT_FALSE(clear->isEnabled());
    form.setMenusEnabled(true); // the test ends
    EXPECT_TRUE(clear->isEnabled());
    // Once its flag is cleared, relocking and unlocking the menus must not bring Clear back.
    form.setItemEnabled("ClearTests2", false); // cleared: nothing to clear
    form.setMenusEnabled(false);
    form.setMenusEnabled(true);
    EXPECT_FALSE(clear->isEnabled());
}

TEST(MainForm, DuringTheShutdownNothingCanBeChosen) {
    korvane::testing::GuiApp();
    MainForm form;
    form.setMenusEnabled(true);
    form.setItemEnabled("ClearTests2", true);
    // After beginShutdown, later calls to setMenusEnabled, setItemEnabled and setExitTestEnabled
    // leave every menu and both buttons disabled.
    form.beginShutdown();
    // A test that ends during the shutdown enables the menus again: they stay locked.
    form.setMenusEnabled(true);
    form.setItemEnabled("ClearTests2", true);
    form.setExitTestEnabled(true);
    for (const char* menu : {"F", "Adj", "P", "U", "V", "Ab"})
        EXPECT_FALSE(form.item(menu)->isEnabled()) << menu;
    EXPECT_FALSE(form.findChild<QPushButton*>("ClearTests2")->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("ExitTestButton")->isEnabled());
}

TEST(MainForm, EachLineGivesTheDisplayTheFocusWithoutTakingTheKeyboardAway) {
    korvane::testing::GuiApp();
    MainForm form;
    form.show();
    QWidget other;
    auto* typing = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    typing->setFocus();
    ASSERT_TRUE(
        korvane::testing::PumpUntil([&] { return QApplication::activeWindow() == &other; }));
    // Within the main window the keyboard was last on the status panel.
    form.toggleStatus();
    // Focus within the form is put on HideStatus first, so the check below shows appendLine moving
    // it.
    form.findChild<QPushButton*>("HideStatus")->setFocus();
    ASSERT_NE(form.focusWidget(), form.display());
    // appendLine makes the display the form's focus widget without activating the form: the other
    // window and its line edit keep the keyboard.
    form.appendLine("a line");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    EXPECT_EQ(form.focusWidget(), form.display()) << "the display has it when the window is back";
    form.activateWindow();
    ASSERT_TRUE(korvane::testing::PumpUntil([&] { return QApplication::activeWindow() == &form; }));
    // Once the form is active again, the display holds the keyboard focus it was given.
    EXPECT_TRUE(form.display()->hasFocus());
}
