/*
 * Reads a file whole into a string under a byte limit and reports the outcome as a FileRead value.
 * There is one implementation for Windows and one for POSIX. The Windows version checks the type
 * by name through std::filesystem, then asks for one byte more than the limit. The POSIX version
 * opens first, judges the open descriptor with fstat, then reads in chunks and checks the limit
 * again as it goes. FileReadProblem gives the words for any outcome.
 */
#include "core/FileRead.h"

#include <cerrno>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane {

#ifdef _WIN32

FileRead ReadWholeFile(const std::string& path, std::string& text, std::size_t limit) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return FileRead::Missing;
    if (!std::filesystem::is_regular_file(status)) return FileRead::NotAFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Unreadable;
    // One byte past the limit reveals an oversized file: with limit 10, an 11-byte file gives
    // gcount 11 and is refused below, while a 10-byte file is accepted.
    std::string content(limit + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Only bad() means failure here: a file shorter than the request sets eof and fail, which is
    // the normal end.
    if (in.bad()) return FileRead::Unreadable;
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > limit) return FileRead::TooLarge;
    text = std::move(content);
    return FileRead::Ok;
}

#else

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

FileRead ReadWholeFile(const std::string& path, std::string& text, std::size_t limit) {
    // Non-blocking, so that opening a pipe with no writer does not wait for one; the type is
    // then judged on what was opened, not on a name that may change in between.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    // A name that cannot resolve counts as Missing; any other open error, such as a refused
    // permission, is Unreadable.
    if (file.fd < 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? FileRead::Missing
                                                                            : FileRead::Unreadable;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return FileRead::Unreadable;
    if (!S_ISREG(info.st_mode)) return FileRead::NotAFile;
    // The size from fstat is only a first check; the loop checks again, since the file may grow
    // while it is read.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
        return FileRead::TooLarge;

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            return FileRead::Unreadable;
        }
        if (n == 0) break;
        // Checked before appending, so content never holds more than limit bytes.
        if (content.size() + static_cast<std::size_t>(n) > limit) return FileRead::TooLarge;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    text = std::move(content);
    return FileRead::Ok;
}

#endif

std::string FileReadProblem(FileRead outcome) {
    switch (outcome) {
    case FileRead::Ok:
        return {};
    case FileRead::Missing:
        return "does not exist";
    case FileRead::NotAFile:
        return "is not a regular file";
    case FileRead::TooLarge:
        return "is too large";
    case FileRead::Unreadable:
        return "cannot be read";
    }
    // Reached only for a value outside the named enumerators, such as one made by a cast.
    return "cannot be read";
}

} // namespace korvane
