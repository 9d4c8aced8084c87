/*
 * Builds the main window: a menu bar whose items are named QActions kept in items_, a test-status
 * panel that starts hidden, a read-only fixed-pitch results display, the Exit Test button and the
 * model label. Menu items and the Clear Display button report through onCommand by name, and Exit
 * Test reports through onExitTest. Geometry is set in twips and recomputed by layoutControls on
 * every resize of the central widget and every status toggle. The enabling methods share the
 * menusEnabled_, clearTests2Wanted_ and shuttingDown_ flags, beginShutdown freezes them, and
 * closing the window becomes the FExit command.
 */
#include "ui/MainForm.h"

#include "ui/FixedFont.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>

#include <algorithm>

namespace korvane {

namespace {

// The window's geometry is kept in twips, as its design has it; 15 twips make a pixel.
int Px(int twips) {
    // Integer division: the window width of 9900 twips gives 660 px.
    return twips / 15;
}

constexpr int WindowWidth = 9900;
// Below the display: the model label and Exit Test.
constexpr int BottomRowHeight = 900;
// Without the panel the display starts at the top and is 7680 twips high; with it, the display
// starts 1680 twips (112 px) down and is 6000 twips high.
constexpr int DisplayTopNormal = 0, DisplayHeightNormal = 7680;
constexpr int DisplayTopWithStatus = 1680, DisplayHeightWithStatus = 6000;

} // namespace

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainForm");
    buildMenus();
    buildControls();
    // Menus start locked until a caller enables them.
    setMenusEnabled(false);
}

QAction* MainForm::addItem(QMenu* menu, const char* name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    const QString command = name;
    // The name is captured by value; with no onCommand set, the item does nothing.
    connect(action, &QAction::triggered, this, [this, command] {
        if (onCommand) onCommand(command);
    });
    // A null menu puts the action straight on the menu bar, as for Adjust and About.
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    // A repeated name would replace the earlier entry, and item() would return the later action.
    items_[command] = action;
    return action;
}

void MainForm::buildMenus() {
    auto separator = [this](QMenu* menu, const char* name) {
        QAction* s = menu->addSeparator();
        s->setObjectName(name);
    };
    auto topMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(name);
        // The menu's action takes the same name, so item() finds top menus too.
        menu->menuAction()->setObjectName(name);
        items_[name] = menu->menuAction();
        // Only top-level entries go into topMenus_. setMenusEnabled greys whole menus through them
        // without touching the items inside.
        topMenus_.push_back(menu->menuAction());
        return menu;
    };

    QMenu* f = topMenu("F", "&File");
    QMenu* logF = f->addMenu("&Log File");
    logF->setObjectName("LogF");
    logF->menuAction()->setObjectName("LogF");
    addItem(logF, "CreateLogFile", "Create &New File");
    addItem(logF, "AppendLogFile", "&Import/Append to Existing File");
    addItem(logF, "CloseLogFile", "&Close Log File");
    addItem(f, "PrintStart", "&Print");
    addItem(f, "ExportResults", QString::fromUtf8("Export &Results\u2026"));
    separator(f, "Fs01");
    addItem(f, "FExit", "E&xit");

    topMenus_.push_back(addItem(nullptr, "Adj", "&Adjust"));

    QMenu* p = topMenu("P", "&P/V");
    addItem(p, "FSeq", "&Full Sequence");
    separator(p, "Ps1");
    addItem(p, "SPC", "Self &Cal (SPC)");
    addItem(p, "OffsetZero", "&Offset Zero");
    addItem(p, "Gain", "&DC Voltage Measurement Accuracy");
    addItem(p, "BandWidth", "&Bandwidth");
    addItem(p, "Trigger", "&Edge Trigger Sensitivity");
    // "&&" shows a literal "&".
    addItem(p, "SampleRate", "&Sample Rate && Delay Time");

    QMenu* u = topMenu("U", "&Utilities");
    addItem(u, "ViewErrorLog", "&Scope Error Log");
    addItem(u, "FManual", "&Buswright");
    separator(u, "Us1");
    // Disable Auto is created disabled, and nothing in this window enables it.
    addItem(u, "DisableAuto", "Disable Auto")->setEnabled(false);
    separator(u, "Us2");
    addItem(u, "ChangeType", "Change &Type");

    QMenu* v = topMenu("V", "&View");
    QAction* show = addItem(v, "ShowTestStatus", "&Show Test Status");
    show->setCheckable(true);
    addItem(v, "ClearTests", "&Clear Display/Status");
    separator(v, "Vs1");
    addItem(v, "ShowVersions", "Show Module Versions");

    topMenus_.push_back(addItem(nullptr, "Ab", "About"));

    // The print command has nothing to print until the display holds text.
    item("PrintStart")->setEnabled(false);
    // These items start disabled; setItemEnabled turns them on by name.
    item("ExportResults")->setEnabled(false);
    item("ClearTests")->setEnabled(false);
    item("CloseLogFile")->setEnabled(false);
}

void MainForm::buildControls() {
    auto* central = new QWidget(this);
    central_ = central;
    setCentralWidget(central);
    // The design size is the smallest; the window may grow and be maximised.
    central->setMinimumSize(Px(WindowWidth), Px(DisplayHeightNormal + BottomRowHeight));
    // The filter catches the central widget's resizes for layoutControls.
    central->installEventFilter(this);

    testFrame_ = new QFrame(central);
    testFrame_->setObjectName("TestFrame");
    auto* label3 = new QLabel("Test Status: ", testFrame_);
    label3->setObjectName("Label3");
    label3->setGeometry(Px(120), Px(60), Px(1400), Px(255));
    statusList_ = new QListWidget(testFrame_);
    statusList_->setObjectName("StatusList");
    statusList_->setFont(FixedPitchFont(8));
    statusList_->setGeometry(Px(120), Px(330), Px(5400), Px(1290));
    const char* counterNames[] = {"Label4", "Label5", "Label6"};
    const char* counterCaptions[] = {"Pass:", "Fail:", "N/A:"};
    // The pointers to the member pointers let the loop fill passCount_, failCount_ and naCount_.
    // The rows are 300 twips (20 px) apart.
    QLabel** counters[] = {&passCount_, &failCount_, &naCount_};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(counterCaptions[i], testFrame_);
        caption->setObjectName(counterNames[i]);
        caption->setGeometry(Px(5700), Px(330 + i * 300), Px(600), Px(255));
        *counters[i] = new QLabel("0", testFrame_);
        (*counters[i])->setObjectName(QString("Label2_%1").arg(i));
        (*counters[i])->setGeometry(Px(6300), Px(330 + i * 300), Px(600), Px(255));
    }
    auto* label7 = new QLabel("Log File:", testFrame_);
    label7->setObjectName("Label7");
    label7->setGeometry(Px(7000), Px(60), Px(900), Px(255));
    logLabel_ = new QLabel("N/A", testFrame_);
    logLabel_->setObjectName("Label8");
    logLabel_->setGeometry(Px(7000), Px(330), Px(2700), Px(255));
    auto* hide = new QPushButton("&Hide Status", testFrame_);
    hide->setObjectName("HideStatus");
    hide->setGeometry(Px(7000), Px(720), Px(1300), Px(360));
    connect(hide, &QPushButton::clicked, this, [this] { toggleStatus(); });
    clearTests2_ = new QPushButton("&Clear Display", testFrame_);
    clearTests2_->setObjectName("ClearTests2");
    clearTests2_->setGeometry(Px(7000), Px(1140), Px(1300), Px(360));
    // The button becomes enabled only when both the wish and the menu lock allow it (see
    // setItemEnabled).
    clearTests2_->setEnabled(false);
    connect(clearTests2_, &QPushButton::clicked, this, [this] {
        if (onCommand) onCommand("ClearTests");
    });
    testFrame_->hide();

    display_ = new QPlainTextEdit(central);
    display_->setObjectName("Display");
    display_->setReadOnly(true);
    display_->setLineWrapMode(QPlainTextEdit::NoWrap);
    display_->setFont(FixedPitchFont(9));

    exitTest_ = new QPushButton("&Exit Test", central);
    exitTest_->setObjectName("ExitTestButton");
    exitTest_->setEnabled(false);
    connect(exitTest_, &QPushButton::clicked, this, [this] {
        // The button disables itself before the request, so a second click cannot repeat it;
        // setExitTestEnabled turns it back on.
        exitTest_->setEnabled(false);
        if (onExitTest) onExitTest();
    });

    label1_ = new QLabel("Korvane", central);
    label1_->setObjectName("Label1");

    connect(item("ShowTestStatus"), &QAction::triggered, this, [this] { toggleStatus(); });
    layoutControls();
}

void MainForm::layoutControls() {
    // The maximum keeps the layout at least at design size, even before the central widget has a
    // real size.
    const int width = std::max(central_->width(), Px(WindowWidth));
    const int height = std::max(central_->height(), Px(DisplayHeightNormal + BottomRowHeight));
    // At the minimum height, bottom = 572 - 60 = 512.
    const int bottom = height - Px(BottomRowHeight); // where the display ends
    testFrame_->setGeometry(0, 0, width, Px(DisplayTopWithStatus));
    // With the panel shown, the display starts at 112 px and is 512 - 112 = 400 px high.
    const int top = statusShown_ ? Px(DisplayTopWithStatus) : Px(DisplayTopNormal);
    display_->setGeometry(0, top, width, bottom - top);
    // Exit Test sits against the right edge: at 660 px wide, x = 660 - 106 = 554.
    exitTest_->setGeometry(width - Px(1600), bottom + Px(240), Px(1400), Px(420));
    // The label is at least 400 px wide, and otherwise the width less 126 px.
    label1_->setGeometry(Px(120), bottom + Px(300), std::max(Px(6000), width - Px(1900)), Px(300));
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layoutControls();
    return QMainWindow::eventFilter(watched, event);
}

QAction* MainForm::item(const QString& name) const {
    auto it = items_.find(name);
    // An unknown name gives null. setItemEnabled checks for it, while toggleStatus and buildMenus
    // use names created above.
    return it == items_.end() ? nullptr : it->second;
}

void MainForm::setCaptionText(const QString& caption) {
    // The suffix is added to each new caption, so captions do not pile up.
    setWindowTitle(caption + captionSuffix_);
}

void MainForm::setMenusEnabled(bool enabled) {
    // Once shutting down, calls to re-enable are ignored. beginShutdown calls this before setting
    // the flag, so its final disable still goes through.
    if (shuttingDown_) return;
    menusEnabled_ = enabled;
    for (QAction* menu : topMenus_)
        menu->setEnabled(enabled);
    // Clear Display lives on the status panel, but a click during a test would only wait
    // and clear the results when the test ends: it is locked with the menus.
    clearTests2_->setEnabled(enabled && clearTests2Wanted_);
}

void MainForm::setItemEnabled(const QString& name, bool enabled) {
    // ClearTests2 is a button, not an action. The wish is kept so that setMenusEnabled can restore
    // it when the menus unlock.
    if (name == "ClearTests2") {
        clearTests2Wanted_ = enabled;
        clearTests2_->setEnabled(enabled && menusEnabled_ && !shuttingDown_);
        return;
    }
    if (QAction* action = item(name)) action->setEnabled(enabled);
}

void MainForm::setExitTestEnabled(bool enabled) {
    if (shuttingDown_) return;
    exitTest_->setEnabled(enabled);
}

void MainForm::setModelLabel(const QString& text) {
    label1_->setText(text);
}

void MainForm::showTestStatus(const StatusPanel& panel) {
    statusList_->clear();
    for (const std::string& line : panel.lines)
        statusList_->addItem(QString::fromLatin1(line.c_str()));
    passCount_->setText(QString::number(panel.passed));
    failCount_->setText(QString::number(panel.failed));
    naCount_->setText(QString::number(panel.notRun));
    // An empty style sheet resets the count to the default colour.
    failCount_->setStyleSheet(panel.failRed ? "color: red;" : "");
}

void MainForm::appendLine(const QString& line) {
    // Appending keeps the cost of a line independent of what the display already holds.
    display_->appendPlainText(line);
    QTextCursor cursor = display_->textCursor();
    cursor.movePosition(QTextCursor::End);
    // The caret rests at the start of the last line, so the unwrapped display scrolls to that
    // line's beginning.
    cursor.movePosition(QTextCursor::StartOfLine);
    display_->setTextCursor(cursor);
    // The display takes the keyboard within this window (the caret shows where the results
    // stand). Focus within a window never activates it, so another application, or a box of
    // ours that is open, keeps the keyboard; the display has it when the window is active
    // again.
    display_->setFocus(Qt::OtherFocusReason);
}

void MainForm::showNote(const QString& text) {
    // The remarks are written to follow "korvane: " in a transcript; here they stand alone.
    statusBar()->showMessage(text.left(1).toUpper() + text.mid(1));
}

void MainForm::setLogLabel(const QString& text) {
    logLabel_->setText(text);
}

void MainForm::clearDisplay() {
    display_->clear();
}

bool MainForm::statusShown() const {
    return statusShown_;
}

void MainForm::toggleStatus() {
    // The menu's check mark is the state; the button and the menu both turn it over.
    const bool shown = statusShown_;
    statusShown_ = !shown;
    // setChecked does not emit triggered, so updating the menu does not call toggleStatus again.
    item("ShowTestStatus")->setChecked(statusShown_);
    testFrame_->setVisible(statusShown_);
    layoutControls();
}

void MainForm::beginShutdown() {
    // The menus are locked before shuttingDown_ is set, because setMenusEnabled returns at once
    // after that.
    setMenusEnabled(false);
    exitTest_->setEnabled(false);
    shuttingDown_ = true;
}

void MainForm::closeEvent(QCloseEvent* event) {
    // With closing_ set, or with no handler, the close is accepted. The first close is refused and
    // becomes FExit, so the bench shuts down before the window goes.
    if (closing_ || !onCommand) {
        event->accept();
        return;
    }
    // Closing the window is the Exit command: the shutdown runs on the bench first.
    event->ignore();
    closing_ = true;
    onCommand("FExit");
}

} // namespace korvane
