#pragma once

#include "sim/SimGenerator.h"

#include <string>

namespace korvane::sim {

// A signal generator of the Fluke 606x family: two-letter commands run together with their
// values and units ("AP10MV;FR1MZ;RO0"), the level in volts rms.
class SimFluke606x : public SimGenerator {
  public:
    // model is "6060", "6061" or "6062"; identification overrides the answer to "ID?".
    explicit SimFluke606x(std::string model, std::string identification = {});

    void receive(const std::string& message, double now) override;

    const std::string& model() const { return model_; }

  private:
    void reset();
    void execute(const std::string& command);

    std::string model_;
    std::string identification_;
};

} // namespace korvane::sim
