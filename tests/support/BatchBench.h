#pragma once

#include "frontend/BatchFrontEnd.h"
#include "support/BatchRun.h"
#include "support/LogFormView.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <sstream>
#include <string>

namespace korvane::testing {

// A manual two-channel bench: no programmable sources, so the simulated technician follows
// the prompts.
inline const char* ManualBench = "scope address=1 model=3012\nnoise off\n";

// Batch runs with a data folder of their own (AppData), and what each printed.
struct BatchBench {
    BatchBench() {
        const char* old = std::getenv("AppData");
        if (old) saved = old;
        hadAppData = old != nullptr;
        setenv("AppData", data.path().toStdString().c_str(), 1);
    }
    ~BatchBench() {
        if (hadAppData)
            setenv("AppData", saved.c_str(), 1);
        else
            unsetenv("AppData");
    }
    std::string records() const { return data.path().toStdString() + "/Korvane PV/LOG3012"; }

    // One run on the bench text (written beside the data folder).
    int run(const std::string& benchText, CommandLine line) {
        const std::string bench = data.path().toStdString() + "/bench.txt";
        WriteBytes(bench, benchText);
        line.bus = "sim:" + bench;
        line.batch = true;
        if (line.traceFile.empty()) line.traceFile = data.path().toStdString() + "/trace.txt";
        std::ostringstream o, e;
        const int status = RunBatch(line, o, e, pdf);
        out = o.str();
        err = e.str();
        trace = FileBytes(line.traceFile);
        return status;
    }

    // The simulated instruments' command errors in the last run's trace.
    std::vector<std::string> simErrors() const { return SimErrorsAfterStartUp(trace); }

    QTemporaryDir data;
    std::string saved;
    bool hadAppData = false;
    std::string out, err, trace;
    PdfWriter pdf; // none: a report cannot be written
};

} // namespace korvane::testing
