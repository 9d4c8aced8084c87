#pragma once

#include <string>

namespace korvane {

// The program's texts are 8-bit Latin-1 (one byte a character, as the instruments and the
// fixed-width result lines have them); the edges of the program speak UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);
// Characters outside Latin-1 become '?'.
std::string Utf8ToLatin1(const std::string& utf8);

} // namespace korvane
