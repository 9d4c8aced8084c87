/*
 * Lays out the customer report. TitlePageLines turns the bench state and the run record into
 * aligned text lines. ReportPages places them 5 mm apart on one page, then appends the display's
 * pages as LayoutDisplay makes them. The title page gets no footer and is not counted in the
 * display pages' "of" total.
 */
#include "records/ReportLayout.h"

#include "core/Text.h"

namespace korvane {

namespace {

constexpr const char* Heading = "Performance Verification Report";
constexpr size_t LabelWidth = 22;
constexpr size_t TestColumn = 40;

std::string Row(const std::string& label, const std::string& value) {
    std::string row = label + ":";
    // The label and colon are padded to 22 columns: "Operator:" gets 13 spaces. A label of 21 or
    // more characters is followed directly by its value.
    if (row.size() < LabelWidth) row.append(LabelWidth - row.size(), ' ');
    return row + value;
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

int AddressOf(const WorkbenchState& s, int16_t handle) {
    // Index 0 is skipped, and a zero handle matches nothing, so an unclaimed device gives address
    // 0.
    for (size_t i = 1; handle != 0 && i < s.ListenerDevice.size(); ++i)
        if (s.ListenerDevice[i] == handle) return s.Listeners[i];
    return 0;
}

std::string SourceText(const WorkbenchState& s, int16_t handle, const std::string& name) {
    if (handle == 0) return "manual";
    const int address = AddressOf(s, handle);
    // A claimed device without a found address shows only its name.
    return name + (address ? ", GPIB address " + std::to_string(address) : "");
}

// "2026-12-12T21:19:11+01:00" as "2026-12-12 21:19".
std::string DateText(const std::string& iso) {
    // Text shorter than 16 characters is shown unchanged.
    return iso.size() >= 16 ? iso.substr(0, 10) + " " + iso.substr(11, 5) : iso;
}

std::string VerdictText(TestVerdict verdict) {
    return UpperCase(VerdictName(verdict));
}

} // namespace

std::vector<std::string> TitlePageLines(const WorkbenchState& s) {
    const RunRecord& r = s.Results;
    const RunIdentity& who = r.identity;
    // The 31 '=' underline the 31-character heading.
    std::vector<std::string> lines = {Heading, std::string(31, '='), ""};
    lines.push_back(Row("Oscilloscope", s.ScopeModel + ", firmware " + OrDash(s.ScopeFirmware)));
    // An ID takes the row's place when present; otherwise the serial number or "-" is shown.
    if (!who.id.empty())
        lines.push_back(Row("ID", who.id));
    else
        lines.push_back(Row("Serial number", OrDash(who.serialNumber)));
    const int scopeAddress = AddressOf(s, s.ScopeDev);
    lines.push_back(Row("GPIB address", scopeAddress ? std::to_string(scopeAddress) : "-"));
    lines.push_back("");
    lines.push_back(Row("Signal generator", SourceText(s, s.SGDev, s.SGName)));
    lines.push_back(Row("Attenuator", SourceText(s, s.AttDev, s.AttName)));
    lines.push_back(Row("Calibrator", SourceText(s, s.CalDev, s.CalName)));
    lines.push_back(Row("Time-mark generator", SourceText(s, s.CGDev, s.CGName)));
    lines.push_back(Row("Switching unit", SourceText(s, s.SwitchDev1, s.SwitchName)));
    // 0 is off and -1 is on; any other value is shown as on without the bandwidth test.
    lines.push_back(Row("Auto mode", s.AutoMode == 0    ? "off"
                                     : s.AutoMode == -1 ? "on"
                                                        : "on, except the bandwidth test"));
    lines.push_back("");
    lines.push_back(Row("Operator", OrDash(who.operatorName)));
    lines.push_back(Row("Comment", OrDash(who.comment)));
    lines.push_back(Row("Date", r.start.empty() ? "-" : DateText(r.start)));
    lines.push_back("");
    if (!r.selfCal.empty()) lines.push_back(Row("Self calibration", UpperCase(r.selfCal)));
    lines.push_back("Tests:");
    for (int n = 1; n <= RunRecord::Tests; ++n) {
        // Test titles are indexed by test number from 1. The row is padded to column 40 so the
        // verdicts line up.
        std::string row = "  " + std::to_string(n) + "  " + s.TestTitle[static_cast<size_t>(n)];
        if (row.size() < TestColumn) row.append(TestColumn - row.size(), ' ');
        lines.push_back(row + VerdictText(r.test(n).verdict));
    }
    lines.push_back("");
    lines.push_back(Row("Overall verdict", VerdictText(r.Overall())));
    return lines;
}

std::vector<PrintPage> ReportPages(const WorkbenchState& state, const std::string& display) {
    using namespace printpage;
    PrintPen pen;
    bool first = true;
    for (const std::string& line : TitlePageLines(state)) {
        // Only the first line is placed absolutely; the pen never breaks pages, so every title
        // line stays on one page.
        pen.PrintAt(line, LeftMm, first ? TopMm : -PitchMm);
        first = false;
    }
    std::vector<PrintPage> pages = pen.pages();
    // The display pages follow the title page in order, moved over from the layout's result.
    for (PrintPage& page : LayoutDisplay(display))
        pages.push_back(std::move(page));
    return pages;
}

} // namespace korvane
