#pragma once

#include "bus/Bench.h"

#include <cstdint>

namespace korvane {

// How Buswright detects a command error right after a send, chosen per address.
namespace syntax {
inline constexpr int SerialPoll = -1;    // older instruments: status byte 97 or 113
inline constexpr int None = 0;           //
inline constexpr int StatusRegister = 1; // IEEE 488.2: status byte 96 or 112 (ESB with SRQ)
} // namespace syntax

// Whether a status byte tells of a command error under the method.
bool IsSyntaxError(int method, uint8_t statusByte);

// The status register method's set-up, when it is chosen for an address: device clear, then
// the command error bit routed to the event status bit and that (or a waiting answer) to a
// service request. Raw writes, unchecked.
void PrepareStatusReporting(Bench& bench, int16_t device, int16_t address);

// Before each send under a method: "*CLS" for the status register method, then serial polls
// (at most 25) until the status byte reads 0, so that only this message's error is seen.
void PrepareSend(Bench& bench, int16_t device, int method);

// After a send: waits up to 300 ms for a service request, then reads the status byte. A
// command error sets GpibError (so that no reply is read) and gives true.
bool CheckSyntax(Bench& bench, int16_t device, int method);

// The "Syntax Error" label flashes: seven toggles 200 ms apart, then it stays visible.
class SyntaxErrorBlink {
  public:
    static constexpr int PeriodMs = 200;
    // ShowSyntaxErrorMessage: the timer starts.
    void start() { running_ = true; }
    // One timer tick; returns whether the label is visible afterwards.
    bool tick(bool visible);
    bool running() const { return running_; }

  private:
    int ticks_ = 0;
    bool running_ = false;
};

} // namespace korvane
