#pragma once

#include "sim/CommandSet.h"
#include "sim/SimInstrument.h"

#include <set>
#include <string>
#include <vector>

namespace korvane::sim {

// A signal switch unit (SI 5020, or the single SI 5010): relays in banks A and B, each named by
// its bank letter and the relay's character ("A1", "B2"). INIT opens them all.
class SimSwitchUnit : public SimInstrument {
  public:
    // model is "SI5020" or "SI5010"; identification overrides the answer to "ID?".
    explicit SimSwitchUnit(std::string model, std::string identification = {});

    void receive(const std::string& message, double now) override;

    const std::string& model() const { return model_; }
    const std::set<std::string>& closedRelays() const { return closed_; }
    bool isClosed(const std::string& relay) const { return closed_.count(relay) != 0; }
    const std::vector<std::string>& rejected() const { return rejected_; }

  private:
    void setRelays(const Command& command, bool close);

    std::string model_;
    std::string identification_;
    CommandSet commands_;
    std::set<std::string> closed_;
    std::vector<std::string> rejected_;
};

} // namespace korvane::sim
