#pragma once

#include "bus/Bench.h"

#include <array>
#include <string>

namespace korvane {

// Reads the generator's compensation data from the bench folder (the generator's display name +
// ".dat") into CompTable: 12 records for the SG 5030, 22 for every other generator, each two
// numbers separated by a comma or a line end. When the file is missing, short or corrupt the
// operator is told that auto mode for the bandwidth test is off: OK sets AutoMode to 1 and
// leaves the table as it was, Cancel ends the program.
void LoadCompData(Bench& bench);

// The outcome of reading the data text itself.
enum class CompParse { Ok, Short, Corrupt };

// Reads `records` records from text into table rows 0 to records - 1; rows beyond keep their
// values. Records after the last one needed are not looked at. On failure table is unchanged.
CompParse ParseCompData(const std::string& text, int records,
                        std::array<std::array<float, 2>, 22>& table);

} // namespace korvane
