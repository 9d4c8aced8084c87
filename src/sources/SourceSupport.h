#pragma once

#include "bus/Bench.h"
#include "core/Text.h"

#include <cstdint>
#include <string>

namespace korvane {

// Asks the operator to set a manual source: titled "Set the " + the role's display name, with
// the exclamation icon, OK/Cancel or OK alone. Cancel sets StopRequested.
void SourcePrompt(Bench& bench, const std::string& prompt, const std::string& roleName,
                  bool okOnly);

// A caller's programming error: the critical message, then the program ends.
[[noreturn]] void EndWithMessage(Bench& bench, const std::string& prompt, const std::string& title);

// Returns a device to local control (the driver's go-to-local); a zero handle is left alone.
void ReturnToLocal(Bench& bench, int16_t device);

// The leading number of a text as the instruments' answers carry it ("03" is 3, "6061A" is
// 6061); 0 when the text does not begin with one.
double LeadingValue(const std::string& text);
// The whole-number model code of a leading value, 0 when it does not fit.
int ModelNumber(double value);

} // namespace korvane
