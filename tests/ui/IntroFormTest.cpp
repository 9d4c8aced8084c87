/*
 * Tests the start-up splash. SplashText builds the title line with each ampersand doubled, and
 * IntroForm shows it on a label with a timer that closes the form when it fires. The timer is
 * given in seconds, capped at 32, and starts when the form is shown. A mouse press on the label
 * closes the form early and stops the timer.
 */
#include "ui/IntroForm.h"
#include "support/GuiApp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace korvane;

TEST(IntroForm, TitleShowsAmpersandsLiterallyAndTheTimerClosesIt) {
    korvane::testing::GuiApp();
    QString text = SplashText("Korvane /B/C  Performance Ver & Adj", "3.6", "Feb 2025");
    EXPECT_EQ(text, "Korvane /B/C  Performance Ver && Adj, v3.6 - Feb 2025");
    // A duration of 3 becomes a 3000 ms interval, and the label shows each doubled ampersand as a
    // single one.
    IntroForm splash(text, 3, nullptr);
    EXPECT_EQ(splash.findChild<QLabel*>("Label1")->text(),
              "Korvane /B/C  Performance Ver & Adj, v3.6 - Feb 2025");
    EXPECT_EQ(splash.timer().interval(), 3000);
    EXPECT_GT(splash.width(), splash.findChild<QLabel*>("Label1")->width());
    splash.show();
    EXPECT_TRUE(splash.timer().isActive()); // started when it is shown
    // Restarting with interval 0 fires the tick on the next event pass. Up to 100 passes are
    // pumped.
    splash.timer().start(0);                // the tick, without waiting three seconds
    for (int i = 0; i < 100 && splash.isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(splash.isVisible());
    // A close by the timer leaves the dialog Accepted.
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST(IntroForm, AClickOnTheLabelClosesItEarly) {
    korvane::testing::GuiApp();
    IntroForm splash("title", 40, nullptr);
    // 40 seconds is capped to the 32000 ms maximum.
    EXPECT_EQ(splash.timer().interval(), 32000); // at most 32 s
    splash.show();
    QLabel* label = splash.findChild<QLabel*>("Label1");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press synchronously, so the form is already hidden and its timer
    // stopped when it returns.
    QCoreApplication::sendEvent(label, &press);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.timer().isActive());
}
