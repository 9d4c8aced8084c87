/*
 * Detects a command error from a status byte sent right after a message goes on the bus.
 * PrepareStatusReporting sets up an address once, PrepareSend empties pending status before each
 * send, and CheckSyntax waits briefly for a service request and polls afterwards. Every driver
 * call is followed by CopyStatus, so bench.state reflects the call just made, and the ERR tests
 * read it. SyntaxErrorBlink only counts timer ticks for the label.
 */
#include "messaging/SyntaxCheck.h"

#include "bus/GpibSupport.h"

namespace korvane {

namespace {
// The value ibtmo takes for the short wait in CheckSyntax.
constexpr int Code300ms = 10;
} // namespace

bool IsSyntaxError(int method, uint8_t statusByte) {
    // Any method value other than the two named ones, None included, never reports an error.
    if (method == syntax::StatusRegister) return statusByte == 96 || statusByte == 112;
    if (method == syntax::SerialPoll) return statusByte == 97 || statusByte == 113;
    return false;
}

void PrepareStatusReporting(Bench& bench, int16_t device, int16_t address) {
    bench.driver.DevClear(0, static_cast<uint16_t>(address));
    CopyStatus(bench);
    for (const char* command : {"DESE 32", "*ESE 32", "*SRE 48"}) {
        bench.driver.ibwrt(device, command);
        CopyStatus(bench);
    }
}

void PrepareSend(Bench& bench, int16_t device, int method) {
    if (method == syntax::None) return;
    if (method == syntax::StatusRegister) {
        bench.driver.ibwrt(device, "*CLS");
        CopyStatus(bench);
    }
    // The cap of 25 polls ends the loop for a device whose status byte never reads 0.
    for (int i = 0; i < 25; ++i) {
        uint8_t status = 0;
        bench.driver.ibrsp(device, status);
        CopyStatus(bench);
        // A device that cannot be polled has nothing pending that we could empty.
        if (status == 0 || (static_cast<uint16_t>(bench.state.ibsta) & gpib::ERR)) break;
    }
}

bool CheckSyntax(Bench& bench, int16_t device, int method) {
    if (device == 0) DeviceNotConfigured(bench);
    int saved = 0;
    bench.driver.ibask(device, gpib::IbaTMO, saved);
    CopyStatus(bench);
    // The timeout is changed, and later restored, only when it differs, which saves two driver
    // calls in the common case.
    const bool changed = saved != Code300ms;
    if (changed) {
        bench.driver.ibtmo(device, Code300ms);
        CopyStatus(bench);
    }
    // The wait ends on a service request or when the timeout runs out, whichever comes first.
    bench.driver.ibwait(device, gpib::TIMO | gpib::RQS);
    CopyStatus(bench);
    if (changed) {
        bench.driver.ibtmo(device, saved);
        CopyStatus(bench);
    }
    uint8_t status = 0;
    bench.driver.ibrsp(device, status);
    CopyStatus(bench);
    // A failed poll gives false and leaves GpibError untouched.
    if (static_cast<uint16_t>(bench.state.ibsta) & gpib::ERR) return false;
    if (!IsSyntaxError(method, status)) return false;
    bench.state.GpibError = true;
    return true;
}

bool SyntaxErrorBlink::tick(bool visible) {
    if (!running_) return visible;
    ++ticks_;
    visible = !visible;
    // After start() the seventh tick ends the run and forces the label visible, and resetting
    // ticks_ lets the next start() run seven ticks again.
    if (ticks_ >= 7) {
        ticks_ = 0;
        running_ = false;
        visible = true;
    }
    return visible;
}

} // namespace korvane
