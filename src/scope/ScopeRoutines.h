#pragma once

#include "bus/Bench.h"

#include <optional>
#include <string>

namespace korvane {

// The oscilloscope under test (state.ScopeDev): what it is, and the routines every test uses.

// Asks "ID?" and sets ScopeModel, ModelCode, ScopeChannels, ScopeBandwidth and LogFolderName.
// An unsupported model, or an answer that names no model ("TDS" missing, or no comma after it),
// is shown as "... is currently NOT supported." (title "TDS") and ends the program.
void IdentifyScope(Bench& bench);

// Asks "ID?" again and returns the four characters after "FV:v" (for ScopeFirmware); an answer
// without "FV" gives the empty text, which callers show as unknown.
std::string ReadScopeFirmware(Bench& bench);

// "*RST" under the busy pointer, operation complete within 10 s, then "*CLS" and "CLEARM".
void ResetScope(Bench& bench);

// Factory settings with status reporting, headers off and channel 1 grounded, under the
// information window. The factory reset may take up to 100 s.
void InitScope(Bench& bench);

// Blocks until the scope has completed its pending operations, with the NI time limit code
// (0 to 17) in force for the wait. A code outside that range is a programming error that ends
// the program. A scope that does not answer in time gives the GPIB error dialog; its late answer
// is then cleared from the scope so that it can not be read as the answer to a later query.
void WaitOpc(Bench& bench, int timeoutCode);

// The first column of a result line, six characters: "CH 1" to "CH 4", "EXT", "EXT/10", or
// blanks for any other input.
std::string ChannelLabel(int input);

// The model name of an identification answer: from "TDS" up to the next comma; nothing when
// there is no "TDS" or no comma after it.
std::optional<std::string> ScopeModelOf(const std::string& answer);
// The firmware text of an identification answer, empty without "FV".
std::string ScopeFirmwareOf(const std::string& answer);

} // namespace korvane
