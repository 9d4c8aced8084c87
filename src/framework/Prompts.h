#pragma once

#include "bus/Bench.h"

#include <string>

namespace korvane {

// The operator prompts of a running test: the program's message box with the given buttons
// (mb::OK, mb::OKCancel, mb::YesNo, ...) and the title of the current test. A Cancel or No sets
// StopRequested; the caller looks at it afterwards. Other answers leave it as it was.
void TestPrompt(Bench& bench, const std::string& prompt, int buttons); // information icon
void WarnPrompt(Bench& bench, const std::string& prompt, int buttons); // exclamation icon

// The small information window: a text replaces what it shows, a text beginning with "+" adds
// its remainder as a new line, the empty text closes it.
void ShowInfo(Bench& bench, const std::string& text);

} // namespace korvane
