#pragma once

#include <memory>
#include <string>

namespace korvane {

// A shared library opened at run time (dlopen on Linux, LoadLibrary on Windows), and the
// addresses of what it exports.
//
// It is never closed: a GPIB driver keeps per-thread state (thread-local status, registered
// variables, thread-exit hooks) that must not outlive its code, and the drivers are made to
// stay loaded for the life of the process.
class SharedLibrary {
  public:
    // Nothing, with the system's reason in why, when the library cannot be loaded.
    static std::unique_ptr<SharedLibrary> Open(const std::string& path, std::string& why);

    // The address of an exported function or variable; nullptr when the library lacks it.
    void* Symbol(const char* name) const;
    const std::string& path() const { return path_; }

  private:
    SharedLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::string path_;
};

} // namespace korvane
