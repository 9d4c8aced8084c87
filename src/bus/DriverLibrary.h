#pragma once

#include "bus/GpibDriver.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

// The GPIB driver libraries tried, in this order, when none is named: on Windows gpib-32.dll
// and then ni4882.dll; on Linux NI-488.2's libraries and then linux-gpib's libgpib.so.0.
const std::vector<std::string>& DriverLibraryOrder();

// The GPIB driver library, loaded at run time: the one at path, or, when path is empty, the
// first of DriverLibraryOrder() that loads and has every function the program calls. Returns
// nothing, with a message for the operator in why (which library, what is wrong with it, how
// to install a driver), when none is usable.
std::unique_ptr<GpibDriver> LoadDriverLibrary(const std::string& path, std::string& why);

// The first usable library of candidates, tried in order.
std::unique_ptr<GpibDriver> LoadFirstDriverLibrary(const std::vector<std::string>& candidates,
                                                   std::string& why);

} // namespace korvane
