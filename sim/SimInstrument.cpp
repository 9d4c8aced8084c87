#include "sim/SimInstrument.h"

namespace korvane::sim {

void SimInstrument::deviceClear() {
    output_.clear();
}

uint8_t SimInstrument::serialPoll() {
    uint8_t byte = statusByte_;
    statusByte_ &= static_cast<uint8_t>(~0x40);
    return byte;
}

void SimInstrument::reply(const std::string& text) {
    if (silent) return;
    output_.push_back(text);
}

} // namespace korvane::sim
