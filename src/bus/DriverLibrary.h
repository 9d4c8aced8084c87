#pragma once

#include "bus/GpibDriver.h"

#include <memory>
#include <string>

namespace korvane {

// The GPIB driver library of this computer, loaded at run time. Returns nothing, with the
// reason in why, when no usable library is installed.
std::unique_ptr<GpibDriver> LoadDriverLibrary(std::string& why);

} // namespace korvane
