/*
 * Sends test output to the operator display and, while logging, to the open log in compressed
 * form. PrintResult and PrintFirst both print through PrintScreen. PrintResult also files the
 * judged line in the run record under the current test. ClearDisplay resets the display flag, the
 * record and the menu items that depend on them.
 */
#include "records/ResultScreen.h"

#include "core/LineCodec.h"

namespace korvane {

void PrintScreen(Bench& bench, MainView& view, const std::string& text) {
    WorkbenchState& s = bench.state;
    if (!s.DisplayHasText) {
        // An empty line on an empty display leaves it empty: the display shows no leading
        // empty line, and so neither may standard output in batch.
        s.DisplayHasText = !text.empty();
        // This runs on every call while the display is empty, even for an empty line. Clear Tests
        // is enabled only when no log is being written.
        view.SetMenuEnabled("PrintStart", true);
        if (!s.Logging) {
            view.SetMenuEnabled("ClearTests", true);
            view.SetMenuEnabled("ClearTests2", true);
        }
    }
    if (s.DisplayHasText) bench.op.Display(text);
    if (s.Logging && s.LogFile) {
        *s.LogFile << CompressLine(text) << LineBreak;
        // Flushing after each line keeps the log on disk up to date with the display.
        s.LogFile->flush();
    }
}

void PrintResult(Bench& bench, MainView& view, JudgedLine line) {
    PrintScreen(bench, view, line.line);
    WorkbenchState& s = bench.state;
    // The line is printed before it is moved into the record, because line.line is unusable after
    // the move.
    s.Results.AddLine(s.CurrentTest, std::move(line));
    view.SetMenuEnabled("ExportResults", true);
}

void PrintFirst(Bench& bench, MainView& view, const std::string& testExt,
                const std::string& testHeadLine) {
    const WorkbenchState& s = bench.state;
    // The modulo keeps the index inside TestTitle for any test number.
    std::string title = s.TestTitle[static_cast<size_t>(s.CurrentTest) % s.TestTitle.size()];
    if (!testExt.empty()) title += " - " + testExt;
    // On an empty display this leading empty line is dropped by PrintScreen.
    PrintScreen(bench, view, "");
    PrintScreen(bench, view, title);
    if (!testHeadLine.empty()) {
        PrintScreen(bench, view, testHeadLine);
        PrintScreen(bench, view, "");
    }
}

void ClearDisplay(Bench& bench, MainView& view) {
    bench.state.DisplayHasText = false;
    bench.state.Results.Reset();
    view.ClearDisplay();
    view.SetMenuEnabled("PrintStart", false);
    view.SetMenuEnabled("ExportResults", false);
}

} // namespace korvane
