#pragma once

#include <string>

namespace korvane {

// The compact form of result lines in log files. Frequent texts become single control
// characters (2 "VERTICAL SCALE", 3 " - ", 4 "MEASURED", 5 " mV", 6 " µV", 7 "div", 8 " MHz",
// 14 "LIMIT", 15 "PASS", 16 "FAIL"); a run of n >= 3 blanks becomes code 1 followed by the
// character n + 30. Codes 9 to 13 (tab, line ends) are not codes and pass unchanged; the other
// code characters must not occur in a line to be compressed.
//
// The reader is fixed by the log files already written. The writer splits a run of more than
// 225 blanks into several runs (a single count would pass 255), and codes one blank fewer, plus
// a plain blank, where the count character would otherwise start one of the texts above ("F"
// before "AIL" for a run of 40) and be taken for it. Every line then comes back as written.
std::string CompressLine(const std::string& line);

// The inverse of CompressLine. A code 1 that is last in the line or followed by a count below 3
// (no writer produces one) is kept as it stands, so a damaged line reads back without loss.
std::string ExpandLine(const std::string& line);

} // namespace korvane
