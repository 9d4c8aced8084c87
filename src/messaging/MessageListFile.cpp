/*
 * Reads, writes and explains the message list files. ReadMessageListFile refuses a whole file that
 * is too large, holds a NUL byte or has an over-long line, and otherwise splits the bytes into
 * trimmed entries at CR, LF or CR LF. WriteMessageListFile writes through QSaveFile, so the target
 * is replaced only by a complete list. ListFileProblem turns any status but Read into a sentence
 * naming the path.
 */
#include "messaging/MessageListFile.h"

#include "core/Text.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace korvane {

const std::vector<std::string>& DefaultMessages() {
    // A function-local static is built on the first call, and every caller gets a reference to
    // that same list.
    static const std::vector<std::string> list = {"ID?", "*IDN?", "INIT", "FAC", "SET?"};
    return list;
}

ListFileStatus ReadMessageListFile(const std::string& path, std::vector<std::string>& entries) {
    // Clearing first means every early return below leaves the caller with no entries.
    entries.clear();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return ListFileStatus::Missing;
    if (file.size() > MaxListFileBytes) return ListFileStatus::TooLarge;
    // Reading one byte past the limit lets the next check catch a file whose size the first check
    // did not show.
    const QByteArray bytes = file.read(MaxListFileBytes + 1);
    if (bytes.size() > MaxListFileBytes) return ListFileStatus::TooLarge;
    if (bytes.contains('\0')) return ListFileStatus::Binary;

    std::vector<std::string> read;
    std::string line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // A CR directly followed by LF is one line end, so "A\r\nB" gives two entries and not
            // three with an empty one between.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            read.push_back(TrimBlanks(line));
            line.clear();
            // Blank lines still count as (empty) entries, so the 10001st line end already returns
            // TooLarge.
            if (read.size() > MaxListEntries) return ListFileStatus::TooLarge;
            continue;
        }
        line += c;
        // The length counts the untrimmed bytes, so leading and trailing blanks count toward the
        // 32767.
        if (line.size() > MaxListLineBytes) return ListFileStatus::LineTooLong;
    }
    // Text after the last line end is the final entry; a file ending in a line end adds nothing
    // more.
    if (!line.empty()) read.push_back(TrimBlanks(line));
    if (read.size() > MaxListEntries) return ListFileStatus::TooLarge;
    entries = std::move(read);
    return ListFileStatus::Read;
}

bool WriteMessageListFile(const std::string& path, const std::vector<std::string>& entries) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const std::string& entry : entries) {
        // Only an entry equal to "<Help>" byte for byte is dropped; " <Help>" with a blank would
        // be written trimmed.
        if (entry == HelpEntry) continue;
        std::string line = TrimBlanks(entry) + "\r\n";
        if (file.write(line.data(), static_cast<qint64>(line.size())) !=
            static_cast<qint64>(line.size()))
            return false; // the save file is discarded, the old file stays
    }
    // commit() swaps the written data in and returns false if that fails, so the result covers the
    // replacement too.
    return file.commit();
}

std::string ListFileProblem(ListFileStatus status, const std::string& path) {
    switch (status) {
    case ListFileStatus::Read:
        return {};
    case ListFileStatus::Missing:
        return "The message list file " + path + " can't be opened.";
    case ListFileStatus::TooLarge:
        return "The file " + path +
               " is too large to be a message list (more than 1 MB or 10000 messages).";
    case ListFileStatus::Binary:
        return "The file " + path + " is not a message list: it holds binary data.";
    case ListFileStatus::LineTooLong:
        return "The file " + path +
               " is not a message list: a line is longer than 32767 "
               "characters.";
    }
    // Reached only for a status value outside the named cases.
    return {};
}

} // namespace korvane
