/*
 * Builds the log folder's paths, checks names, and builds and reads back the log header. It also
 * reads the stored logs and status files. A header written by LogHeaderLines is parsed by
 * IdentityFromHeader by fixed positions: the first line, the operator at index 4 and the comments
 * at index 6. Reading is all or nothing: too large a file, too long a line or one foreign byte
 * gives no result at all. Log lines are stored compressed and expanded line by line on reading.
 */
#include "records/LogFiles.h"

#include "core/Cp1252.h"
#include "core/LineCodec.h"
#include "core/Text.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace korvane {

namespace {

// Bytes no text line of a log holds: NUL and the control characters that are neither a code of
// the line codec (1 to 8, 14 to 16) nor a tab.
bool IsForeignByte(unsigned char c) {
    // Refused bytes: 0, 11, 12 and 17 to 31. Tab (9) and line feed (10) pass here; a CR is refused
    // separately in ReadLogLines unless it ends a line.
    return c == 0 || c == 11 || c == 12 || (c >= 17 && c < 32);
}

bool ReadWhole(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    // The size is checked before reading, so an oversized file is never loaded. The error_code
    // overloads report failure through ec instead of throwing.
    if (ec || size > logfile::MaxFileSize) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eofbit, so only badbit counts as a failed read.
    return !in.bad();
}

} // namespace

std::string LogFolderPath(const WorkbenchState& state) {
    // With an empty folder, LogFilePath and StatusFilePathOf give a bare "NAME.log" or "NAME.tst",
    // since appending to an empty path yields the right-hand part.
    if (state.DataFolder.empty() || state.LogFolderName.empty()) return {};
    return (fs::path(state.DataFolder) / state.LogFolderName).string();
}

std::string LogFilePath(const WorkbenchState& state, const std::string& name) {
    return (fs::path(LogFolderPath(state)) / (name + ".log")).string();
}

std::string StatusFilePathOf(const WorkbenchState& state, const std::string& name) {
    return (fs::path(LogFolderPath(state)) / (name + ".tst")).string();
}

std::string LogFileNameProblem(const std::string& name) {
    if (name.find('.') != std::string::npos) return "Logfile Name must be without extension.";
    // The characters are tried in this list's order, not by their position in the name. For
    // "a|b:c" the message names ':' because it comes before '|' in the list. A point is reported
    // before all of them.
    for (char c : std::string("\\/:*?\"<>|"))
        if (name.find(c) != std::string::npos)
            return "Logfile Name contains illegal character: " + std::string(1, c) + ".";
    return {};
}

std::vector<std::string> LogHeaderLines(const LogHeaderFields& f) {
    std::string first = "Performance Verification of " + f.scopeModel + ", " +
                        (f.idMode ? "ID: " : "S/N: ") + UpperCase(f.identifier);
    // Only a header without an identifier is padded: "…, S/N: " plus underscores up to 72
    // characters. An operator or comment that was not given becomes 62 underscores.
    if (f.identifier.empty() && first.size() < logfile::HeaderWidth)
        first.append(logfile::HeaderWidth - first.size(), '_');
    const std::string blank(logfile::BlankFieldWidth, '_');
    return {first,
            "",
            "Date & Time: " + f.date + ", " + f.time.substr(0, 5),
            "",
            "Operator: " + (f.operatorName.empty() ? blank : f.operatorName),
            "",
            "Comments: " + (f.comments.empty() ? blank : f.comments),
            ""};
}

RunIdentity IdentityFromHeader(const std::vector<std::string>& lines) {
    RunIdentity who;
    auto field = [&](size_t index, const std::string& label) {
        // Gives empty when the line is missing, lacks the label, or holds only underscores. An
        // empty value also counts, since find_first_not_of then finds nothing.
        if (lines.size() <= index || lines[index].rfind(label, 0) != 0) return std::string();
        const std::string value = lines[index].substr(label.size());
        return value.find_first_not_of('_') == std::string::npos ? std::string() : value;
    };
    if (!lines.empty()) {
        const std::string& first = lines[0];
        for (const auto& [label, into] :
             {std::pair<std::string, std::string*>{", S/N: ", &who.serialNumber},
              {", ID: ", &who.id}}) {
            // The last ", S/N: " is tried before ", ID: ". The first label found ends the search
            // even when its value is only underscores, so a padded header leaves both fields
            // empty.
            const size_t at = first.rfind(label);
            if (at == std::string::npos || first.rfind("Performance Verification of ", 0) != 0)
                continue;
            const std::string value = first.substr(at + label.size());
            if (value.find_first_not_of('_') != std::string::npos) *into = value;
            break;
        }
    }
    who.operatorName = field(4, "Operator: ");
    who.comment = field(6, "Comments: ");
    return who;
}

std::string CurrentDateText() {
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    return TrimBlanks(Utf8ToCp1252(date.toStdString()));
}

std::string CurrentTimeText() {
    return QTime::currentTime().toString("hh:mm").toStdString();
}

std::shared_ptr<std::ostream> OpenLogStream(const std::string& path, bool append) {
    auto out = std::make_shared<std::ofstream>(
        path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (!*out) return nullptr;
    return out;
}

std::optional<std::vector<std::string>> ReadLogLines(const std::string& path) {
    std::string text;
    if (!ReadWhole(path, text)) return std::nullopt;
    std::vector<std::string> lines;
    size_t start = 0;
    // A final LF opens no empty last line, because the loop stops once start reaches the end. An
    // empty file gives an empty list, not nothing.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Only one CR directly before the LF is dropped; a CR anywhere else makes the file
        // rejected below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > logfile::MaxLineLength) return std::nullopt;
        for (unsigned char c : line)
            if (IsForeignByte(c) || c == '\r') return std::nullopt;
        lines.push_back(ExpandLine(line));
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<int>> ReadStatusValues(const std::string& path, int count) {
    std::string text;
    if (!ReadWhole(path, text) || text.size() > 4096) return std::nullopt;
    std::vector<int> values;
    size_t i = 0;
    while (true) {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i == text.size()) break;
        size_t j = i;
        if (text[j] == '-' || text[j] == '+') ++j;
        const size_t digits = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        // A number ends at a blank or the end of the text; "1x" or "-" is no number.
        if (j == digits || j - digits > 5 ||
            (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r' &&
             text[j] != '\n'))
            return std::nullopt;
        const long value = std::stol(text.substr(i, j - i));
        if (value < -32768 || value > 32767) return std::nullopt;
        values.push_back(static_cast<int>(value));
        i = j;
    }
    // Any other count of numbers than the one asked for, more or fewer, rejects the file.
    if (static_cast<int>(values.size()) != count) return std::nullopt;
    return values;
}

std::vector<std::string> LogFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A failing folder or step ends the listing quietly with what was found so far. An entry whose
    // type cannot be read counts as not a regular file.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        if (p.extension() == ".log" && it->is_regular_file(typeError))
            names.push_back(p.stem().string());
    }
    // Sorted byte by byte, so upper case comes before lower case: "Zeta" before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace korvane
