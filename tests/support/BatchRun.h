#pragma once

#include "frontend/BatchFrontEnd.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// One run of the batch front end on a bench of its own (the built-in one for an empty text),
// with what it printed.
struct BatchRun {
    int status = -1;
    std::string out, err;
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
                           std::vector<AnswerRule> answers = {}) {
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
    std::ostringstream out, err;
    BatchRun run;
    run.status = RunBatch(line, out, err);
    run.out = out.str();
    run.err = err.str();
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace korvane::testing
