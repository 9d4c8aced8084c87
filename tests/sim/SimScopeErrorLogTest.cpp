/*
 * Tests the simulated scope's service error log. The log stays locked until the right password is
 * given, then answers a first block of entries followed by one entry per query, and can be
 * cleared. The test also loads log entries and the password from a bench description. Send drains
 * every queued answer at time 0, and Refused reads the command-error bit from "*ESR?".
 */
#include "sim/BenchDescription.h"
#include "sim/SimBench.h"
#include "sim/SimScope.h"

#include <gtest/gtest.h>

using namespace korvane::sim;

namespace {

// The output queue is drained completely, so the next call sees only the answers to its own
// message.
std::vector<std::string> Send(SimScope& scope, const std::string& message) {
    scope.receive(message, 0);
    std::vector<std::string> answers;
    while (scope.hasOutput()) {
        answers.push_back(scope.frontOutput());
        scope.popOutput();
    }
    return answers;
}

using Answers = std::vector<std::string>;

// The command error bit of the event status register, read (and so cleared) with "*ESR?".
bool Refused(SimScope& scope) {
    Answers answers = Send(scope, "*ESR?");
    // No answer, or more than one, counts as not refused.
    if (answers.size() != 1) return false;
    // This takes the text after the last blank, which drops a header if one is present. With HEAD
    // 0 there is no blank, find_last_of returns npos, npos + 1 wraps to 0, and the whole answer is
    // kept.
    std::string value = answers[0].substr(answers[0].find_last_of(' ') + 1);
    return (std::stoi(value) & 0x20) != 0;
}

// The entries "E1" to "En" are written straight into the mutable log, without any commands.
SimScope ScopeWith(int entries) {
    SimScope scope("TDS 3054B", "3.41");
    for (int i = 1; i <= entries; ++i)
        scope.errorLog().entries.push_back("E" + std::to_string(i));
    return scope;
}

TEST(SimScopeErrorLog, LockedUntilTheServicePassword) {
    SimScope scope = ScopeWith(2);
    // Before the password, each of the three commands gives no answer and sets the command-error
    // bit.
    for (const char* command : {"ERRLOG?", "ERRLOG:NEXT?", "ERRLOG CLEAR"}) {
        EXPECT_TRUE(Send(scope, command).empty()) << command;
        EXPECT_TRUE(Refused(scope)) << command;
    }
    // A wrong word is refused and leaves the log locked.
    Send(scope, "PASSWORD WRONG");
    EXPECT_TRUE(Refused(scope));
    EXPECT_TRUE(Send(scope, "ERRLOG?").empty());
    EXPECT_TRUE(Refused(scope));

    // The short form "PASSW" and the lower-case word are both accepted. With the header off, the
    // answer is just the quoted entries joined by commas.
    Send(scope, "HEAD 0;PASSW service");
    EXPECT_FALSE(Refused(scope)) << "the word in any case";
    EXPECT_EQ(Send(scope, "ERRLOG?"), Answers{R"("E1","E2")"});
    // Reading the log does not remove any entries.
    EXPECT_EQ(scope.errorLog().entries.size(), 2u);
}

TEST(SimScopeErrorLog, AFirstBlockThenOneEntryAtATimeThenAnEmptyString) {
    SimScope scope = ScopeWith(12);
    Send(scope, "PASSWORD \"SERVICE\"");
    // "ERRLOG?" returns ten of the twelve entries, and the header is still on here.
    EXPECT_EQ(Send(scope, "ERRLOG?"),
              Answers{R"(:ERRLOG "E1","E2","E3","E4","E5","E6","E7","E8","E9","E10")"});
    Send(scope, "HEADER OFF");
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("E11")"});
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("E12")"});
    // Once the entries run out, each further "ERRLOG:NEXT?" answers an empty quoted string and is
    // not refused.
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("")"});
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("")"});
    // A new "ERRLOG?" starts over.
    EXPECT_EQ(Send(scope, "ERRLOG?").front().substr(0, 10), R"("E1","E2",)");
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("E11")"});
    EXPECT_FALSE(Refused(scope));

    Send(scope, "ERRLOG CLEAR");
    EXPECT_EQ(Send(scope, "ERRLOG?"), Answers{R"("")"});
    EXPECT_EQ(Send(scope, "ERRLOG:NEXT?"), Answers{R"("")"});
    EXPECT_FALSE(Refused(scope));
    // EMPTY is not an argument that ERRLOG takes, so the command is refused.
    Send(scope, "ERRLOG EMPTY");
    EXPECT_TRUE(Refused(scope));
}

TEST(SimScopeErrorLog, EntriesAndPasswordFromTheBenchFile) {
    std::string error;
    // The quotes keep the blanks and the '#' as part of the entry, so '#' inside quotes starts no
    // comment.
    auto bench = ParseBenchDescription("scope address=3 model=3012B password=Pw1\n"
                                       "errlog \"E100 Acq board #2 failed\"\n"
                                       "errlog E101\n",
                                       error);
    ASSERT_TRUE(bench) << error;
    EXPECT_EQ(bench->errorLog, (Answers{"E100 Acq board #2 failed", "E101"}));
    korvane::VirtualClock clock;
    auto bus = BuildSimBus(*bench, clock);
    auto& scope = dynamic_cast<SimScope&>(*bus->instrumentAt(3));
    // "PW1" unlocks a scope whose bench password is "Pw1", so the password is matched regardless
    // of case.
    Send(scope, "HEAD 0;PASSWORD PW1");
    EXPECT_EQ(Send(scope, "ERRLOG?"), Answers{R"("E100 Acq board #2 failed","E101")"});

    for (const char* text : {"errlog\n", "errlog \"\"\n", "errlog one two\n", "errlog \"open\n"}) {
        EXPECT_FALSE(ParseBenchDescription(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

} // namespace
