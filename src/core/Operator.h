#pragma once

#include <string>

namespace korvane {

// Button codes and results of the program's message box.
namespace mb {
inline constexpr int OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int Default2 = 256, Default3 = 512;
inline constexpr int IdOK = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6,
                     IdNo = 7;
} // namespace mb

// Everything the procedures ask of a person at the bench. Texts are 8-bit (Latin-1), as the
// instruments and the result lines use them; front ends convert at their edge.
class Operator {
  public:
    virtual ~Operator() = default;
    // Modal question or message; returns the result value of the button pressed.
    virtual int ShowMessage(const std::string& prompt, int code, const std::string& title) = 0;
    // The non-modal information window: an empty text closes it.
    virtual void ShowInfo(const std::string& text) = 0;
    // The hourglass while the bench is busy.
    virtual void SetBusy(bool busy) = 0;
    // One line for the result display.
    virtual void Display(const std::string& line) = 0;
    // While a long operation holds the bench, the information window counts the time since
    // `since` (the bench clock's seconds); a negative value stops the count. Front ends without
    // a window ignore it.
    virtual void ShowElapsed(double since) { (void)since; }
    // A remark on how the run went that asks nothing of the person (a wait cut short or taken
    // in full for a reason of the instrument's). Front ends with a transcript write it there.
    virtual void Note(const std::string& text) { (void)text; }
};

} // namespace korvane
