#include "framework/StartUp.h"

#include "bus/DeviceSearch.h"

namespace korvane {

void StartBus(Bench& bench) {
    bench.state.DefaultTimeout = 12;
    int16_t mode = 1;
    InitBus(bench, mode);
    std::string query = "ID?", expected = "TDS 30";
    bench.state.ScopeDev = FindDevice(bench, query, expected);
}

} // namespace korvane
