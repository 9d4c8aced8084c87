#pragma once

#include "sim/SimInstrument.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane::sim {

// The 5100 DC/AC calibrator. It has no identification of its own: "ID?" gives the display
// value "0.". A setting is one message: optional "CC" (clear), the signed value, the function
// letter (V, A, or Z for ohms), the wiring "X0"/"X1" and remote sense "R0"/"R1", for AC the
// frequency followed by "H", and ",N" to put the output in operate. A DC value must carry its
// sign ("+1.5V,N").
class SimCalibrator : public SimInstrument {
  public:
    explicit SimCalibrator(std::string identification = "0.");

    void receive(const std::string& message, double now) override;

    double value() const { return value_; }
    // 'V', 'A' or 'Z'.
    char function() const { return function_; }
    // 0 for DC.
    double frequencyHz() const { return frequencyHz_; }
    // True when the output is live (operate), false in standby.
    bool operate() const { return operate_; }
    // Four-wire (true) or two-wire (false) connection, when a setting named one.
    std::optional<bool> fourWire() const { return fourWire_; }
    std::optional<bool> remoteSense() const { return remoteSense_; }
    // Messages the calibrator could not take; its output stays as it was.
    const std::vector<std::string>& rejected() const { return rejected_; }

  private:
    void clear();
    // Carries out a setting; what is wrong with it (and its event code) when it cannot.
    std::string apply(const std::string& setting, int& code);

    std::string identification_;
    double value_ = 0.0;
    char function_ = 'V';
    double frequencyHz_ = 0.0;
    bool operate_ = false;
    std::optional<bool> fourWire_;
    std::optional<bool> remoteSense_;
    std::vector<std::string> rejected_;
};

} // namespace korvane::sim
