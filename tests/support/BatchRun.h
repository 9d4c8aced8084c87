#pragma once

#include "frontend/BatchFrontEnd.h"
#include "support/SimFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// The command errors of a batch run's bus trace from the end of the start-up's device search
// on: its identification queries reach instruments that do not know them, which is no fault of
// a procedure. The search ends before the scope's factory reset.
inline std::vector<std::string> SimErrorsAfterStartUp(const std::string& trace) {
    size_t from = 0, n = 0;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line); ++n)
        if (from == 0 && line.find("\tibwrt\t") != std::string::npos && line.ends_with("\tFAC"))
            from = n;
    return SimBenchFixture::SimErrorLines(trace, from);
}

// One run of the batch front end on a bench of its own (the built-in one for an empty text),
// with what it printed.
struct BatchRun {
    int status = -1;
    std::string out, err;
    std::string trace; // the bus trace of the run

    std::vector<std::string> simErrors() const { return SimErrorsAfterStartUp(trace); }
};

// A run on a bench file that is already there (or on whatever that name is), with an optional
// bus trace.
inline BatchRun RunBatchOnFile(const std::string& benchFile, const std::string& what,
                               const std::string& traceFile = {}) {
    CommandLine line;
    line.bus = "sim:" + benchFile;
    line.batch = true;
    line.run = what;
    line.traceFile = traceFile;
    std::ostringstream out, err;
    BatchRun run;
    run.status = RunBatch(line, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline BatchRun RunBatchOn(const std::string& benchText, const std::string& what,
                           std::vector<AnswerRule> answers = {}, const std::string& settle = {}) {
    static int runs = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("korvane-batch-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::create_directories(dir);
    auto path = dir / "bench.txt";
    std::ofstream(path) << benchText;
    CommandLine line;
    line.bus = benchText.empty() ? "sim" : "sim:" + path.string();
    line.batch = true;
    line.run = what;
    line.answers = std::move(answers);
    line.settle = settle;
    line.traceFile = (dir / "trace.txt").string();
    std::ostringstream out, err;
    BatchRun run;
    run.status = RunBatch(line, out, err);
    run.out = out.str();
    run.err = err.str();
    std::ifstream traceIn(line.traceFile);
    run.trace.assign(std::istreambuf_iterator<char>(traceIn), {});
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace korvane::testing
