/*
 * Runs the command line without a window. Operator answers come from the line's scripted answers,
 * messages go to the two streams, and the function returns a batch exit code.
 */
#include "framework/BatchFrontEnd.h"

#include "core/ProgramEnd.h"
#include "framework/BatchOperator.h"
#include "framework/Session.h"
#include "framework/StartUp.h"

namespace korvane {

int RunBatch(const CommandLine& line, std::ostream& out, std::ostream& err) {
    BatchOperator op(line.answers, out, err);
    std::string error;
    const SimTime time = line.realTime ? SimTime::Real : SimTime::Virtual;
    // Virtual time is used unless the line asks for real time; on failure, error holds the reason.
    std::unique_ptr<Session> session = Session::Open(line, op, time, error);
    if (!session) {
        err << "korvane: " << error << "\n";
        // A simulated run that cannot open is reported as a usage error; other runs end plainly.
        return line.simulated() ? batch_exit::Usage : batch_exit::Ended;
    }
    try {
        StartBus(session->bench());
        // When the bus starts, the named run still cannot be performed, so it is reported and the
        // run stops.
        err << "korvane: '" << line.run << "' is not available in this version\n";
        return batch_exit::Stopped;
    } catch (const ProgramEnd&) {
        // Leaving the program through ProgramEnd counts as a normal end.
        return batch_exit::Ended;
    }
}

} // namespace korvane
