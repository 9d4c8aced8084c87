/*
 * Implements the behaviour every simulated instrument shares. deliver() screens each bus message
 * before receive(), and reply() queues answers. reportCommandError() records refusals, sets the
 * status byte for serial-poll instruments, and tells the subclass and the listener.
 */
#include "sim/SimInstrument.h"

namespace korvane::sim {

void SimInstrument::deviceClear() {
    output_.clear();
}

uint8_t SimInstrument::serialPoll() {
    uint8_t byte = statusByte_;
    if (serialPollErrors) {
        statusByte_ = 0; // the older instruments report an event once
        return byte;
    }
    // Only the service-request bit 0x40 is cleared; the other bits stay.
    statusByte_ &= static_cast<uint8_t>(~0x40);
    return byte;
}

void SimInstrument::deliver(const std::string& message, double now) {
    // An unread answer is discarded before the new message is handled.
    if (!output_.empty()) {
        output_.clear();
        reportCommandError(
            CommandError{event::QueryInterrupted, "its answer was not read", message});
    }
    // A message containing CR or LF is refused whole and never reaches receive().
    if (message.find_first_of("\r\n") != std::string::npos)
        return reportCommandError(
            CommandError{event::SyntaxError, "line terminator inside the message", message});
    receive(message, now);
}

void SimInstrument::reportCommandError(const CommandError& error) {
    // A long run against a wrong program must not grow without bound.
    constexpr size_t Kept = 1000;
    // Holds at most 1000 errors; the oldest goes first.
    if (errors_.size() >= Kept) errors_.erase(errors_.begin());
    errors_.push_back(error);
    // Each refusal overwrites the status byte with 97.
    if (serialPollErrors) statusByte_ = SerialPollCommandError;
    onCommandError(error);
    if (errorListener_) errorListener_(error);
}

void SimInstrument::reply(const std::string& text) {
    // A silent instrument queues nothing, so reads from it time out.
    if (silent) return;
    output_.push_back(text + "\n");
}

} // namespace korvane::sim
