/*
 * Lets the bench thread talk to the operator through widgets that belong to the GUI thread. A
 * question blocks the caller until a MessBox on the GUI thread is answered. Display, information,
 * busy, elapsed and note updates become signals emitted on the object's own thread. The atomic
 * closed_ flag links Close, run on the GUI thread, to ShowMessage on the bench thread: any
 * question asked or still pending after Close ends in ProgramEnd.
 */
#include "ui/QtOperator.h"

#include "core/Cp1252.h"
#include "core/ProgramEnd.h"
#include "ui/MessBox.h"

#include <QThread>
#include <QWidget>

namespace korvane {

namespace {

// The program's texts are the bytes of the log files' code page.
QString FromLatin1(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

} // namespace

QtOperator::QtOperator(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

QtOperator::~QtOperator() = default;

int QtOperator::ShowMessage(const std::string& prompt, int code, const std::string& title) {
    int result = 0;
    bool answered = false;
    auto ask = [&] {
        if (closed_) return;
        result = AskOnGuiThread(prompt, code, title);
        // A box rejected by Close still returns some result, but answered stays false, so the
        // caller gets ProgramEnd instead of that result.
        answered = !closed_;
    };
    if (QThread::currentThread() == thread())
        ask();
    else if (!closed_)
        // Should this object go before the call is served, Qt drops the call and releases us,
        // with `answered` still false.
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
    if (!answered) throw ProgramEnd("The windows closed before \"" + title + "\" was answered.");
    return result;
}

int QtOperator::AskOnGuiThread(const std::string& prompt, int code, const std::string& title) {
    if (window_) return MessBox::ForWindow(*window_).Ask(prompt, code, title);
    // The own box is made on first use and reused by every later question.
    if (!ownBox_) ownBox_ = std::make_unique<MessBox>();
    return ownBox_->Ask(prompt, code, title);
}

void QtOperator::Close() {
    closed_ = true;
    QList<MessBox*> boxes;
    if (window_) boxes = window_->findChildren<MessBox*>(Qt::FindDirectChildrenOnly);
    if (ownBox_) boxes.append(ownBox_.get());
    // Rejecting a visible box ends its Ask on the GUI thread, which releases a waiting bench
    // thread.
    for (MessBox* box : boxes)
        if (box->isVisible()) box->reject();
}

template <typename Emit> void QtOperator::OnGuiThread(Emit emitSignal) {
    // Queued calls keep their order, so signals given from one thread arrive in that order.
    if (QThread::currentThread() == thread())
        emitSignal();
    else
        QMetaObject::invokeMethod(this, emitSignal, Qt::QueuedConnection);
}

void QtOperator::ShowInfo(const std::string& text) {
    OnGuiThread([this, text = FromLatin1(text)] { emit infoText(text); });
}

void QtOperator::SetBusy(bool busy) {
    OnGuiThread([this, busy] { emit busyChanged(busy); });
}

void QtOperator::ShowElapsed(double since) {
    OnGuiThread([this, since] { emit elapsedSince(since); });
}

void QtOperator::Note(const std::string& text) {
    OnGuiThread([this, text = FromLatin1(text)] { emit noteText(text); });
}

void QtOperator::Display(const std::string& line) {
    OnGuiThread([this, line = FromLatin1(line)] { emit displayLine(line); });
}

} // namespace korvane
