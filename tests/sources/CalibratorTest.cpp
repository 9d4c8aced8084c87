/*
 * Drives SetCalibrator and ResetCalibrator on a simulated bus with a scope at address 1 and,
 * optionally, a calibrator at address 4. With the calibrator present, the tests compare the exact
 * command text, the one-second settle on the simulated clock and the calibrator's resulting value
 * and operate state. With it absent, they check the operator box that takes its place. Bad
 * arguments must throw ProgramEnd after exactly one box and before any traffic, whether or not a
 * calibrator exists. Each case builds a fresh fixture so that no state carries between cases.
 */
#include "sources/Calibrator.h"
#include "core/ProgramEnd.h"
#include "sim/SimCalibrator.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

const std::string Scope = "scope address=1 model=3054B firmware=3.41\n";

// The constructor starts the sources, so the bus searches made while finding each role have
// already happened before a test marks the trace.
struct CalibratorBench : SimBenchFixture {
    explicit CalibratorBench(bool present = true)
        : SimBenchFixture(Scope + (present ? "calibrator address=4\n" : "")) {
        StartSources(*this);
    }
    sim::SimCalibrator& calibrator() {
        // Only meaningful on a fixture built with the calibrator present, because otherwise
        // address 4 holds no SimCalibrator.
        return *dynamic_cast<sim::SimCalibrator*>(bus->instrumentAt(4));
    }
};

TEST(SetCalibrator, BuildsOneCommandPerSettingThenWaitsASecond) {
    struct Case {
        float value;
        const char* function;
        float frequency;
        const char* command;
    };
    // Traced rows: 0.5 gives "+.5V" (sign spelled out, leading zero dropped). A frequency gives
    // "1V1000H" with no sign. A leading '*' in the function prefixes "CC". Spaces around and the
    // case of the function letter are ignored. R is sent as Z. The digit before R or V picks the
    // X0 or X1 suffix, with R0/R1 added for V.
    const Case cases[] = {
        {0.5f, "V", 0, "+.5V,N"},    {-2, "V", 0, "-2V,N"},          {1, "*V", 0, "CC+1V,N"},
        {1.5f, " V ", 0, "+1.5V,N"}, {1, "V", 1000, "1V1000H,N"},    {100, "4R", 0, "+100ZX1,N"},
        {100, "2R", 0, "+100ZX0,N"}, {1, "2V", 0, "+1VX0R0,N"},      {1, "4V", 0, "+1VX1R1,N"},
        {0.01f, "A", 0, "+.01A,N"},  {-14.85f, "v", 0, "-14.85V,N"}, {0, "V", 0, "+0V,N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CalibratorBench f;
        size_t mark = TraceMark(f);
        double start = f.clock.now();
        const size_t refused = f.calibrator().rejected().size(); // the other roles' searches
        SetCalibrator(*f.bench, c.value, c.function, c.frequency);
        EXPECT_EQ(SourceTraffic(f, mark),
                  (std::vector<std::string>{std::string("4: ") + c.command, "4: <local>"}));
        EXPECT_NEAR(f.clock.now() - start, 1.0, 1e-9);
        // The setting itself may add no rejected command; only those counted before it may exist.
        EXPECT_EQ(f.calibrator().rejected().size(), refused);
        EXPECT_FLOAT_EQ(f.calibrator().value(), c.value);
        EXPECT_TRUE(f.calibrator().operate());
        EXPECT_TRUE(f.op.boxes.empty());
    }
}

TEST(SetCalibrator, ABadArgumentEndsTheProgramWithNothingSent) {
    struct Case {
        float value;
        const char* function;
        float frequency;
        const char* title;
        const char* prompt;
    };
    const char* unknown = "SetCalibrator Unknown Function";
    const char* mismatch = "SetCalibrator Parameter mismatch";
    // Empty, a lone '*' or a digit with no letter counts as an unknown function. A negative value
    // with a frequency, a negative resistance, a resistance with a frequency, or a negative
    // frequency counts as a mismatch. In the prompt, non-negative numbers get a leading space.
    const Case cases[] = {
        {1, "X", 0, unknown, "Function: X"},      {1, "", 0, unknown, "Function: "},
        {1, "*", 0, unknown, "Function: "},       {1, "4", 0, unknown, "Function: 4"},
        {-1, "V", 1000, mismatch, "-1, V, 1000"}, {-5, "R", 0, mismatch, "-5, R, 0"},
        {5, "R", 50, mismatch, " 5, R, 50"},      {1, "V", -50, mismatch, " 1, V,-50"},
    };
    // The argument check comes before any use of the calibrator, so the same single box appears on
    // both benches.
    for (const bool present : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.prompt) + (present ? " with" : " without"));
            CalibratorBench f(present);
            size_t mark = TraceMark(f);
            EXPECT_THROW(SetCalibrator(*f.bench, c.value, c.function, c.frequency), ProgramEnd);
            ASSERT_EQ(f.op.boxes.size(), 1u);
            EXPECT_EQ(f.op.boxes[0].title, c.title);
            EXPECT_EQ(f.op.boxes[0].prompt,
                      std::string(c.prompt) + "\n\nCorrect problem and restart.");
            EXPECT_EQ(f.op.boxes[0].code, mb::OK + mb::Critical);
            EXPECT_TRUE(SourceTraffic(f, mark).empty());
        }
    }
}

TEST(SetCalibrator, WithoutACalibratorTheOperatorSetsTheBenchOne) {
    struct Case {
        float value;
        const char* function;
        float frequency;
        const char* prompt;
        int code;
    };
    // The prompt gives the value in engineering units: "DC" for zero frequency, kHz with one
    // decimal, Ohm or kOhm for R. A lower-case function letter yields an OK-only box; upper case
    // yields an OK/Cancel box.
    const Case cases[] = {
        {1, "v", 0, "1 V, DC", mb::OK + mb::Exclamation},
        {1, "V", 0, "1 V, DC", mb::OKCancel + mb::Exclamation},
        {0.5f, "V", 0, "500 mV, DC", mb::OKCancel + mb::Exclamation},
        {0.01f, "*A", 0, "10 mA, DC", mb::OKCancel + mb::Exclamation},
        {1, "V", 1000, "1 V, 1.0 kHz", mb::OKCancel + mb::Exclamation},
        {2, "V", 1500, "2 V, 1.5 kHz", mb::OKCancel + mb::Exclamation},
        {100, "4R", 0, "100 Ohm", mb::OKCancel + mb::Exclamation},
        {1000, "r", 0, "1 kOhm", mb::OK + mb::Exclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        CalibratorBench f(false);
        size_t mark = TraceMark(f);
        SetCalibrator(*f.bench, c.value, c.function, c.frequency);
        ASSERT_EQ(f.op.boxes.size(), 1u);
        EXPECT_EQ(f.op.boxes[0].prompt, c.prompt);
        EXPECT_EQ(f.op.boxes[0].code, c.code);
        EXPECT_EQ(f.op.boxes[0].title, "Set the Calibrator");
        // TraceCalls, not just source traffic, must stay empty, so nothing at all reaches the bus.
        EXPECT_TRUE(TraceCalls(f, mark).empty());
    }
    CalibratorBench f(false);
    // Scripted answers: OK lets the run continue, while Cancel on the second box sets
    // StopRequested instead of throwing.
    f.op.script({mb::IdOK, mb::IdCancel});
    SetCalibrator(*f.bench, 1, "V", 0);
    EXPECT_FALSE(f.state.StopRequested);
    SetCalibrator(*f.bench, 2, "V", 0);
    EXPECT_TRUE(f.state.StopRequested);
}

TEST(ResetCalibrator, ClearsTheCalibratorAndLetsItSettleInAutoMode) {
    // Of the AutoMode values 0, -1 and 1, only 0 skips the one-second wait after the CC reset.
    for (const int autoMode : {0, -1, 1}) {
        SCOPED_TRACE(autoMode);
        CalibratorBench f;
        f.state.AutoMode = autoMode;
        SetCalibrator(*f.bench, 5, "V", 0);
        size_t mark = TraceMark(f);
        double start = f.clock.now();
        ResetCalibrator(*f.bench);
        EXPECT_EQ(SourceTraffic(f, mark), (std::vector<std::string>{"4: CC", "4: <local>"}));
        EXPECT_NEAR(f.clock.now() - start, autoMode != 0 ? 1.0 : 0.0, 1e-9);
        EXPECT_FALSE(f.calibrator().operate());
        EXPECT_EQ(f.calibrator().value(), 0);
    }
    // A calibrator of another model is reset the common way.
    CalibratorBench other;
    // With CalModel set to 5700, the reset is sent as *RST instead of CC.
    other.state.CalModel = 5700;
    size_t mark = TraceMark(other);
    ResetCalibrator(*other.bench);
    EXPECT_EQ(SourceTraffic(other, mark), (std::vector<std::string>{"4: *RST", "4: <local>"}));

    CalibratorBench none(false);
    // With no calibrator, the reset asks for 0 V DC in an OK-only box instead of writing anything.
    ResetCalibrator(*none.bench);
    ASSERT_EQ(none.op.boxes.size(), 1u);
    EXPECT_EQ(none.op.boxes[0].prompt, "0 V, DC");
    EXPECT_EQ(none.op.boxes[0].code, mb::OK + mb::Exclamation);
    EXPECT_EQ(none.op.boxes[0].title, "Set the Calibrator");
}

} // namespace
