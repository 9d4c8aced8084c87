#pragma once

#include "sim/SimInstrument.h"

#include <string>

namespace korvane::sim {

// A listener that takes every message and never answers.
class SilentDevice : public SimInstrument {
  public:
    SilentDevice() { silent = true; }
    void receive(const std::string&, double) override {}
};

// Answers every query (a message ending in '?') with a fixed text; with eoi false it never
// marks the end of its answer.
class EchoDevice : public SimInstrument {
  public:
    EchoDevice(std::string answer, bool eoi) : answer_(std::move(answer)) { assertsEoi = eoi; }
    void receive(const std::string& message, double) override {
        if (!message.empty() && message.back() == '?') reply(answer_);
    }

  private:
    std::string answer_;
};

} // namespace korvane::sim
