#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What the update check found, and the message that tells it.
enum class UpdateOutcome {
    DownloadFailed,   // "Web Datafile not found."
    LocalCopyMissing, // "Downloaded Datafile not foud."
    NoData,           // "Data for this program not found."
    Latest,           // "This is the latest version."
    Newer,            // "A newer version ( ... ) is available."
};

struct UpdateVerdict {
    UpdateOutcome outcome = UpdateOutcome::NoData;
    std::string newest; // the version text after the colon, for Newer and Latest
};

// The version list is never larger than this; a longer download is refused.
inline constexpr long long MaxVersionListBytes = 1 << 20;

// The version list read entry by entry: entries end at commas or line ends, blanks around an
// entry are dropped and quotes around it removed.
std::vector<std::string> VersionListEntries(std::string_view text);

// The first entry that contains the title (letter case ignored), if any.
std::optional<std::string> FindProgramEntry(std::string_view text, const std::string& title);

// The number a version text starts with ("3.7", " 3.70 beta"); none when it starts with no
// digits. Stricter than a general number reader: the text comes from the network.
std::optional<double> VersionNumber(std::string_view text);

// Judges a version list (the local copy's content) for the program of this title and version.
UpdateVerdict JudgeVersionList(std::string_view text, const std::string& title,
                               const std::string& programVersion);

// The message of a verdict, its box code (Yes/No, or OK without icon) and the common title
// "Current Version: " + the program's version.
std::string UpdateMessage(const UpdateVerdict& verdict);
int UpdateMessageCode(const UpdateVerdict& verdict);
std::string UpdateMessageTitle(const std::string& programVersion);

// Where the version list and the home page are. Addresses come from the settings
// ("VersionListUrl" and "HomePage" under "Korvane PV Adj", section "Settings"); only https and
// file addresses are taken from there, a home page only over https.
struct UpdateAddresses {
    std::string versionList;
    std::string homePage;
    bool versionListAccepted = true; // false: the setting named an address we do not fetch
};
inline constexpr const char* DefaultVersionListUrl = "https://korvane.example/pv/versions.txt";
inline constexpr const char* DefaultHomePage = "https://korvane.example/pv/";
bool AcceptedVersionListUrl(const std::string& url);
bool AcceptedHomePage(const std::string& url);
UpdateAddresses ReadUpdateAddresses();

// The local copy: AppData + "/vbTemp" + "/versions.txt"; empty without an AppData folder.
std::string VersionListFolder();
std::string VersionListCopy();

} // namespace korvane
