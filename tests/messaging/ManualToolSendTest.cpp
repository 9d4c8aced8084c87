#include "messaging/IncomingText.h"
#include "support/ToolBench.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

TEST(Sending, OneDeviceIsSelectedAtOnceSeveralWaitForAButton) {
    ToolBench one(ScopeOnlyBench());
    one.open();
    EXPECT_EQ(one.tool->addresses(), std::vector<int16_t>{1});
    EXPECT_EQ(one.tool->selectedIndex(), 1);
    EXPECT_EQ(one.sim.state.CurrentDeviceAddress, 1);
    EXPECT_TRUE(one.tool->controls().outgoingEnabled);
    EXPECT_TRUE(one.tool->controls().messageListsEnabled);
    EXPECT_EQ(one.tool->takeFocus(), Focus::Outgoing);

    ToolBench many;
    many.open();
    EXPECT_EQ(many.tool->addresses(), (std::vector<int16_t>{1, 4, 9, 10, 11, 12, 13}));
    EXPECT_EQ(many.tool->selectedIndex(), 0);
    EXPECT_FALSE(many.tool->controls().outgoingEnabled);
    EXPECT_FALSE(many.tool->controls().messageListsEnabled);
    EXPECT_EQ(many.tool->takeFocus(), Focus::Incoming);
    many.tool->SelectDevice(3);
    EXPECT_EQ(many.tool->selectedIndex(), 4);
    EXPECT_EQ(many.sim.state.CurrentDeviceAddress, 10);
    EXPECT_TRUE(many.tool->controls().outgoingEnabled);
    EXPECT_TRUE(many.tool->controls().messageListsEnabled);
    EXPECT_TRUE(many.tool->controls().syntaxCheckEnabled);
    EXPECT_TRUE(many.tool->controls().sendToDeviceEnabled);
    // The handle came from the empty-query search once, and keeps for the next window.
    const int16_t device = many.memory.device;
    EXPECT_NE(device, 0);
    many.reopen();
    EXPECT_EQ(many.memory.device, device);
    EXPECT_NO_SIM_ERRORS(many.sim);
}

TEST(Sending, QueriesCommandsAndTheDoubleQuestionMark) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.send("*IDN?");
    t.send("HEAD OFF");
    t.send("CURVE???"); // the first "??" goes
    EXPECT_EQ(t.sim.written(1), (std::vector<std::string>{"*IDN?", "HEAD OFF", "CURVE?"}));
    EXPECT_EQ(t.tool->incoming(), "01: TEKTRONIX,TDS 3054B,0,CF:91.1CT FV:v3.41\r\n");
    EXPECT_EQ(t.tool->controls().byteCount, ""); // the record was refused, see below
    // The whole record is far beyond the window: refused, and nothing else changes.
    EXPECT_EQ(t.titles().back(), "Too large string - 30k list limit exceeded");
    EXPECT_EQ(t.sim.op.boxes.back().code, mb::OK + mb::Critical);

    // A short part of the record fits, newest on top.
    t.send("DATA:START 1;STOP 20");
    t.send("CURVE?");
    EXPECT_EQ(t.tool->incoming().substr(0, 51),
              "01: 0,1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9,10\r\n01: T");
    EXPECT_EQ(t.tool->controls().byteCount, " 40 ");

    // "??" alone sends nothing and reads what the device still had to say.
    t.sim.bench->driver.ibwrt(t.memory.device, "*OPC?");
    const size_t writes = t.sim.written(1).size();
    t.tool->ClearIncoming();
    t.send("??");
    EXPECT_EQ(t.sim.written(1).size(), writes);
    EXPECT_EQ(t.tool->incoming(), "01: 1\r\n");
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(Sending, HelpIsShownOnceUntilCleared) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.tool->Help();
    EXPECT_EQ(t.tool->incoming(), HelpText() + "\r\n");
    EXPECT_FALSE(t.tool->controls().helpEnabled);
    EXPECT_FALSE(t.tool->controls().outgoingEnabled);
    EXPECT_FALSE(t.tool->controls().sendEnabled);
    EXPECT_TRUE(t.tool->controls().clearIncomingEnabled);
    EXPECT_EQ(t.tool->text(), "");

    t.tool->Pick(0);
    t.tool->Send(); // the help is already there: the text field is only emptied
    EXPECT_EQ(t.tool->incoming(), HelpText() + "\r\n");
    EXPECT_EQ(t.tool->text(), "");

    t.tool->ClearIncoming();
    EXPECT_EQ(t.tool->incoming(), "");
    EXPECT_TRUE(t.tool->controls().helpEnabled);
    EXPECT_TRUE(t.tool->controls().outgoingEnabled);
    EXPECT_FALSE(t.tool->controls().clearIncomingEnabled);
    EXPECT_TRUE(t.sim.written(1).empty()); // the help never goes on the bus
}

TEST(Sending, TheIncomingWindowLimit) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    EXPECT_TRUE(t.tool->PrintMessageList(std::string(28000, 'a'), 7));
    EXPECT_EQ(t.tool->controls().byteCount, " 28000 ");
    t.tool->ClearIncoming();
    EXPECT_FALSE(t.tool->PrintMessageList(std::string(30000, 'a'), 7));
    EXPECT_EQ(t.tool->incoming(), "");

    // 20000 characters shown; a reply of estimate 13000 asks to clear them first.
    const std::string shown(19000, 'b');
    ASSERT_TRUE(t.tool->PrintMessageList(shown, 7));
    ASSERT_GE(t.tool->incoming().size(), 20000u - 1000);
    const std::string before = t.tool->incoming();
    t.sim.op.script({mb::IdCancel});
    EXPECT_FALSE(t.tool->PrintMessageList(std::string(11500, 'c'), 7));
    EXPECT_EQ(t.tool->incoming(), before);
    EXPECT_EQ(t.sim.op.boxes.back().code, mb::OKCancel + mb::Exclamation);
    EXPECT_TRUE(t.tool->PrintMessageList(std::string(11500, 'c'), 7));
    EXPECT_EQ(t.tool->incoming(), ReplyLines(7, std::string(11500, 'c')));
}

TEST(Sending, IdAllListsTheDevicesInTheirOrderAndSilentOnesAsNoResponse) {
    ToolBench t("scope address=1 model=3054B firmware=3.41\nsilent address=5\n"
                "timemark address=11 model=CG5011\nnoise off\n");
    t.open();
    t.tool->SelectDevice(2);
    // The time-mark generator takes a moment after the serial poll of the device search.
    t.sim.clock.advance(0.5);
    t.tool->IdAll();
    EXPECT_EQ(t.tool->incoming(), "01: ID TEK/TDS 3054B,CF:91.1CT FV:v3.41 TDS3FFT:v1.00 \r\n"
                                  "01: TDS3TRG:v1.00\r\n"
                                  "05: No response\r\n"
                                  "11: ID TEK/CG5011,V81.2\r\n");
    // The silent device was asked both, within 300 ms each; the handle is back at 11.
    EXPECT_EQ(t.sim.written(5), (std::vector<std::string>{"ID?", "*IDN?"}));
    EXPECT_EQ(t.sim.state.CurrentDeviceAddress, 11);
    EXPECT_EQ(t.tool->controls().byteCount, "");
    int tmo300 = 0;
    for (const auto& f : t.sim.traceLines())
        if (f.size() >= 5 && f[1] == "ibtmo" && f[4] == "10") ++tmo300;
    EXPECT_EQ(tmo300, 3);

    t.tool->SetOption(Option::Id, false);
    EXPECT_TRUE(t.tool->controls().idAllEnabled);
    t.tool->SetOption(Option::Idn, false);
    EXPECT_FALSE(t.tool->controls().idAllEnabled);
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(Sending, ADeviceThatTimesOutMidAnswer) {
    ToolBench t("scope address=1 model=3054B firmware=3.41\nnoeoi address=7 answer=PARTIAL\n");
    t.open();
    t.tool->SelectDevice(1);
    t.send("DATA?");
    EXPECT_EQ(t.titles(), std::vector<std::string>{"I/O Error"});
    EXPECT_EQ(t.tool->incoming(), "");
    EXPECT_EQ(t.tool->controls().byteCount, " 0 ");
}

} // namespace
