// Every test process keeps the per-user settings store and the per-user folders in a home of its
// own. ctest runs test cases side by side, each in its own process, and with one shared store a
// setting that one case wrote (such as SkipSplash) was seen by a case running beside it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateHome {
  public:
    PrivateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return; // the tests then share the user's home
        path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path_ + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path_ + "/.cache").c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

  private:
    std::string path_;
};

// Made before main, so before Qt first looks at the environment.
const PrivateHome home;

} // namespace
