// korvane: the command line picks the bus and the front end; everything else lives in the
// libraries so that tests reach it without this file.
#include "frontend/AdapterServerFrontEnd.h"
#include "frontend/BatchFrontEnd.h"
#include "frontend/CommandLine.h"
#include "ui/GuiWorkbench.h"
#include "ui/PrintDocument.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    korvane::CommandLine line;
    std::string error;
    if (!korvane::ParseCommandLine(args, line, error)) {
        std::cerr << "korvane: " << error << "\n" << korvane::UsageText();
        return 64;
    }
    if (line.help) {
        std::cout << korvane::UsageText();
        return 0;
    }
    if (line.version) {
        std::cout << "korvane " << KORVANE_VERSION << "\n";
        return 0;
    }
    if (line.adapterServerPort >= 0) return korvane::RunAdapterServer(line, std::cout, std::cerr);
    if (line.batch) return korvane::RunBatch(line, std::cout, std::cerr, korvane::WritePdfPages);
    return korvane::RunGui(argc, argv, line);
}
