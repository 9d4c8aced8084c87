#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korvane {

// The results of a run as data, gathered where each line is judged rather than read back from
// the printed text, so that the lab's records get the numbers the program compared. Texts are
// the program's own (Windows-1252); writers convert them.

// A number with its unit, in SI base units ("V", "V/div", "s", "s/div", "Hz", "div", "dB",
// "ppm", "count").
struct Quantity {
    double value = 0;
    std::string unit;
};
// A single-precision value as the number its shortest decimal text names, so that 0.002f is
// recorded as 0.002 and not as 0.0020000000949949026.
double RecordedNumber(float value);
Quantity Amount(float value, const char* unit);

// A setting of a line: a quantity, a word (the trigger slope) or a flag (an inverted channel).
using SettingValue = std::variant<Quantity, std::string, bool, std::vector<Quantity>>;

// One judged result line.
struct JudgedLine {
    int channel = 1;
    std::vector<std::pair<std::string, SettingValue>> settings;
    std::optional<Quantity> nominal, lowerLimit, upperLimit;
    // Nothing when the instrument gave no reading (not triggered, not measurable).
    std::optional<Quantity> reading;
    // Other values the line shows beside the reading (the ratio in dB, the trigger levels).
    std::vector<std::pair<std::string, Quantity>> details;
    // " PASS", ">PASS", " FAIL", "NOT TRIG'D" or "NOT MEASURABLE".
    std::string verdict;
    std::string line; // exactly as printed
};

enum class TestVerdict { NotRun, NotJudged, Pass, Fail };
// "not run", "not judged", "pass", "fail".
const char* VerdictName(TestVerdict verdict);
std::optional<TestVerdict> VerdictByName(const std::string& name);

struct TestRecord {
    int number = 0;
    TestVerdict verdict = TestVerdict::NotRun;
    std::string start, end; // ISO 8601 with offset; empty while not begun / not ended
    std::vector<JudgedLine> lines;
};

// Who and what the run is for: from the log dialog or the batch options.
struct RunIdentity {
    std::string serialNumber; // set when the identifier is a serial number
    std::string id;           // set when the identifier is an ID
    std::string operatorName;
    std::string comment;
};

// The record of a run, from the moment the display was last cleared: each verification test
// (1 to 5) with the lines of its latest attempt. One per workbench, in its state.
class RunRecord {
  public:
    static constexpr int Tests = 5;

    // Forgets everything (the display was cleared).
    void Reset();
    // Forgets the tests but keeps the identity (a full sequence starts them again).
    void ForgetTests();

    // A test (or, for 0, the adjustment) was opened: a verification test starts again without
    // lines and is not judged until it ends.
    void TestBegun(int number);
    void AddLine(int number, JudgedLine line);
    // The test ended: stopped leaves it not judged; otherwise status 1 passed, -1 failed.
    void TestEnded(int number, bool stopped, int status);
    // The statuses of tests whose lines are not known (a log re-opened without its record).
    void SetVerdict(int number, TestVerdict verdict);
    // Self calibration answer: -1 not performed, 1 passed, any other value failed.
    void SelfCalEnded(int answer);

    // True when a test was run since the last reset.
    bool HasResults() const;
    // fail if any test failed; else not judged if any was stopped; else pass if any passed;
    // else not run.
    TestVerdict Overall() const;

    const TestRecord& test(int number) const { return tests_[Index(number)]; }
    TestRecord& test(int number) { return tests_[Index(number)]; }

    RunIdentity identity;
    std::string start, end; // of the first and the last test of the record
    // Self calibration: "pass", "fail", "not performed", or empty when none ran.
    std::string selfCal;
    // How readings were waited for: "clock" (fixed waits) or "scope".
    std::string settle = "clock";

  private:
    static size_t Index(int number);
    std::array<TestRecord, Tests> tests_ = MakeTests();
    static std::array<TestRecord, Tests> MakeTests();
};

// The local time of day as ISO 8601 with its offset from UTC, to the second
// ("2026-12-12T21:19:11+01:00").
std::string LocalTimeIso8601();

} // namespace korvane
