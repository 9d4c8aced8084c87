#pragma once

#include "adjust/Adjust.h"
#include "pv/AcBench.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvane::testing {

// A started bench for the adjustment: with every programmable source for the automatic mode
// (autoMode -1 or 1), with the given bench lines alone for the manual one.
struct AdjustBench : PvBench {
    AdjustBench(const std::string& model, int autoMode, const std::string& more = {})
        : PvBench(PvBenchText(model, (autoMode != 0 ? AcSources() : std::string()) + more),
                  autoMode) {
        if (autoMode != 0) LoadCompData(*bench);
        f.op.boxes.clear();
        mark = TraceMark(f);
    }

    void run() { PvBench::run(Adjust); }

    // How often the run wrote this text to the scope.
    int scopeWrites(const std::string& text) const {
        const auto all = writes(1);
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    // The prompts of the run, in order.
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto& box : f.op.boxes)
            out.push_back(box.prompt);
        return out;
    }
    bool prompted(const std::string& part) const {
        for (const auto& box : f.op.boxes)
            if (box.prompt.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace korvane::testing
