#pragma once

#include "core/SettleMode.h"

#include <string>

namespace korvane {

// The per-user AppData folder: the AppData environment variable when it is set, else the
// platform's per-user data folder; empty when neither is known.
std::string AppDataFolder();

// The per-user data folder: AppData when it is set, else the platform's per-user data folder,
// followed by the program's folder name. Created when missing; empty when that fails.
std::string PrepareDataFolder();

// A folder of that name in the per-user application data (AppData when it is set, else the
// platform's per-user data folder), created when missing; empty when that fails.
std::string PrepareAppDataFolder(const std::string& name);

// The oscilloscope's service password, which opens its error log: "ServicePassword" in the
// settings store ("Korvane PV Adj", section "Settings"), DefaultServicePassword when the store
// has none. It goes to the scope and nowhere else.
inline constexpr const char* DefaultServicePassword = "SERVICE";
std::string ReadServicePassword();

// "SkipSplash" from the settings store ("Korvane PV Adj", section "Settings"); "0" by default.
// The program only reads it.
std::string ReadSkipSplash();

// "GpibLibrary" from the same section: the path of the GPIB driver library to use in place
// of the usual search; "" when not set.
std::string ReadGpibLibrary();

// "Bus" from the settings store ("Korvane PV Adj", section "Settings"): the bus korvane uses
// when the command line names none (for example "prologix:192.168.1.20"); empty by default,
// which is the GPIB driver library.
std::string ReadBusSetting();

// "Settle" from the same section: "scope" makes the tests wait for the scope's report after a
// setting rather than the fixed times; anything else, or nothing, is the fixed times ("clock").
SettleMode ReadSettleSetting();

// The numeric value of the leading number of a text, 0 when there is none ("1x" gives 1).
double LeadingNumber(const std::string& text);

} // namespace korvane
