#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Why a file could not be read whole.
enum class FileRead {
    Ok,
    Missing,    // nothing by that name
    NotAFile,   // a folder, a device, a pipe or a socket: nothing a text file can be
    TooLarge,   // more than the reader's limit
    Unreadable, // no permission, or a read error
};

// The limit for the small text files of the bench and the records (bench file, switch
// configuration, compensation data, status file): far more than any real one holds.
inline constexpr std::size_t SmallFileLimit = 1 << 20;

// The limit for a file sent to an instrument (a setup or a waveform): a few megabytes at the
// very most.
inline constexpr std::size_t TransferFileLimit = 64u << 20;

// Reads a regular file whole, at most limit bytes. A device such as /dev/zero, a pipe or a
// link to either is refused before anything is read, so that no input can make the program
// read for ever or hang; a file that grows past the limit while it is read is refused too.
// text is changed only when the answer is Ok.
FileRead ReadWholeFile(const std::string& path, std::string& text,
                       std::size_t limit = SmallFileLimit);

// The outcome in words, for a message ("is not a regular file", ...); empty for Ok.
std::string FileReadProblem(FileRead outcome);

} // namespace korvane
