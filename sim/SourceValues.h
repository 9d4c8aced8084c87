#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::sim {

// A unit suffix of a programmed value and the factor that takes it to the base unit.
using UnitTable = std::vector<std::pair<std::string, double>>;

// Reads a decimal number at the start of text (blanks before it allowed: "+1.5", ".5",
// "5E+07", "10E-3"); used tells how many characters it took. Empty when there is no number.
std::optional<double> LeadingNumber(const std::string& text, size_t& used);

// A number followed by an optional unit from the table (any case, blanks between allowed):
// "10 mV", ".1767767V", "1E6". Without a unit the value is multiplied by plainFactor. Empty
// when the text is not a number or the unit is unknown.
std::optional<double> ParseQuantity(const std::string& text, const UnitTable& units,
                                    double plainFactor = 1.0);

// ON/OFF/1/0 in any case; empty for anything else.
std::optional<bool> ParseSwitch(const std::string& text);

// A value as the instruments answer queries: up to 7 significant digits, no blanks.
std::string FormatValue(double value);

// The root-mean-square and peak-to-peak values of a sine wave.
double RmsToPeakToPeak(double rms);
double PeakToPeakToRms(double vpp);

} // namespace korvane::sim
