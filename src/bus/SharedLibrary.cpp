/*
 * Loads a shared library at run time and looks up its exports, with one code path for Windows and
 * one for POSIX dlopen. Open turns a failure into a text reason for the caller, in the system's
 * words with the file name left out.
 */
#include "bus/SharedLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvane {

namespace {

#ifdef _WIN32
std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    // FormatMessageA allocates the buffer itself and returns the message length, 0 on failure; the
    // buffer is released with LocalFree.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : std::string();
    if (text) LocalFree(text);
    // Trailing line ends, spaces and full stops are cut so the text fits into the program's own
    // sentence: "error 126: ..." with no end punctuation.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}
#endif

} // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& path, std::string& why) {
#ifdef _WIN32
    // No "cannot find the library" box from Windows: the program says it in its own words.
    DWORD previous = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    HMODULE handle = LoadLibraryA(path.c_str());
    // Read straight after LoadLibraryA, before another API call can overwrite the thread's last
    // error.
    DWORD error = GetLastError();
    // The thread's previous error mode is restored whether or not the load succeeded.
    SetThreadErrorMode(previous, nullptr);
    if (!handle) {
        why = SystemMessage(error);
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(reinterpret_cast<void*>(handle), path));
#else
    // RTLD_NOW resolves every symbol at load, so a library with unresolved references fails here
    // instead of at its first call; RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why = error ? error : "cannot be loaded";
        // dlerror names the file first; the caller names it already.
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, path));
#endif
}

void* SharedLibrary::Symbol(const char* name) const {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

} // namespace korvane
