#pragma once

#include <string>
#include <vector>

namespace korvane {

struct SwitchConnection;

// The bench files that belong to the instruments rather than to the operator: the switch
// configuration and the generators' compensation data. They live in the bench folder
// (WorkbenchState::BenchFolder), which the front end fills.

inline constexpr const char* SwitchConfigFileName = "SI5020.cfg";
// The compensation data of a generator is named after its display name ("SG 5030.dat"), as
// this program names each model it drives (SGModel); empty for a model it does not know. The
// generator's own answer only picks the row: a name built from it could lead anywhere.
std::string CompDataFileName(int generatorModel);
// Every bench file the program may read: the switch configuration and each compensation file.
std::vector<std::string> BenchFileNames();

// The environment variable that overrides the bench folder.
inline constexpr const char* BenchDirVariable = "KORVANE_BENCH_DIR";

// The bench folder when nothing else was chosen: KORVANE_BENCH_DIR when set; otherwise "c:\" on
// Windows, where the bench files have always lived, and the data folder elsewhere (dataFolder
// when given, else AppData, or the platform's per-user data folder, + "/Korvane PV").
std::string DefaultBenchFolder(const std::string& dataFolder = {});

// A file in the bench folder; an empty folder means the current directory.
std::string BenchFilePath(const std::string& folder, const std::string& fileName);

// Reads a bench file whole. Missing: no such file; Unreadable: there is something by that name
// that cannot be read as a file (a folder, a device or a pipe, a file past the size limit of
// small files, no permission, a read error).
enum class BenchFileRead { Ok, Missing, Unreadable };
BenchFileRead ReadBenchFile(const std::string& path, std::string& text);

// The switch configuration as the switch driver reads it: the lines joined, each one ending
// in ";" whether or not it did in the file, split into NAME:RELAYS entries. Blanks around the
// names and relay codes and line ends of either kind are dropped; text without ":" names no
// connection and is left out.
std::vector<SwitchConnection> ParseSwitchConfig(const std::string& text);

} // namespace korvane
