#include "support/ToolBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

// The calls of the trace from line `from` on, as "call address data".
std::vector<std::string> Calls(const ToolBench& t, size_t from) {
    std::vector<std::string> out;
    const auto lines = t.sim.traceLines();
    for (size_t i = from; i < lines.size(); ++i) {
        const auto& f = lines[i];
        if (f.size() < 4 || f[1] == "sim-error") continue;
        out.push_back(f[1] + " " + f[2] + (f.size() > 4 && !f[4].empty() ? " " + f[4] : ""));
    }
    return out;
}

bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(SyntaxCheck, StatusRegisterMethodOnTheScope) {
    ToolBench t;
    t.open();
    t.tool->SelectDevice(0);
    t.tool->SyntaxDialogClosed(syntax::StatusRegister);
    EXPECT_TRUE(t.tool->methodActive(0));
    EXPECT_FALSE(t.tool->methodActive(1));

    // A wrong command: the error is seen at once, the label flashes.
    bool flashed = false;
    t.tool->syntaxErrorShown = [&] { flashed = true; };
    size_t from = t.sim.traceLines().size();
    t.send("FOO 1");
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(t.tool->Blinking());
    EXPECT_TRUE(t.sim.state.GpibError);
    auto calls = Calls(t, from);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "ibwrt 1 *CLS");
    EXPECT_EQ(calls[1], "ibrsp 1 0");
    EXPECT_TRUE(Has(calls, "ibwrt 1 FOO 1"));
    EXPECT_TRUE(Has(calls, "ibrsp 1 96"));
    auto errors = t.sim.simErrors(from);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Undefined header"), std::string::npos);

    // A wrong query is not read: no waiting for a reply that will not come.
    from = t.sim.traceLines().size();
    t.send("BAR?");
    calls = Calls(t, from);
    EXPECT_TRUE(Has(calls, "ibrsp 1 96"));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("ibrd ", 0) == 0; }),
              0);
    EXPECT_EQ(t.sim.simErrors(from).size(), 1u);
    EXPECT_TRUE(t.sim.op.boxes.empty()); // no I/O Error, no GPIB error

    // A right query: an answer waits (80), no error, the reply is read.
    from = t.sim.traceLines().size();
    t.tool->ClearIncoming();
    t.send("*IDN?");
    calls = Calls(t, from);
    EXPECT_TRUE(Has(calls, "ibrsp 1 80"));
    EXPECT_EQ(t.tool->incoming(), "01: TEKTRONIX,TDS 3054B,0,CF:91.1CT FV:v3.41\r\n");
    // A right command: no service request, the wait lasts its 300 ms and finds nothing.
    from = t.sim.traceLines().size();
    const double before = t.sim.clock.now();
    t.send("HEAD ON");
    EXPECT_FALSE(t.sim.state.GpibError);
    EXPECT_NEAR(t.sim.clock.now() - before, 0.3, 0.05);
    EXPECT_TRUE(t.sim.simErrors(from).empty());
}

TEST(SyntaxCheck, SerialPollMethodOnAnOlderInstrument) {
    ToolBench t;
    t.open();
    t.tool->SelectDevice(2); // the attenuator at 9
    t.tool->SyntaxDialogClosed(syntax::SerialPoll);
    size_t from = t.sim.traceLines().size();
    t.send("NOSUCH 5");
    auto calls = Calls(t, from);
    EXPECT_FALSE(Has(calls, "ibwrt 9 *CLS")); // only the status register method clears
    EXPECT_TRUE(Has(calls, "ibrsp 9 97"));
    EXPECT_TRUE(t.sim.state.GpibError);
    EXPECT_TRUE(t.tool->Blinking());
    EXPECT_EQ(t.sim.simErrors(from).size(), 1u);

    // The methods are per address: the scope has none, and nothing extra goes to it.
    t.tool->SelectDevice(0);
    from = t.sim.traceLines().size();
    t.send("*CLS");
    EXPECT_EQ(Calls(t, from), std::vector<std::string>{"ibwrt 1 *CLS"});
    EXPECT_TRUE(t.sim.simErrors(from).empty());
}

TEST(SyntaxCheck, LineEndsAddedToAMessageAreRefusedByTheInstrument) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.tool->SyntaxDialogClosed(syntax::StatusRegister);
    t.tool->SetOption(Option::AddCR, true);
    t.tool->SetOption(Option::AddLF, true);
    const size_t from = t.sim.traceLines().size();
    t.send("*CLS");
    EXPECT_EQ(t.sim.written(1).back(), "*CLS\\r\\n");
    EXPECT_TRUE(t.tool->Blinking());
    const auto errors = t.sim.simErrors(from);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line terminator"), std::string::npos);
}

} // namespace
