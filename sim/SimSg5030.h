#pragma once

#include "sim/CommandSet.h"
#include "sim/SimGenerator.h"

#include <string>

namespace korvane::sim {

// The SG 5030 levelled sine generator: plug-in headers with a blank before the value, the
// level in volts peak-to-peak.
class SimSg5030 : public SimGenerator {
  public:
    explicit SimSg5030(std::string identification = {});

    void receive(const std::string& message, double now) override;

    // The frequency reference output (REFREQ).
    bool referenceOn() const { return referenceOn_; }

  private:
    void reset();

    std::string identification_;
    CommandSet commands_;
    bool referenceOn_ = false;
};

} // namespace korvane::sim
