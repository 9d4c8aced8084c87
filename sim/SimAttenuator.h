#pragma once

#include "sim/CommandSet.h"
#include "sim/SimInstrument.h"

#include <string>
#include <vector>

namespace korvane::sim {

// The AT 5010 programmable attenuator: divides the signal that passes it by a ratio.
class SimAttenuator : public SimInstrument {
  public:
    explicit SimAttenuator(std::string identification = {});

    void receive(const std::string& message, double now) override;

    // The division ratio, 1 after INIT.
    double ratio() const { return ratio_; }
    const std::vector<std::string>& rejected() const { return rejected_; }

  private:
    std::string identification_;
    CommandSet commands_;
    double ratio_ = 1.0;
    std::vector<std::string> rejected_;
};

} // namespace korvane::sim
