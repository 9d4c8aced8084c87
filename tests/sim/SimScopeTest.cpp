#include "sim/SimScope.h"

#include <gtest/gtest.h>

using korvane::sim::SimScope;

namespace {

// Sends one message at the given virtual time and returns every answer it queued.
std::vector<std::string> Send(SimScope& scope, const std::string& message, double now = 0) {
    scope.receive(message, now);
    std::vector<std::string> answers;
    while (scope.hasOutput()) {
        answers.push_back(scope.frontOutput());
        scope.popOutput();
    }
    return answers;
}

} // namespace

TEST(SimScope, SlowOperationsRunOneAfterTheOther) {
    SimScope scope("TDS 3054B", "3.41");
    EXPECT_EQ(scope.readyAt(), 0);
    Send(scope, "*RST", 1);
    EXPECT_DOUBLE_EQ(scope.readyAt(), 1 + SimScope::ResetSeconds);
    // A factory reset received while the reset runs starts after it.
    Send(scope, "FAC", 2);
    EXPECT_DOUBLE_EQ(scope.readyAt(), 1 + SimScope::ResetSeconds + SimScope::FactorySeconds);
    // Long enough that a 10 s wait fails and a 100 s wait does not.
    EXPECT_GT(SimScope::FactorySeconds, 10);
    EXPECT_LT(SimScope::FactorySeconds, 100);
    Send(scope, "*RST", 100);
    EXPECT_DOUBLE_EQ(scope.readyAt(), 100 + SimScope::ResetSeconds);
}

TEST(SimScope, KeepsWhatItsCommandsSet) {
    SimScope scope("TDS 3054B", "3.41");
    Send(scope, "DESE 65;*ESE 65;*SRE 32");
    Send(scope, ":HEADER OFF");
    Send(scope, "ch3:coupling ac");
    Send(scope, "CH1:COUP GND");
    EXPECT_EQ(scope.status().deviceEventEnable, 65);
    EXPECT_EQ(scope.status().eventEnable, 65);
    EXPECT_EQ(scope.status().serviceEnable, 32);
    EXPECT_FALSE(scope.status().headers);
    EXPECT_EQ(scope.settings().channels[0].coupling, "GND");
    EXPECT_EQ(scope.settings().channels[2].coupling, "AC");
    EXPECT_EQ(Send(scope, "DESE?"), std::vector<std::string>{"65"});
    EXPECT_EQ(Send(scope, "CH3:COUP?"), std::vector<std::string>{"AC"});

    // *RST resets the settings, not the status enables or the header mode.
    Send(scope, "*RST");
    EXPECT_EQ(scope.settings().channels[0].coupling, "DC");
    EXPECT_EQ(scope.status().eventEnable, 65);
    EXPECT_FALSE(scope.status().headers);
    // FAC resets both.
    Send(scope, "FAC");
    EXPECT_EQ(scope.status().eventEnable, 0);
    EXPECT_EQ(scope.status().serviceEnable, 0);
    EXPECT_EQ(scope.status().deviceEventEnable, 255);
    EXPECT_TRUE(scope.status().headers);
    EXPECT_EQ(Send(scope, "*SRE?"), std::vector<std::string>{"*SRE 0"});
    EXPECT_EQ(Send(scope, "CH1:COUP?"), std::vector<std::string>{":CH1:COUPLING DC"});
    EXPECT_EQ(scope.resets(), 1);
    EXPECT_EQ(scope.factoryResets(), 1);
    EXPECT_TRUE(scope.unknownHeaders().empty());
}

TEST(SimScope, BadCommandsSetTheirErrorBit) {
    SimScope scope("TDS 3012B", "3.41");
    Send(scope, "HEAD 0");
    // Syntax and headers are command errors (32); values the scope cannot take execution
    // errors (16).
    const std::pair<const char*, const char*> cases[] = {
        {"CH3:COUP DC", "32"}, {"CH1:COUP XY", "16"}, {"DESE 300", "16"},
        {"*ESE x", "32"},      {"HEAD MAYBE", "16"},  {"FOO 1", "32"},
    };
    for (const auto& [bad, bits] : cases) {
        Send(scope, bad);
        EXPECT_EQ(Send(scope, "*ESR?"), std::vector<std::string>{bits}) << bad;
        EXPECT_EQ(Send(scope, "*ESR?"), std::vector<std::string>{"0"}) << bad; // read clears
    }
    EXPECT_EQ(scope.unknownHeaders(), std::vector<std::string>{"FOO"});
    EXPECT_EQ(scope.settings().channels[0].coupling, "DC");
    // *CLS clears the event register too.
    Send(scope, "FOO");
    Send(scope, "*CLS");
    EXPECT_EQ(Send(scope, "*ESR?"), std::vector<std::string>{"0"});
}

TEST(SimScope, IdentifiesWithModelAndFirmware) {
    SimScope scope("TDS 3064B", "3.44");
    auto id = Send(scope, "ID?");
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(id[0].rfind("ID TEK/TDS 3064B,", 0), 0u);
    EXPECT_NE(id[0].find("FV:v3.44"), std::string::npos);
    EXPECT_EQ(Send(scope, "*OPC?"), std::vector<std::string>{"1"});
}
