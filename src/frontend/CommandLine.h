#pragma once

#include <string>
#include <vector>

namespace korvane {

// One --answer rule of the batch front end: a box whose title or prompt contains pattern gets
// the named button.
struct AnswerRule {
    std::string pattern;
    std::string button;
};

// What korvane was asked to do on its command line.
struct CommandLine {
    std::string bus; // "" the driver library, "sim" the built-in bench, "sim:FILE" a bench file
    std::string traceFile; // "" no bus trace
    bool batch = false;
    std::string run; // the procedure of the batch front end
    std::vector<AnswerRule> answers;
    bool realTime = false;
    int adapterServerPort = -1; // serve the simulated bench as a "++" adapter on this port
    std::string adapterModel = "prologix";
    bool showAbout = false; // "?" anywhere
    bool version = false;
    bool help = false;

    bool simulated() const { return bus == "sim" || bus.rfind("sim:", 0) == 0; }
    std::string benchFile() const { return bus.rfind("sim:", 0) == 0 ? bus.substr(4) : ""; }
    // The address of a "++" adapter ("prologix:ADDRESS"), "" for other buses.
    std::string adapter() const { return bus.rfind("prologix:", 0) == 0 ? bus.substr(9) : ""; }
};

// Reads the arguments after the program name. On a mistake, error says what is wrong.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The usage text of --help.
const char* UsageText();

// The result value of a button caption (OK 1 ... No 7, any case); 0 for an unknown caption.
int ButtonResult(const std::string& caption);

// The procedures the batch front end knows by name.
const std::vector<std::string>& BatchProcedures();

} // namespace korvane
