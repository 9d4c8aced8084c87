#pragma once

#include "core/Operator.h"
#include "frontend/CommandLine.h"

#include <deque>
#include <ostream>
#include <vector>

namespace korvane {

// The person at the bench when korvane runs without windows: every box is answered by the
// first --answer rule whose pattern is in its title or prompt (else by its affirmative button)
// and written as one transcript line; result lines go to the output as the display shows them.
//
// Nobody watches a batch run, so a procedure that asks the same question again and again (a
// signal that can never be brought into tolerance, answered "carry on" every time) would run for
// ever. After RepeatLimit boxes in a row that repeat one of the last few boxes (differing only
// in their numbers), the next one that offers Cancel or No gets it, and the transcript says why.
class BatchOperator : public Operator {
  public:
    BatchOperator(std::vector<AnswerRule> rules, std::ostream& out, std::ostream& transcript);

    int ShowMessage(const std::string& prompt, int code, const std::string& title) override;
    void ShowInfo(const std::string&) override {}
    void SetBusy(bool) override {}
    void Display(const std::string& line) override;
    // A transcript line that is no box: what a window would have shown for the operator to read
    // (the adjustment's progress), as "title<TAB>text".
    void WindowLine(const std::string& title, const std::string& text);
    void Note(const std::string& text) override;

    // The result display as the window would hold it (CR LF between lines), for the report.
    const std::string& display() const { return display_; }
    void ClearDisplay() { display_.clear(); }

    static constexpr int RepeatLimit = 2000;

  private:
    std::deque<std::string> recentBoxes_;
    int repeats_ = 0;
    std::vector<AnswerRule> rules_;
    std::ostream& out_;
    std::ostream& transcript_;
    std::string display_;
};

// The captions of the buttons a box code offers, left to right.
std::vector<std::string> ButtonCaptions(int code);
// The result of the affirmative button of a box: OK, Yes or Retry.
int AffirmativeResult(int code);

} // namespace korvane
