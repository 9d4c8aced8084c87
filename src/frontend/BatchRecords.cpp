/*
 * Checks the batch outputs before the run and writes them after it. WarnAboutOutputs only warns
 * about a missing folder. WriteBatchOutputs writes the JSON record in one step and paints the PDF
 * report into a temporary file that is renamed into place. It names each failure on err.
 */
#include "frontend/BatchRecords.h"

#include "core/FileReplace.h"
#include "framework/AppInfo.h"
#include "records/ReportLayout.h"
#include "records/ResultsJson.h"

#include <filesystem>

namespace korvane {

namespace {

// True only when the path has a parent folder that is not a directory, so a bare file name is
// never reported. The error_code keeps is_directory from throwing.
bool FolderMissing(const std::string& path) {
    const std::filesystem::path p(path);
    std::error_code ec;
    return p.has_parent_path() && !std::filesystem::is_directory(p.parent_path(), ec);
}

} // namespace

void WarnAboutOutputs(const CommandLine& line, std::ostream& err) {
    for (const std::string* path : {&line.results, &line.pdf})
        if (!path->empty() && FolderMissing(*path))
            err << "korvane: " << *path << " cannot be written: " << UnwritableReason(*path)
                << "; the run goes on\n";
}

bool WriteBatchOutputs(const CommandLine& line, const WorkbenchState& state,
                       const std::string& display, const PdfWriter& pdf, std::ostream& err) {
    bool ok = true;
    // The record is written first. Its failure does not stop the report from being tried.
    if (!line.results.empty() &&
        !ReplaceFileContents(line.results, ResultsJson(state, AppVersion()))) {
        err << "korvane: the results file " << line.results
            << " could not be written: " << UnwritableReason(line.results) << "\n";
        ok = false;
    }
    if (!line.pdf.empty()) {
        // Written beside its place and renamed, so that a failure never leaves half a report.
        const std::string temp = line.pdf + ".new";
        std::error_code ec;
        // Nothing is painted for a folder that is not there.
        const bool written =
            pdf && !FolderMissing(line.pdf) && pdf(temp, ReportPages(state, display));
        if (written) std::filesystem::rename(temp, line.pdf, ec);
        if (!written || ec) {
            // The error_code overload lets this removal fail quietly when no temporary file was
            // made.
            std::filesystem::remove(temp, ec);
            err << "korvane: the report " << line.pdf << " could not be written: "
                << (pdf ? UnwritableReason(line.pdf) : "this build cannot write PDF files") << "\n";
            ok = false;
        }
    }
    return ok;
}

} // namespace korvane
