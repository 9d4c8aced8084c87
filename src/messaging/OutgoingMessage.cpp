/*
 * Interprets the text of the outgoing message box and matches it against list entries. Queries,
 * line ends, equality, ordering and prefix search all work on whole std::string bytes. Case is
 * ignored by comparing UpperCase copies.
 */
#include "messaging/OutgoingMessage.h"

#include "core/Text.h"

#include <algorithm>

namespace korvane {

OutgoingMessage ClassifyMessage(const std::string& text) {
    OutgoingMessage out;
    out.message = text;
    out.query = text.find('?') != std::string::npos;
    if (out.query) {
        size_t twice = out.message.find("??");
        if (twice != std::string::npos) out.message.erase(twice, 2);
    }
    return out;
}

std::string WithLineEnds(std::string message, bool addCR, bool addLF) {
    // CR goes before LF, so both options give "\r\n".
    if (addCR) message += '\r';
    if (addLF) message += '\n';
    return message;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return UpperCase(a) == UpperCase(b);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    // Entries that differ only in case keep a fixed order between them.
    return ua != ub ? ua < ub : a < b;
}

int FindMatchingEntry(const std::vector<std::string>& entries, const std::string& typed) {
    if (typed.empty()) return -1;
    const std::string prefix = UpperCase(typed);
    for (size_t i = 0; i < entries.size(); ++i)
        if (UpperCase(entries[i]).rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace korvane
