#include "frontend/BatchFrontEnd.h"

#include "core/Cp1252.h"
#include "core/InternalError.h"
#include "core/Latin1.h"
#include "core/ProgramEnd.h"
#include "core/Text.h"
#include "framework/AboutText.h"
#include "framework/AppInfo.h"
#include "framework/LogFileCommands.h"
#include "framework/StartUp.h"
#include "frontend/BatchOperator.h"
#include "frontend/Procedures.h"
#include "frontend/Session.h"
#include "records/LogFiles.h"

namespace korvane {

namespace {

// The batch front end has no window: the caption, menus and panel have nowhere to go, and
// the display lines travel through the operator to standard output.
class BatchView : public MainView {
  public:
    BatchView(const CommandLine& line, Operator& op, BatchOperator& transcript)
        : line_(line), op_(op), transcript_(transcript) {}

    void SetCaption(const std::string&) override {}
    void SetMenusEnabled(bool) override {}
    void SetMenuEnabled(const std::string&, bool) override {}
    void SetExitTestEnabled(bool) override {}
    void SetModelLabel(const std::string&) override {}
    void ShowTestStatus(const StatusPanel&) override {}
    void ShowSplash(int) override {}
    void ClearDisplay() override { transcript_.ClearDisplay(); }

    // The create dialog filled in from the command line: a serial number in capitals, the
    // file named by --log, and the dialog's check of that name with its message.
    LogFileForm CreateLogFileForm() override {
        LogFileForm form;
        const bool idMode = !line_.id.empty();
        form.identifier = idMode ? Utf8ToCp1252(line_.id) : UpperCase(Utf8ToCp1252(line_.serial));
        form.name = Utf8ToCp1252(line_.log);
        const std::string problem = LogFileNameProblem(form.name);
        if (!problem.empty()) {
            op_.ShowMessage(problem, mb::OK + mb::Critical, "Filename Error");
            return {};
        }
        if (idMode) form.name = "+" + form.name;
        form.operatorName = Utf8ToCp1252(line_.operatorName);
        form.comments = Utf8ToCp1252(line_.comment);
        return form;
    }
    std::optional<std::string> OpenLogFileForm(const std::string&) override {
        return Utf8ToCp1252(line_.append);
    }

    // Each step's text goes to the transcript, where the window would show it.
    std::unique_ptr<AdjProgressView> CreateAdjProgress(int) override {
        return std::make_unique<TranscriptProgress>(transcript_);
    }

  private:
    class TranscriptProgress : public AdjProgressView {
      public:
        explicit TranscriptProgress(BatchOperator& transcript) : transcript_(transcript) {}
        void Show() override {}
        void SetStep(int, const std::string& text) override {
            transcript_.WindowLine("AdjProgress", text);
        }

      private:
        BatchOperator& transcript_;
    };

    const CommandLine& line_;
    Operator& op_;
    BatchOperator& transcript_;
};

// The outcome of a self calibration: done, declined, or failed.
int SelfCalOutcome(const WorkbenchState& s) {
    if (s.SelfCalAnswer == 1) return batch_exit::Passed;
    return s.SelfCalAnswer == -1 ? batch_exit::Stopped : batch_exit::Failed;
}

} // namespace

int BatchOutcome(const WorkbenchState& state, const std::vector<int>& tests) {
    bool allPassed = !tests.empty();
    for (int test : tests) {
        int status = state.TestStatus[static_cast<size_t>(test)];
        if (status == -1) return batch_exit::Failed;
        allPassed = allPassed && status == 1;
    }
    return allPassed ? batch_exit::Passed : batch_exit::Stopped;
}

namespace {

// Who the run is for when no log dialog says it.
RunIdentity IdentityOf(const CommandLine& line) {
    RunIdentity who;
    who.serialNumber = UpperCase(Utf8ToCp1252(line.serial));
    who.id = Utf8ToCp1252(line.id);
    who.operatorName = Utf8ToCp1252(line.operatorName);
    who.comment = Utf8ToCp1252(line.comment);
    return who;
}

int RunProcedure(const CommandLine& line, Session& session, BatchOperator& op, std::ostream& err) {
    Bench& bench = session.bench();
    BatchView view(line, bench.op, op);
    try {
        LoadMainForm(bench, view);
        if (FirstActivation(bench, view, true) == Activation::Shutdown) {
            Shutdown(bench);
            return batch_exit::Stopped;
        }
        const ProcedureEntry* procedure = ProcedureByBatchName(line.run);
        if (!procedure || !procedure->run) {
            err << "korvane: '" << line.run << "' is not available in this version\n";
            Shutdown(bench);
            return batch_exit::Stopped;
        }
        WorkbenchState& s = bench.state;
        if (!line.log.empty() || !line.append.empty()) {
            if (!line.log.empty())
                CreateLogFile(bench, view);
            else
                AppendLogFile(bench, view);
            // The run was asked for with its record; without one it does not start.
            if (!s.Logging) {
                err << "korvane: no log file is open; nothing was run\n";
                Shutdown(bench);
                return batch_exit::Stopped;
            }
        }
        if (line.append.empty()) s.Results.identity = IdentityOf(line);
        for (int test : procedure->tests)
            s.TestStatus[static_cast<size_t>(test)] = 0;
        procedure->run(bench, view);
        if (s.Logging) CloseLog(bench, view);
        Shutdown(bench);
        if (line.run == "selfcal") return SelfCalOutcome(s);
        // A failed self calibration ends the sequence before any test.
        if (line.run == "full" && s.SelfCalAnswer != 1 && s.SelfCalAnswer != -1)
            return batch_exit::Failed;
        return BatchOutcome(s, procedure->tests);
    } catch (const ProgramEnd&) {
        return batch_exit::Ended;
    } catch (const InternalError& e) {
        err << "korvane: internal error: " << e.what() << "\n";
        return batch_exit::Ended;
    }
}

} // namespace

int RunBatch(const CommandLine& line, std::ostream& out, std::ostream& err, const PdfWriter& pdf) {
    // "?" ends the program after the about text, before the bus is touched, as in the window.
    if (line.showAbout) {
        out << Latin1ToUtf8(AboutPrintout());
        return batch_exit::Passed;
    }
    BatchOperator op(line.answers, out, err);
    std::string error;
    const SimTime time = line.realTime ? SimTime::Real : SimTime::Virtual;
    bool mistake = false;
    std::unique_ptr<Session> session = Session::Open(line, op, time, error, nullptr, &mistake);
    if (!session) {
        err << "korvane: " << error << "\n";
        if (mistake) return batch_exit::Usage;
        err << "korvane: add --bus sim to run on the simulated bench\n";
        return batch_exit::Ended;
    }
    if (session->state().Settle.mode == SettleMode::Scope)
        err << "korvane: settle: scope (after a setting the tests wait for the scope's report)\n";
    WarnAboutOutputs(line, err);
    const int status = RunProcedure(line, *session, op, err);
    // Written whatever the outcome: a stopped or ended run's record says how far it came.
    const bool written = WriteBatchOutputs(line, session->state(), op.display(), pdf, err);
    // A run whose evidence was lost is no run to rely on, whatever the tests said.
    if (std::string problem = session->traceProblem(); !problem.empty()) {
        err << "korvane: " << problem << "\n";
        return batch_exit::Ended;
    }
    return written ? status : batch_exit::Usage;
}

} // namespace korvane
