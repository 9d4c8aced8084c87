#include "frontend/AdapterServerFrontEnd.h"

#include "frontend/BatchFrontEnd.h"
#include "frontend/BatchOperator.h"
#include "frontend/Session.h"
#include "sim/SimAdapterServer.h"

#include <csignal>
#include <pthread.h>

namespace korvane {

int RunAdapterServer(const CommandLine& line, std::ostream& out, std::ostream& err) {
    CommandLine simulated = line;
    if (simulated.bus.empty()) simulated.bus = "sim";
    // Nobody answers boxes here: the prompts of a procedure appear where the client runs.
    BatchOperator op(line.answers, out, err);
    std::string error;
    std::unique_ptr<Session> session = Session::Open(simulated, op, SimTime::Real, error);
    if (!session) {
        err << "korvane: " << error << "\n";
        return batch_exit::Usage;
    }
    // The signals are taken by sigwait below, on this thread, instead of a handler that
    // would need a global flag.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const auto model = line.adapterModel == "ar488" ? sim::SimAdapterServer::Model::Ar488
                                                    : sim::SimAdapterServer::Model::Prologix;
    sim::SimAdapterServer server(session->bench().driver, *session->simBus(), session->clock(),
                                 model);
    if (!server.listen(line.adapterServerPort, error)) {
        err << "korvane: " << error << "\n";
        return batch_exit::Ended;
    }
    out << "korvane: simulated GPIB adapter (" << line.adapterModel
        << ") on 127.0.0.1:" << server.port() << "; use --bus prologix:127.0.0.1:" << server.port()
        << std::endl;
    server.start();
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    out << "korvane: adapter stopped\n";
    return batch_exit::Passed;
}

} // namespace korvane
