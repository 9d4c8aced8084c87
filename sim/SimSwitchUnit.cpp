/*
 * Simulates the SI 5020 and SI 5010 switch units. The closed relays are kept as a sorted set:
 * CLOSE and OPEN edit it, CLOSE? lists it, and INIT empties it. Refused commands are recorded in
 * rejected_ and also reported.
 */
#include "sim/SimSwitchUnit.h"

#include <cctype>

namespace korvane::sim {

namespace {
// Expects an upper-cased code: a bank letter A or B followed by exactly one letter or digit.
bool IsRelay(const std::string& code) {
    return code.size() == 2 && (code[0] == 'A' || code[0] == 'B') &&
           std::isalnum(static_cast<unsigned char>(code[1]));
}
} // namespace

SimSwitchUnit::SimSwitchUnit(std::string model, std::string identification)
    : model_(std::move(model)), identification_(std::move(identification)) {
    if (identification_.empty()) identification_ = "ID TEK/" + model_ + ",V81.1";
    commands_.add("ID?", [this](const Command&) { reply(identification_); });
    commands_.add("INIT", {}, [this](const Command&) { closed_.clear(); });
    commands_.add("CLOSE", {Arg::Rest()}, [this](const Command& c) { setRelays(c, true); });
    commands_.add("OPEN", {Arg::Rest()}, [this](const Command& c) { setRelays(c, false); });
    commands_.add("CLOSE?", [this](const Command&) {
        std::string list;
        for (const std::string& relay : closed_)
            list += (list.empty() ? "" : ",") + relay;
        // The set's ordering gives a sorted list. With nothing closed, the answer is "CLOSE "
        // alone.
        reply("CLOSE " + list);
    });
    commands_.onError([this](const CommandError& error) {
        rejected_.push_back(error.command);
        reportCommandError(error);
    });
}

void SimSwitchUnit::setRelays(const Command& command, bool close) {
    // A list may end in a comma; a bad code refuses the whole list.
    std::vector<std::string> codes;
    for (const std::string& arg : command.args) {
        std::string code = ToUpper(arg);
        if (code.empty()) continue;
        if (!IsRelay(code)) return command.fail(event::IllegalValue, "no relay " + code);
        codes.push_back(code);
    }
    // Codes are applied only after all of them have passed, so a refused list changes no relay.
    // Closing a closed relay or opening an open one does nothing.
    for (const std::string& code : codes) {
        if (close)
            closed_.insert(code);
        else
            closed_.erase(code);
    }
}

void SimSwitchUnit::receive(const std::string& message, double) {
    commands_.execute(message);
}

} // namespace korvane::sim
