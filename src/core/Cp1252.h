#pragma once

#include <string>

namespace korvane {

// Log and status files are single-byte text in the Windows-1252 code page, so records move
// between benches and older files still read. The program's own texts are those bytes already
// (µ and ± are one byte each); these convert at the edges where people type or read them.
std::string Cp1252ToUtf8(const std::string& cp1252);
// Characters the code page lacks become '?'.
std::string Utf8ToCp1252(const std::string& utf8);

} // namespace korvane
