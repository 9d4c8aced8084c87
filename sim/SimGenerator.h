#pragma once

#include "sim/SimInstrument.h"

#include <string>
#include <vector>

namespace korvane::sim {

// What every levelled sine generator of the bench holds, whatever its command set: the
// signal model reads the output from here.
class SimGenerator : public SimInstrument {
  public:
    // The level at the output connector into 50 ohms, volts peak-to-peak.
    double amplitudeVpp() const { return amplitudeVpp_; }
    double frequencyHz() const { return frequencyHz_; }
    bool outputOn() const { return outputOn_; }
    // The commands the generator did not understand or could not carry out, as received.
    const std::vector<std::string>& rejected() const { return rejected_; }

  protected:
    // Refuses a command: kept in rejected() and reported as a command error.
    void reject(const CommandError& error) {
        rejected_.push_back(error.command);
        reportCommandError(error);
    }
    void reject(const std::string& command, int code = event::IllegalValue,
                const std::string& reason = {}) {
        reject(CommandError{code, reason, command});
    }

    double amplitudeVpp_ = 0.0;
    double frequencyHz_ = 0.0;
    bool outputOn_ = false;

  private:
    std::vector<std::string> rejected_;
};

} // namespace korvane::sim
