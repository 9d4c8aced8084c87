#pragma once

#include "sim/CommandSet.h"
#include "sim/SimGenerator.h"

#include <string>

namespace korvane::sim {

// A signal generator of the SME family (SME02, SME03, SME06): SCPI headers, the level in the
// unit chosen by UNIT:POW (dBm after a reset), the frequency in Hz.
class SimSme : public SimGenerator {
  public:
    // model is "SME02", "SME03" or "SME06"; identification overrides the *IDN? answer.
    explicit SimSme(std::string model, std::string identification = {});

    void receive(const std::string& message, double now) override;

    const std::string& model() const { return model_; }
    // True while levels without a unit are volts (after UNIT:POW V), false for dBm.
    bool levelInVolts() const { return unitVolts_; }

  private:
    void reset();
    void setLevel(const Command& command);

    std::string model_;
    std::string identification_;
    CommandSet commands_;
    bool unitVolts_ = false;
};

} // namespace korvane::sim
