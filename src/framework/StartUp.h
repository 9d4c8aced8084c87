#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"

namespace korvane {

// The bus comes up and the oscilloscope is found by its identification answer; any failure
// ends the program (ProgramEnd) after its message.
void StartBus(Bench& bench);

// Everything the main window does when it loads, from its caption to the model label: data
// folder, menus locked, titles and empty status, the bus, the scope, the five sources, the
// model and its firmware. Fatal conditions end the program (ProgramEnd).
void LoadMainForm(Bench& bench, MainView& view);

enum class Activation { Ready, Shutdown };

// The first activation: splash (unless skipSplash), the generator check, the auto-mode
// offer, the sources reset and the scope initialised, the menus enabled. Shutdown means the
// operator chose Cancel and the program closes through the normal shutdown.
Activation FirstActivation(Bench& bench, MainView& view, bool skipSplash);

// Exit: open files closed, the scope reset and every source put into its safe state.
void Shutdown(Bench& bench);
// What the operator sees while the program shuts down.
inline constexpr const char* ShutdownNotice = "Please wait while the program shuts down.";

} // namespace korvane
