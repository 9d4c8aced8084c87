#pragma once

#include "sim/CommandSet.h"
#include "sim/SimInstrument.h"

#include <array>
#include <string>
#include <vector>

namespace korvane::sim {

// The settings of one input channel.
struct ScopeChannel {
    std::string coupling = "DC"; // "AC", "DC" or "GND"
};

// What the scope's commands set, apart from its identity. Settings go back to their defaults
// with "*RST" and "FAC"; the status enables and the header mode only with "FAC".
struct ScopeSettings {
    std::array<ScopeChannel, 4> channels{};
    bool menuShown = false;
};

struct ScopeStatus {
    int eventEnable = 0;         // *ESE
    int serviceEnable = 0;       // *SRE
    int deviceEventEnable = 255; // DESE
    int eventRegister = 0;       // *ESR, cleared by *CLS
    bool headers = true;         // HEAD
};

// The oscilloscope under test. Its model and firmware come from the bench description; any
// model name is accepted, so that unsupported ones can be stood in for as well. Operations take
// virtual time one after the other: "*OPC?" (and any other answer) can only be read once those
// received before it are complete.
class SimScope : public SimInstrument {
  public:
    // Virtual seconds of the slow operations.
    static constexpr double ResetSeconds = 1.5;
    static constexpr double FactorySeconds = 20.0;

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

    const ScopeSettings& settings() const { return settings_; }
    const ScopeStatus& status() const { return status_; }
    // How often each slow operation was received.
    int resets() const { return resets_; }
    int factoryResets() const { return factoryResets_; }

  protected:
    CommandSet& commands() { return commands_; }
    ScopeSettings& mutableSettings() { return settings_; }
    ScopeChannel* channel(int number); // 1-based; nullptr outside the model's inputs
    // Queues an operation of the given seconds behind those still pending.
    void busyFor(double seconds);
    double now() const { return now_; }
    // A query answer with the header in front while headers are on.
    void answer(const std::string& header, const std::string& value);
    int channelCount() const { return channelCount_; }

  private:
    void addCommonCommands();
    void addChannelCommands();

    std::string model_;
    std::string firmware_;
    std::string idOverride_;
    int channelCount_ = 4;
    CommandSet commands_;
    ScopeSettings settings_;
    ScopeStatus status_;
    double now_ = 0;
    double busyUntil_ = 0;
    int resets_ = 0;
    int factoryResets_ = 0;
    std::vector<std::string> unknown_;
};

} // namespace korvane::sim
