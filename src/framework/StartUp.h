#pragma once

#include "bus/Bench.h"

namespace korvane {

// The bus comes up and the oscilloscope is found by its identification answer; any failure
// ends the program (ProgramEnd) after its message.
void StartBus(Bench& bench);

} // namespace korvane
