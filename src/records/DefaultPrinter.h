#pragma once

#include <string>
#include <vector>

namespace korvane {

struct PrinterChange {
    bool ok = false;
    // Why it failed, for the caller's records; empty on success.
    std::string reason;
    // A failure the operator is told about (with an OK box, no icon, empty title); the others
    // leave the default printer as it was without a word.
    bool tellOperator = false;
};

// Makes the named printer the system default for this user (CUPS: the user's default
// destination, "name" or "name/instance"; Windows: the "Device" entry of the "windows" section).
PrinterChange SetDefaultPrinter(const std::string& name);
// The current default printer's name; empty when there is none or it cannot be read.
std::string DefaultPrinterName();
// The printers known to the system, in its own order.
std::vector<std::string> PrinterNames();

} // namespace korvane
