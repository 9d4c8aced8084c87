/*
 * Checks the JSON run record that ResultsJson builds from a WorkbenchState: bench roles, tests,
 * judged lines, text conversion and escaping, and numbers that have no value. Most tests fill a
 * state through SmallRun, write it, check it against the schema with EXPECT_VALID_RECORD, and read
 * fields back through Qt's JSON parser. ReadResultsJson is checked by writing, reading and writing
 * again, and ResultsSchema by changing a good record one field at a time. The remaining tests
 * cover RunRecord's overall verdict and test restarts, the identity read back from a log header,
 * and the printed report's title page ahead of the display pages.
 */
#include "records/ResultsJson.h"

#include "framework/TestLifecycle.h"
#include "records/LogFiles.h"
#include "records/ReportLayout.h"
#include "support/JsonSchema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace korvane;
using namespace korvane::testing;

// The run record as JSON: what it holds, how texts and numbers are written, and that the
// schema in docs/ is strict enough to catch a record that is wrong.

namespace {

// A small bench: a four-channel scope at address 1 and a programmable generator at 10, the
// other roles manual; test 1 passed with two lines, test 2 was stopped.
void SmallRun(WorkbenchState& s) {
    s.ScopeModel = "TDS 3054B";
    s.ScopeFirmware = "3.41";
    s.ScopeDev = 32;
    s.SGDev = 33;
    s.SGName = "R&S SME03";
    // Listeners, ListenerDevice and ListenerAnswer are parallel: entry i is a bus address, the
    // handle opened there and its identification answer. The record is expected to report the
    // scope at address 1 with "ID TEK/TDS 3054B" because its handle 32 matches entry 1, and the
    // generator at 10 through handle 33; entry 0, with handle 0, belongs to no role.
    s.Listeners = {2, 1, 10};
    s.ListenerDevice = {0, 32, 33};
    s.ListenerAnswer = {"", "ID TEK/TDS 3054B", "ROHDE&SCHWARZ,SME03,0,1.0"};
    NameTests(s);
    RunRecord& r = s.Results;
    r.identity.serialNumber = "B010101";
    r.identity.operatorName = "Ann";
    // Lines are added between TestBegun and TestEnded of the same test number, since a new
    // TestBegun starts that test without lines.
    r.TestBegun(1);
    for (int channel : {1, 2}) {
        JudgedLine line;
        line.channel = channel;
        // Values are given as floats; the record must write 0.002f as 0.002, not as the longer
        // decimal the float widens to.
        line.settings = {{"scale", Amount(0.002f, "V/div")}};
        line.nominal = Amount(0, "V");
        line.lowerLimit = Amount(-0.0002f, "V");
        line.upperLimit = Amount(0.0002f, "V");
        line.reading = Amount(1.32e-5f, "V");
        // The leading space is part of the line's own verdict text; the test's verdict in the
        // record comes from TestEnded below.
        line.verdict = " PASS";
        // The bytes above 0x7F are in the code page and are expected as UTF-8 in the record's
        // "line" field.
        line.line = " CH " + std::to_string(channel) +
                    "   2 mV/div   \xB1"
                    "200 \xB5V   13.2 \xB5V    PASS";
        r.AddLine(1, line);
    }
    // Ended with false and 1, test 1 is expected as "pass"; test 2, ended with true, is expected
    // as "not judged".
    r.TestEnded(1, false, 1);
    r.TestBegun(2);
    r.TestEnded(2, true, 1);
}

// A text that does not parse gives a null document, whose object() is empty, so a broken record
// shows up as missing fields in the checks rather than as an exception.
QJsonObject Parsed(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

} // namespace

TEST(ResultsJson, HoldsTheBenchTheTestsAndTheLinesAsNumbers) {
    WorkbenchState s;
    SmallRun(s);
    const std::string text = ResultsJson(s, "3.6");
    EXPECT_VALID_RECORD(text);
    const QJsonObject root = Parsed(text);
    EXPECT_EQ(root["program"]["version"].toString(), "3.6");
    EXPECT_EQ(root["settle"].toString(), "clock");
    // Worked out from a pass (test 1) and a not judged (test 2): a not judged test outranks a
    // pass, as TheOverallVerdict checks.
    EXPECT_EQ(root["verdict"].toString(), "not judged");
    const QJsonObject scope = root["bench"]["scope"].toObject();
    EXPECT_EQ(scope["gpibAddress"].toInt(), 1);
    EXPECT_EQ(scope["identification"].toString(), "ID TEK/TDS 3054B");
    // No id was entered; isNull is true only for a key present with null, so the id must be
    // written as null, not left out.
    EXPECT_TRUE(scope["id"].isNull());
    const QJsonObject sources = root["bench"]["sources"].toObject();
    EXPECT_EQ(sources["generator"]["gpibAddress"].toInt(), 10);
    EXPECT_EQ(sources["generator"]["identification"].toString(), "ROHDE&SCHWARZ,SME03,0,1.0");
    // A role with no device is written as the string "manual", while a role the bench does not
    // have is not written at all.
    EXPECT_EQ(sources["calibrator"].toString(), "manual");
    EXPECT_FALSE(sources.contains("switch2"));

    const QJsonArray tests = root["tests"].toArray();
    // All five tests are listed, including those never begun, which are "not run" with a null
    // start time.
    ASSERT_EQ(tests.size(), 5);
    EXPECT_EQ(tests[0]["verdict"].toString(), "pass");
    EXPECT_EQ(tests[1]["verdict"].toString(), "not judged");
    EXPECT_EQ(tests[2]["verdict"].toString(), "not run");
    EXPECT_TRUE(tests[2]["start"].isNull());
    EXPECT_EQ(tests[1]["title"].toString(), "DC Voltage Measurement Accuracy");
    // lines[1] is the channel 2 line added in the second pass of SmallRun's loop.
    const QJsonObject line = tests[0]["lines"][1].toObject();
    EXPECT_EQ(line["channel"].toInt(), 2);
    // Numbers are numbers, and a float is written as the number its shortest text names.
    ASSERT_TRUE(line["settings"]["scale"]["value"].isDouble());
    // Exact equality holds only if the float was written as its shortest decimal text, which then
    // parses to the double 0.002.
    EXPECT_EQ(line["settings"]["scale"]["value"].toDouble(), 0.002);
    EXPECT_EQ(line["upperLimit"]["value"].toDouble(), 0.0002);
    EXPECT_EQ(line["reading"]["unit"].toString(), "V");
    // Checks the raw layout as well: ": " after a key, ", " between members, value before unit.
    EXPECT_NE(text.find("\"scale\": {\"value\": 0.002, \"unit\": \"V/div\"}"), std::string::npos)
        << text;
    EXPECT_EQ(line["line"].toString(), QString::fromUtf8(" CH 2   2 mV/div   \xC2\xB1"
                                                         "200 \xC2\xB5V   13.2 \xC2\xB5V    PASS"));
}

TEST(ResultsJson, TextsAreEscapedAndConvertedFromTheCodePage) {
    struct Case {
        const char* name;
        std::string cp1252;
        QString expected;
        // The JSON string literal, quotes included, that must follow "serialNumber": in the raw
        // text.
        const char* escaped; // as it must stand in the file
    } cases[] = {
        {"quotes", "S\"N\"1", "S\"N\"1", R"("S\"N\"1")"},
        {"backslash", "A\\B", "A\\B", R"("A\\B")"},
        // A NUL too: a serial number is whatever was typed.
        {"control characters",
         std::string("a\x01"
                     "b\tc\nd\x1f\0",
                     9),
         QString("a\x01"
                 "b\tc\nd\x1f") +
             QChar(0),
         R"("a\u0001b\tc\nd\u001f\u0000")"},
        {"code page", "\xB5\x80\xE9", QString::fromUtf8("\xC2\xB5\xE2\x82\xAC\xC3\xA9"),
         "\"\xC2\xB5\xE2\x82\xAC\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkbenchState s;
        SmallRun(s);
        // Serial number and comment go through the same conversion; the serial number is expected
        // under bench.scope, the comment at the top level.
        s.Results.identity.serialNumber = c.cp1252;
        s.Results.identity.comment = c.cp1252;
        const std::string text = ResultsJson(s, "3.6");
        EXPECT_VALID_RECORD(text);
        const QJsonObject root = Parsed(text);
        EXPECT_EQ(root["bench"]["scope"]["serialNumber"].toString(), c.expected);
        EXPECT_EQ(root["comment"].toString(), c.expected);
        // The raw text is searched because a parsed value cannot show which escape form was
        // written; on failure the 60 characters from "serialNumber" are printed.
        EXPECT_NE(text.find(std::string("\"serialNumber\": ") + c.escaped), std::string::npos)
            << text.substr(text.find("serialNumber"), 60);
    }
}

TEST(ResultsJson, ANumberThatIsNoneIsNull) {
    WorkbenchState s;
    SmallRun(s);
    // A copy of channel 1's line, appended as the third line so the first two stay as they were.
    JudgedLine line = s.Results.test(1).lines[0];
    line.reading = Quantity{std::numeric_limits<double>::quiet_NaN(), "V"};
    line.nominal = Quantity{std::numeric_limits<double>::infinity(), "V"};
    s.Results.test(1).lines.push_back(line);
    const std::string text = ResultsJson(s, "3.6");
    EXPECT_VALID_RECORD(text);
    const QJsonObject written = Parsed(text)["tests"][0]["lines"][2].toObject();
    // NaN and infinity have no JSON form; both are expected as null, and the record must still
    // pass the schema.
    EXPECT_TRUE(written["reading"].isNull());
    EXPECT_TRUE(written["nominal"].isNull());
    // RecordedNumber gives the double named by the float's shortest text: 0.35f becomes exactly
    // 0.35.
    EXPECT_EQ(RecordedNumber(0.35f), 0.35);
    EXPECT_EQ(RecordedNumber(1e-6f), 1e-6);
}

TEST(ResultsJson, ReadsBackWhatItWrote) {
    WorkbenchState s;
    SmallRun(s);
    // Quotes together with a code-page byte, so that reading must undo both the escaping and the
    // conversion.
    s.Results.identity.comment = "yearly \"\xB5\"";
    // Settings of string, bool and quantity-list kind plus a details entry, so each value kind is
    // written and read back.
    s.Results.test(1).lines[0].settings.emplace_back("slope", std::string("rising"));
    s.Results.test(1).lines[0].settings.emplace_back("inverted", true);
    s.Results.test(1).lines[0].settings.emplace_back(
        "levels", std::vector<Quantity>{Amount(1, "V"), Amount(0.65f, "V")});
    s.Results.test(1).lines[0].details = {{"ratio", Amount(-1.5f, "dB")}};
    s.Results.SelfCalEnded(1);
    const std::string text = ResultsJson(s, "3.6");
    EXPECT_VALID_RECORD(text);
    const std::optional<RunRecord> back = ReadResultsJson(text);
    ASSERT_TRUE(back);
    // ReadResultsJson returns only the RunRecord, so the bench part comes from a fresh SmallRun.
    WorkbenchState again;
    SmallRun(again);
    again.Results = *back;
    // Comparing parsed documents ignores spacing; writing the read-back record must give the same
    // content as the first write.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(ResultsJson(again, "3.6"))),
              QJsonDocument::fromJson(QByteArray::fromStdString(text)));
    // Reading back restores the code-page byte, not its UTF-8 form.
    EXPECT_EQ(back->identity.comment, "yearly \"\xB5\"");
    EXPECT_EQ(back->test(1).lines[0].line, s.Results.test(1).lines[0].line);

    // Empty text, truncated JSON, an array at the root, a record of another program and a test
    // with nothing but a number must each give no record.
    for (const char* broken : {"", "{", "[]", R"({"program": {"name": "other"}, "tests": []})",
                               R"({"program": {"name": "korvane"}, "tests": [{"number": 9}]})"})
        EXPECT_FALSE(ReadResultsJson(broken)) << broken;
}

TEST(ResultsSchema, RefusesRecordsThatAreWrong) {
    WorkbenchState s;
    SmallRun(s);
    const std::string good = ResultsJson(s, "3.6");
    EXPECT_VALID_RECORD(good);
    struct Case {
        const char* fault;
        std::function<void(QJsonObject&)> change;
    } cases[] = {
        {"a number as text",
         [](QJsonObject& r) {
             // Qt JSON containers are values: a nested change has to be written back level by
             // level up to the root, or the record stays unchanged.
             QJsonArray tests = r["tests"].toArray();
             QJsonObject t = tests[0].toObject();
             QJsonArray lines = t["lines"].toArray();
             QJsonObject line = lines[0].toObject();
             // The value as text, which the schema must refuse although the text holds a number.
             line["reading"] = QJsonObject{{"value", "1.3E-05"}, {"unit", "V"}};
             lines[0] = line;
             t["lines"] = lines;
             tests[0] = t;
             r["tests"] = tests;
         }},
        {"an unknown verdict", [](QJsonObject& r) { r["verdict"] = "passed"; }},
        {"a missing field", [](QJsonObject& r) { r.remove("operator"); }},
        {"a field of its own", [](QJsonObject& r) { r["extra"] = 1; }},
        {"a time without offset", [](QJsonObject& r) { r["start"] = "2026-12-12T21:19:11"; }},
        {"a settle mode of its own", [](QJsonObject& r) { r["settle"] = "sometimes"; }},
        {"four tests",
         [](QJsonObject& r) {
             // Removing the last test leaves four, while the record must hold five.
             QJsonArray tests = r["tests"].toArray();
             tests.removeLast();
             r["tests"] = tests;
         }},
        {"a source neither manual nor described",
         [](QJsonObject& r) {
             QJsonObject bench = r["bench"].toObject();
             QJsonObject sources = bench["sources"].toObject();
             sources["calibrator"] = "absent";
             bench["sources"] = sources;
             r["bench"] = bench;
         }},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case so no earlier change carries over.
        QJsonObject record = Parsed(good);
        c.change(record);
        // Problems lists what is wrong; an empty list would mean the changed record was accepted.
        EXPECT_FALSE(ResultsSchema().Problems(QJsonDocument(record).toJson().toStdString()).empty())
            << c.fault;
    }
}

TEST(RunRecord, TheOverallVerdict) {
    struct Case {
        std::vector<TestVerdict> verdicts;
        TestVerdict overall;
    } cases[] = {
        {{}, TestVerdict::NotRun},
        {{TestVerdict::Pass}, TestVerdict::Pass},
        {{TestVerdict::Pass, TestVerdict::NotJudged}, TestVerdict::NotJudged},
        {{TestVerdict::NotJudged, TestVerdict::Fail, TestVerdict::Pass}, TestVerdict::Fail},
    };
    // No verdicts gives NotRun; otherwise Fail outranks NotJudged, which outranks Pass: Pass and
    // NotJudged give NotJudged, while NotJudged, Fail and Pass give Fail.
    for (const Case& c : cases) {
        RunRecord r;
        // Tests are numbered from 1, so verdict i goes to test i + 1.
        for (size_t i = 0; i < c.verdicts.size(); ++i)
            r.SetVerdict(static_cast<int>(i) + 1, c.verdicts[i]);
        EXPECT_EQ(r.Overall(), c.overall);
        // HasResults is true exactly when at least one test got a verdict.
        EXPECT_EQ(r.HasResults(), !c.verdicts.empty());
    }
    // A test run again starts without the lines of its earlier attempt.
    RunRecord r;
    r.TestBegun(3);
    r.AddLine(3, JudgedLine{});
    r.TestEnded(3, false, -1);
    // Beginning test 3 again drops the line of the first attempt and sets its verdict back to
    // NotJudged.
    r.TestBegun(3);
    EXPECT_TRUE(r.test(3).lines.empty());
    EXPECT_EQ(r.test(3).verdict, TestVerdict::NotJudged);
    // The adjustment (0) gives the record its times but no test.
    RunRecord adjust;
    // Test number 0 is the adjustment: it sets the record's end time but leaves HasResults false.
    adjust.TestBegun(0);
    adjust.TestEnded(0, false, 1);
    EXPECT_FALSE(adjust.HasResults());
    EXPECT_FALSE(adjust.end.empty());
}

TEST(LogHeader, GivesBackWhoTheLogIsFor) {
    struct Case {
        LogHeaderFields fields;
        RunIdentity expected;
    } cases[] = {
        {{"TDS 3012", "ab-42", false, "Ann", "yearly", "1/2/26", "10:00"},
         {"AB-42", "", "Ann", "yearly"}},
        {{"TDS 3012", "Bench 7", true, "", "", "1/2/26", "10:00"}, {"", "BENCH 7", "", ""}},
        {{"TDS 3012", "", false, "", "", "1/2/26", "10:00"}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The second field comes back as the serial number when the flag after it is false and as
        // the id when it is true, upper-cased either way ("ab-42" gives "AB-42"); operator and
        // comment come back as typed.
        const RunIdentity who = IdentityFromHeader(LogHeaderLines(c.fields));
        EXPECT_EQ(who.serialNumber, c.expected.serialNumber);
        EXPECT_EQ(who.id, c.expected.id);
        EXPECT_EQ(who.operatorName, c.expected.operatorName);
        EXPECT_EQ(who.comment, c.expected.comment);
    }
}

TEST(ReportLayout, ATitlePageBeforeThePrintedDisplay) {
    WorkbenchState s;
    SmallRun(s);
    // 49 CRLF-ended lines fill two printed pages, so with the title page there are three.
    std::string display;
    for (int i = 1; i <= 49; ++i)
        display += "line " + std::to_string(i) + "\r\n";
    const std::vector<PrintPage> pages = ReportPages(s, display);
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::string> title;
    for (const PrintItem& item : pages[0].items)
        title.push_back(item.text);
    auto has = [&](const std::string& text) {
        return std::find(title.begin(), title.end(), text) != title.end();
    };
    EXPECT_TRUE(has("Oscilloscope:         TDS 3054B, firmware 3.41"));
    EXPECT_TRUE(has("Serial number:        B010101"));
    EXPECT_TRUE(has("GPIB address:         1"));
    EXPECT_TRUE(has("Signal generator:     R&S SME03, GPIB address 10"));
    EXPECT_TRUE(has("Calibrator:           manual"));
    EXPECT_TRUE(has("Operator:             Ann"));
    // Test 2 was stopped, so its row and the overall verdict read NOT JUDGED.
    EXPECT_TRUE(has("  2  DC Voltage Measurement Accuracy    NOT JUDGED"));
    EXPECT_TRUE(has("Overall verdict:      NOT JUDGED"));
    // Then the display as Print lays it out, its footers counting its own pages.
    const std::vector<PrintPage> printed = LayoutDisplay(display);
    // The second page must match LayoutDisplay's first page item for item, in text and in vertical
    // position.
    ASSERT_EQ(pages[1].items.size(), printed[0].items.size());
    for (size_t i = 0; i < printed[0].items.size(); ++i) {
        EXPECT_EQ(pages[1].items[i].text, printed[0].items[i].text);
        EXPECT_EQ(pages[1].items[i].yMm, printed[0].items[i].yMm);
    }
    // The footer counts only the two display pages, not the title page, and is the first item of
    // its page.
    EXPECT_EQ(pages[1].items[0].text, "Page 1 of 2");
    EXPECT_EQ(pages[2].items.back().text, "line 49");
}
