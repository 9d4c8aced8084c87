#pragma once

#include <string>

namespace korvane {

// Blanks (spaces only, as the runtime's Trim has it) removed at both ends, or at one end.
std::string TrimBlanks(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
// ASCII letters in capitals; other bytes as they are.
std::string UpperCase(std::string text);

} // namespace korvane
