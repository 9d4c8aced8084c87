/*
 * Presents the main window to the bench thread by wrapping each request as a call on MainForm and
 * handing it to onGui. onGui runs the call at once when already on the form's thread and queues it
 * there otherwise, so queued calls run in the order they were made. ShowSplash and both log-file
 * dialogs wait for the GUI thread to finish, and each dialog returns its answer through a local
 * that the waiting lambda fills. The form is held through a QPointer, so once the form is
 * destroyed, every later request does nothing.
 */
#include "ui/QtMainView.h"

#include "core/Cp1252.h"
#include "ui/AdjProgressForm.h"
#include "ui/LogFileForms.h"
#include "ui/MainForm.h"

#include <QMetaObject>
#include <QThread>

namespace korvane {

QtMainView::QtMainView(MainForm& form, std::function<void(int)> splash)
    : form_(&form), splash_(std::move(splash)) {}

void QtMainView::onGui(std::function<void(MainForm&)> call, bool wait) {
    MainForm* form = form_.data();
    // With the form gone nothing runs, so the waiting dialog calls return their
    // default-constructed result.
    if (!form) return;
    // Running directly on the GUI thread also keeps a blocking queued call from waiting on itself.
    if (QThread::currentThread() == form->thread()) {
        call(*form);
        return;
    }
    // The form can be destroyed between queuing and serving, so the guard is checked again on the
    // GUI thread before the call runs.
    QPointer<MainForm> guard(form);
    QMetaObject::invokeMethod(
        form,
        [guard, call] {
            if (guard) call(*guard);
        },
        wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void QtMainView::SetCaption(const std::string& caption) {
    QString text = QString::fromLatin1(caption.c_str());
    onGui([text](MainForm& f) { f.setCaptionText(text); });
}

void QtMainView::SetMenusEnabled(bool enabled) {
    onGui([enabled](MainForm& f) { f.setMenusEnabled(enabled); });
}

void QtMainView::SetMenuEnabled(const std::string& name, bool enabled) {
    QString item = QString::fromStdString(name);
    onGui([item, enabled](MainForm& f) { f.setItemEnabled(item, enabled); });
}

void QtMainView::SetExitTestEnabled(bool enabled) {
    onGui([enabled](MainForm& f) { f.setExitTestEnabled(enabled); });
}

void QtMainView::SetModelLabel(const std::string& text) {
    QString label = QString::fromLatin1(text.c_str());
    onGui([label](MainForm& f) { f.setModelLabel(label); });
}

void QtMainView::ShowTestStatus(const StatusPanel& panel) {
    onGui([panel](MainForm& f) { f.showTestStatus(panel); });
}

void QtMainView::ShowSplash(int seconds) {
    auto splash = splash_;
    onGui(
        [splash, seconds](MainForm&) {
            if (splash) splash(seconds);
        },
        true);
}

void QtMainView::ClearDisplay() {
    onGui([](MainForm& f) { f.clearDisplay(); });
}

} // namespace korvane

namespace korvane {

void QtMainView::SetLogLabel(const std::string& text) {
    QString label = QString::fromStdString(Cp1252ToUtf8(text));
    onGui([label](MainForm& f) { f.setLogLabel(label); });
}

LogFileForm QtMainView::CreateLogFileForm() {
    // The dialog is modal on the GUI thread; the bench waits for its answer.
    LogFileForm result;
    onGui(
        [&result](MainForm& f) {
            korvane::CreateLogFileForm form(&f);
            form.exec();
            result = form.result();
        },
        true);
    return result;
}

std::optional<std::string> QtMainView::OpenLogFileForm(const std::string& folder) {
    std::optional<std::string> result;
    onGui(
        [&result, folder](MainForm& f) {
            korvane::OpenLogFileForm form(folder, &f);
            form.exec();
            result = form.result();
        },
        true);
    return result;
}

} // namespace korvane

namespace korvane {

std::unique_ptr<AdjProgressView> QtMainView::CreateAdjProgress(int maximum) {
    return std::make_unique<QtAdjProgress>(form_.data(), maximum);
}

} // namespace korvane
