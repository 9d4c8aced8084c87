/*
 * The bench thread drives the progress window through QtAdjProgress, which forwards every call to
 * the thread that owns the main window. Creation waits until the form exists; Show and SetStep are
 * queued, so they run in the order they were made. Destruction queues deleteLater behind them.
 * QPointer guards turn a call that arrives after the form or the main window has gone into
 * nothing.
 */
#include "ui/AdjProgressForm.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace korvane {

AdjProgressForm::AdjProgressForm(int maximum, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      mainWindow_(mainWindow) {
    setObjectName("AdjProgress");
    setWindowTitle("Adjust");
    // Showing the form must not take the keyboard focus from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setRange(0, maximum);
    bar_->setValue(0);
    // The label counts the steps; a percentage would only repeat it less exactly.
    bar_->setTextVisible(false);
    text_ = new QLabel(this);
    text_->setObjectName("TestText");
    // Three lines at most: the step, its signal and the time it takes.
    text_->setMinimumSize(320, text_->fontMetrics().lineSpacing() * 3);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(bar_);
    layout->addWidget(text_);
}

void AdjProgressForm::setStep(int step, const QString& text) {
    bar_->setValue(step);
    text_->setText(text);
}

void AdjProgressForm::showOverMainWindow() {
    // The size is settled first so that width() is final. With the main frame at x 100, width 800
    // and the form 340 wide, the form lands at x 330.
    adjustSize();
    if (mainWindow_) {
        const QRect main = mainWindow_->frameGeometry();
        move(main.x() + (main.width() - width()) / 2, main.y() + main.height() / 5);
    }
    show();
}

namespace {

void OnGuiThread(QObject* context, std::function<void()> call, Qt::ConnectionType type) {
    // A blocking queued call made from the context's own thread would wait for itself, so that
    // case calls directly.
    if (QThread::currentThread() == context->thread())
        call();
    else
        QMetaObject::invokeMethod(context, std::move(call), type);
}

} // namespace

QtAdjProgress::QtAdjProgress(QWidget* mainWindow, int maximum) {
    // Without a main window form_ stays null and every later call does nothing.
    if (!mainWindow) return;
    QPointer<QWidget> owner(mainWindow);
    AdjProgressForm* created = nullptr;
    // Blocking, so created is filled before form_ reads it; only that wait makes the by-reference
    // capture valid.
    OnGuiThread(
        mainWindow,
        [&created, owner, maximum] {
            // The main window may have gone while the call waited in the queue.
            if (owner) created = new AdjProgressForm(maximum, owner);
        },
        Qt::BlockingQueuedConnection);
    form_ = created;
}

QtAdjProgress::~QtAdjProgress() {
    if (AdjProgressForm* form = form_.data())
        OnGuiThread(
            form,
            [guard = QPointer<AdjProgressForm>(form)] {
                // Queued behind the earlier Show and SetStep calls, so those run before the form
                // is deleted.
                if (guard) guard->deleteLater();
            },
            Qt::QueuedConnection);
}

void QtAdjProgress::onGui(std::function<void(AdjProgressForm&)> call) {
    AdjProgressForm* form = form_.data();
    if (!form) return;
    OnGuiThread(
        form,
        [guard = QPointer<AdjProgressForm>(form), call] {
            // Checked at run time: the form may have been deleted after the call was queued.
            if (guard) call(*guard);
        },
        Qt::QueuedConnection);
}

void QtAdjProgress::Show() {
    onGui([](AdjProgressForm& f) { f.showOverMainWindow(); });
}

void QtAdjProgress::SetStep(int step, const std::string& text) {
    // The text is taken as Latin-1, and the lambda keeps its own copy of the label.
    const QString label = QString::fromLatin1(text.c_str());
    onGui([step, label](AdjProgressForm& f) { f.setStep(step, label); });
}

} // namespace korvane
