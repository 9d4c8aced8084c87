#pragma once

#include "bus/Bench.h"

#include <cstdint>
#include <string>

namespace korvane {

// Device I/O on top of the driver: one command or one response per call, blocking, with the
// program's own error dialogs. A device handle of 0 ends the program ("Device Error").

void SendCommand(Bench& bench, int16_t device, const std::string& command);
std::string ReadResponse(Bench& bench, int16_t device);
std::string QueryDevice(Bench& bench, int16_t device, const std::string& command);
// Waits the given seconds on the bench's clock (0 or less returns at once).
void WaitSeconds(Bench& bench, float seconds);
// Reports an error in the current status with the GPIB error dialog; Cancel ends the program.
void CheckGpibError(Bench& bench);
[[noreturn]] void DeviceNotConfigured(Bench& bench);

// The text of the GPIB error table for an iberr value.
const char* GpibErrorText(int iberr);

// Copies the driver's status after a call into the state's ibsta, iberr, ibcnt and ibcntl.
void CopyStatus(Bench& bench);

// The trim of a raw response: spaces at both ends, then the line ends.
std::string TrimResponse(const std::string& raw);

} // namespace korvane
