/*
 * Tests that a CommandSet checks each message against the argument rules declared when a header is
 * added, and reports every refusal through the handler given to onError. Recorder registers one
 * header for each kind of rule and logs, in order, each handler run as a short string and each
 * error it receives. The first test builds a fresh Recorder for each message and compares the run
 * log, the result of execute, the error code and the error text. The second test sends a semicolon
 * chain to show that commands after a refused one still run, keeping the first header's path.
 */
#include "sim/CommandSet.h"

#include <gtest/gtest.h>

using namespace korvane::sim;

// The argument rules a command declares are all it needs for a strict check: the handler
// runs only with arguments that keep them, and every refusal reaches the error handler with
// the offending command.

namespace {

// The handlers capture this and write into ran and errors, so a case reads everything the set did
// to a message from these two vectors.
struct Recorder {
    CommandSet set;
    std::vector<std::string> ran;
    std::vector<CommandError> errors;

    Recorder() {
        set.onError([this](const CommandError& e) { errors.push_back(e); });
        // <n> marks a numeric suffix, read back through c.suffixes[0]. Number(1e-3, 10) bounds the
        // value, so 20 is refused as out of range. "CH2:SCA .005" runs as "scale 2 0.005000"
        // because std::to_string prints six decimals.
        set.add("CH<n>:SCAle", {Arg::Number(1e-3, 10)}, [this](const Command& c) {
            ran.push_back("scale " + std::to_string(c.suffixes[0]) + " " +
                          std::to_string(c.number()));
        });
        // The capital letters are the short form. "ONEF" matches ONEfifty and reaches the handler
        // as the long form "ONEFIFTY", while "ON" is shorter than ONE and is refused.
        set.add("CH<n>:BANdwidth", {Arg::Keyword({"TWEnty", "ONEfifty", "FULl"})},
                [this](const Command& c) { ran.push_back("bw " + c.word()); });
        // A fraction such as 16.5 is refused as an illegal value, not as out of range. number()
        // still gives a double, so 16 prints as "16.000000".
        set.add("ACQuire:NUMAVg", {Arg::Integer(2, 512)},
                [this](const Command& c) { ran.push_back("avg " + std::to_string(c.number())); });
        // The cases show OFF and 1 both accepted as a switch, while MAYBE is refused.
        set.add("SELect:CH<n>", {Arg::Switch()},
                [this](const Command& c) { ran.push_back(c.on() ? "on" : "off"); });
        // The second number is optional, so values holds one or two entries and "WIN 1" and "WIN
        // 1,2" both run.
        set.add("WINdow", {Arg::Number(), Arg::Number().optional()}, [this](const Command& c) {
            ran.push_back("window " + std::to_string(c.values.size()));
        });
        // Rest takes the remaining text as arguments. "A1,B2," gives three because the trailing
        // comma leaves an empty third.
        set.add("CLOSE", {Arg::Rest()}, [this](const Command& c) {
            ran.push_back("close " + std::to_string(c.args.size()));
        });
        // An empty rule list lets no argument through: "*RST 1" is refused with
        // ParameterNotAllowed.
        set.add("*RST", {}, [this](const Command&) { ran.push_back("reset"); });
        set.add("*IDN?", [this](const Command&) { ran.push_back("idn"); });
        // Without rules, the handler checks the raw argument itself. c.fail sends the refusal to
        // the error handler, and the return keeps "legacy" out of the log.
        set.add("LEGacy", [this](const Command& c) {
            if (c.argument != "OK") return c.fail(event::IllegalValue, "only OK");
            ran.push_back("legacy");
        });
    }
};

} // namespace

TEST(CommandSet, ChecksArgumentsByTheirDeclaredRules) {
    struct Case {
        const char* message;
        // Together, ran and code say whether the handler ran and which error, if any, was
        // reported.
        const char* ran; // "" when refused
        int code;        // 0 when taken
    } cases[] = {
        {"CH2:SCA .005", "scale 2 0.005000", 0},
        {":ch2:scale 5E-3", "scale 2 0.005000", 0},
        {"CH1:SCA 20", "", event::DataOutOfRange},
        {"CH1:SCA five", "", event::DataTypeError},
        {"CH1:SCA", "", event::MissingParameter},
        {"CH1:SCA 1,2", "", event::ParameterNotAllowed},
        {"CH1:BAN ONEF", "bw ONEFIFTY", 0},
        {"CH1:BAN ON", "", event::IllegalValue}, // shorter than the short form
        {"CH1:BAN TWENTYONE", "", event::IllegalValue},
        {"ACQ:NUMAV 16", "avg 16.000000", 0},
        {"ACQ:NUMAV 16.5", "", event::IllegalValue},
        {"SEL:CH2 OFF", "off", 0},
        {"SEL:CH2 1", "on", 0},
        {"SEL:CH2 MAYBE", "", event::IllegalValue},
        {"WIN 1", "window 1", 0},
        {"WIN 1,2", "window 2", 0},
        {"CLOSE A1,B2,", "close 3", 0},
        {"*RST", "reset", 0},
        {"*RST 1", "", event::ParameterNotAllowed},
        {"*IDN?", "idn", 0},
        {"*IDN? X", "", event::ParameterNotAllowed},
        {"LEG OK", "legacy", 0},
        {"LEG NO", "", event::IllegalValue},
        {"CH1::SCA 1", "", event::SyntaxError},
        {"CH1:SCA? 1", "", event::UndefinedHeader}, // no such query
        {"1CH:SCA 1", "", event::SyntaxError},
        {"CH:SCA 1", "", event::UndefinedHeader},
        {"FOO", "", event::UndefinedHeader},
    };
    // A fresh Recorder per case keeps runs and errors from one message out of the next.
    for (const Case& c : cases) {
        Recorder r;
        const bool taken = r.set.execute(c.message);
        EXPECT_EQ(taken, c.code == 0) << c.message;
        // An empty ran string means the handler must not have run at all.
        EXPECT_EQ(r.ran, c.ran[0] ? std::vector<std::string>{c.ran} : std::vector<std::string>{})
            << c.message;
        if (c.code == 0) {
            // gtest evaluates the streamed text only when the check fails, so front() is reached
            // only when errors is not empty.
            EXPECT_TRUE(r.errors.empty()) << c.message << ": " << r.errors.front().message();
            continue;
        }
        // ASSERT_EQ returns from the test on failure, so errors[0] below is read only when exactly
        // one error was reported.
        ASSERT_EQ(r.errors.size(), 1u) << c.message;
        EXPECT_EQ(r.errors[0].code, c.code) << c.message;
        // The message names the offending command.
        EXPECT_NE(r.errors[0].message().find(c.message[0] == ':' ? c.message + 1 : c.message),
                  std::string::npos)
            << r.errors[0].message();
    }
}

TEST(CommandSet, AChainGoesOnAfterARefusedCommandUnderTheSamePath) {
    Recorder r;
    // "BAN TWE" and "SCA .01" resolve under CH1: from the first header. execute returns false
    // because one command in the chain was refused.
    EXPECT_FALSE(r.set.execute("CH1:SCA 20;BAN TWE;SCA .01"));
    EXPECT_EQ(r.ran, (std::vector<std::string>{"bw TWENTY", "scale 1 0.010000"}));
    ASSERT_EQ(r.errors.size(), 1u);
    // The error text is the code, its description and the command as it was sent.
    EXPECT_EQ(r.errors[0].message(), "222 Data out of range: CH1:SCA 20");
}
