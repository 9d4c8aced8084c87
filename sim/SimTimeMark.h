#pragma once

#include "sim/CommandSet.h"
#include "sim/SimInstrument.h"

#include <string>
#include <vector>

namespace korvane::sim {

// A CG 50xx calibration generator: time marks, fast edges and amplitude calibration. In EDGE
// mode with its output on it gives a 1 kHz square wave with fast edges, its amplitude changed
// by the percentage of the variable control while VAR is in. After a
// device clear or a serial poll it needs a pause before it takes a message again; what it
// receives sooner is lost, so a search that does not wait finds it silent.
class SimTimeMark : public SimInstrument {
  public:
    // model is for example "CG5011"; identification overrides the answer to "ID?".
    explicit SimTimeMark(std::string model, std::string identification = {});

    static constexpr double RecoverySeconds = 0.1;

    void receive(const std::string& message, double now) override;
    void deviceClear() override;
    uint8_t serialPoll() override;

    // The operating mode as last set ("MKRS", "EDGE", ...; empty after INIT).
    const std::string& mode() const { return mode_; }
    // Seconds between time marks (U/D), 0 when never set.
    double markerSeconds() const { return markerSeconds_; }
    bool triggerOn() const { return triggerOn_; }
    bool outputOn() const { return outputOn_; }
    bool variable() const { return variable_; }
    double percent() const { return percent_; }
    // Messages that arrived while the generator was recovering, and were lost.
    int lostMessages() const { return lost_; }
    const std::vector<std::string>& rejected() const { return rejected_; }

  private:
    void reset();
    void recover();

    std::string identification_;
    CommandSet commands_;
    double busyUntil_ = 0.0;
    int lost_ = 0;
    std::string mode_;
    double markerSeconds_ = 0.0;
    bool triggerOn_ = false;
    bool outputOn_ = false;
    bool variable_ = false;
    double percent_ = 0.0;
    std::vector<std::string> rejected_;
};

} // namespace korvane::sim
