/*
 * Answers message boxes and collects result lines for the windowless run. ShowMessage answers with
 * the first rule whose pattern occurs in the box's title or prompt, else with the affirmative
 * button. It keeps a short history of recent boxes with their numbers stripped and, after
 * RepeatLimit repeats, answers Cancel or No instead. Each box becomes one tab-separated UTF-8
 * transcript line. Display writes each result line to out at once and also gathers it in display_
 * for the report. Box and display text is taken as CP-1252 and converted to UTF-8 on output.
 */
#include "frontend/BatchOperator.h"

#include "core/WorkbenchState.h"

#include "core/Cp1252.h"

#include <algorithm>

namespace korvane {

namespace {

// Codes below 16 are used as they are; larger codes keep only their low four bits, so 36 (0x24)
// selects set 4, Yes/No.
int ButtonSet(int code) {
    return code < 16 ? code : (code & 0xF);
}

// Newline, CR and tab become two-character escapes, so each box stays on one transcript line and
// its tab separators stay unambiguous.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// A box as the loop guard compares it: readings in a prompt change from one round to the next.
std::string WithoutNumbers(const std::string& title, const std::string& prompt, int code) {
    // The \x01 separators keep title, code and prompt apart. Only the prompt loses digits, '.',
    // '-' and '+', so "Reading 1.25 V" and "Reading -0.30 V" both become "Reading  V".
    std::string out = title + '\x01' + std::to_string(code) + '\x01';
    for (char c : prompt)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+') out += c;
    return out;
}

} // namespace

std::vector<std::string> ButtonCaptions(int code) {
    switch (ButtonSet(code)) {
    case 1:
        return {"OK", "Cancel"};
    case 2:
        return {"Abort", "Retry", "Ignore"};
    case 3:
        return {"Yes", "No", "Cancel"};
    case 4:
        return {"Yes", "No"};
    case 5:
        return {"Retry", "Cancel"};
    // Any other set, 0 included, offers a single OK.
    default:
        return {"OK"};
    }
}

// For Abort/Retry/Ignore, Retry is taken instead of the first caption. So code 2 gives 4 (Retry),
// code 3 gives 6 (Yes), and code 0 gives 1 (OK).
int AffirmativeResult(int code) {
    return ButtonResult(ButtonCaptions(code).front() == "Abort" ? "Retry"
                                                                : ButtonCaptions(code).front());
}

BatchOperator::BatchOperator(std::vector<AnswerRule> rules, std::ostream& out,
                             std::ostream& transcript)
    : rules_(std::move(rules)), out_(out), transcript_(transcript) {}

int BatchOperator::ShowMessage(const std::string& prompt, int code, const std::string& title) {
    const std::vector<std::string> offered = ButtonCaptions(code);
    // A box that no rule matches keeps this answer.
    int answer = AffirmativeResult(code);
    for (const AnswerRule& rule : rules_) {
        // Rule patterns come from the command line in UTF-8 and are converted so that they compare
        // with the CP-1252 box text.
        std::string pattern = Utf8ToCp1252(rule.pattern);
        if (title.find(pattern) == std::string::npos && prompt.find(pattern) == std::string::npos)
            continue;
        // Buttons are compared by result value, so a rule naming "yes" matches the caption "Yes".
        for (const std::string& caption : offered)
            if (ButtonResult(caption) == ButtonResult(rule.button)) answer = ButtonResult(caption);
        break; // the first matching rule decides, even when its button is not offered
    }
    // A loop may go round several boxes (a question, then an instruction, then the question).
    constexpr size_t LoopLength = 4;
    const std::string box = WithoutNumbers(title, prompt, code);
    const bool seen =
        std::find(recentBoxes_.begin(), recentBoxes_.end(), box) != recentBoxes_.end();
    // Any box not among the last LoopLength distinct boxes resets the count to 0. A seen box is
    // not stored again, so the deque holds at most four different boxes and a question/instruction
    // cycle counts 0, 0, 1, 2, 3 and so on.
    repeats_ = seen ? repeats_ + 1 : 0;
    if (!seen) {
        recentBoxes_.push_back(box);
        if (recentBoxes_.size() > LoopLength) recentBoxes_.pop_front();
    }
    bool loopEnded = false;
    // Cancel is tried before No. A box offering neither keeps its answer, and since repeats_ keeps
    // rising, every later repeating box is checked again.
    if (repeats_ >= RepeatLimit) {
        for (const char* way_out : {"Cancel", "No"})
            for (const std::string& caption : offered)
                if (!loopEnded && caption == way_out) {
                    answer = ButtonResult(caption);
                    loopEnded = true;
                }
    }
    // chosen is the caption whose result equals the answer; buttons reads like "Yes/No/Cancel".
    std::string buttons, chosen;
    for (const std::string& caption : offered) {
        buttons += (buttons.empty() ? "" : "/") + caption;
        if (ButtonResult(caption) == answer) chosen = caption;
    }
    transcript_ << Cp1252ToUtf8(Escaped(title)) << '\t' << Cp1252ToUtf8(Escaped(prompt)) << '\t'
                << buttons << '\t' << chosen << std::endl;
    if (loopEnded)
        transcript_ << "korvane: the same box came " << repeats_ + 1 << " times in a row; answered "
                    << chosen << " to end the loop" << std::endl;
    return answer;
}

void BatchOperator::WindowLine(const std::string& title, const std::string& text) {
    transcript_ << Cp1252ToUtf8(Escaped(title)) << '\t' << Cp1252ToUtf8(Escaped(text)) << std::endl;
}

// The output gets UTF-8 and is flushed per line. display_ keeps the CP-1252 text with LineBreak
// only between lines, so it never ends in a break.
void BatchOperator::Display(const std::string& line) {
    out_ << Cp1252ToUtf8(line) << '\n' << std::flush;
    if (!display_.empty()) display_ += LineBreak;
    display_ += line;
}

void BatchOperator::Note(const std::string& text) {
    transcript_ << "korvane: " << Cp1252ToUtf8(text) << std::endl;
}

} // namespace korvane
