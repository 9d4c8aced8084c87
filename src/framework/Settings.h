#pragma once

#include <string>

namespace korvane {

// The per-user data folder: AppData when it is set, else the platform's per-user data folder,
// followed by the program's folder name. Created when missing; empty when that fails.
std::string PrepareDataFolder();

// "SkipSplash" from the settings store ("Korvane PV Adj", section "Settings"); "0" by default.
// The program only reads it.
std::string ReadSkipSplash();

// "GpibLibrary" from the same section: the path of the GPIB driver library to use in place
// of the usual search; "" when not set.
std::string ReadGpibLibrary();

// The numeric value of the leading number of a text, 0 when there is none ("1x" gives 1).
double LeadingNumber(const std::string& text);

} // namespace korvane
