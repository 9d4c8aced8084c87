#pragma once

#include <string>

namespace korvane {

// Log and status files are single-byte text in the Windows-1252 code page, so records move
// between benches and older files still read. The program's own texts are those bytes already
// (µ and ± are one byte each); these convert at the edges where people type or read them.
std::string Cp1252ToUtf8(const std::string& cp1252);
// One byte of the code page appended to out as UTF-8 (for writers that convert as they go).
void AppendCp1252AsUtf8(std::string& out, unsigned char byte);
// Characters the code page lacks become '?'.
std::string Utf8ToCp1252(const std::string& utf8);

} // namespace korvane
