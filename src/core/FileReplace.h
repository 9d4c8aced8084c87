#pragma once

#include <functional>
#include <string>

namespace korvane {

// Flushes an open descriptor to the disk; true on success. The default is fsync; tests put a
// recorder or a failure in its place.
using SyncToDisk = std::function<bool(int fd)>;
bool SyncDescriptor(int fd);

// Replaces the file at path with text so that a failure or a power cut leaves either the old
// or the new content, never a mixture: the text goes to path + ".new", which is flushed to the
// disk, renamed over path, and then the folder is flushed so that the rename itself is kept.
// On any failure the temporary file is removed, the old file stays as it was, and the answer
// is false.
bool ReplaceFileContents(const std::string& path, const std::string& text,
                         const SyncToDisk& sync = SyncDescriptor);

} // namespace korvane
