// Result-line formatting: a million lines of the kinds the verification tests print.
#include "core/ResultFormat.h"
#include "scope/ScopeRoutines.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// The fixed iteration count of every benchmark in this file.
constexpr int64_t Lines = 1000000;

struct Reading {
    int channel;
    float scale, offset, nominal, measured;
};

// Readings around the nominal values of a DC accuracy run, fixed by the seed.
const std::vector<Reading>& Readings() {
    // Built once, on the first call, and shared by all four benchmarks; seed 7 makes the table the
    // same on every run.
    static const std::vector<Reading> readings = [] {
        std::mt19937 random(7);
        std::normal_distribution<float> error(0.0f, 0.006f);
        const float scales[] = {0.001f, 0.002f, 0.005f, 0.01f, 0.1f, 1.0f, 10.0f};
        std::vector<Reading> out;
        // 4096 readings. Scale cycles through the seven values and channel through 1 to 4. The
        // nominal is seven times the scale, negative for even i: i=0 gives scale 0.001 and nominal
        // -0.007, i=1 gives 0.002 and +0.014. The offset is 0.965 of the nominal. The measured
        // value is the nominal times (1 + e), with e drawn from a normal distribution of spread
        // 0.006.
        for (int i = 0; i < 4096; ++i) {
            float scale = scales[i % std::size(scales)];
            float nominal = scale * 7 * ((i & 1) ? 1 : -1);
            out.push_back(
                {i % 4 + 1, scale, nominal * 0.965f, nominal, nominal * (1 + error(random))});
        }
        return out;
    }();
    return readings;
}

// One line of the DC voltage accuracy test: scale, offset, calibrator value, limits, reading,
// deviation and verdict.
std::string DcLine(const Reading& r) {
    // The limits are taken from the nominal with the same argument 2 that PassFail gets below, so
    // the printed limits and the verdict agree.
    float lo = LowerLimit(r.nominal, 2), hi = UpperLimit(r.nominal, 2);
    int16_t code = 0;
    std::string line = ChannelLabel(r.channel);
    line += EngFormat(r.scale, "V", 6);
    line += "  ";
    line += EngFormat(r.offset, "V", 303);
    line += EngFormat(r.nominal, "V", 503);
    line += "  ";
    line += EngFormat(lo, "", 204);
    line += "- ";
    line += EngFormat(hi, "V", 204);
    line += EngFormat(r.measured, "V", 304);
    // The deviation in percent: nominal 0.014 V and measured 0.01407 V give 0.5.
    line += NumberFormat((r.measured - r.nominal) / r.nominal * 100, 1.2f);
    // code is an output of PassFail and is not used here.
    line += PassFail(r.nominal, 2, 0, r.measured, code);
    return line;
}

void ResultLines(benchmark::State& state) {
    const auto& readings = Readings();
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // The index wraps at 4096, so the million lines cycle through the table about 244 times.
        std::string line = DcLine(readings[i++ % readings.size()]);
        bytes += line.size();
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the iteration count by the elapsed seconds and kInvert turns that around, so
    // the value is seconds per line, which the library prints with a unit prefix.
    state.counters["ns/line"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The mean length of a line, from the sizes summed in the loop.
    state.counters["chars/line"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(ResultLines)->Iterations(Lines)->Unit(benchmark::kNanosecond);

// One EngFormat call per iteration, with no other line-building cost.
void EngFormatOnly(benchmark::State& state) {
    const auto& readings = Readings();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(EngFormat(readings[i++ % readings.size()].measured, "V", 304));
}
BENCHMARK(EngFormatOnly)->Iterations(Lines);

void NumberFormatOnly(benchmark::State& state) {
    const auto& readings = Readings();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(NumberFormat(readings[i++ % readings.size()].measured, 3.2f));
}
BENCHMARK(NumberFormatOnly)->Iterations(Lines);

// code is shared by all iterations; each PassFail call may overwrite it.
void PassFailOnly(benchmark::State& state) {
    const auto& readings = Readings();
    size_t i = 0;
    int16_t code = 0;
    for (auto _ : state) {
        const Reading& r = readings[i++ % readings.size()];
        benchmark::DoNotOptimize(PassFail(r.nominal, 2, 0, r.measured, code));
    }
}
BENCHMARK(PassFailOnly)->Iterations(Lines);

} // namespace

BENCHMARK_MAIN();
