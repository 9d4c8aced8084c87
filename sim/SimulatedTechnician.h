#pragma once

#include "core/Operator.h"
#include "sim/GeneratorPrompts.h"
#include "sim/SignalPath.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::sim {

// The hands at the simulated bench. It stands between the program and whoever answers its
// message boxes (the person at the window, the batch rules, a test script) and, when the
// answer is affirmative, does what the box asked of the bench: sets the manual calibrator or
// generator (to a level "as seen on the scope" by looking at it), turns the generator up or
// down until the scope's readout shows what an out-of-limit prompt asks, sets the manual
// time-mark generator, cables a source to an input (one channel, every channel through BNC-T's,
// or EXT TRIG), puts BNC shorts on them, sets the pulse generator's fast rise, moves the signal
// to another input, takes every cable off.
// So a bench without programmable sources runs end to end. A Cancel or No changes nothing.
class SimulatedTechnician : public Operator {
  public:
    SimulatedTechnician(Operator& person, std::shared_ptr<SignalPath> bench);

    int ShowMessage(const std::string& prompt, int code, const std::string& title) override;
    void ShowInfo(const std::string& text) override { person_.ShowInfo(text); }
    void SetBusy(bool busy) override { person_.SetBusy(busy); }
    void Display(const std::string& line) override { person_.Display(line); }
    void ShowElapsed(double since) override { person_.ShowElapsed(since); }
    void Note(const std::string& text) override { person_.Note(text); }

    // What the technician did, one line per action ("CH 1 <- Calibrator").
    const std::vector<std::string>& actions() const { return actions_; }

    // Follows one prompt as if it had been answered affirmatively; false when it asked
    // nothing of the bench that the technician knows how to do.
    bool follow(const std::string& prompt, const std::string& title);

  private:
    bool setGenerator(const std::string& prompt);
    bool correct(const Correction& correction);
    // Cables the source named in a prompt to the inputs; with only, the other channels are
    // left open.
    bool connectAll(const std::string& name, const std::vector<int>& inputs, bool only);
    int cabledInput(SignalSource source) const;

    Operator& person_;
    std::shared_ptr<SignalPath> bench_;
    std::vector<std::string> actions_;
};

// A calibrator setting as the program prompts for it ("100 mV, DC", "-7 mV, DC", "1 V, 1 kHz",
// "100 Ohm"): the value in the base unit, the function letter ('V', 'A' or 'Z') and the
// frequency (0 for DC). Empty when the text is not such a setting.
std::optional<ManualCalibrator> ParseCalibratorPrompt(const std::string& prompt);

} // namespace korvane::sim
