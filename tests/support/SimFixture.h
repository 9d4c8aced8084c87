#pragma once

#include "bus/Bench.h"
#include "bus/BusTrace.h"
#include "core/Clock.h"
#include "core/WorkbenchState.h"
#include "sim/BenchDescription.h"
#include "sim/SimBench.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// A whole simulated bench for one test: virtual clock, the bus built from a bench text,
// traced into memory, a scripted operator and a fresh workbench state.
class SimBenchFixture {
  public:
    explicit SimBenchFixture(const std::string& benchText = sim::DefaultBenchText()) {
        std::string error;
        auto description = sim::ParseBenchDescription(benchText, error);
        if (!description) {
            ADD_FAILURE() << "bench text: " << error;
            description = sim::BenchDescription{};
        }
        this->description = *description;
        bus = sim::BuildSimBus(this->description, clock);
        trace = std::make_unique<BusTrace>(*bus, clock, traceText);
        bench = std::make_unique<Bench>(Bench{state, *trace, clock, op});
    }

    // The trace lines written so far, each split into its tab-separated fields.
    std::vector<std::vector<std::string>> traceLines() const {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(traceText.str());
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::string field;
            std::istringstream parts(line);
            while (std::getline(parts, field, '\t'))
                fields.push_back(field);
            if (line.back() == '\t') fields.push_back("");
            out.push_back(fields);
        }
        return out;
    }
    // The command errors the simulated instruments reported into the trace ("sim-error" lines),
    // each as its whole line, from a trace line on; an end-to-end run of a procedure must leave
    // none.
    std::vector<std::string> simErrors(size_t fromLine = 0) const {
        return SimErrorLines(traceText.str(), fromLine);
    }
    static std::vector<std::string> SimErrorLines(const std::string& trace, size_t fromLine = 0) {
        std::vector<std::string> out;
        std::istringstream in(trace);
        std::string line;
        for (size_t n = 0; std::getline(in, line); ++n)
            if (n >= fromLine && line.find("\tsim-error\t") != std::string::npos)
                out.push_back(line);
        return out;
    }
    // The texts written with ibwrt to one address, in order.
    std::vector<std::string> written(int address) const {
        std::vector<std::string> out;
        for (const auto& f : traceLines())
            if (f.size() >= 5 && f[1] == "ibwrt" && f[2] == std::to_string(address))
                out.push_back(f[4]);
        return out;
    }

    VirtualClock clock;
    sim::BenchDescription description;
    std::unique_ptr<sim::SimBus> bus;
    std::ostringstream traceText;
    std::unique_ptr<BusTrace> trace;
    WorkbenchState state;
    ScriptedOperator op;
    std::unique_ptr<Bench> bench;
};

// Every end-to-end test of a procedure ends with this: the instruments understood it all.
// Works on anything with simErrors(): the fixture, a PvBench, a BatchRun.
#define EXPECT_NO_SIM_ERRORS(fixture)                                                              \
    do {                                                                                           \
        const auto simErrors_ = (fixture).simErrors();                                             \
        EXPECT_TRUE(simErrors_.empty())                                                            \
            << simErrors_.size() << " command errors, the first: " << simErrors_.front();          \
    } while (0)

} // namespace korvane::testing
