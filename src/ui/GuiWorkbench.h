#pragma once

#include "frontend/CommandLine.h"
#include "frontend/Session.h"
#include "messaging/ManualTool.h"
#include "ui/BenchThread.h"
#include "ui/MainForm.h"
#include "ui/QtMainView.h"
#include "ui/QtOperator.h"

#include <QObject>

#include <functional>
#include <memory>

namespace korvane {

class InfoForm;

// A workbench with windows: the main window, its operator and view, the session and the
// bench thread on which every procedure runs. Menu commands become procedures; Exit Test
// sets the stop request at once, whatever the bench thread is doing.
class GuiWorkbench : public QObject {
    Q_OBJECT
  public:
    explicit GuiWorkbench(CommandLine line);
    ~GuiWorkbench() override;

    // Opens the bus (offering the simulated bench when no driver library is there). False when
    // there is nothing to run on; error tells why.
    bool open(std::string& error, std::unique_ptr<Clock> clock = nullptr);
    // Shows the window and runs the start-up and the first activation on the bench thread.
    void start(bool skipSplash = false);

    // Runs a procedure on the bench thread, as a menu command does.
    void post(std::function<void(Bench&, MainView&)> procedure);

    MainForm& form() { return form_; }
    Session& session() { return *session_; }
    BenchThread& benchThread() { return *thread_; }
    // The open Buswright window, if any (for tests).
    QWidget* buswrightWindow() const { return buswrightWindow_; }
    bool idle() const { return idle_; }
    // open() failed on the command line or the bench file rather than on the bus.
    bool lineMistake() const { return lineMistake_; }

    // The file Export Results writes; empty when the operator cancels. A save dialog unless a
    // test puts its own answer in.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseResultsFile;

  signals:
    // The start-up has finished and the menus are enabled.
    void ready();
    // Every queued procedure has run.
    void procedureFinished();
    // The program ends with this exit status.
    void finished(int status);

  private:
    void command(const QString& name);
    void shutdown();
    void notAvailable(const QString& what);
    void openBuswright();
    void exportResults();

    CommandLine line_;
    MainForm form_;
    QtOperator op_;
    std::unique_ptr<InfoForm> info_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<QtMainView> view_;
    std::unique_ptr<BenchThread> thread_;
    // Buswright's handle, syntax check methods and accepted warnings live as long as the program.
    ToolMemory buswright_;
    QWidget* buswrightWindow_ = nullptr;
    bool idle_ = false;
    bool ending_ = false;
    bool lineMistake_ = false;
};

// Runs korvane with its windows; returns the process exit status.
int RunGui(int argc, char** argv, const CommandLine& line);

} // namespace korvane
