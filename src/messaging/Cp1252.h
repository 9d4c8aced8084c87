#pragma once

#include <string>

namespace korvane {

// Message list files and the texts typed into Buswright are single-byte Windows-1252, as the
// older list files are; the windows speak UTF-8. The five bytes that the code page leaves
// undefined map to themselves (U+0081 and the like), so every byte survives a round trip.
std::string Cp1252ToUtf8(const std::string& bytes);
// Characters outside the code page become '?'.
std::string Utf8ToCp1252(const std::string& utf8);

} // namespace korvane
