#pragma once

#include "core/Operator.h"

#include <deque>
#include <string>
#include <vector>

namespace korvane::testing {

// A person at the bench who answers from a script and remembers every box, information text
// and display line, so a test can check the whole operator transcript.
class ScriptedOperator : public Operator {
  public:
    struct Box {
        std::string prompt;
        int code = 0;
        std::string title;
        int answer = 0;
    };

    // Answers given in order; when the script runs out, the affirmative button of the box.
    void script(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    // The first box whose prompt holds the text gets this answer, ahead of the script.
    void answerWhen(const std::string& part, int answer) { rules_.push_back({part, answer}); }

    int ShowMessage(const std::string& prompt, int code, const std::string& title) override {
        for (auto rule = rules_.begin(); rule != rules_.end(); ++rule)
            if (prompt.find(rule->first) != std::string::npos) {
                const int answer = rule->second;
                rules_.erase(rule);
                boxes.push_back({prompt, code, title, answer});
                return answer;
            }
        int answer = answers_.empty() ? Affirmative(code) : answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        boxes.push_back({prompt, code, title, answer});
        return answer;
    }
    void ShowInfo(const std::string& text) override { infos.push_back(text); }
    void SetBusy(bool busy) override { busyChanges.push_back(busy); }
    void Display(const std::string& line) override { lines.push_back(line); }
    void ShowElapsed(double since) override { elapsed.push_back(since); }
    void Note(const std::string& text) override { notes.push_back(text); }

    static int Affirmative(int code) {
        switch ((code < 16 ? code : code & 0xF)) {
        case 2:
            return mb::IdRetry;
        case 3:
        case 4:
            return mb::IdYes;
        case 5:
            return mb::IdRetry;
        default:
            return mb::IdOK;
        }
    }

    std::vector<Box> boxes;
    std::vector<std::string> infos;
    std::vector<bool> busyChanges;
    std::vector<std::string> lines;
    std::vector<double> elapsed;
    std::vector<std::string> notes;

  private:
    std::deque<int> answers_;
    std::vector<std::pair<std::string, int>> rules_;
};

} // namespace korvane::testing
