#pragma once

#include "bus/DeviceSearch.h"
#include "sources/SourceDetection.h"
#include "support/SimFixture.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace korvane::testing {

// A bench folder of one test's own, for the switch configuration and compensation data.
class TempBenchFolder {
  public:
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
    }

  private:
    QTemporaryDir dir_;
};

// One call of the bus trace.
struct TraceCall {
    double time = 0;
    std::string call;
    std::string address;
    std::string data;
};

inline std::vector<TraceCall> TraceCalls(const SimBenchFixture& f, size_t from = 0) {
    std::vector<TraceCall> out;
    auto lines = f.traceLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (l.size() < 4) continue;
        out.push_back({std::atof(l[0].c_str()), l[1], l[2], l.size() >= 5 ? l[4] : ""});
    }
    return out;
}

// What the sources saw after a mark: the writes and go-to-locals, as "address: text" and
// "address: <local>", in bus order.
inline std::vector<std::string> SourceTraffic(const SimBenchFixture& f, size_t from) {
    std::vector<std::string> out;
    for (const TraceCall& c : TraceCalls(f, from)) {
        if (c.call == "ibwrt") out.push_back(c.address + ": " + c.data);
        if (c.call == "ibloc") out.push_back(c.address + ": <local>");
    }
    return out;
}

// The virtual time of the first write of exactly this text after a mark, -1 when none.
inline double TimeOfWrite(const SimBenchFixture& f, size_t from, const std::string& text) {
    for (const TraceCall& c : TraceCalls(f, from))
        if (c.call == "ibwrt" && c.data == text) return c.time;
    return -1;
}

// Starts the bench as the main window does: the bus, the oscilloscope, then every source.
inline void StartSources(SimBenchFixture& f, const std::string& benchFolder = {}) {
    f.state.BenchFolder = benchFolder.empty() ? f.description.benchFolder : benchFolder;
    int16_t mode = 1;
    InitBus(*f.bench, mode);
    std::string query = "ID?", expected = "TDS 30";
    f.state.ScopeDev = FindDevice(*f.bench, query, expected);
    FindAllSources(*f.bench);
}

// The trace position now, to look only at what follows.
inline size_t TraceMark(const SimBenchFixture& f) {
    return f.traceLines().size();
}

} // namespace korvane::testing
