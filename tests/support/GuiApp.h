#pragma once

#include <QApplication>
#include <QByteArray>

namespace korvane::testing {

// The one QApplication of a test binary, made on first use; windows tests run offscreen unless
// told otherwise.
inline QApplication& GuiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "korvane-tests";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: widgets of other tests may outlive any one test.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Lets the GUI thread's events run until the condition holds (or a generous number of rounds
// has passed); true when it holds.
template <typename Condition> bool PumpUntil(Condition done, int rounds = 20000) {
    for (int i = 0; i < rounds && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace korvane::testing
