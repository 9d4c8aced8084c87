#pragma once

#include "core/Clock.h"
#include "sim/CommandSet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace korvane::sim {

// One instrument on the simulated bus: it takes complete messages (the bytes up to EOI),
// queues its answers, and tells the bus how it behaves on the wire.
class SimInstrument {
  public:
    virtual ~SimInstrument() = default;

    // A complete message from the controller, at virtual time now (seconds).
    virtual void receive(const std::string& message, double now) = 0;
    // A message as the bus hands it over. The program ends its messages with EOI alone, so a
    // line terminator inside one is refused whole before receive() sees it. An answer still
    // unread when a new message comes is discarded, and the query reported as interrupted.
    void deliver(const std::string& message, double now);

    // Every command the instrument refused, oldest first.
    const std::vector<CommandError>& commandErrors() const { return errors_; }
    // Who hears of each refused command as it happens (the bus, for its trace); set when the
    // bench is built.
    void setErrorListener(std::function<void(const CommandError&)> listener) {
        errorListener_ = std::move(listener);
    }
    // Selected Device Clear: input and output queues are emptied.
    virtual void deviceClear();
    // The serial-poll status byte; reading it clears the request for service.
    virtual uint8_t serialPoll();
    // The earliest virtual time at which the next answer may be read (pending operations).
    virtual double readyAt() const { return 0.0; }
    // Some instrument on the bus took a message at the time: a source may have changed.
    virtual void busActivity(double /*now*/) {}

    // Output queue: one entry per answer, ended with the instrument's line feed (and EOI when
    // the device asserts it).
    bool hasOutput() const { return !output_.empty(); }
    std::string& frontOutput() { return output_.front(); }
    void popOutput() { output_.pop_front(); }

    bool remote() const { return remote_; }
    void setRemote(bool remote) { remote_ = remote; }
    bool requestsService() const { return (statusByte_ & 0x40) != 0; }

    // The bench's clock, for instruments that care about the time between bus events that
    // carry none (a device clear or a serial poll); set when the bench is built.
    void setClock(const Clock* clock) { clock_ = clock; }

    // Wire faults: a silent device takes messages but never answers; a device without EOI
    // sends its answers without marking the last byte.
    bool silent = false;
    bool assertsEoi = true;
    // A device that stops listening: from this virtual time on the bus refuses every write to
    // it (-1: it always listens).
    double deafFrom = -1;
    bool refusesWrites(double now) const { return deafFrom >= 0 && now >= deafFrom; }
    // Seconds by which an instrument with an operation-complete query answers it late.
    double opcDelaySeconds = 0;
    // Older instruments (the TM 5000 family, the 5100 calibrator) tell of a refused command in
    // their status byte alone: 97 (service request, abnormal, command error) until a serial
    // poll reads it.
    bool serialPollErrors = false;
    static constexpr uint8_t SerialPollCommandError = 97;

  protected:
    void reply(const std::string& text);
    // Refuses a command: it is kept, told to the listener and to the instrument's own error
    // reporting (onCommandError). A CommandSet's errors come here through its onError.
    void reportCommandError(const CommandError& error);
    virtual void onCommandError(const CommandError&) {}
    void clearOutput() { output_.clear(); }
    uint8_t statusByte_ = 0;
    // Virtual time now, or 0 for an instrument without a clock.
    double clockNow() const { return clock_ ? clock_->now() : 0.0; }

  private:
    const Clock* clock_ = nullptr;
    std::vector<CommandError> errors_;
    std::function<void(const CommandError&)> errorListener_;
    std::deque<std::string> output_;
    bool remote_ = false;
};

} // namespace korvane::sim
