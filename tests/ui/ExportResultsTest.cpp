/*
 * Exercises the Export Results command end to end on a simulated bench described by a file in a
 * temporary folder, with a virtual clock. The test checks where the action sits in the File menu,
 * then that it stays disabled until a run of OffsetZero has put results on the display. It
 * replaces the workbench's file chooser with a lambda so it can read the suggested name and pick
 * the target path itself. The written record must pass the schema check and carry the expected
 * content. A path inside a missing folder must raise a message box, and ClearTests must disable
 * the action again.
 */
#include "ui/GuiWorkbench.h"

#include "support/BatchRun.h"
#include "support/BoxAnswerer.h"
#include "support/GuiApp.h"
#include "support/JsonSchema.h"
#include "support/LogFormView.h"
#include "support/StartedWorkbench.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace korvane;
using korvane::testing::BoxAnswerer;
using korvane::testing::FileBytes;
using korvane::testing::PumpUntil;
using korvane::testing::StartAndWait;

// File > Export Results: after Print, enabled while the display holds results, and writing
// the record where the operator chose.

TEST(ExportResults, FollowsTheResultsAndWritesTheRecord) {
    korvane::testing::GuiApp();
    QTemporaryDir dir;
    // The settings folder is pointed into the temporary directory before the workbench opens, and
    // the variable is unset when the test ends.
    qputenv("AppData", dir.path().toUtf8());
    const std::string benchFile = dir.filePath("bench.txt").toStdString();
    std::ofstream(benchFile) << "scope address=1 model=3012\nnoise off\n";
    CommandLine line;
    line.bus = "sim:" + benchFile;
    line.traceFile = dir.filePath("trace.txt").toStdString();
    GuiWorkbench workbench(line);
    std::string error;
    ASSERT_TRUE(workbench.open(error, std::make_unique<VirtualClock>())) << error;
    // The answerer exists before start-up, so its list of titles covers every box shown from then
    // on, which the later count relies on.
    BoxAnswerer answerer;
    ASSERT_TRUE(StartAndWait(workbench));

    MainForm& form = workbench.form();
    QAction* exportResults = form.item("ExportResults");
    ASSERT_NE(exportResults, nullptr);
    EXPECT_EQ(exportResults->text(), QString::fromUtf8("Export &Results\u2026"));
    // In the File menu, straight after Print.
    const QList<QAction*> file = form.findChild<QMenu*>("F")->actions();
    const auto print = std::find(file.begin(), file.end(), form.item("PrintStart"));
    ASSERT_NE(print, file.end());
    // Separators are also entries in a menu's action list, so this holds only if Export Results
    // comes directly after PrintStart with nothing between them.
    EXPECT_EQ(*(print + 1), exportResults);
    EXPECT_FALSE(exportResults->isEnabled());

    form.item("OffsetZero")->trigger();
    // The command runs off the GUI thread, so events are pumped until the workbench reports idle
    // before the action's state is read.
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    EXPECT_TRUE(exportResults->isEnabled());
    const std::string trace = FileBytes(line.traceFile);
    ASSERT_NE(trace.find("\tFAC"), std::string::npos);
    const std::vector<std::string> simErrors = korvane::testing::SimErrorsAfterStartUp(trace);
    // gtest builds the streamed message only when the check fails, that is when the vector is
    // non-empty, so front() is never called on an empty vector.
    EXPECT_TRUE(simErrors.empty()) << simErrors.front();

    QString suggested;
    const QString chosen = dir.filePath("exported.json");
    // The chooser receives the parent widget and the suggested name, and returns the path to
    // write. Capturing suggested by reference lets the test check the default name afterwards.
    workbench.chooseResultsFile = [&](QWidget*, const QString& name) {
        suggested = name;
        return chosen;
    };
    exportResults->trigger();
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    EXPECT_TRUE(suggested.endsWith("/results.json")) << suggested.toStdString();
    const std::string text = FileBytes(chosen.toStdString());
    EXPECT_VALID_RECORD(text);
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    EXPECT_EQ(record["tests"][0]["verdict"].toString(), "pass");
    EXPECT_EQ(record["tests"][0]["lines"].toArray().size(), 12);

    // A place that cannot be written is told, and nothing else changes.
    const size_t boxes = answerer.titles.size();
    workbench.chooseResultsFile = [&](QWidget*, const QString&) {
        return dir.filePath("no/such/folder/r.json");
    };
    exportResults->trigger();
    // The wait needs both conditions, so the checks below read the box that this failed export
    // raised and not an earlier one.
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle() && answerer.titles.size() > boxes; }));
    EXPECT_TRUE(answerer.titles.back().trimmed().startsWith("Export Results"))
        << answerer.titles.back().toStdString();
    EXPECT_TRUE(answerer.prompts.back().contains("does not exist"))
        << answerer.prompts.back().toStdString();

    // Cleared, the display holds no results to export.
    form.item("ClearTests")->trigger();
    ASSERT_TRUE(PumpUntil([&] { return workbench.idle(); }));
    // ClearTests empties the display, and the action follows it back to disabled.
    EXPECT_FALSE(exportResults->isEnabled());
    qunsetenv("AppData");
}
