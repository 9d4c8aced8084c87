#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace korvane::sim {

// Argument forms of the oscilloscope's commands and answers.

// A keyword argument written like a header node: "TWEnty" accepts TWE, TWENTY and anything
// between (the scope takes ONEF for ONEfifty). Returns the long form in upper case of the
// first keyword that matches, empty when none does.
std::string MatchKeyword(const std::string& argument, std::initializer_list<const char*> keywords);

// A whole argument as a number (".001", "-6.5", "1E-4", "+10"); empty when anything else is
// in it.
std::optional<double> NumberArgument(const std::string& argument);

// ON/OFF or a number (non-zero is on), as the scope takes its switches.
std::optional<bool> SwitchArgument(const std::string& argument);

// A number as the scope answers it (NR3: "1.00000E-01", "-3.50000E-03").
std::string FormatNr3(double value);

// The value the scope gives for a measurement it cannot make.
inline constexpr double NoMeasurement = 9.9e37;
inline constexpr const char* NoMeasurementText = "9.9E37";

} // namespace korvane::sim
