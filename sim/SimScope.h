#pragma once

#include "sim/CommandSet.h"
#include "sim/SimInstrument.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvane::sim {

// The oscilloscope under test. Its model and firmware come from the bench description; any
// model name is accepted, so that unsupported ones can be stood in for as well.
class SimScope : public SimInstrument {
public:
    SimScope(std::string model, std::string firmware);

    void receive(const std::string& message, double now) override;
    double readyAt() const override { return busyUntil_; }

    const std::string& model() const { return model_; }
    // The identification answer: the model, a comma and "FV:v" with the firmware.
    std::string identification() const;
    // A bench may give the whole identification answer (malformed ones included).
    void overrideIdentification(std::string answer) { idOverride_ = std::move(answer); }
    // Every header the scope did not understand, for tests of the command texts.
    const std::vector<std::string>& unknownHeaders() const { return unknown_; }

protected:
    CommandSet& commands() { return commands_; }
    // Marks the scope busy for the given seconds from now (pending operations).
    void busyFor(double seconds) { busyUntil_ = std::max(busyUntil_, now_ + seconds); }
    double now() const { return now_; }

private:
    std::string model_;
    std::string firmware_;
    std::string idOverride_;
    CommandSet commands_;
    double now_ = 0;
    double busyUntil_ = 0;
    std::vector<std::string> unknown_;
};

} // namespace korvane::sim
