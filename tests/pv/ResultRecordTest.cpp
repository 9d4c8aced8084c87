#include "core/RunRecord.h"
#include "framework/AppInfo.h"
#include "framework/FullSequence.h"
#include "framework/LogFileCommands.h"
#include "frontend/Procedures.h"
#include "pv/DcAccuracy.h"
#include "pv/OffsetZero.h"
#include "records/ResultsJson.h"
#include "support/JsonSchema.h"
#include "support/LogFormView.h"

#include "AcBench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

using namespace korvane;
using namespace korvane::testing;

// The record of a run, end to end on the simulated bench: every judged line is kept with the
// numbers the program compared, exactly as many and in the order the display shows them.

namespace {

std::vector<const JudgedLine*> RecordedLines(const RunRecord& r) {
    std::vector<const JudgedLine*> out;
    for (int n = 1; n <= RunRecord::Tests; ++n)
        for (const JudgedLine& line : r.test(n).lines)
            out.push_back(&line);
    return out;
}

// The verdict of a line follows from its numbers: inside the limits it passed, outside it
// failed; a two-sided " PASS" lies in the inner 70 % of the band.
void ExpectVerdictFromNumbers(const JudgedLine& line) {
    SCOPED_TRACE(line.line);
    if (line.verdict == "NOT TRIG'D" || line.verdict == "NOT MEASURABLE") {
        EXPECT_TRUE(line.line.ends_with(" FAIL"));
        EXPECT_TRUE(!line.reading || line.reading->value < line.lowerLimit->value);
        return;
    }
    EXPECT_TRUE(line.line.ends_with(line.verdict));
    if (!line.reading || !line.lowerLimit) {
        EXPECT_EQ(line.verdict, " FAIL"); // nothing to compare: a missing reading fails
        return;
    }
    const double r = line.reading->value, lo = line.lowerLimit->value;
    const double hi = line.upperLimit ? line.upperLimit->value : 1e300;
    const double slack = 1e-6 * std::max(std::fabs(lo), std::fabs(hi));
    if (line.verdict == " FAIL") {
        EXPECT_TRUE(r < lo + slack || r > hi - slack);
        return;
    }
    EXPECT_GE(r, lo - slack);
    EXPECT_LE(r, hi + slack);
    if (line.verdict == " PASS" && line.upperLimit) {
        const double nominal = line.nominal->value;
        EXPECT_LE(std::fabs(r - nominal), 0.7 * (hi - nominal) + slack);
    }
}

TestVerdict FromStatus(int status) {
    return status == 1 ? TestVerdict::Pass : status == -1 ? TestVerdict::Fail : TestVerdict::NotRun;
}

} // namespace

TEST(ResultRecord, AFullSequenceKeepsEveryJudgedLineWithItsNumbers) {
    // Channel 1 off by 0.3 mV, channel 3 by 0.16 mV, channel 2's trigger deaf, and a time base too
    // far off to find the edge: every kind of verdict appears.
    AcBench b("3054B", -1,
              "fault channel=1 offset=0.0003\nfault channel=3 offset=0.00016\nfault channel=2 "
              "trigger=2\nfault timebase=302\n");
    b.f.op.script({mb::IdYes, mb::IdNo}); // sure; no log file
    b.run([&](Bench& bench, MainView& view) {
        FullSequence(bench, view, SequenceTestsOf(Procedures()));
    });
    const RunRecord& r = b.f.state.Results;

    const auto recorded = RecordedLines(r);
    const auto shown = b.resultLines();
    ASSERT_EQ(recorded.size(), shown.size());
    std::set<std::string> verdicts;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(recorded[i]->line, shown[i]) << i;
        ExpectVerdictFromNumbers(*recorded[i]);
        verdicts.insert(recorded[i]->verdict);
    }
    EXPECT_EQ(verdicts,
              (std::set<std::string>{" PASS", ">PASS", " FAIL", "NOT TRIG'D", "NOT MEASURABLE"}));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(r.test(n).verdict, FromStatus(b.f.state.TestStatus[static_cast<size_t>(n)])) << n;
    EXPECT_EQ(r.Overall(), TestVerdict::Fail);
    EXPECT_EQ(r.selfCal, "pass");
    // Each channel of a four-channel model is in the offset test.
    std::set<int> channels;
    for (const JudgedLine& line : r.test(1).lines)
        channels.insert(line.channel);
    EXPECT_EQ(channels, (std::set<int>{1, 2, 3, 4}));

    const std::string text = ResultsJson(b.f.state, "3.6");
    EXPECT_VALID_RECORD(text);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    EXPECT_EQ(root["autoMode"].toString(), "automatic");
    EXPECT_EQ(root["bench"]["sources"]["calibrator"]["gpibAddress"].toInt(), 4);
    const QJsonObject first = root["tests"][0]["lines"][0].toObject();
    EXPECT_EQ(first["settings"]["scale"]["value"].toDouble(), 0.002);
    EXPECT_EQ(first["verdict"].toString(), " FAIL");
    EXPECT_NEAR(first["reading"]["value"].toDouble(), 0.0003, 0.00002);
    // The DC test's inverted step and its computed gain step say so.
    const QJsonArray dc = root["tests"][1]["lines"].toArray();
    EXPECT_TRUE(dc[8]["settings"]["inverted"].toBool());
    EXPECT_EQ(dc[5]["settings"]["levels"].toArray().size(), 2);
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(ResultRecord, AStoppedSequenceSaysWhatWasNotJudgedAndNotRun) {
    PvBench b(PvBenchText("3012"));
    SequenceTests tests = SequenceTestsOf(Procedures());
    const TestHandler dc = tests[1];
    tests[1] = [&](Bench& bench, MainView& view) {
        b.exitClock.pressAt(b.f.clock.now() + 60); // Exit Test a minute into test 2
        dc(bench, view);
    };
    b.f.op.script({mb::IdYes, mb::IdNo});
    b.run([&](Bench& bench, MainView& view) { FullSequence(bench, view, tests); });
    const RunRecord& r = b.f.state.Results;
    EXPECT_EQ(r.test(1).verdict, TestVerdict::Pass);
    EXPECT_EQ(r.test(2).verdict, TestVerdict::NotJudged);
    EXPECT_FALSE(r.test(2).lines.empty()); // what was judged before the stop stays
    EXPECT_FALSE(r.test(2).end.empty());
    for (int n = 3; n <= 5; ++n) {
        EXPECT_EQ(r.test(n).verdict, TestVerdict::NotRun);
        EXPECT_TRUE(r.test(n).start.empty());
    }
    EXPECT_EQ(r.Overall(), TestVerdict::NotJudged);
    EXPECT_VALID_RECORD(ResultsJson(b.f.state, "3.6"));
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(ResultRecord, TheRecordBesideTheLogFollowsEachTestAndComesBackWithIt) {
    DataFolder data;
    PvBench b(PvBenchText("3012"));
    b.f.state.DataFolder = data.path();
    LogFormView view;
    view.form = {"q\"7", "q\"7", "Ann", "after \"repair\""};
    // The name refuses the quote; the identifier keeps it.
    view.form.name = "q7";
    b.run([&](Bench& bench, MainView&) { CreateLogFile(bench, view); });
    const std::string json = data.records("LOG3012") + "/q7.json";
    ASSERT_TRUE(b.f.state.Logging);
    EXPECT_EQ(FileBytes(json), ResultsJson(b.f.state, AppVersion()));
    EXPECT_VALID_RECORD(FileBytes(json));
    EXPECT_FALSE(view.enabled("ExportResults")); // a header holds no results

    b.run([&](Bench& bench, MainView&) { OffsetZero(bench, view); });
    EXPECT_TRUE(view.enabled("ExportResults"));
    EXPECT_EQ(FileBytes(json), ResultsJson(b.f.state, AppVersion()));
    EXPECT_VALID_RECORD(FileBytes(json));
    // Stopped: the status file keeps its old content, the record says so.
    b.run([&](Bench& bench, MainView&) {
        b.exitClock.pressAt(b.f.clock.now() + 60);
        DcAccuracy(bench, view);
    });
    EXPECT_VALID_RECORD(FileBytes(json));
    const QJsonObject stopped =
        QJsonDocument::fromJson(QByteArray::fromStdString(FileBytes(json))).object();
    EXPECT_EQ(stopped["tests"][1]["verdict"].toString(), "not judged");
    EXPECT_EQ(stopped["bench"]["scope"]["serialNumber"].toString(), "Q\"7");
    EXPECT_EQ(stopped["comment"].toString(), "after \"repair\"");
    CloseLog(*b.bench, view);

    // Re-opened later: the record goes on with the lines it had.
    const std::vector<JudgedLine> earlier = b.f.state.Results.test(1).lines;
    PvBench later(PvBenchText("3012"));
    later.f.state.DataFolder = data.path();
    LogFormView laterView;
    laterView.chosen = "q7";
    later.run([&](Bench& bench, MainView&) { AppendLogFile(bench, laterView); });
    const RunRecord& r = later.f.state.Results;
    ASSERT_EQ(r.test(1).lines.size(), earlier.size());
    EXPECT_EQ(r.test(1).lines.back().line, earlier.back().line);
    EXPECT_EQ(r.test(1).verdict, TestVerdict::Pass);
    EXPECT_EQ(r.test(2).verdict, TestVerdict::NotJudged);
    EXPECT_EQ(r.identity.operatorName, "Ann");
    EXPECT_TRUE(laterView.enabled("ExportResults"));

    // Without its record the header and the status file tell what they can.
    CloseLog(*later.bench, laterView);
    std::filesystem::remove(json);
    PvBench third(PvBenchText("3012"));
    third.f.state.DataFolder = data.path();
    third.run([&](Bench& bench, MainView&) { AppendLogFile(bench, laterView); });
    const RunRecord& t = third.f.state.Results;
    EXPECT_EQ(t.identity.serialNumber, "Q\"7");
    EXPECT_EQ(t.identity.comment, "after \"repair\"");
    EXPECT_EQ(t.test(1).verdict, TestVerdict::Pass);
    EXPECT_TRUE(t.test(1).lines.empty());
    EXPECT_EQ(t.test(2).verdict, TestVerdict::NotRun);
    EXPECT_VALID_RECORD(FileBytes(json)); // written again at once
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(ResultRecord, AnUnwritableRecordIsToldAndTheTestGoesOn) {
    DataFolder data;
    PvBench b(PvBenchText("3012"));
    b.f.state.DataFolder = data.path();
    LogFormView view;
    view.form = {"w1", "w1", "", ""};
    b.run([&](Bench& bench, MainView&) { CreateLogFile(bench, view); });
    // A folder where the record belongs: it can never be renamed into place.
    const std::string json = data.records("LOG3012") + "/w1.json";
    std::filesystem::remove(json);
    std::filesystem::create_directory(json);
    b.f.op.boxes.clear();
    b.run([&](Bench& bench, MainView&) { OffsetZero(bench, view); });
    EXPECT_EQ(b.f.state.TestStatus[1], 1);
    EXPECT_EQ(FileBytes(data.records("LOG3012") + "/w1.tst"), " 1  0  0  0  0 ");
    const auto t = b.transcript();
    EXPECT_NE(std::find(t.begin(), t.end(),
                        "File Error | The results file " + json + " could not be written. | 1"),
              t.end());
    EXPECT_NO_SIM_ERRORS(b);
}

TEST(ResultRecord, AReadingTheScopeCouldNotMakeIsNoNumber) {
    // The offset and DC tests judge a missing reading as a value that fails; the record does
    // not pass that stand-in off as a measurement.
    struct Case {
        void (*test)(Bench&, MainView&);
        int number;
    } cases[] = {{OffsetZero, 1}, {DcAccuracy, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        AcBench b("3012", -1);
        AnswerSwap swap(*b.f.trace, "MEASU:MEAS1:VAL?", "9.9E37");
        Bench bench{b.f.state, swap, b.exitClock, *b.technician};
        c.test(bench, b.view);
        const TestRecord& t = b.f.state.Results.test(c.number);
        ASSERT_FALSE(t.lines.empty());
        for (const JudgedLine& line : t.lines) {
            EXPECT_FALSE(line.reading) << line.line;
            EXPECT_EQ(line.verdict, " FAIL") << line.line;
            EXPECT_TRUE(line.lowerLimit && line.upperLimit) << line.line;
        }
        EXPECT_EQ(t.verdict, TestVerdict::Fail);
        EXPECT_VALID_RECORD(ResultsJson(b.f.state, "3.6"));
        EXPECT_NO_SIM_ERRORS(b);
    }
}
