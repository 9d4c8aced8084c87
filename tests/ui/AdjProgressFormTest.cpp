/*
 * The progress window is created, shown, updated and destroyed by jobs posted to a BenchThread,
 * while the test pumps GUI events until the resulting widget shows up among the main window's
 * children with the posted values, and later until it is gone again.
 */
#include "ui/AdjProgressForm.h"
#include "support/GuiApp.h"
#include "ui/BenchThread.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using korvane::testing::PumpUntil;

// The bench thread creates, shows, updates and unloads the window; the window lives on the
// GUI thread, owned by the main window and modeless.
TEST(AdjProgressForm, TheBenchThreadDrivesTheWindowOnTheGuiThread) {
    korvane::testing::GuiApp();
    QWidget mainWindow;
    mainWindow.show();
    BenchThread bench;
    std::unique_ptr<AdjProgressView> progress;
    bool posted = false;
    bench.post([&] {
        // Parented to mainWindow with a maximum of 54; the form is then found by its object name
        // among mainWindow's children.
        progress = std::make_unique<QtAdjProgress>(&mainWindow, 54);
        progress->Show();
        progress->SetStep(45, "Cal step 45 of 54 now running ...\n 80.0 MHz,   400 mV.");
        posted = true;
    });
    auto* form = static_cast<AdjProgressForm*>(nullptr);
    // The posted flag alone is not enough: the pump also waits for the form to exist and for its
    // bar to reach 45.
    ASSERT_TRUE(PumpUntil([&] {
        form = mainWindow.findChild<AdjProgressForm*>("AdjProgress");
        return posted && form && form->progressBar()->value() == 45;
    }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    EXPECT_EQ(form->progressBar()->objectName(), "ProgressBar");
    EXPECT_EQ(form->progressBar()->maximum(), 54);
    EXPECT_EQ(form->testText()->objectName(), "TestText");
    EXPECT_EQ(form->testText()->text(), "Cal step 45 of 54 now running ...\n 80.0 MHz,   400 mV.");

    bool unloaded = false;
    // Destroying the view from the bench thread must also remove the form from mainWindow.
    bench.post([&] {
        progress.reset();
        unloaded = true;
    });
    ASSERT_TRUE(PumpUntil(
        [&] { return unloaded && !mainWindow.findChild<AdjProgressForm*>("AdjProgress"); }));
    bench.stop();
}
