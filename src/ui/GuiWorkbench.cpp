/*
 * Drives the bench program's main window. It opens a session, offering the simulated bench when
 * the driver cannot be opened, then runs the procedures the window's commands choose as jobs on
 * one BenchThread while the GUI thread keeps answering. The QtOperator op_ carries display lines,
 * notes, info text, elapsed-time requests and the busy state back to the main form and the info
 * window. Calls must come in the order open, start, then commands, because post and command
 * dereference session_, view_ and thread_, which open creates. The run ends through finished,
 * which RunGui turns into the process's exit status.
 */
#include "ui/GuiWorkbench.h"

#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/Latin1.h"
#include "core/ProgramEnd.h"
#include "framework/AppInfo.h"
#include "framework/Settings.h"
#include "framework/StartUp.h"
#include "framework/TestLifecycle.h"
#include "frontend/Procedures.h"
#include "records/ResultsJson.h"
#include "ui/BenchRunner.h"
#include "ui/ErrorLogForm.h"
#include "ui/InfoForm.h"
#include "ui/IntroForm.h"
#include "ui/ManualForm.h"
#include "ui/MessBox.h"
#include "ui/PrintDocument.h"
#include "ui/QtFileChooser.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <iostream>

namespace korvane {

GuiWorkbench::GuiWorkbench(CommandLine line) : line_(std::move(line)), op_(&form_) {
    info_ = std::make_unique<InfoForm>(&form_);
    connect(&op_, &QtOperator::displayLine, &form_, &MainForm::appendLine);
    connect(&op_, &QtOperator::noteText, &form_, &MainForm::showNote);
    connect(&op_, &QtOperator::infoText, this,
            [this](const QString& text) { info_->ShowText(text); });
    // The clock is taken from the session when the elapsed time is shown; with no session the
    // shown time counts from 0.0.
    connect(&op_, &QtOperator::elapsedSince, this, [this](double since) {
        Clock* clock = session_ ? &session_->clock() : nullptr;
        info_->ShowElapsed([clock] { return clock ? clock->now() : 0.0; }, since);
    });
    // Override cursors stack, so busy(false) restores until none is left: two busy(true) signals
    // followed by one busy(false) still leave the normal cursor.
    connect(&op_, &QtOperator::busyChanged, this, [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
    });
    form_.onCommand = [this](const QString& name) { command(name); };
    // The default chooser, which callers may replace. It appends ".json" only when the name lacks
    // it: "run1" becomes "run1.json" and "RUN.JSON" stays as it is. An empty name (Cancel) stays
    // empty.
    chooseResultsFile = [](QWidget* parent, const QString& suggested) {
        QString file = QFileDialog::getSaveFileName(parent, "Export Results", suggested,
                                                    "JSON files (*.json)");
        if (!file.isEmpty() && !file.endsWith(".json", Qt::CaseInsensitive)) file += ".json";
        return file;
    };
    // This only sets the flag; the running procedure has to see StopRequested and end on its own.
    form_.onExitTest = [this] {
        if (session_) session_->state().StopRequested = true;
    };
}

GuiWorkbench::~GuiWorkbench() {
    op_.Close();
    if (thread_) {
        // The running procedure is asked to stop before the thread is, so a long procedure does
        // not hold up the wait below.
        if (session_) session_->state().StopRequested = true;
        thread_->stop();
        // The bench thread may be waiting for a box; let the GUI thread answer its last calls.
        while (thread_->busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    thread_.reset();
}

bool GuiWorkbench::open(std::string& error, std::unique_ptr<Clock> clock) {
    const SimTime time = SimTime::Fast;
    // lineMistake_ is set when the command line itself is at fault; no simulated fallback is then
    // offered, and RunGui returns 64.
    session_ = Session::Open(line_, op_, time, error, std::move(clock), &lineMistake_);
    if (!session_ && !line_.simulated() && !lineMistake_) {
        int answer = ShowMessage(&form_,
                                 Utf8ToLatin1(error) +
                                     "\n\nDo you want to start on the simulated bench instead?",
                                 mb::YesNo + mb::Exclamation, "GPIB Driver");
        if (answer != mb::IdYes) return false;
        line_.bus = "sim";
        // The retry passes neither the clock, which the first call already consumed, nor
        // lineMistake_. error keeps the reason of the last failure.
        session_ = Session::Open(line_, op_, time, error);
    }
    if (!session_) return false;

    if (session_->simulated()) {
        form_.setCaptionSuffix("   [simulated bench]");
        QMenu* simulation = form_.menuBar()->addMenu("&Simulation");
        simulation->setObjectName("Simulation");
        QAction* fast = simulation->addAction("&Fast Time (waits shortened)");
        fast->setObjectName("FastTime");
        fast->setCheckable(true);
        // Checked from the start to match SimTime::Fast passed to Session::Open.
        fast->setChecked(true);
        connect(fast, &QAction::toggled, this, [this](bool on) { session_->setFastTime(on); });
    }
    // Waiting for the scope instead of the clock is a choice the technician must see.
    if (session_->state().Settle.mode == SettleMode::Scope)
        form_.setCaptionSuffix(form_.captionSuffix() + "   [settle: scope]");
    view_ = std::make_unique<QtMainView>(form_, [this](int seconds) {
        Intro(&form_, seconds,
              SplashText(app_info::Title, QString::fromStdString(AppVersion()),
                         app_info::ReleaseDate));
    });
    thread_ = std::make_unique<BenchThread>();
    // jobFinished fires after each job, but idle_ and procedureFinished follow only when nothing
    // is left queued. Two procedures posted back to back therefore give a single
    // procedureFinished.
    connect(thread_.get(), &BenchThread::jobFinished, this, [this] {
        if (!thread_->busy()) {
            idle_ = true;
            emit procedureFinished();
        }
    });
    connect(thread_.get(), &BenchThread::programEnded, this, [this](const QString& reason) {
        // The ordinary ends have shown their message already; an internal error has not.
        if (reason.startsWith("Internal error"))
            ShowMessage(&form_, Utf8ToLatin1(reason.toStdString()) + "\n\nThe program will end.",
                        mb::OK + mb::Critical, "Korvane");
        // Setting ending_ makes a later shutdown() return before emitting finished(0), so the
        // run's status stays 3.
        ending_ = true;
        form_.onCommand = nullptr;
        form_.close();
        emit finished(3);
    });
    return true;
}

void GuiWorkbench::start(bool skipSplash) {
    form_.setCaptionText(QString::fromLatin1(MainCaptionText().c_str()));
    form_.show();
    idle_ = false;
    // The first job loads the form and runs the first activation on the bench thread. A Shutdown
    // answer leads to finished(0) instead of ready.
    thread_->post([this, skipSplash] {
        Bench& bench = session_->bench();
        LoadMainForm(bench, *view_);
        if (FirstActivation(bench, *view_, skipSplash) == Activation::Shutdown) {
            Shutdown(bench);
            // The call is queued, because shutdown() closes the form, and the form belongs to the
            // GUI thread rather than to the bench thread this job runs on.
            QMetaObject::invokeMethod(
                this, [this] { shutdown(); }, Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this] { emit ready(); }, Qt::QueuedConnection);
    });
}

void GuiWorkbench::post(std::function<void(Bench&, MainView&)> procedure) {
    idle_ = false;
    // idle_ is cleared before posting; only jobFinished on an empty queue sets it again.
    thread_->post([this, procedure] { procedure(session_->bench(), *view_); });
}

void GuiWorkbench::notAvailable(const QString& what) {
    ShowMessage(&form_, Utf8ToLatin1(what.toStdString()) + " is not available in this version.",
                mb::OK + mb::Information, "Korvane");
}

void GuiWorkbench::command(const QString& name) {
    if (name == "ShowTestStatus") return; // the window turns its panel over itself
    // Nothing chosen during the shutdown may run after the instruments were reset.
    if (form_.shuttingDown()) return;
    if (name == "FExit") {
        form_.beginShutdown();
        // Shown and painted by the window before the bench starts its work, not when the
        // bench thread's own notice comes through.
        info_->ShowText(QString::fromLatin1(ShutdownNotice));
        if (session_) session_->state().StopRequested = true;
        // Two separate jobs: the form is closed only once the bench thread has come past the
        // Shutdown job.
        post([](Bench& bench, MainView&) { Shutdown(bench); });
        thread_->post([this] {
            QMetaObject::invokeMethod(
                this, [this] { shutdown(); }, Qt::QueuedConnection);
        });
        return;
    }
    if (name == "PrintStart") {
        QString text = form_.display()->toPlainText();
        // The display's lines end in LF while the printout takes CRLF: "a\nb" becomes "a\r\nb"
        // before the text goes to Latin-1.
        text.replace("\n", "\r\n");
        PrintStart(&form_, text.toLatin1().toStdString());
        return;
    }
    if (name == "ExportResults") {
        exportResults();
        return;
    }
    if (name == "ShowVersions") {
        ShowMessage(&form_, ModuleVersionsText(), mb::OK, "Current Module versions");
        return;
    }
    if (name == "Ab") {
        ShowMainAbout(&form_);
        return;
    }
    if (name == "ChangeType") {
        ShowMessage(&form_, "The instrument type change utility is not available in this version.",
                    mb::OK + mb::Information, "Change Type");
        return;
    }
    if (name == "ClearTests") {
        post([](Bench& bench, MainView& view) { ClearTests(bench, view); });
        return;
    }
    if (name == "ViewErrorLog") {
        const WorkbenchState& s = session_->state();
        // The refusal is decided on the GUI thread from the session state before any viewer is
        // built, so a refused log never starts bench work.
        if (ErrorLogRefused(s)) {
            ShowMessage(&form_, ErrorLogRefusal(s), mb::OK + mb::Critical, "Error Log");
            return;
        }
        // The viewer lives on the stack; its destructor stops and waits for its own bench work,
        // which shares thread_ with the main procedures.
        ErrorLogForm viewer(&form_, session_->bench(), *thread_, ReadServicePassword());
        viewer.exec();
        return;
    }
    if (name == "FManual") {
        openBuswright();
        return;
    }
    // Only entries that carry a run function are posted; an entry without one falls through to
    // notAvailable.
    if (const ProcedureEntry* procedure = ProcedureByCommand(name.toStdString());
        procedure && procedure->run) {
        post([run = procedure->run](Bench& bench, MainView& view) { run(bench, view); });
        return;
    }
    // Every other command belongs to a procedure that later versions of korvane bring.
    QAction* action = form_.item(name);
    // The message names the menu caption without its '&', so "&Run Test" becomes "Run Test"; with
    // no such action the command name itself is used.
    notAvailable(action ? action->text().remove('&') : name);
}

void GuiWorkbench::exportResults() {
    const WorkbenchState& s = session_->state();
    // With an empty LogName the suggested file is results.json in the home folder.
    const QString name = QString::fromLatin1(s.LogName.empty() ? "results" : s.LogName.c_str());
    const QString file = chooseResultsFile(&form_, QDir::home().filePath(name + ".json"));
    if (file.isEmpty()) return;
    // The record belongs to the bench thread's state; it is read there, between procedures.
    post([path = file.toStdString()](Bench& bench, MainView&) {
        // This runs on the bench thread, so a failure is reported through bench.op, with the
        // reason converted to Windows-1252.
        if (!ReplaceFileContents(path, ResultsJson(bench.state, AppVersion())))
            bench.op.ShowMessage(
                "The results could not be written: " + Utf8ToCp1252(UnwritableReason(path)) + ".",
                mb::OK + mb::Critical, "Export Results");
    });
}

void GuiWorkbench::openBuswright() {
    ManualForm manual(buswright_, &form_);
    // The tool's questions open over its own window; its bus work runs on the bench thread.
    QtOperator op(&manual);
    Bench& bench = session_->bench();
    // The runner's Bench shares state, driver and clock with the session but has the tool's own
    // operator, so its questions open over the manual window.
    BenchRunner runner(*thread_, Bench{bench.state, bench.driver, bench.clock, op}, &manual);
    QtFileChooser files(&manual);
    // When the program ends, the manual is closed so that exec below returns; the connection goes
    // away together with manual.
    connect(thread_.get(), &BenchThread::programEnded, &manual, [&manual] { manual.forceClose(); });
    // The pointer is valid only while exec runs, because the window is a stack object.
    buswrightWindow_ = &manual;
    manual.start(op, runner, files);
    manual.exec();
    buswrightWindow_ = nullptr;
    // Nothing of the window may be used by the bench thread once it is gone.
    op.Close();
    // The events are processed so the bench thread's pending queued calls get answered; manual,
    // runner, files and op go out of scope only once the thread is idle.
    while (thread_->busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void GuiWorkbench::shutdown() {
    if (ending_) return;
    ending_ = true;
    // Clearing onCommand first means that nothing the closing form still sends can reach
    // command().
    form_.onCommand = nullptr;
    form_.close();
    emit finished(0);
}

// Returns 0 for a normal end, 64 for a mistake in the command line, and 3 when the session cannot
// be opened, the program ends on its own, or the bus trace reports a problem.
int RunGui(int argc, char** argv, const CommandLine& line) {
    QApplication app(argc, argv);
    // "?" is honoured before the bus is touched: the about window, then the end.
    if (line.showAbout) {
        ShowMainAbout(nullptr);
        return 0;
    }
    GuiWorkbench workbench(line);
    std::string error;
    if (!workbench.open(error)) {
        // On a real bus with a sound command line, the error has already been shown in the
        // fallback question, so it is not shown a second time.
        if (line.simulated() || workbench.lineMistake())
            ShowMessage(nullptr, Utf8ToLatin1(error), mb::OK + mb::Critical, "Korvane");
        return workbench.lineMistake() ? 64 : 3;
    }
    int status = 0;
    QObject::connect(&workbench, &GuiWorkbench::finished, &app, [&](int code) {
        status = code;
        app.exit(code);
    });
    workbench.start();
    app.exec();
    // A run whose bus trace was cut short must not look like a good one.
    if (std::string problem = workbench.session().traceProblem(); !problem.empty()) {
        std::cerr << "korvane: " << problem << "\n";
        return 3;
    }
    return status;
}

} // namespace korvane
