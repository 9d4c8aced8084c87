#pragma once

#include <optional>
#include <string>

namespace korvane {

// How the verification tests let the scope settle after a setting: by the fixed waits of the
// procedures ("clock", the default), or by waiting until the scope reports that the
// acquisitions it needs are complete ("scope").
enum class SettleMode { Clock, Scope };

// "clock" or "scope" (any case); nullopt for anything else.
std::optional<SettleMode> SettleModeNamed(const std::string& name);
const char* SettleModeName(SettleMode mode);

// The choice and what a run has learnt about the scope. One per workbench, in its state.
struct SettleState {
    SettleMode mode = SettleMode::Clock;
    // The scope refused the acquisition count once: fixed waits for the rest of the session.
    bool countLacking = false;
    // What the current test has told the operator already; each is said once a test.
    bool lackingNoted = false;
    bool boundNoted = false;

    void BeginTest() { lackingNoted = boundNoted = false; }
};

} // namespace korvane
