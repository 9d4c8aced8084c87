/*
 * Opens a GPIB driver library, either by path or from a platform list, checks that it has every
 * entry point the program needs, and wraps it in a DriverBinding. Bind does this for one path and
 * reports a short reason when it fails; the two loaders turn those reasons into one operator
 * message ending with install advice.
 */
#include "bus/DriverLibrary.h"

#include "bus/DriverBinding.h"
#include "bus/DriverEntryPoints.h"
#include "bus/SharedLibrary.h"

namespace korvane {

namespace {

// Short lines: the message box is as wide as the message's longest line.
const char* InstallAdvice() {
#ifdef _WIN32
    return "Install the NI-488.2 driver of your GPIB board (it brings gpib-32.dll\n"
           "and ni4882.dll) and start korvane again. A library in another place is\n"
           "named with --bus gpib:PATH or the setting GpibLibrary.";
#else
    return "Install the NI-488.2 driver of your GPIB board, or linux-gpib for an\n"
           "adapter it supports (its kernel module loaded, the board configured),\n"
           "and start korvane again. A library in another place is named with\n"
           "--bus gpib:PATH or the setting GpibLibrary.";
#endif
}

// Separates names with a comma and a space: {"ibdev", "ibclr"} gives "ibdev, ibclr", and an empty
// list gives an empty text.
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The binding of one library, or nothing with what is wrong with it.
std::unique_ptr<GpibDriver> Bind(const std::string& path, std::string& problem) {
    std::string why;
    std::unique_ptr<SharedLibrary> library = SharedLibrary::Open(path, why);
    if (!library) {
        problem = "cannot be loaded (" + why + ")";
        return nullptr;
    }
    driver_api::EntryPoints api;
    std::vector<std::string> missing;
    if (!driver_api::ResolveEntryPoints(*library, api, missing)) {
        problem = "lacks what korvane calls: " + Join(missing);
        return nullptr;
    }
    // The binding takes over the open library together with the resolved table.
    return std::make_unique<DriverBinding>(std::move(library), api);
}

} // namespace

const std::vector<std::string>& DriverLibraryOrder() {
#ifdef _WIN32
    static const std::vector<std::string> order = {"gpib-32.dll", "ni4882.dll"};
#else
    static const std::vector<std::string> order = {"libni4882.so", "libgpibapi.so", "libgpib.so.0"};
#endif
    return order;
}

std::unique_ptr<GpibDriver> LoadFirstDriverLibrary(const std::vector<std::string>& candidates,
                                                   std::string& why) {
    std::string problems;
    // The first library that binds ends the search; later candidates are never opened.
    for (const std::string& path : candidates) {
        std::string problem;
        if (auto driver = Bind(path, problem)) return driver;
        // Each failed candidate adds one indented line, such as "  gpib-32.dll cannot be loaded
        // (...).", and an empty candidate list leaves only the heading and the advice.
        problems += "  " + path + " " + problem + ".\n";
    }
    why = "No usable GPIB driver library was found:\n" + problems + "\n" + InstallAdvice();
    return nullptr;
}

std::unique_ptr<GpibDriver> LoadDriverLibrary(const std::string& path, std::string& why) {
    // A named path is tried alone, with no fallback to the default list.
    if (path.empty()) return LoadFirstDriverLibrary(DriverLibraryOrder(), why);
    std::string problem;
    if (auto driver = Bind(path, problem)) return driver;
    why = "The GPIB driver library " + path + " " + problem + ".\n\n" + InstallAdvice();
    return nullptr;
}

} // namespace korvane
