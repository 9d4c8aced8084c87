#pragma once

#include "bus/Bench.h"

#include <string>

namespace korvane {

// Routes the signals through the switch pair by connection names: a comma-separated list
// ("CH1,SG") looked up in the switch configuration; a name prefixed with "-" closes only the
// first relay of its entry; an empty list opens every relay. Every relay not named is opened.
// An unknown name is reported ("Command Error") and nothing is sent, so the relays stay as
// they were. Nothing happens without a switch.
void SetSwitch(Bench& bench, const std::string& connections);

// Opens every relay of both units and returns them to local.
void InitSwitch(Bench& bench);

} // namespace korvane
