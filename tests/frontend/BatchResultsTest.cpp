/*
 * Writes a run's JSON record and PDF report, then reads them back: the record through Qt's JSON
 * classes, the report through PdfText. Both are checked against the lines on standard output,
 * split by OutLines, and against PageCount and PageFooter from the print layout. OutputBench gives
 * BatchBench a PDF writer and resolves names in its data folder. Texts and Contains turn a PDF
 * page into its strings and search them. Each test uses a bench of its own, so no files pass
 * between tests.
 */
#include "frontend/BatchFrontEnd.h"

#include "records/PrintLayout.h"
#include "support/BatchBench.h"
#include "support/JsonSchema.h"
#include "support/PdfText.h"
#include "ui/PrintDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace korvane;
using namespace korvane::testing;

// The batch outputs of a run: --results (the record as JSON) and --pdf (a title page and the
// display as Print lays it out), read back the way a lab would.

namespace {

struct OutputBench : BatchBench {
    // Without a writer a report is refused, as AReportNeedsThePainter shows.
    OutputBench() { pdf = WritePdfPages; }
    std::string file(const std::string& name) const {
        return data.path().toStdString() + "/" + name;
    }
    QJsonObject record(const std::string& name) const {
        // Text that is not JSON yields an empty object, so a lookup finds nothing and the check
        // fails instead of crashing.
        return QJsonDocument::fromJson(QByteArray::fromStdString(FileBytes(file(name)))).object();
    }
};

// Splits on line feeds and drops a trailing carriage return. Text after the last line feed is not
// returned, so "a\r\nb" gives only "a".
std::vector<std::string> OutLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = out.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Texts(const std::vector<PdfText::Text>& page) {
    std::vector<std::string> out;
    for (const auto& text : page)
        out.push_back(text.text);
    return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(BatchResults, AFullSequenceGivesItsRecordAndItsReport) {
    OutputBench b;
    CommandLine line;
    line.run = "full";
    line.results = b.file("run.json");
    line.pdf = b.file("run.pdf");
    // A quote in the serial number, a backslash in the comment and a UTF-8 name on the command
    // line test the escaping in both outputs. The serial number also comes back upper-cased.
    line.serial = "b0\"42";
    line.operatorName = "Jos\xC3\xA9";
    line.comment = "yearly \\ after repair";
    ASSERT_EQ(b.run(ManualBench, line), batch_exit::Passed) << b.err;
    EXPECT_NO_SIM_ERRORS(b);

    const std::string text = FileBytes(line.results);
    EXPECT_VALID_RECORD(text);
    const QJsonObject r = b.record("run.json");
    EXPECT_EQ(r["bench"]["scope"]["serialNumber"].toString(), "B0\"42");
    EXPECT_EQ(r["operator"].toString(), QString::fromUtf8("Jos\xC3\xA9"));
    EXPECT_EQ(r["comment"].toString(), "yearly \\ after repair");
    EXPECT_EQ(r["bench"]["sources"]["calibrator"].toString(), "manual");
    EXPECT_EQ(r["autoMode"].toString(), "manual");
    EXPECT_EQ(r["verdict"].toString(), "pass");
    EXPECT_EQ(r["selfCalibration"].toString(), "pass");
    // Every result line on standard output is in the record, in order.
    std::vector<std::string> judged, recorded;
    const std::vector<std::string> shown = OutLines(b.out);
    // Judged lines end in a verdict after a space or after ">".
    for (const std::string& l : shown)
        if (l.ends_with(" PASS") || l.ends_with(">PASS") || l.ends_with(" FAIL"))
            judged.push_back(l);
    for (const QJsonValue& test : r["tests"].toArray()) {
        EXPECT_EQ(test["verdict"].toString(), "pass");
        for (const QJsonValue& l : test["lines"].toArray())
            recorded.push_back(l["line"].toString().toStdString());
    }
    // The same lines in the same order: none dropped, none added.
    EXPECT_EQ(recorded, judged);

    // The report: a title page, then the display on pages of 48 lines with their footers.
    PdfText pdf(QString::fromStdString(line.pdf));
    ASSERT_EQ(pdf.error, "");
    // The display pages follow from the number of lines on standard output, blank ones included.
    const int displayPages = PageCount(static_cast<int>(shown.size()));
    ASSERT_GE(displayPages, 2);
    // The page objects in the file must agree with the pages PdfText reads.
    EXPECT_EQ(pdf.pageObjects(), 1 + displayPages);
    ASSERT_EQ(static_cast<int>(pdf.pages.size()), 1 + displayPages);
    const auto title = Texts(pdf.pages[0]);
    EXPECT_EQ(title.front(), "Performance Verification Report");
    for (const char* expected :
         {"Oscilloscope:         TDS 3012, firmware 3.41", "Serial number:        B0\"42",
          "GPIB address:         1", "Calibrator:           manual",
          "Operator:             Jos\xC3\xA9", "Overall verdict:      PASS"})
        EXPECT_TRUE(Contains(title, expected)) << expected;
    // The padding puts every verdict in one column: 24 characters of name plus 11 spaces here, 16
    // plus 19 for "Analog Bandwidth", 35 in both cases.
    EXPECT_TRUE(Contains(title, "  5  Sample Rate & Delay Time" + std::string(11, ' ') + "PASS"));
    EXPECT_TRUE(std::none_of(title.begin(), title.end(),
                             [](const std::string& t) { return t.rfind("Page", 0) == 0; }));
    // A display page starts with its footer text, and blank display lines draw no text, so they
    // are left out.
    std::vector<std::string> firstPage = {PageFooter(1, displayPages)};
    for (size_t i = 0; i < 48; ++i)
        if (!shown[i].empty()) firstPage.push_back(shown[i]);
    EXPECT_EQ(Texts(pdf.pages[1]), firstPage);
    EXPECT_EQ(Texts(pdf.pages.back()).front(), PageFooter(displayPages, displayPages));
    // No file named after the report with ".new" appended is left behind.
    EXPECT_FALSE(std::filesystem::exists(line.pdf + ".new"));
}

TEST(BatchResults, AStoppedRunSaysWhatWasNotJudgedAndNotRun) {
    OutputBench b;
    CommandLine line;
    line.run = "full";
    line.results = b.file("stopped.json");
    line.pdf = b.file("stopped.pdf");
    // Cancelling this prompt stops the second test partway, leaving it not judged.
    line.answers = {{"Connect the Calibrator to CH 1.", "Cancel"}};
    EXPECT_EQ(b.run(ManualBench, line), batch_exit::Stopped) << b.err;
    EXPECT_NO_SIM_ERRORS(b);
    EXPECT_VALID_RECORD(FileBytes(line.results));
    const QJsonObject r = b.record("stopped.json");
    const QJsonArray tests = r["tests"].toArray();
    EXPECT_EQ(tests[0]["verdict"].toString(), "pass");
    EXPECT_EQ(tests[1]["verdict"].toString(), "not judged");
    for (int n = 2; n < 5; ++n)
        EXPECT_EQ(tests[n]["verdict"].toString(), "not run") << n;
    EXPECT_EQ(r["verdict"].toString(), "not judged");
    // No serial number was given, so the field is null.
    EXPECT_TRUE(r["bench"]["scope"]["serialNumber"].isNull());
    PdfText pdf(QString::fromStdString(line.pdf));
    ASSERT_FALSE(pdf.pages.empty());
    const auto title = Texts(pdf.pages[0]);
    EXPECT_TRUE(Contains(title, "Overall verdict:      NOT JUDGED"));
    EXPECT_TRUE(Contains(title, "  3  Analog Bandwidth" + std::string(19, ' ') + "NOT RUN"));
}

TEST(BatchResults, AnUnwritableOutputEndsWithUsageAndLeavesTheRunAlone) {
    OutputBench reference;
    CommandLine plain;
    plain.run = "offset";
    plain.log = "u1";
    // The reference run has no outputs: the run with an unwritable output must match it.
    ASSERT_EQ(reference.run(ManualBench, plain), batch_exit::Passed);
    const std::string log = FileBytes(reference.records() + "/u1.log");

    struct Case {
        const char* name;
        // A pointer to member picks which output path a case sets.
        std::string CommandLine::*output;
        std::string path; // under the data folder
        const char* reason;
    } cases[] = {
        {"record in a missing folder", &CommandLine::results, "no/such/r.json", "does not exist"},
        {"report in a missing folder", &CommandLine::pdf, "no/such/r.pdf", "does not exist"},
        {"record over a folder", &CommandLine::results, "taken", "is a folder"},
        {"report over a folder", &CommandLine::pdf, "taken", "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputBench b;
        // The folder is made in every bench, so the "is a folder" cases meet it and the others
        // leave it alone.
        std::filesystem::create_directory(b.file("taken"));
        CommandLine line = plain;
        line.*c.output = b.file(c.path);
        EXPECT_EQ(b.run(ManualBench, line), batch_exit::Usage);
        EXPECT_NE(b.err.find(" could not be written: "), std::string::npos) << b.err;
        EXPECT_NE(b.err.find(c.reason), std::string::npos) << b.err;
        // The run is the run it would have been: the same lines, the same log and statuses.
        EXPECT_EQ(b.out, reference.out);
        EXPECT_EQ(FileBytes(b.records() + "/u1.log"), log);
        // Only the offset test ran and passed, so the other four statuses stay 0.
        EXPECT_EQ(FileBytes(b.records() + "/u1.tst"), " 1  0  0  0  0 ");
        EXPECT_VALID_RECORD(FileBytes(b.records() + "/u1.json"));
        EXPECT_TRUE(std::filesystem::is_directory(b.file("taken")));
    }
}

TEST(BatchResults, AReportNeedsThePainter) {
    BatchBench b; // no PDF writer, as a build without the windows library
    CommandLine line;
    line.run = "offset";
    line.pdf = b.data.path().toStdString() + "/r.pdf";
    // The report is refused before the run and no file is made.
    EXPECT_EQ(b.run(ManualBench, line), batch_exit::Usage);
    EXPECT_NE(b.err.find("this build cannot write PDF files"), std::string::npos) << b.err;
    EXPECT_FALSE(std::filesystem::exists(line.pdf));
}

// The record names how its readings were waited for.
TEST(BatchResults, TheRecordNamesTheSettleMode) {
    for (const char* mode : {"clock", "scope"}) {
        SCOPED_TRACE(mode);
        OutputBench b;
        CommandLine line;
        line.run = "offset";
        line.settle = mode;
        line.results = b.file("run.json");
        ASSERT_EQ(b.run(ManualBench, line), batch_exit::Passed) << b.err;
        EXPECT_NO_SIM_ERRORS(b);
        EXPECT_VALID_RECORD(FileBytes(line.results));
        // The record stores the mode as given on the command line.
        EXPECT_EQ(b.record("run.json")["settle"].toString().toStdString(), mode);
    }
}
