/*
 * Drives the Buswright manual window, opened from the workbench menu, on a simulated bench whose
 * device at address 7 never ends its answers. FileDialogDriver polls for a modal file dialog and
 * accepts it with a chosen file, and HoldingClock holds the bench thread in its read wait so the
 * window can be examined mid-transfer. Because the window is modal, the checks run from a
 * zero-delay timer inside its event loop, and the menu trigger returns only once the window has
 * closed. The message box titles, the captured file and the stored settings are checked after
 * that.
 */
#include "support/BoxAnswerer.h"
#include "support/GuiApp.h"
#include "support/HoldingClock.h"
#include "support/StartedWorkbench.h"
#include "support/ToolBench.h"
#include "ui/GuiWorkbench.h"
#include "ui/ManualForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

using namespace korvane;
using namespace korvane::testing;

namespace {

// Chooses the given file in the next file dialog that opens.
class FileDialogDriver : public QObject {
  public:
    // Polls every 5 ms because the dialog opens only once the send has started; the timer stops at
    // the first file dialog, so only that one is answered.
    explicit FileDialogDriver(QString file) : file_(std::move(file)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer_.stop();
            title = dialog->windowTitle();
            dialog->selectFile(file_);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        timer_.start(5);
    }
    QString title;

  private:
    QString file_;
    QTimer timer_;
};

TEST(BuswrightWindow, OpensModallyAndStaysLiveDuringALongTransfer) {
    GuiApp();
    QTemporaryDir dir;
    // AppData and the user settings store both point into the temporary folder, so the settings
    // read at the end are this test's own.
    ScopedEnv appData("AppData", dir.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/config");
    const std::string benchFile = dir.filePath("bench.txt").toStdString();
    std::ofstream(benchFile) << "scope address=1 model=3054B firmware=3.41\n"
                                "noeoi address=7 answer=PARTIAL\nnoise off\n";
    CommandLine line;
    line.bus = "sim:" + benchFile;
    GuiWorkbench workbench(line);
    // The workbench takes ownership of the clock; held keeps a raw pointer so the test can still
    // hold and release it.
    auto clock = std::make_unique<HoldingClock>();
    HoldingClock* held = clock.get();
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::move(clock))) << error;
    BoxAnswerer answerer;
    ASSERT_TRUE(StartAndWait(workbench));
    // Boxes of the start-up are dropped so that only the window's three remain to be checked.
    answerer.titles.clear();

    const QString capture = dir.filePath("captures/Data.dat");
    QDir().mkpath(dir.filePath("captures"));
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* manual = qobject_cast<ManualForm*>(workbench.buswrightWindow());
        ASSERT_NE(manual, nullptr);
        EXPECT_TRUE(manual->isModal());
        manual->setBusyDelay(0);
        ASSERT_TRUE(PumpUntil([&] { return manual->tool().activated(); }));
        // Button index 1 selects the device at address 7, as the state check below shows.
        manual->addressButton(1)->click(); // the device at 7 never ends its answers
        ASSERT_TRUE(PumpUntil([&] { return !manual->tool().busy(); }));
        EXPECT_EQ(workbench.session().state().CurrentDeviceAddress, 7);

        // Send To File is switched on before the send, so the answer is read into the file chosen
        // in the save dialog that files answers.
        manual->item("SendToFile")->trigger();
        FileDialogDriver files(capture);
        // Holding the clock before the send keeps the bench thread in its read wait until the
        // release below.
        held->hold(true);
        manual->tool().TypeText("DATA?");
        manual->findChild<QPushButton*>("SendMessage")->click();
        // The read to the file waits out its 100 s limit on the bench thread.
        ASSERT_TRUE(PumpUntil([&] { return held->someoneWaiting(); }));
        EXPECT_EQ(files.title, "Save Incoming Message to File");
        auto* busy = manual->findChild<QLabel*>("BusyLabel");
        EXPECT_TRUE(PumpUntil([&] { return busy->isVisible(); }));
        EXPECT_EQ(manual->cursor().shape(), Qt::WaitCursor);
        EXPECT_FALSE(manual->findChild<QGroupBox*>("Frame_Outgoing")->isEnabled());
        // The window goes on handling events, and does not close under the transfer.
        bool ticked = false;
        QTimer::singleShot(1, [&] { ticked = true; });
        EXPECT_TRUE(PumpUntil([&] { return ticked; }));
        // close() during the transfer is refused, so the window stays visible.
        manual->close();
        EXPECT_TRUE(manual->isVisible());

        held->hold(false);
        ASSERT_TRUE(PumpUntil([&] { return !manual->tool().busy(); }));
        EXPECT_FALSE(busy->isVisible());
        EXPECT_TRUE(manual->findChild<QGroupBox*>("Frame_Outgoing")->isEnabled());
        // The file gets "PARTIAL" and a line feed, 7 + 1 = 8 characters, shown padded with spaces.
        EXPECT_EQ(manual->findChild<QLabel*>("ReceivedCharacters")->text(), " 8 ");
        checked = true;
        manual->close(); // the new entry: "Exit" asks, Yes saves the list
    });
    workbench.form().item("FManual")->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(workbench.buswrightWindow(), nullptr);
    // The box titles carry their icon's mark after the title.
    ASSERT_EQ(answerer.titles.size(), 3u);
    EXPECT_EQ(answerer.titles[0].trimmed(), "Warning  < ! >");
    EXPECT_EQ(answerer.titles[1].trimmed(), "Timeout Has Occured  < ! >");
    EXPECT_EQ(answerer.titles[2].trimmed(), "Exit  < ? >");
    EXPECT_EQ(ToolBench::ReadFile(capture.toStdString()), "PARTIAL\n");
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Buswright");
    // The Send To File choice is stored as the string "1".
    EXPECT_EQ(store.value("Settings/Send To File").toString(), "1");
    EXPECT_EQ(store.value("Settings/SelectedDataFolder").toString(),
              QDir::toNativeSeparators(dir.filePath("captures")));
}

} // namespace
