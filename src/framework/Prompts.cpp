#include "framework/Prompts.h"

namespace korvane {

namespace {

void Prompt(Bench& bench, const std::string& prompt, int buttons, int icon) {
    const WorkbenchState& state = bench.state;
    // A test index outside the titles is a slip of the caller; the question still matters more
    // than its title.
    std::string title;
    if (state.CurrentTest >= 0 && state.CurrentTest < static_cast<int>(state.TestTitle.size()))
        title = state.TestTitle[static_cast<size_t>(state.CurrentTest)];
    int answer = bench.op.ShowMessage(prompt, buttons + icon, title);
    if (answer == mb::IdCancel || answer == mb::IdNo) bench.state.StopRequested = true;
}

} // namespace

void TestPrompt(Bench& bench, const std::string& prompt, int buttons) {
    Prompt(bench, prompt, buttons, mb::Information);
}

void WarnPrompt(Bench& bench, const std::string& prompt, int buttons) {
    Prompt(bench, prompt, buttons, mb::Exclamation);
}

void ShowInfo(Bench& bench, const std::string& text) {
    bench.op.ShowInfo(text);
}

} // namespace korvane
