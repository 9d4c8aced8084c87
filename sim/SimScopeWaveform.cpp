/*
 * Serves the scope's record transfer. DATa:STARt and DATa:STOP choose a 1-based window, each bound
 * checked against the record length. CURVe? renders that window as a comma list of computed
 * levels, and CURVe parses a written list into waveform_.received. The record read back is
 * computed point by point, so it does not reflect what was written.
 */
#include "sim/SimScope.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

// Waveform transfer: "CURVe?" answers the points of the record between DATa:STARt and
// DATa:STOP as comma-separated digitizer levels (a whole record is about 40 kB, far beyond
// what fits an answer window), and "CURVe <levels>" takes a record written to the scope.

namespace korvane::sim {

namespace {

// strtol skips leading blanks. An empty field, anything after the digits, or a value outside the
// signed byte range gives false and leaves value untouched.
bool ParseLevel(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || parsed < -128 || parsed > 127) return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

// Eight sine cycles of amplitude 100 span the record, with point 1 at phase zero. For example,
// point 1 + RecordLength/32 lies a quarter cycle in and reads 100.
int ScopeWaveform::Point(int i) {
    return static_cast<int>(
        std::lround(100.0 * std::sin(2.0 * std::numbers::pi * 8.0 * (i - 1) / RecordLength)));
}

void SimScope::addWaveformCommands() {
    CommandSet& c = commands();
    const Args position = {Arg::Integer(1, ScopeWaveform::RecordLength)};
    c.add("DATa:STARt", position,
          [this](const Command& cmd) { waveform_.start = static_cast<int>(cmd.number()); });
    c.add("DATa:STOP", position,
          [this](const Command& cmd) { waveform_.stop = static_cast<int>(cmd.number()); });
    c.add("DATa:STARt?",
          [this](const Command&) { answer(":DATA:START", std::to_string(waveform_.start)); });
    c.add("DATa:STOP?",
          [this](const Command&) { answer(":DATA:STOP", std::to_string(waveform_.stop)); });
    c.add("CURVe?", [this](const Command&) {
        // Taking the min and max lets a window with STARt above STOP still come out in ascending
        // order.
        const int first = std::min(waveform_.start, waveform_.stop);
        const int last = std::max(waveform_.start, waveform_.stop);
        std::string points;
        // Roughly four characters a point (sign, digits, comma) keeps long windows from regrowing
        // the string.
        points.reserve(static_cast<size_t>(last - first + 1) * 4);
        for (int i = first; i <= last; ++i) {
            if (i > first) points += ',';
            points += std::to_string(ScopeWaveform::Point(i));
        }
        answer(":CURVE", points);
    });
    c.add("CURVe", {Arg::Rest()}, [this](const Command& cmd) {
        std::vector<int> levels;
        for (const std::string& arg : cmd.args) {
            int level = 0;
            // A single bad level refuses the whole record, and waveform_.received keeps the
            // previous one.
            if (!ParseLevel(arg, level)) {
                cmd.fail(event::DataOutOfRange, "a curve point is a level from -128 to 127");
                return;
            }
            levels.push_back(level);
        }
        if (levels.empty() || static_cast<int>(levels.size()) > ScopeWaveform::RecordLength) {
            cmd.fail(event::MissingParameter, "a curve holds 1 to 10000 points");
            return;
        }
        waveform_.received = std::move(levels);
    });
}

} // namespace korvane::sim
