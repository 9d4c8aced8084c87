/*
 * Keeps the record of one run. TestBegun, AddLine and TestEnded update the run's start and end
 * times and the addressed test's slot. A number outside 1..Tests changes only the run-level times.
 * Reset and ForgetTests rebuild the slots through MakeTests, so each slot keeps its number.
 * Readings are stored as Quantity through RecordedNumber, and times come from LocalTimeIso8601.
 */
#include "core/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace korvane {

// Non-finite values are widened unchanged. A finite one is written by to_chars in its shortest
// round-tripping form and parsed back as a double, so 0.1f becomes 0.1 rather than
// 0.10000000149011612.
double RecordedNumber(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

Quantity Amount(float value, const char* unit) {
    return {RecordedNumber(value), unit};
}

// NotRun breaks out to the shared return, so any value outside the other three cases also reads
// "not run".
const char* VerdictName(TestVerdict verdict) {
    switch (verdict) {
    case TestVerdict::Pass:
        return "pass";
    case TestVerdict::Fail:
        return "fail";
    case TestVerdict::NotJudged:
        return "not judged";
    case TestVerdict::NotRun:
        break;
    }
    return "not run";
}

// Matches only the exact lower-case words VerdictName returns, so "Pass" or " pass" gives nullopt.
std::optional<TestVerdict> VerdictByName(const std::string& name) {
    for (TestVerdict v :
         {TestVerdict::NotRun, TestVerdict::NotJudged, TestVerdict::Pass, TestVerdict::Fail})
        if (name == VerdictName(v)) return v;
    return std::nullopt;
}

// Slot i holds test i + 1, which Index relies on when it maps a number to a slot.
std::array<TestRecord, RunRecord::Tests> RunRecord::MakeTests() {
    std::array<TestRecord, Tests> tests;
    for (int i = 0; i < Tests; ++i)
        tests[static_cast<size_t>(i)].number = i + 1;
    return tests;
}

// Out-of-range numbers are clamped, so test(0) reads test 1 and test(9) reads test 5. The mutators
// check the range before calling test, so they never write to a clamped slot.
size_t RunRecord::Index(int number) {
    return static_cast<size_t>(std::clamp(number, 1, Tests) - 1);
}

// settle is the only field that survives. It is copied out first because assigning a fresh record
// overwrites it along with identity, times, selfCal and the tests.
void RunRecord::Reset() {
    const std::string keptSettle = settle;
    *this = RunRecord();
    settle = keptSettle;
}

// Unlike Reset, this keeps identity, the run's start and end times, and settle.
void RunRecord::ForgetTests() {
    tests_ = MakeTests();
    selfCal.clear();
}

void RunRecord::TestBegun(int number) {
    const std::string now = LocalTimeIso8601();
    if (start.empty()) start = now;
    // Test 0 (the adjustment) or any other out-of-range number stops here, after possibly setting
    // the run's start, without touching a slot.
    if (number < 1 || number > Tests) return;
    TestRecord& t = test(number);
    t.verdict = TestVerdict::NotJudged;
    t.start = now;
    // Dropping the old end and lines leaves only the latest attempt in the record.
    t.end.clear();
    t.lines.clear();
}

void RunRecord::AddLine(int number, JudgedLine line) {
    if (number < 1 || number > Tests) return;
    test(number).lines.push_back(std::move(line));
}

void RunRecord::TestEnded(int number, bool stopped, int status) {
    end = LocalTimeIso8601();
    if (start.empty()) start = end;
    if (number < 1 || number > Tests) return;
    TestRecord& t = test(number);
    // A test ended without TestBegun gets its end time as its start.
    if (t.start.empty()) t.start = end;
    t.end = end;
    // Only status -1 fails; any other status, such as 0, passes.
    if (stopped)
        t.verdict = TestVerdict::NotJudged;
    else
        t.verdict = status == -1 ? TestVerdict::Fail : TestVerdict::Pass;
}

void RunRecord::SetVerdict(int number, TestVerdict verdict) {
    if (number >= 1 && number <= Tests) test(number).verdict = verdict;
}

void RunRecord::SelfCalEnded(int answer) {
    // Only 1 passes and only -1 is "not performed", so an answer of 0 or 2 records "fail".
    selfCal = answer == 1 ? "pass" : answer == -1 ? "not performed" : "fail";
}

bool RunRecord::HasResults() const {
    return std::any_of(tests_.begin(), tests_.end(),
                       [](const TestRecord& t) { return t.verdict != TestVerdict::NotRun; });
}

TestVerdict RunRecord::Overall() const {
    auto any = [this](TestVerdict v) {
        return std::any_of(tests_.begin(), tests_.end(),
                           [v](const TestRecord& t) { return t.verdict == v; });
    };
    // Fail outranks everything else: verdicts Pass, NotJudged and NotRun together give NotJudged,
    // and adding one Fail gives Fail.
    if (any(TestVerdict::Fail)) return TestVerdict::Fail;
    if (any(TestVerdict::NotJudged)) return TestVerdict::NotJudged;
    if (any(TestVerdict::Pass)) return TestVerdict::Pass;
    return TestVerdict::NotRun;
}

std::string LocalTimeIso8601() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    long offset = 0; // seconds east of UTC
#ifdef _WIN32
    localtime_s(&local, &now);
    std::tm utc{};
    gmtime_s(&utc, &now);
    // The UTC fields read as local time fall behind the local time by exactly the offset.
    utc.tm_isdst = local.tm_isdst;
    offset = static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
#else
    localtime_r(&now, &local);
    offset = local.tm_gmtoff;
#endif
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // The sign is printed separately from the magnitude, so -5400 seconds gives 90 minutes and
    // "-01:30".
    const long minutes = std::labs(offset) / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(date) + zone;
}

} // namespace korvane
