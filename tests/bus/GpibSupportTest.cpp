/*
 * Exercises the GPIB helper routines on a simulated bench. DeviceBench attaches a ScriptedDevice
 * at address 5 and opens a handle to it. Each test then checks the string returned, the time
 * passed on the fixture's clock, the dialogs recorded in op.boxes and the bus calls listed by
 * traceLines. Error paths are pinned by their exact dialog titles, texts and codes, and by
 * ProgramEnd when the scripted operator answer or a zero handle ends the program.
 */
#include "bus/GpibSupport.h"
#include "core/ProgramEnd.h"
#include "sim/SimInstrument.h"
#include "support/SimFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::SimBenchFixture;

namespace {

// A device whose answers are set by the test, byte for byte.
class ScriptedDevice : public sim::SimInstrument {
  public:
    // Records every message. Only a message ending in '?' gets a reply, and only once the test has
    // set answer, so commands get no reply and a device with no answer stays silent.
    void receive(const std::string& message, double) override {
        received.push_back(message);
        if (!message.empty() && message.back() == '?' && !answer.empty()) reply(answer);
    }
    std::string answer;
    std::vector<std::string> received;
};

struct DeviceBench : SimBenchFixture {
    DeviceBench() : SimBenchFixture("") {
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards;
        // the test reaches the device through it after handing it to the bus.
        auto d = std::make_unique<ScriptedDevice>();
        device = d.get();
        bus->attach(5, std::move(d));
        handle = static_cast<int16_t>(bus->ibdev(0, 5, 0, 12, 1, 0));
    }
    ScriptedDevice* device;
    int16_t handle;
};

} // namespace

// The kept space in the second case shows that spaces are not trimmed after the line ends are cut,
// since that order would turn "abc \n" into "abc".
TEST(TrimResponse, LineEndsAndSpaces) {
    struct Case {
        const char* raw;
        const char* trimmed;
    } cases[] = {
        {"abc\r\n", "abc"}, // carriage return and line feed go
        {"abc \n", "abc "}, // a space before the final line feed stays
        {"ab\nc", "ab"},    // next-to-last is a line end: the last character goes too
        {"  0.  ", "0."},   // spaces only at both ends
        {"\n", ""},         // a lone line end becomes empty
        {"\r\n\r\n", "\r"}, // at most: the last character and two line ends
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimResponse(c.raw), c.trimmed) << c.raw;
}

TEST(QueryDevice, AnswerComesBackTrimmedAfterTheFixedPause) {
    DeviceBench t;
    t.device->answer = "ANSWER\r\n";
    double before = t.clock.now();
    EXPECT_EQ(QueryDevice(*t.bench, t.handle, "Q?"), "ANSWER");
    EXPECT_NEAR(t.clock.now() - before, 0.1, 1e-6); // the pause is single precision
    EXPECT_TRUE(t.op.boxes.empty());
    ASSERT_EQ(t.device->received.size(), 1u);
    EXPECT_EQ(t.device->received[0], "Q?"); // no terminator is appended
}

TEST(ReadResponse, LongAnswerIsJoinedFromChunksAndTimeoutRestored) {
    DeviceBench t;
    t.device->answer = std::string(600, 'x');
    SendCommand(*t.bench, t.handle, "DATA?");
    EXPECT_EQ(ReadResponse(*t.bench, t.handle), std::string(600, 'x'));
    // 600 bytes take two reads of at most 512 bytes each, 512 and then 88, so the trace must list
    // exactly two ibrd calls.
    int reads = 0;
    for (const auto& f : t.traceLines())
        if (f[1] == "ibrd") ++reads;
    EXPECT_EQ(reads, 2);
    int code = 0;
    // ReadResponse reads under its own limit (the 10 s seen in the next test) and must set the
    // device's code 12 back afterwards.
    t.bus->ibask(t.handle, gpib::IbaTMO, code);
    EXPECT_EQ(code, 12);
}

TEST(ReadResponse, SilentDeviceTimesOutOnceAfterTenSeconds) {
    DeviceBench t;
    double before = t.clock.now();
    // With no answer set the device never replies, so the read runs into the limit once and
    // returns an empty string.
    EXPECT_EQ(ReadResponse(*t.bench, t.handle), "");
    EXPECT_NEAR(t.clock.now() - before, 10.0, 1e-9);
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title, "I/O Error");
    EXPECT_EQ(t.op.boxes[0].prompt, "Read cycle failed\nOperation aborted.");
    EXPECT_EQ(t.op.boxes[0].code, 48);
    int code = 0;
    t.bus->ibask(t.handle, gpib::IbaTMO, code);
    EXPECT_EQ(code, 12); // the device's own limit is back
}

TEST(ReadResponse, AnswerWithoutEoiIsDiscarded) {
    DeviceBench t;
    // With assertsEoi off the device still replies, but without END, and the read fails as it
    // would on silence.
    t.device->assertsEoi = false;
    t.device->answer = "PARTIAL";
    EXPECT_EQ(QueryDevice(*t.bench, t.handle, "Q?"), "");
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].prompt, "Read cycle failed\nOperation aborted.");
}

TEST(QueryDevice, NoListenerShowsTheErrorDialogAndSkipsTheRead) {
    SimBenchFixture t("");
    // No device is attached at address 7 here, so the write finds no listener. Error 2 sets
    // GpibError and the read is never issued, as the trace holds no ibrd.
    int16_t handle = static_cast<int16_t>(t.bus->ibdev(0, 7, 0, 12, 1, 0));
    EXPECT_EQ(QueryDevice(*t.bench, handle, "ID?"), "");
    ASSERT_EQ(t.op.boxes.size(), 1u);
    EXPECT_EQ(t.op.boxes[0].title, "GPIB ERROR # 2");
    EXPECT_EQ(
        t.op.boxes[0].prompt,
        "No listener on write function.\nSelect OK to continue or Cancel to terminate program.");
    EXPECT_EQ(t.op.boxes[0].code, 49);
    EXPECT_TRUE(t.state.GpibError);
    for (const auto& f : t.traceLines())
        EXPECT_NE(f[1], "ibrd");
}

TEST(CheckGpibError, CancelEndsTheProgram) {
    SimBenchFixture t("");
    // The scripted operator answer Cancel makes the error check throw ProgramEnd from inside
    // SendCommand.
    t.op.script({mb::IdCancel});
    int16_t handle = static_cast<int16_t>(t.bus->ibdev(0, 7, 0, 12, 1, 0));
    EXPECT_THROW(SendCommand(*t.bench, handle, "X"), ProgramEnd);
}

TEST(CheckGpibError, ErrorTextsByNumber) {
    struct Case {
        int16_t err;
        const char* text;
        const char* title;
    } cases[] = {
        {6, "I/O operation aborted - timeout.", "GPIB ERROR # 6"},
        {14, "GPIB bus eror.", "GPIB ERROR # 14"},
        {15, "Serial poll status queue owerflow.", "GPIB ERROR # 15"},
        {13, "Unknown error.", "GPIB ERROR # 13"},
        {99, "Unknown error.", "GPIB ERROR # 99"}, // outside the table
        {-3, "Unknown error.", "GPIB ERROR #-3"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps op.boxes at one entry. Status and error number are
        // set directly, so no bus call is made. The blank after '#' is the sign position of the
        // number, which a negative error fills.
        SimBenchFixture t("");
        t.state.ibsta = static_cast<int16_t>(gpib::ERR);
        t.state.iberr = c.err;
        CheckGpibError(*t.bench);
        ASSERT_EQ(t.op.boxes.size(), 1u);
        // Only the first prompt line, up to '\n', holds the error text; the rest is compared in
        // the no-listener test.
        EXPECT_EQ(t.op.boxes[0].prompt.substr(0, t.op.boxes[0].prompt.find('\n')), c.text);
        EXPECT_EQ(t.op.boxes[0].title, c.title);
        EXPECT_TRUE(t.state.GpibError);
    }
}

TEST(DeviceNotConfigured, ZeroHandleEndsEveryRoutine) {
    SimBenchFixture t("");
    // Handle 0 is refused before any bus call. Each routine shows its own dialog and throws, hence
    // three boxes and an empty trace.
    EXPECT_THROW(SendCommand(*t.bench, 0, "X"), ProgramEnd);
    EXPECT_THROW(ReadResponse(*t.bench, 0), ProgramEnd);
    EXPECT_THROW(QueryDevice(*t.bench, 0, "X?"), ProgramEnd);
    ASSERT_EQ(t.op.boxes.size(), 3u);
    for (const auto& box : t.op.boxes) {
        EXPECT_EQ(box.title, "Device Error");
        EXPECT_EQ(box.prompt, "Device not configured.\n\nCorrect problem and restart.");
        EXPECT_EQ(box.code, 16);
    }
    EXPECT_TRUE(t.traceLines().empty()); // nothing reached the bus
}

TEST(WaitSeconds, WaitsOnTheClockAndZeroReturnsAtOnce) {
    SimBenchFixture t("");
    // Zero and negative lengths leave the clock at 0. 2.5 is exact in float, so the clock lands on
    // exactly 2.5.
    WaitSeconds(*t.bench, 0);
    WaitSeconds(*t.bench, -1);
    EXPECT_EQ(t.clock.now(), 0.0);
    WaitSeconds(*t.bench, 2.5f);
    EXPECT_DOUBLE_EQ(t.clock.now(), 2.5);
}

TEST(WaitSeconds, SpansMidnightOnAMonotonicClock) {
    // A clock started a second before midnight: the wait ends after its own length.
    VirtualClock clock(86399.0);
    SimBenchFixture t("");
    // Bench is built from the fixture's parts but with this clock, so WaitSeconds counts on the
    // clock it is given: 86399 + 5 gives 86404, with no wrap to a new day.
    Bench bench{t.state, *t.trace, clock, t.op};
    WaitSeconds(bench, 5);
    EXPECT_DOUBLE_EQ(clock.now(), 86404.0);
}
