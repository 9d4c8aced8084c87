#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// A fault of the program itself, never of the bench: an arithmetic overflow while formatting a
// result, a value no result line can hold. It unwinds to the front end, which reports it as a
// program error (naming what()) and ends the running command; it is never turned into a verdict,
// so a broken number can not reach a result line or a log file as if it were a reading.
class InternalError : public std::logic_error {
  public:
    explicit InternalError(const std::string& what) : std::logic_error(what) {}
};

} // namespace korvane
