/*
 * Decides from a downloaded version list whether a newer release of the program exists, and
 * supplies the texts and addresses for that check. NextEntry splits the list into entries
 * separated by commas or line ends. JudgeVersionList takes the first entry containing the
 * program's title, reads the number after its colon and compares it with the running version.
 * UpdateMessage, UpdateMessageCode and UpdateMessageTitle turn that verdict into a message box.
 * ReadUpdateAddresses reads the list and home page addresses from the user's settings and filters
 * them by scheme.
 */
#include "framework/UpdateCheck.h"

#include "core/Operator.h"
#include "framework/AppInfo.h"
#include "framework/Settings.h"

#include <QDir>
#include <QSettings>
#include <QUrl>

#include <cstdlib>

namespace korvane {

namespace {

constexpr const char* Question = "Goto the Program Homepage for info ?";

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

bool LineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Reads the entry at pos and moves pos past its delimiter.
std::string NextEntry(std::string_view text, size_t& pos) {
    // Leading blanks are skipped first, so a quote counts only when it is the entry's first
    // non-blank character.
    while (pos < text.size() && Blank(text[pos]))
        ++pos;
    std::string entry;
    if (pos < text.size() && text[pos] == '"') {
        size_t close = text.find('"', pos + 1);
        // An unclosed quote takes the rest of the text as the entry.
        if (close == std::string_view::npos) close = text.size();
        entry = std::string(text.substr(pos + 1, close - pos - 1));
        pos = close + (close < text.size() ? 1 : 0);
        // Whatever stands between the closing quote and the delimiter is not part of it.
        while (pos < text.size() && text[pos] != ',' && !LineEnd(text[pos]))
            ++pos;
    } else {
        size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && !LineEnd(text[pos]))
            ++pos;
        entry = std::string(text.substr(start, pos - start));
        // Only trailing blanks are left to trim, since leading ones were skipped above; quoted
        // entries keep their inner blanks.
        while (!entry.empty() && Blank(entry.back()))
            entry.pop_back();
    }
    // A CRLF pair is consumed as one delimiter, so it yields no extra empty entry; a comma, lone
    // CR or lone LF takes one step.
    if (pos < text.size()) {
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return entry;
}

std::string Trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && Blank(text[b]))
        ++b;
    while (e > b && Blank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

} // namespace

std::vector<std::string> VersionListEntries(std::string_view text) {
    std::vector<std::string> entries;
    size_t pos = 0;
    // Each NextEntry call moves pos forward at least one place, so the loop ends. For example,
    // `"A: 1.2" , B` gives "A: 1.2" and "B", and a blank line gives an empty entry.
    while (pos < text.size())
        entries.push_back(NextEntry(text, pos));
    return entries;
}

std::optional<std::string> FindProgramEntry(std::string_view text, const std::string& title) {
    const std::string wanted = Lower(title);
    size_t pos = 0;
    while (pos < text.size()) {
        std::string entry = NextEntry(text, pos);
        // Matching is a substring test on ASCII-lowercased text, so the first entry that contains
        // the title wins even when a later entry matches more closely.
        if (Lower(entry).find(wanted) != std::string::npos) return entry;
    }
    return std::nullopt;
}

std::optional<double> VersionNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && Blank(text[pos]))
        ++pos;
    size_t start = pos, digits = 0;
    // Only digits, one optional point and more digits are read: " 3.70 beta" gives 3.7 and ".5"
    // gives 0.5. Versions compare as decimals, so "3.10" reads as 3.1, below "3.9".
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            ++pos, ++digits;
    }
    if (digits == 0) return std::nullopt;
    return std::strtod(std::string(text.substr(start, pos - start)).c_str(), nullptr);
}

UpdateVerdict JudgeVersionList(std::string_view text, const std::string& title,
                               const std::string& programVersion) {
    std::optional<std::string> entry = FindProgramEntry(text, title);
    if (!entry) return {UpdateOutcome::NoData, ""};
    size_t colon = entry->find(':');
    // With no colon, or nothing after it, there is no version to read.
    if (colon == std::string::npos || colon + 1 == entry->size())
        return {UpdateOutcome::NoData, ""};
    std::string newest = Trimmed(std::string_view(*entry).substr(colon + 1));
    // An entry whose version is no number says nothing about a newer version; calling the
    // program the latest on its word would be a plain wrong answer.
    std::optional<double> newestValue = VersionNumber(newest);
    if (!newestValue) return {UpdateOutcome::NoData, ""};
    // A runaway entry must not make a runaway message box.
    constexpr size_t shownLength = 40;
    if (newest.size() > shownLength) newest = newest.substr(0, shownLength) + "...";
    // An unreadable program version counts as 0, so any listed number above 0 reports Newer. For
    // example, entry "X: 2.5" with program "2.4" gives Newer with "2.5".
    double current = VersionNumber(programVersion).value_or(0.0);
    if (*newestValue > current) return {UpdateOutcome::Newer, newest};
    return {UpdateOutcome::Latest, newest};
}

std::string UpdateMessage(const UpdateVerdict& verdict) {
    const std::string question = std::string("\n\n") + Question;
    switch (verdict.outcome) {
    case UpdateOutcome::DownloadFailed:
        return "Web Datafile not found." + question;
    case UpdateOutcome::LocalCopyMissing:
        return "Downloaded Datafile not foud." + question;
    case UpdateOutcome::NoData:
        return "Data for this program not found." + question;
    case UpdateOutcome::Latest:
        return "This is the latest version.";
    case UpdateOutcome::Newer:
        return "A newer version  ( " + verdict.newest + " )  is available." + question;
    }
    // Reached only by a value outside the listed outcomes.
    return {};
}

int UpdateMessageCode(const UpdateVerdict& verdict) {
    return verdict.outcome == UpdateOutcome::Latest ? mb::OK : mb::YesNo;
}

std::string UpdateMessageTitle(const std::string& programVersion) {
    return "Current Version: " + programVersion;
}

bool AcceptedVersionListUrl(const std::string& url) {
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    // Strict parsing must succeed; https also needs a host, file needs a local path, and every
    // other scheme is refused.
    if (parsed.scheme() == "https") return !parsed.host().isEmpty();
    return parsed.scheme() == "file" && !parsed.toLocalFile().isEmpty();
}

bool AcceptedHomePage(const std::string& url) {
    QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == "https" && !parsed.host().isEmpty();
}

UpdateAddresses ReadUpdateAddresses() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    UpdateAddresses addresses;
    addresses.versionList =
        settings.value("Settings/VersionListUrl", DefaultVersionListUrl).toString().toStdString();
    // A refused list address is kept as written and only flagged, while a refused home page is
    // replaced by the default below.
    addresses.versionListAccepted = AcceptedVersionListUrl(addresses.versionList);
    addresses.homePage =
        settings.value("Settings/HomePage", DefaultHomePage).toString().toStdString();
    if (!AcceptedHomePage(addresses.homePage)) addresses.homePage = DefaultHomePage;
    return addresses;
}

std::string VersionListFolder() {
    std::string base = AppDataFolder();
    // Without an AppData folder, both the folder and the copy path are empty.
    if (base.empty()) return {};
    return QDir::toNativeSeparators(QDir(QString::fromStdString(base)).filePath("vbTemp"))
        .toStdString();
}

std::string VersionListCopy() {
    std::string folder = VersionListFolder();
    // The file name is joined with a forward slash, whatever the platform's separator.
    return folder.empty() ? std::string() : folder + "/versions.txt";
}

} // namespace korvane
