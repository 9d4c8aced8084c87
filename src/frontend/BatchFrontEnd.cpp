#include "frontend/BatchFrontEnd.h"

#include "core/InternalError.h"
#include "core/ProgramEnd.h"
#include "framework/StartUp.h"
#include "frontend/BatchOperator.h"
#include "frontend/Procedures.h"
#include "frontend/Session.h"

namespace korvane {

namespace {

// The batch front end has no window: the caption, menus and panel have nowhere to go, and
// the display lines travel through the operator to standard output.
class BatchView : public MainView {
  public:
    void SetCaption(const std::string&) override {}
    void SetMenusEnabled(bool) override {}
    void SetMenuEnabled(const std::string&, bool) override {}
    void SetExitTestEnabled(bool) override {}
    void SetModelLabel(const std::string&) override {}
    void ShowTestStatus(const StatusPanel&) override {}
    void ShowSplash(int) override {}
    void ClearDisplay() override {}
};

} // namespace

int BatchOutcome(const WorkbenchState& state, const std::vector<int>& tests) {
    bool judged = false;
    for (int test : tests) {
        int status = state.TestStatus[static_cast<size_t>(test)];
        if (status == -1) return batch_exit::Failed;
        judged = judged || status == 1;
    }
    return judged ? batch_exit::Passed : batch_exit::Stopped;
}

int RunBatch(const CommandLine& line, std::ostream& out, std::ostream& err) {
    BatchOperator op(line.answers, out, err);
    std::string error;
    const SimTime time = line.realTime ? SimTime::Real : SimTime::Virtual;
    std::unique_ptr<Session> session = Session::Open(line, op, time, error);
    if (!session) {
        err << "korvane: " << error << "\n";
        if (!line.simulated()) {
            err << "korvane: add --bus sim to run on the simulated bench\n";
            return batch_exit::Ended;
        }
        return batch_exit::Usage;
    }
    BatchView view;
    Bench& bench = session->bench();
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
        for (int test : procedure->tests)
            s.TestStatus[static_cast<size_t>(test)] = 0;
        procedure->run(bench, view);
        Shutdown(bench);
        return BatchOutcome(s, procedure->tests);
    } catch (const ProgramEnd&) {
        return batch_exit::Ended;
    } catch (const InternalError& e) {
        err << "korvane: internal error: " << e.what() << "\n";
        return batch_exit::Ended;
    }
}

} // namespace korvane
