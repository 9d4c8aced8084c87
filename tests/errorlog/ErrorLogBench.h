#pragma once

#include "bus/DeviceSearch.h"
#include "errorlog/ErrorLogView.h"
#include "framework/Settings.h"
#include "sim/SimScope.h"
#include "support/SimFixture.h"

#include <string>
#include <vector>

namespace korvane::testing {

// What the viewer was told, as the window would show it.
struct RecordingLogView : ErrorLogView {
    void SetCaption(const std::string& text) override { caption = text; }
    void ClearList() override {
        list.clear();
        ++clears;
    }
    void AddEntry(const std::string& entry) override { list.push_back(entry); }
    int ListCount() const override { return static_cast<int>(list.size()); }
    void ShowCount(const std::string& line, bool found) override {
        countLine = line;
        entriesFound = found;
        ++counts;
    }
    bool ReadingStopped() const override { return stop; }

    std::string caption;
    std::vector<std::string> list;
    std::string countLine;
    bool entriesFound = false;
    int clears = 0;
    int counts = 0;
    bool stop = false;
};

// A bench with the oscilloscope at `address`, found the way the program finds it at start-up
// (bus start, listener table, search by "ID?"), so that the viewer can look its address up.
// `more` adds bench-file lines (other instruments, errlog entries).
struct ErrorLogBench : SimBenchFixture {
    explicit ErrorLogBench(const std::string& more = "", int address = 1,
                           const std::string& model = "3054B")
        : SimBenchFixture("scope address=" + std::to_string(address) + " model=" + model +
                          " firmware=3.41\nnoise off\n" + more),
          address(address) {
        int16_t mode = 1;
        InitBus(*bench, mode);
        std::string query = "ID?", expected = "TDS 30";
        state.ScopeDev = FindDevice(*bench, query, expected);
        state.ScopeModel = "TDS " + model;
        traceText.str("");
    }

    sim::SimScope& scope() { return dynamic_cast<sim::SimScope&>(*bus->instrumentAt(address)); }
    std::vector<std::string> sent() const { return written(address); }
    int queries(const std::string& query) const {
        int n = 0;
        for (const std::string& text : sent())
            n += text == query;
        return n;
    }
    // The scope's command error bit: set by anything it refused.
    bool scopeRefusedSomething() { return (scope().status().eventRegister & 0x20) != 0; }

    int address;
    std::string password = DefaultServicePassword;
};

// Bench-file lines for n entries "E0001 ..." in order.
inline std::string ErrlogLines(int n) {
    std::string lines;
    for (int i = 1; i <= n; ++i) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "errlog \"E%04d Fault in block %d\"\n", i, i % 7);
        lines += entry;
    }
    return lines;
}

} // namespace korvane::testing
