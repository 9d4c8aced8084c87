#pragma once

#include "bus/GpibDriver.h"
#include "bus/SharedLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::testing {

// The path of one flavour of the stand-in driver library built in tests/fakegpib: gpib32,
// ni4882, ni4882_status, linuxgpib, globals, incomplete (no ibwait).
inline std::string FakeGpibPath(const std::string& flavour) {
    return std::string(KORVANE_FAKE_GPIB_DIR) + "/libfake_" + flavour + ".so";
}

// One flavour of the stand-in driver library with a driver (a simulated bench) attached for
// the life of this object. The library stays loaded, as the binding leaves it; each use starts
// from a clean journal and no registration script.
class FakeGpib {
  public:
    FakeGpib(const std::string& flavour, GpibDriver& bench) : path_(FakeGpibPath(flavour)) {
        std::string why;
        library_ = SharedLibrary::Open(path_, why);
        if (!library_) {
            ADD_FAILURE() << path_ << ": " << why;
            return;
        }
        attach_ = reinterpret_cast<void (*)(GpibDriver*)>(library_->Symbol("FakeGpibAttach"));
        attach_(&bench);
    }
    ~FakeGpib() {
        if (attach_) attach_(nullptr);
    }
    FakeGpib(const FakeGpib&) = delete;
    FakeGpib& operator=(const FakeGpib&) = delete;

    const std::string& path() const { return path_; }
    // RegisterGpibGlobalsForThread answers these results in turn, then as a driver would.
    void scriptRegistration(const std::vector<int>& results) {
        reinterpret_cast<void (*)(const int*, int)>(library_->Symbol("FakeGpibScriptRegistration"))(
            results.data(), static_cast<int>(results.size()));
    }
    // The registration calls so far: "register=N" and "unregister", separated by blanks.
    std::string journal() const {
        return reinterpret_cast<const char* (*)()>(library_->Symbol("FakeGpibJournal"))();
    }
    // The driver calls that reached the library so far.
    long calls() const { return reinterpret_cast<long (*)()>(library_->Symbol("FakeGpibCalls"))(); }

  private:
    std::string path_;
    std::unique_ptr<SharedLibrary> library_;
    void (*attach_)(GpibDriver*) = nullptr;
};

} // namespace korvane::testing
