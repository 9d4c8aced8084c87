/*
 * Builds the error log's heading, its saved text and its printed page layout, and writes the saved
 * text. The same heading opens both the file and the print. LayoutErrorLog places text with a
 * PrintPen using the errlog_copy measures. WriteErrorLogFile goes through QSaveFile, so a failed
 * write leaves the earlier file in place.
 */
#include "errorlog/ErrorLogCopy.h"

#include "framework/Settings.h"

#include <QSaveFile>
#include <QString>

namespace korvane {

std::string ErrorLogHeading(const std::string& scopeModel, const std::string& date) {
    return "Error Log from " + scopeModel + ", S/N ________________ / " + date;
}

std::string ErrorLogFileText(const std::string& scopeModel, const std::string& date,
                             const std::vector<std::string>& entries) {
    // The leading CR LF makes the empty first line. The heading and each entry then end in CR LF.
    std::string text = std::string("\r\n") + ErrorLogHeading(scopeModel, date) + "\r\n\r\n";
    for (const std::string& entry : entries)
        text += entry + "\r\n";
    return text;
}

std::vector<PrintPage> LayoutErrorLog(const std::string& scopeModel, const std::string& date,
                                      const std::vector<std::string>& entries,
                                      double pageHeightMm) {
    using namespace errlog_copy;
    PrintPen pen;
    pen.PrintAt(ErrorLogHeading(scopeModel, date), LeftMm, HeadingMm, 0);
    pen.PrintMove(LeftMm, PitchMm);
    for (const std::string& entry : entries) {
        // A new page starts when y plus two pitches passes the page height. On a 297 mm page, y =
        // 288 gives 298 > 297, so the entry moves to a new page; y = 285 gives 295 and it stays.
        if (pen.y() + 2 * PitchMm > pageHeightMm) {
            pen.NewPage();
            // The continue keeps the entry from being printed a second time at the relative step
            // below.
            pen.PrintAt(entry, LeftMm, HeadingMm, 0);
            continue;
        }
        pen.PrintAt(entry, LeftMm, -PitchMm, 0);
    }
    return pen.pages();
}

std::string PrepareErrorLogFolder() {
    return PrepareAppDataFolder(errlog_copy::FolderName);
}

bool WriteErrorLogFile(const std::string& path, const std::string& text, std::string& reason) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    const qint64 size = static_cast<qint64>(text.size());
    // A short write or a failed commit cancels the save so the target keeps its old content. The
    // reason is read before cancelWriting.
    if (file.write(text.data(), size) != size || !file.commit()) {
        reason = file.errorString().toStdString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace korvane
