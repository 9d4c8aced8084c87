#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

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

// Lets the GUI thread's events run until the condition holds; true when it does. A condition
// that waits on another thread (the bench thread) gets however long a loaded machine takes:
// rounds go on, yielding the processor, for up to `limitMs` of real time. Nothing waits once
// the condition holds.
template <typename Condition> bool PumpUntilWithin(Condition done, int limitMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return done();
}

template <typename Condition> bool PumpUntil(Condition done) {
    return PumpUntilWithin(done);
}

// A few rounds of the event loop, for what a window does in answer to events already queued.
inline void PumpRounds(int rounds) {
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace korvane::testing
