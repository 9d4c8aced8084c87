#pragma once

#include "frontend/CommandLine.h"

#include <ostream>

namespace korvane {

// Serves the simulated bench of the command line as a network GPIB adapter ("++" protocol)
// on 127.0.0.1 until SIGINT or SIGTERM, so that another korvane, or any program that drives
// such an adapter, can reach it with --bus prologix:127.0.0.1:PORT. Returns the exit status.
int RunAdapterServer(const CommandLine& line, std::ostream& out, std::ostream& err);

} // namespace korvane
