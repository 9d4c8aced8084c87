#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace korvane::sim {

// The oscilloscope's own record of the faults it found in itself. "ERRLOG?" gives the oldest
// entries in a first block, "ERRLOG:NEXT?" the following ones one at a time and then an empty
// quoted string; "ERRLOG CLEAR" erases them. These service commands are refused until the
// service password has been given with "PASSWORD".
struct ScopeErrorLog {
    // The password a scope of the simulated bench has unless its bench line gives another.
    static constexpr const char* FactoryPassword = "SERVICE";
    // Entries in the answer to "ERRLOG?".
    static constexpr std::size_t BlockSize = 10;

    std::vector<std::string> entries;
    std::string password = FactoryPassword;
    bool unlocked = false;
    std::size_t next = 0; // the entry "ERRLOG:NEXT?" gives

    // For tests of malformed answers: while not empty, each log query is answered with the
    // next of these texts exactly as it stands, in place of the entries.
    std::deque<std::string> scriptedAnswers;
    // For tests of a scope that stops answering part way: the number of log queries still
    // answered before the scope falls silent; -1 for ever.
    int answersLeft = -1;
};

} // namespace korvane::sim
