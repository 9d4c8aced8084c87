#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// "Ends the program at once": thrown where the program must stop (a Cancel in the GPIB error
// dialog, a fatal start-up condition, a programming error in a source driver) and caught only
// by the front end, which then exits. The operator has already seen the reason in a message
// box; this never reaches the operator as an error of its own.
class ProgramEnd : public std::runtime_error {
  public:
    explicit ProgramEnd(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace korvane
