/*
 * Replaces a file's content by writing it to path + ".new" and renaming that over the target. On
 * POSIX the temporary is written fully, passed to the sync callback and closed before the rename,
 * and the folder is synced afterwards. The Windows version writes and renames through the standard
 * library and ignores the callback, and its SyncDescriptor does nothing but answer true.
 */
#include "core/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvane {

#ifdef _WIN32

bool SyncDescriptor(int) {
    return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text, const SyncToDisk&) {
    const std::string temp = path + ".new";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // True only when opening, writing and flushing all succeeded; the stream closes at the end
        // of the block, before the rename.
        written = out && (out << text) && out.flush();
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        // The remove reuses ec, and its result does not change the false answer.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

#else

bool SyncDescriptor(int fd) {
    return ::fsync(fd) == 0;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked; the loop resumes from done until every byte is
        // out.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The new content, flushed to the disk, in a file of its own.
bool WriteTemporary(const std::string& temp, const std::string& text, const SyncToDisk& sync) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && sync(fd);
    // A failed close counts as a failed write too.
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool SyncFolderOf(const std::string& path, const SyncToDisk& sync) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = sync(fd);
    ::close(fd);
    return ok;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& text, const SyncToDisk& sync) {
    const std::string temp = path + ".new";
    // A failed rename after a good write also leaves the temporary, so it is unlinked in both
    // cases.
    if (!WriteTemporary(temp, text, sync) || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new content is in place; only its survival of a power cut is still open.
    return SyncFolderOf(path, sync);
}

#endif

} // namespace korvane
