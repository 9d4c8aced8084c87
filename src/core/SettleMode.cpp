/*
 * Converts settle modes to and from their words; parsing ignores case, and any mode other than
 * Scope is printed as "clock".
 */
#include "core/SettleMode.h"

#include "core/Text.h"

namespace korvane {

std::optional<SettleMode> SettleModeNamed(const std::string& name) {
    const std::string word = UpperCase(name);
    if (word == "CLOCK") return SettleMode::Clock;
    if (word == "SCOPE") return SettleMode::Scope;
    return std::nullopt;
}

const char* SettleModeName(SettleMode mode) {
    return mode == SettleMode::Scope ? "scope" : "clock";
}

} // namespace korvane
