/*
 * These tests feed argument lists to ParseCommandLine and check the CommandLine it fills: every
 * option, the log and output options, the exact error text for each kind of mistake, and a lone
 * "?" that asks only for the about text. BatchOperator is tested for how it answers message boxes
 * without a person at the screen. It picks a button from the rules first and otherwise takes the
 * affirmative one, keeps a tab-separated transcript, and breaks a question that keeps repeating.
 */
#include "frontend/CommandLine.h"
#include "frontend/BatchOperator.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace korvane;

TEST(CommandLine, ReadsEveryOption) {
    CommandLine line;
    std::string error;
    // The parser takes a vector of argument strings and reports a failure through its bool result
    // together with the error string.
    ASSERT_TRUE(ParseCommandLine({"--bus", "sim:bench.txt", "--trace", "t.log", "--batch", "--run",
                                  "dc", "--answer", "Setup=OK", "--answer", "a=b=No", "--real-time",
                                  "--settle", "SCOPE"},
                                 line, error))
        << error;
    EXPECT_TRUE(line.simulated());
    // benchFile() is the part after "sim:" in the bus value.
    EXPECT_EQ(line.benchFile(), "bench.txt");
    EXPECT_EQ(line.traceFile, "t.log");
    EXPECT_TRUE(line.batch);
    EXPECT_EQ(line.run, "dc");
    ASSERT_EQ(line.answers.size(), 2u);
    // "a=b=No" is split at its last '=', so a pattern can itself contain '=' while the button name
    // cannot.
    EXPECT_EQ(line.answers[1].pattern, "a=b"); // the last '=' separates the button
    EXPECT_EQ(line.answers[1].button, "No");
    EXPECT_TRUE(line.realTime);
    // The settle value is stored in lower case, so "SCOPE" becomes "scope".
    EXPECT_EQ(line.settle, "scope");
}

TEST(CommandLine, ReadsTheLogOptions) {
    CommandLine line;
    std::string error;
    // --log, --serial, --operator and --comment are all accepted together under --batch with a
    // --run.
    ASSERT_TRUE(ParseCommandLine({"--batch", "--run", "full", "--log", "B1", "--serial", "b1",
                                  "--operator", "Ann", "--comment", "after repair"},
                                 line, error))
        << error;
    EXPECT_EQ(line.log, "B1");
    EXPECT_EQ(line.serial, "b1");
    EXPECT_EQ(line.operatorName, "Ann");
    EXPECT_EQ(line.comment, "after repair");
    // The record and the report take the identity without a log; a "?" in their file names
    // is no request for the about text.
    CommandLine outputs;
    // Without --log, --results or --pdf is enough to allow --id. A '?' inside a value is kept as
    // plain text.
    ASSERT_TRUE(ParseCommandLine(
        {"--batch", "--run", "dc", "--results", "why?.json", "--pdf", "r.pdf", "--id", "bench 7"},
        outputs, error))
        << error;
    EXPECT_FALSE(outputs.showAbout);
    EXPECT_EQ(outputs.results, "why?.json");
    EXPECT_EQ(outputs.pdf, "r.pdf");
    EXPECT_EQ(outputs.id, "bench 7");
    // --append takes a log name, like --log, but it is checked separately from --log.
    CommandLine append;
    ASSERT_TRUE(ParseCommandLine({"--batch", "--run", "selfcal", "--append", "B1"}, append, error));
    EXPECT_EQ(append.append, "B1");

    // Each row is refused with exactly the text shown. The rules include: the log and output
    // options need --batch, --log and --append exclude each other, --serial and --id exclude each
    // other, the identity options need --log, --results or --pdf (and an appended log keeps its
    // own identity), and --results and --pdf must name two different files.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--log", "B1"}, "--log and --append belong to --batch"},
        {{"--batch", "--run", "dc", "--log", "a", "--append", "b"},
         "--log and --append exclude each other"},
        {{"--batch", "--run", "dc", "--log", "a", "--serial", "1", "--id", "2"},
         "--serial and --id exclude each other"},
        {{"--batch", "--run", "dc", "--operator", "Ann"},
         "--serial, --id, --operator and --comment belong to --log, --results or --pdf"},
        {{"--batch", "--run", "dc", "--append", "a", "--results", "r.json", "--serial", "1"},
         "--serial, --id, --operator and --comment belong to --log: an appended log keeps its "
         "own"},
        {{"--results", "r.json"}, "--results and --pdf belong to --batch"},
        {{"--batch", "--run", "dc", "--pdf", ""}, "--pdf needs a file name"},
        {{"--batch", "--run", "dc", "--results", "r", "--pdf", "r"},
         "--results and --pdf need two files"},
        {{"--batch", "--run", "dc", "--log", ""}, "--log needs a name"},
        {{"--batch", "--run", "dc", "--append"}, "--append needs a value"},
    };
    for (const Case& c : cases) {
        CommandLine l;
        std::string e;
        // The expected text is streamed into the failure message, so a broken row shows the error
        // it should have produced.
        EXPECT_FALSE(ParseCommandLine(c.args, l, e)) << c.error;
        EXPECT_EQ(e, c.error);
    }
}

// A lone "?" (or "/?") as an argument sets showAbout and leaves run empty. It counts anywhere,
// even where a value for --run should be. --batch still counts, while an unknown option next to
// the "?" raises no error.
TEST(CommandLine, QuestionMarkAnywhereAsksForTheAboutTextAndNothingElse) {
    struct Case {
        std::vector<std::string> args;
        bool batch;
    } cases[] = {
        {{"/?"}, false},
        {{"--batch", "--run", "offset", "?"}, true},
        {{"?", "--batch", "--run", "offset"}, true},
        {{"--batch", "--run", "?"}, true},
        {{"--bus", "sim", "?", "--frobnicate"}, false}, // a mistake beside it does not count
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        // Each row must parse successfully; the about request takes the place of a run.
        ASSERT_TRUE(ParseCommandLine(c.args, line, error)) << error;
        EXPECT_TRUE(line.showAbout);
        EXPECT_EQ(line.batch, c.batch);
        EXPECT_TRUE(line.run.empty()) << "nothing is run";
    }
    // A "?" inside a file name or an answer rule is part of that text.
    CommandLine line;
    // A '?' inside an answer rule, a trace file name or a bench file name is part of that value,
    // so the about text is not requested.
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--batch", "--run", "dc", "--answer", "Auto mode ?=No", "--trace",
                                  "what?.log", "--bus", "sim:bench?.txt"},
                                 line, error))
        << error;
    EXPECT_FALSE(line.showAbout);
    EXPECT_EQ(line.run, "dc");
}

TEST(CommandLine, MistakesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bus"}, "--bus needs a value"},
        {{"--bus", "usb"},
         "--bus takes sim or sim:FILE, gpib or gpib:PATH, prologix or prologix:ADDRESS"},
        {{"--adapter-server", "70000"}, "--adapter-server takes a TCP port (0 to 65535)"},
        {{"--adapter-server", "1234", "--bus", "gpib"},
         "--adapter-server serves the simulated bench: it takes --bus sim[:FILE] only"},
        {{"--bus", "sim:"}, "--bus sim: needs a file name"},
        {{"--bus", "gpib:"}, "--bus gpib: needs a library path"},
        {{"--batch"}, "--batch needs --run WHAT"},
        {{"--batch", "--run", "coffee"}, "--run does not know 'coffee'"},
        {{"--run", "dc"}, "--run belongs to --batch"},
        {{"--batch", "--run", "dc", "--answer", "Setup"}, "--answer takes PATTERN=BUTTON"},
        {{"--batch", "--run", "dc", "--answer", "Setup=Maybe"}, "--answer: unknown button 'Maybe'"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--batch", "--run", "dc", "--run", "offset"}, "--run is given twice"},
        {{"--bus", "sim", "--bus", "sim:b.txt"}, "--bus is given twice"},
        {{"--trace", "a.log", "--trace", "b.log"}, "--trace is given twice"},
        {{"--trace", ""}, "--trace needs a file name"},
        {{"--settle", "fast"}, "--settle takes clock or scope"},
        {{"--settle"}, "--settle needs a value"},
    };
    // Every row must fail, and the error text must match exactly, so these strings are part of
    // what the parser is expected to produce.
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, line, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(BatchOperator, FirstMatchingRuleWinsElseTheAffirmativeButton) {
    std::ostringstream out, transcript;
    // The rules are tried in order, and a rule matches on the title or on the prompt. "Auto mode"
    // comes before "Auto", so the first prompt is answered No (7) and not Cancel.
    BatchOperator op({{"Auto mode", "No"}, {"Auto", "Cancel"}, {"Setup", "Cancel"}}, out,
                     transcript);
    EXPECT_EQ(op.ShowMessage("Do you wish to continue in Auto mode ?", 35, "Auto mode possible"),
              7);
    // Matches the prompt, but OK alone is offered: the box gets what it has.
    EXPECT_EQ(op.ShowMessage("Connect the cables.", 64, "Setup"), 1);
    // No rule matches, so the affirmative button is taken: Yes (6) for a Yes/No box.
    EXPECT_EQ(op.ShowMessage("Anything", 4, "Question"), 6);
    // For Retry/Cancel (5) and Abort/Retry/Ignore (2) the affirmative choice is Retry, which is 4
    // in both cases.
    EXPECT_EQ(op.ShowMessage("Again?", 5, "Retry"), 4);
    EXPECT_EQ(op.ShowMessage("Abort?", 2, "Box"), 4);
    // Each transcript line holds the title, the prompt, the offered buttons joined by '/', and the
    // button chosen, separated by tabs. The Setup line shows OK being chosen even though its rule
    // asked for Cancel.
    EXPECT_EQ(transcript.str(),
              "Auto mode possible\tDo you wish to continue in Auto mode ?\tYes/No/Cancel\tNo\n"
              "Setup\tConnect the cables.\tOK\tOK\n"
              "Question\tAnything\tYes/No\tYes\n"
              "Retry\tAgain?\tRetry/Cancel\tRetry\n"
              "Box\tAbort?\tAbort/Retry/Ignore\tRetry\n");
}

TEST(BatchOperator, TranscriptEscapesLineFeedsAndDisplayIsUtf8) {
    std::ostringstream out, transcript;
    // An empty rule list means every box gets its affirmative button.
    BatchOperator op({}, out, transcript);
    // The line feed inside the prompt is written to the transcript as a backslash and n, so each
    // box stays on one transcript line.
    op.ShowMessage("line one\nline two", 48, "Title");
    // Display writes its text to out converted to UTF-8, with a line feed added.
    op.Display("  12.3 \xB5V");
    EXPECT_EQ(transcript.str(), "Title\tline one\\nline two\tOK\tOK\n");
    EXPECT_EQ(out.str(), "  12.3 \xC2\xB5V\n");
}

// Prompts that differ only in their numbers count as the same question. After RepeatLimit
// affirmative answers the next one gets No, and the transcript says the loop was ended.
TEST(BatchOperator, AQuestionAskedOverAndOverIsAnsweredNoAtLast) {
    std::ostringstream out, transcript;
    // round * 0.37 changes the reading in each round, so only a comparison that ignores numbers
    // can see the repeat.
    BatchOperator op({}, out, transcript);
    // The same question with a new reading each round, as a level that never comes into
    // tolerance asks it: carried on with Yes until the limit, then ended.
    for (int round = 0; round < BatchOperator::RepeatLimit; ++round)
        EXPECT_EQ(op.ShowMessage("Reading " + std::to_string(round * 0.37) +
                                     " mV is out of tolerance. Try again?",
                                 mb::YesNo, "Set the SG 503"),
                  mb::IdYes)
            << round;
    // This is the first question past the limit, so No is returned even though no rule asked for
    // it.
    EXPECT_EQ(op.ShowMessage("Reading 9.99 mV is out of tolerance. Try again?", mb::YesNo,
                             "Set the SG 503"),
              mb::IdNo);
    EXPECT_NE(transcript.str().find("answered No to end the loop"), std::string::npos);
    // A loop round two boxes is a loop too.
    for (int round = 0; round < BatchOperator::RepeatLimit; ++round) {
        // The loop here alternates between two different boxes, and the pair is still counted as
        // repeating.
        op.ShowMessage("Increase the output frequency to 50.0 kHz.", mb::OKCancel,
                       "Frequency Error");
        op.ShowMessage("Do you wish to continue ?", mb::YesNo, "Large Frequency Error");
    }
    // Past the limit, an OK/Cancel box is given Cancel, the button that stops the loop.
    EXPECT_EQ(op.ShowMessage("Increase the output frequency to 50.0 kHz.", mb::OKCancel,
                             "Frequency Error"),
              mb::IdCancel);
    // Another box starts the count again.
    EXPECT_EQ(op.ShowMessage("Connect the SG 503 to CH 1.", mb::OKCancel, "Set the SG 503"),
              mb::IdOK);
}
