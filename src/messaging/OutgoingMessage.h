#pragma once

#include <string>
#include <vector>

namespace korvane {

// What the send command makes of the text of the outgoing message box.
struct OutgoingMessage {
    bool query = false;  // a question mark anywhere makes it a query
    std::string message; // the first "??" removed
};

OutgoingMessage ClassifyMessage(const std::string& text);

// The options Add CR and Add LF, in that order.
std::string WithLineEnds(std::string message, bool addCR, bool addLF);

// The first entry from index 0 that begins with the typed text, letter case ignored; -1 when
// none does (or nothing is typed).
int FindMatchingEntry(const std::vector<std::string>& entries, const std::string& typed);

// Letter case ignored, as the list's duplicate search and its sort compare entries.
bool EqualIgnoringCase(const std::string& a, const std::string& b);
bool LessIgnoringCase(const std::string& a, const std::string& b);

} // namespace korvane
