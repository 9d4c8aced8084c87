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
    // The --bus value: NAME or NAME:ARGUMENT of a bus kind (frontend/BusChoice.h); "" the
    // default, the GPIB driver library.
    std::string bus;
    std::string traceFile; // "" no bus trace
    bool batch = false;
    std::string run; // the procedure of the batch front end
    std::vector<AnswerRule> answers;
    bool realTime = false;
    // --settle clock|scope; "" takes the Settle setting (clock when it names neither).
    std::string settle;
    int adapterServerPort = -1; // serve the simulated bench as a "++" adapter on this port
    std::string adapterModel = "prologix";
    // Batch log file: --log NAME creates it as the create dialog would, from --serial or --id,
    // --operator and --comment; --append NAME re-opens an existing one. Closed at the end.
    std::string log;
    std::string append;
    std::string serial;
    std::string id;
    std::string operatorName;
    std::string comment;
    // Batch outputs after the run: the record as JSON, the report as PDF. --serial, --id,
    // --operator and --comment fill them in without a log too.
    std::string results;
    std::string pdf;
    bool showAbout = false; // "?" anywhere but in a file name or an --answer rule: nothing else
    bool version = false;
    bool help = false;

    bool simulated() const;
    // The bench file of a simulated bench; "" for the built-in one or a real bus.
    std::string benchFile() const;
    // The address of a "++" adapter ("prologix:ADDRESS"), "" for other buses.
    std::string adapter() const { return bus.rfind("prologix:", 0) == 0 ? bus.substr(9) : ""; }
};

// Reads the arguments after the program name. On a mistake, error says what is wrong. --bus,
// --trace and --run are given once at most.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The usage text of --help.
const char* UsageText();

// The result value of a button caption (OK 1 ... No 7, any case); 0 for an unknown caption.
int ButtonResult(const std::string& caption);

// The procedures the batch front end knows by name.
const std::vector<std::string>& BatchProcedures();

} // namespace korvane
