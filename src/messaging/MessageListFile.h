#pragma once

#include <string>
#include <vector>

namespace korvane {

// The ".gmg" message list files of Buswright: one outgoing message a line, single-byte
// Windows-1252 text, lines ended with carriage return and line feed. Entries are the bytes of
// the messages as they go on the bus.

inline constexpr const char* HelpEntry = "<Help>";
inline constexpr const char* StartUpFileName = "StartUp.gmg";

// The list that a first start (or Restore) writes to the start-up file.
const std::vector<std::string>& DefaultMessages();

enum class ListFileStatus { Read, Missing, TooLarge, Binary, LineTooLong };

// Limits that keep a list file something a person made (and a drop-down list one can use):
// larger files, more entries, lines that no message needs, and files with NUL bytes (not text
// at all) are refused whole.
inline constexpr long long MaxListFileBytes = 1 << 20;
inline constexpr size_t MaxListLineBytes = 32767;
inline constexpr size_t MaxListEntries = 10000;

// Reads the entries of a list file, each trimmed of blanks. A line ends at a carriage return
// (a following line feed belongs to it) or at a line feed alone (files from other editors);
// the end of the file after a line end starts no further entry. Anything but Read leaves
// entries empty.
ListFileStatus ReadMessageListFile(const std::string& path, std::vector<std::string>& entries);

// Writes every entry but "<Help>", trimmed, one a line. The file is replaced only once the
// whole list is written, so a failure keeps the previous file. False when it cannot be written.
bool WriteMessageListFile(const std::string& path, const std::vector<std::string>& entries);

// Our own words for a list file that cannot be loaded (Latin-1, the path as given).
std::string ListFileProblem(ListFileStatus status, const std::string& path);

} // namespace korvane
