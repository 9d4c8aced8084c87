/*
 * Implements the Log File menu. Create and Append both end the same way: the log stream is stored
 * in WorkbenchState.LogFile, Logging is set, the status file and results record are written, and
 * the panel and menus are updated. CloseLog undoes the stream, the flag and the menus.
 * RestoreRecord rebuilds the results record of a re-opened log, and the status file's values take
 * precedence over the record's verdicts.
 */
#include "framework/LogFileCommands.h"

#include "core/FileRead.h"
#include "core/Text.h"
#include "framework/AppInfo.h"
#include "framework/TestLifecycle.h"
#include "records/LogFiles.h"
#include "records/ResultScreen.h"
#include "records/ResultsJson.h"
#include "records/StatusFile.h"

#include <filesystem>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// The ClearTests commands are disabled together with Create and Append, so test results cannot be
// cleared while a log records them.
void MenusWhileLogging(MainView& view, bool logging) {
    view.SetMenuEnabled("CreateLogFile", !logging);
    view.SetMenuEnabled("AppendLogFile", !logging);
    view.SetMenuEnabled("CloseLogFile", logging);
    view.SetMenuEnabled("ClearTests", !logging);
    view.SetMenuEnabled("ClearTests2", !logging);
}

void ResetStatuses(WorkbenchState& s) {
    // Statuses are indexed from 1; the size bound keeps a large NumTests inside the vector.
    for (int i = 1; i <= s.NumTests && i < static_cast<int>(s.TestStatus.size()); ++i)
        s.TestStatus[static_cast<size_t>(i)] = 0;
}

// The record beside the log, written as soon as the log is open, so that it is there even
// before the first test.
void WriteRecord(Bench& bench) {
    if (!WriteLogResults(bench.state, AppVersion()))
        bench.op.ShowMessage("The results file " + ResultsFilePath(bench.state) +
                                 " could not be written.",
                             mb::OK + mb::Exclamation, "File Error");
}

// A re-opened log's record: its own file when there is a good one, else what the header and
// the statuses tell. The status file decides each test's verdict, as it does the panel's.
void RestoreRecord(WorkbenchState& s, const std::vector<std::string>& header) {
    std::string text;
    std::optional<RunRecord> kept;
    // A results file that is missing, too large or unreadable leaves kept empty, and the record is
    // rebuilt from the header.
    if (ReadWholeFile(ResultsFilePath(s), text, logfile::MaxFileSize) == FileRead::Ok)
        kept = ReadResultsJson(text);
    // The current session's settle value is kept instead of the one stored with the log.
    const std::string settle = s.Results.settle;
    if (kept) {
        s.Results = std::move(*kept);
        s.Results.settle = settle;
    } else {
        s.Results.Reset();
        s.Results.identity = IdentityFromHeader(header);
    }
    for (int n = 1; n <= RunRecord::Tests && n <= s.NumTests; ++n) {
        TestRecord& t = s.Results.test(n);
        const int status = s.TestStatus[static_cast<size_t>(n)];
        // A status of 1 means pass and -1 means fail. Any other status turns a verdict the record
        // had into NotRun and removes its lines, so the record never claims a result the status
        // file does not support. A NotJudged test stays as it is.
        if (status == 1 || status == -1) {
            t.verdict = status == 1 ? TestVerdict::Pass : TestVerdict::Fail;
        } else if (t.verdict != TestVerdict::NotJudged) {
            t.verdict = TestVerdict::NotRun;
            t.lines.clear();
        }
    }
}

bool FolderExists(const std::string& folder) {
    // The error_code form keeps an inaccessible path from throwing, and it counts as missing.
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

} // namespace

void CreateLogFile(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    // A false answer from the clear-screen question cancels the whole command.
    if (!ClearScreenQuery(bench)) return;
    if (s.LogFolderName.empty()) {
        bench.op.ShowMessage("Instrument type not defined", mb::OK + mb::Critical,
                             "Create Log File Error");
        return;
    }
    const std::string folder = LogFolderPath(s);
    if (!FolderExists(folder)) {
        if (bench.op.ShowMessage("The Log Folder " + s.LogFolderName + " doesn't exist.\n" +
                                     "Do you want to create it ?",
                                 mb::YesNo + mb::Critical, "Folder Error") != mb::IdYes)
            return;
        std::error_code ec;
        // create_directory makes only the last folder level. Failure, an error code, or an empty
        // path all stop the command before any log state is set.
        if (folder.empty() || !fs::create_directory(folder, ec) || ec) {
            // A data folder that cannot be written must not look like a log being kept.
            bench.op.ShowMessage("The Log Folder " + (folder.empty() ? s.LogFolderName : folder) +
                                     " could not be created.",
                                 mb::OK + mb::Critical, "Folder Error");
            return;
        }
    }

    LogFileForm form = view.CreateLogFileForm();
    // An empty name means the dialog was cancelled.
    if (form.name.empty()) return;
    bool idMode = false;
    // A leading "+" selects ID mode: "+run7" creates the log "run7", and the identifier is
    // recorded as an ID rather than a serial number.
    if (form.name[0] == '+') {
        idMode = true;
        form.name.erase(0, 1);
    }
    // The dialog checks the name; a front end without one is held to the same rule here.
    if (form.name.empty() || !LogFileNameProblem(form.name).empty()) return;

    const std::string logPath = LogFilePath(s, form.name);
    std::error_code ec;
    // Without the operator's Yes, an existing log is left untouched.
    if (fs::exists(logPath, ec) &&
        bench.op.ShowMessage("The Log File " + form.name + " already exists.\n" +
                                 "Do you want to overwrite it ?",
                             mb::YesNo + mb::Critical, "File Error") != mb::IdYes)
        return;

    LogHeaderFields header;
    header.scopeModel = s.ScopeModel;
    header.identifier = form.identifier;
    header.idMode = idMode;
    header.operatorName = form.operatorName;
    header.comments = form.comments;
    header.date = CurrentDateText();
    header.time = CurrentTimeText();

    // The same call that AppendLogFile makes with true for appending.
    std::shared_ptr<std::ostream> out = OpenLogStream(logPath, false);
    if (!out) {
        bench.op.ShowMessage("The Log File " + logPath + " could not be created.",
                             mb::OK + mb::Critical, "File Error");
        return;
    }
    // Log state is set only after the stream opened, so a failed create leaves no half-open log.
    s.LogFile = std::move(out);
    s.LogName = form.name;
    // Logging is set before the header is printed, so the header lines printed through PrintScreen
    // also go into the new log.
    s.Logging = true;
    ClearDisplay(bench, view);
    // A serial number is stored in upper case; in ID mode the identifier is kept as typed.
    s.Results.identity.serialNumber = idMode ? "" : UpperCase(form.identifier);
    s.Results.identity.id = idMode ? form.identifier : "";
    s.Results.identity.operatorName = form.operatorName;
    s.Results.identity.comment = form.comments;
    for (const std::string& line : LogHeaderLines(header))
        PrintScreen(bench, view, line);

    ResetStatuses(s);
    // A failed status-file write is only reported; the log stays open.
    if (!WriteStatusFile(s))
        bench.op.ShowMessage("The status file " + StatusFilePath(s) + " could not be written.",
                             mb::OK + mb::Exclamation, "File Error");
    WriteRecord(bench);
    TestStatusUpdate(bench, view);
    view.SetLogLabel(s.LogName);
    MenusWhileLogging(view, true);
}

void AppendLogFile(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    if (!ClearScreenQuery(bench)) return;
    // StopRequested is cleared here and then used as this command's cancel flag.
    s.StopRequested = false;
    const std::string folder = LogFolderPath(s);
    if (!FolderExists(folder)) {
        bench.op.ShowMessage((folder.empty() ? s.LogFolderName : folder) + " Doesn't exist.",
                             mb::OKCancel, "Folder Error");
        // A missing folder disables Append, since it has nothing to offer.
        view.SetMenuEnabled("AppendLogFile", false);
        return;
    }
    std::optional<std::string> chosen = view.OpenLogFileForm(folder);
    // No choice, or an empty name, cancels the command.
    if (!chosen || chosen->empty()) s.StopRequested = true;
    if (s.StopRequested) return;
    const std::string name = *chosen;

    std::optional<std::vector<std::string>> lines;
    // A name that fails the file-name rule is never opened, and it gets the same message as a
    // missing file.
    if (LogFileNameProblem(name).empty()) lines = ReadLogLines(LogFilePath(s, name));
    if (!lines) {
        bench.op.ShowMessage("The file " + name + ".log is missing or corrupt", mb::OKCancel,
                             "File Error");
        return;
    }
    view.SetLogLabel(name);
    ClearDisplay(bench, view);
    for (const std::string& line : *lines)
        PrintScreen(bench, view, line);

    if (std::optional<std::vector<int>> statuses =
            ReadStatusValues(StatusFilePathOf(s, name), s.NumTests)) {
        // The status values are in test order, so entry i - 1 belongs to test i.
        for (int i = 1; i <= s.NumTests; ++i)
            s.TestStatus[static_cast<size_t>(i)] = (*statuses)[static_cast<size_t>(i - 1)];
    } else {
        ResetStatuses(s);
        const int answer = bench.op.ShowMessage(
            "The file " + name + ".tst which contains the PASS/FAIL data is missing or corrupt" +
                "\n\nDo you wish keep the Test data anyway and append to " + name + ".log" + "?",
            mb::YesNo, "File Error");
        // With No, nothing is opened: the display is cleared and the label goes back to N/A.
        if (answer != mb::IdYes) {
            TestStatusUpdate(bench, view);
            view.SetLogLabel("N/A");
            ClearDisplay(bench, view);
            return;
        }
    }

    std::shared_ptr<std::ostream> out = OpenLogStream(LogFilePath(s, name), true);
    if (!out) {
        bench.op.ShowMessage("The Log File " + LogFilePath(s, name) +
                                 " could not be opened for appending.",
                             mb::OK + mb::Critical, "File Error");
        view.SetLogLabel("N/A");
        TestStatusUpdate(bench, view);
        return;
    }
    s.LogFile = std::move(out);
    s.LogName = name;
    // The record is rebuilt before the panel update and before Logging is set, so the rewritten
    // record matches the restored statuses.
    RestoreRecord(s, *lines);
    TestStatusUpdate(bench, view);
    s.Logging = true;
    WriteRecord(bench);
    view.SetMenuEnabled("PrintStart", true);
    // Export is enabled only when the restored record already has results.
    view.SetMenuEnabled("ExportResults", s.Results.HasResults());
    MenusWhileLogging(view, true);
}

void CloseLogFile(Bench& bench, MainView& view) {
    if (bench.op.ShowMessage("Do you really want to close logfile: " + bench.state.LogName,
                             mb::YesNo + mb::Question, "Close Log File") != mb::IdYes)
        return;
    CloseLog(bench, view);
}

void CloseLog(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    // Buffered lines are flushed before the stream is released.
    if (s.LogFile) s.LogFile->flush();
    s.LogFile.reset();
    s.Logging = false;
    view.SetLogLabel("N/A");
    MenusWhileLogging(view, false);
}

} // namespace korvane
