#pragma once

#include "bus/Bench.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// Buswright's work on the bus, run on the bench thread. Every call goes to the tool's own
// device handle, re-addressed to the device the operator selected.

// The tool's handle from the empty-query device search (pointed at the first listener).
int16_t ObtainToolDevice(Bench& bench);
// Points the tool's handle at an address and makes it the current device address.
void SelectAddress(Bench& bench, int16_t device, int16_t address);

// One send of the send command: the preparation of the syntax check, the message, the check,
// and for a query the reply (unless a bus or syntax error came first).
struct SendRequest {
    std::string message; // as it goes on the bus, line ends included
    bool query = false;
    bool write = true; // false for a query that was only "??": nothing is sent, the reply read
    int method = 0;    // syntax check method of the selected device
};
struct SendOutcome {
    bool syntaxError = false;
    bool replyRead = false;
    std::string reply;
};
SendOutcome SendMessage(Bench& bench, int16_t device, const SendRequest& request);

// Id All: each found listener, from the last to the first, asked for its identity with a
// 300 ms limit; the handle ends pointed back at the current device address.
struct IdQuery {
    bool id = true;
    bool idn = true;
    bool addCR = false;
    bool addLF = false;
};
std::vector<std::pair<int16_t, std::string>> IdentifyAll(Bench& bench, int16_t device,
                                                         const IdQuery& query);

// A reply captured to a file, or a file written to the device, with a 100 s limit.
struct TransferOutcome {
    bool syntaxError = false;
    bool transferred = false; // the transfer ran (it may still have timed out)
    bool timedOut = false;
    long bytes = 0;
};
TransferOutcome CaptureToFile(Bench& bench, int16_t device, const std::string& message, int method,
                              const std::string& file);
TransferOutcome SendFileToDevice(Bench& bench, int16_t device, const std::string& file);

// Our texts of the timeout messages after a transfer.
inline constexpr const char* TimeoutTitle = "Timeout Has Occured";
std::string CaptureTimeoutText();
std::string SendFileTimeoutText();

} // namespace korvane
