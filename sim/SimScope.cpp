#include "sim/SimScope.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace korvane::sim {

namespace {

constexpr int CommandErrorBit = 0x20; // CME of the standard event status register

// Two-channel models end their model number in 2 ("TDS 3012B"), four-channel ones in 4.
int ChannelsOf(const std::string& model) {
    size_t p = model.find("30");
    if (p != std::string::npos && p + 3 < model.size() && model[p + 3] == '2') return 2;
    return 4;
}

bool ParseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty()) return false;
    size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (parsed < low || parsed > high) return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

SimScope::SimScope(std::string model, std::string firmware)
    : model_(std::move(model)), firmware_(std::move(firmware)), channelCount_(ChannelsOf(model_)) {
    addCommonCommands();
    addChannelCommands();
    addSettingCommands();
    addMeasurementCommands();
    addWaveformCommands();
    commands_.onUnknown([this](const std::string& header) {
        unknown_.push_back(header);
        status_.eventRegister |= CommandErrorBit;
    });
}

void SimScope::addCommonCommands() {
    CommandSet& c = commands_;
    c.add("ID?", [this](const Command&) { reply(identification()); });
    c.add("*IDN?", [this](const Command&) {
        reply("TEKTRONIX," + model_ + ",0,CF:91.1CT FV:v" + firmware_);
    });
    // The answer waits in the bus until pending operations are complete (readyAt).
    c.add("*OPC?", [this](const Command&) { reply("1"); });
    c.add("*RST", [this](const Command&) {
        settings_ = ScopeSettings{};
        ++resets_;
        busyFor(ResetSeconds);
    });
    c.add("FACtory", [this](const Command&) {
        settings_ = ScopeSettings{};
        int events = status_.eventRegister;
        status_ = ScopeStatus{};
        status_.eventRegister = events;
        ++factoryResets_;
        busyFor(FactorySeconds);
    });
    c.add("*CLS", [this](const Command&) {
        status_.eventRegister = 0;
        statusByte_ = 0;
    });
    c.add("CLEARMenu", [this](const Command&) { settings_.menuShown = false; });

    auto enable = [this](const char* pattern, const char* header, int ScopeStatus::*field) {
        commands_.add(pattern, [this, field](const Command& cmd) {
            int value;
            if (ParseInt(cmd.argument, 0, 255, value))
                status_.*field = value;
            else
                status_.eventRegister |= CommandErrorBit;
        });
        commands_.add(std::string(pattern) + "?", [this, header, field](const Command&) {
            answer(header, std::to_string(status_.*field));
        });
    };
    enable("*ESE", "*ESE", &ScopeStatus::eventEnable);
    enable("*SRE", "*SRE", &ScopeStatus::serviceEnable);
    enable("DESE", "DESE", &ScopeStatus::deviceEventEnable);
    c.add("*ESR?", [this](const Command&) {
        int events = status_.eventRegister;
        status_.eventRegister = 0;
        answer("*ESR", std::to_string(events));
    });

    c.add("HEADer", [this](const Command& cmd) {
        std::string arg = ToUpper(cmd.argument);
        if (arg == "1" || arg == "ON")
            status_.headers = true;
        else if (arg == "0" || arg == "OFF")
            status_.headers = false;
        else
            status_.eventRegister |= CommandErrorBit;
    });
    c.add("HEADer?", [this](const Command&) { answer(":HEADER", status_.headers ? "1" : "0"); });
}

void SimScope::addChannelCommands() {
    commands_.add("CH<n>:COUPling", [this](const Command& cmd) {
        ScopeChannel* ch = channel(cmd.suffixes[0]);
        std::string arg = ToUpper(cmd.argument);
        if (arg == "GROUND") arg = "GND";
        if (ch && (arg == "AC" || arg == "DC" || arg == "GND"))
            ch->coupling = arg;
        else
            status_.eventRegister |= CommandErrorBit;
    });
    commands_.add("CH<n>:COUPling?", [this](const Command& cmd) {
        ScopeChannel* ch = channel(cmd.suffixes[0]);
        if (!ch) {
            status_.eventRegister |= CommandErrorBit;
            return;
        }
        answer(":CH" + std::to_string(cmd.suffixes[0]) + ":COUPLING", ch->coupling);
    });
}

ScopeChannel* SimScope::channel(int number) {
    if (number < 1 || number > channelCount_) return nullptr;
    return &settings_.channels[static_cast<size_t>(number - 1)];
}

void SimScope::commandError() {
    status_.eventRegister |= CommandErrorBit;
}

void SimScope::busyFor(double seconds) {
    busyUntil_ = std::max(busyUntil_, now_) + seconds;
}

void SimScope::answer(const std::string& header, const std::string& value) {
    reply(status_.headers ? header + " " + value : value);
}

std::string SimScope::identification() const {
    if (!idOverride_.empty()) return idOverride_;
    return "ID TEK/" + model_ + ",CF:91.1CT FV:v" + firmware_ + " TDS3FFT:v1.00 TDS3TRG:v1.00";
}

void SimScope::receive(const std::string& message, double now) {
    now_ = now;
    commands_.execute(message);
}

} // namespace korvane::sim
