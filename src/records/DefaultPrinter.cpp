/*
 * Sets, reads and lists the system's printers through whichever backend the build has: the Windows
 * spooler and profile, CUPS, or a stub that refuses every change and lists nothing. Each setter
 * returns a PrinterChange holding success, a reason text and whether the operator should be told;
 * only refusals caused by a failing system call set that last flag. On Windows the platform ID
 * chooses between writing a printer attribute and rewriting the profile's default device entry. On
 * CUPS a scoped holder fetches the destination list and frees it when each function returns.
 */
#include "records/DefaultPrinter.h"

#include <cerrno>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#include <winspool.h>
#elif defined(KORVANE_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace korvane {

namespace {

// A missing name or an unknown printer uses the default and so does not alert the operator.
PrinterChange Refused(std::string reason, bool tellOperator = false) {
    return {false, std::move(reason), tellOperator};
}

// These helpers are unused in the stub build, hence the attribute.
[[maybe_unused]] std::string SetPrinterFailed(unsigned long code) {
    return "SetPrinterFailed. Error code: " + std::to_string(code);
}

[[maybe_unused]] std::string Unknown(const std::string& name) {
    return "No printer named \"" + name + "\" is known to the system.";
}

} // namespace

#if defined(_WIN32)

namespace {

// The older consumer Windows family keeps the default as a printer attribute.
PrinterChange SetDefaultByAttribute(const std::string& name) {
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &access))
        return Refused(SetPrinterFailed(GetLastError()), true);
    DWORD needed = 0;
    // This first call only reports the size needed; if it reports none, the size of a bare
    // structure is used, so the buffer is never empty.
    GetPrinterA(printer, 5, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed ? needed : sizeof(PRINTER_INFO_5A));
    bool ok = GetPrinterA(printer, 5, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    if (ok) {
        auto* info = reinterpret_cast<PRINTER_INFO_5A*>(buffer.data());
        info->Attributes = PRINTER_ATTRIBUTE_DEFAULT;
        ok = SetPrinterA(printer, 5, buffer.data(), 0);
    }
    // The error is taken before ClosePrinter, which could replace it.
    DWORD error = ok ? 0 : GetLastError();
    ClosePrinter(printer);
    return ok ? PrinterChange{true, "", false} : Refused(SetPrinterFailed(error), true);
}

// The NT family reads the default from the "Device" entry of the "windows" section.
PrinterChange SetDefaultByProfile(const std::string& name) {
    char entry[1024] = "";
    // An entry such as "winspool,Ne00:,15,45" yields driver "winspool" and port "Ne00:". With
    // fewer than two commas one of them stays empty, and the name is reported as unknown.
    GetProfileStringA("PrinterPorts", name.c_str(), "", entry, sizeof entry);
    std::string ports = entry;
    size_t comma = ports.find(',');
    std::string driver, port;
    if (comma != std::string::npos) {
        driver = ports.substr(0, comma);
        size_t second = ports.find(',', comma + 1);
        if (second != std::string::npos) port = ports.substr(comma + 1, second - comma - 1);
    }
    if (driver.empty() || port.empty()) return Refused(Unknown(name));
    std::string device = name + "," + driver + "," + port;
    if (!WriteProfileStringA("windows", "Device", device.c_str()))
        return Refused(SetPrinterFailed(GetLastError()), true);
    // A window that hangs must not hang the print command with it.
    SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return {true, "", false};
}

} // namespace

PrinterChange SetDefaultPrinter(const std::string& name) {
    if (name.empty()) return Refused("No printer name was given.");
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // A 9x-family platform ID takes the attribute path; any other ID rewrites the profile.
    GetVersionExA(&version);
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? SetDefaultByAttribute(name)
                                                              : SetDefaultByProfile(name);
}

std::string DefaultPrinterName() {
    char entry[1024] = "";
    // A Device entry such as "Lab,winspool,Ne00:" gives "Lab"; with no entry the result is empty.
    GetProfileStringA("windows", "Device", "", entry, sizeof entry);
    std::string device = entry;
    return device.substr(0, device.find(','));
}

std::vector<std::string> PrinterNames() {
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // This call only sizes the buffer; a size of zero returns an empty list.
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<std::string> names;
    if (needed == 0) return names;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return names;
    auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names.emplace_back(info[i].pPrinterName);
    return names;
}

#elif defined(KORVANE_HAVE_CUPS)

namespace {

// The user's destinations, freed on every path.
class Destinations {
  public:
    // The list is fetched on construction and freed in the destructor; copying is deleted so it is
    // freed only once.
    Destinations() : count_(cupsGetDests(&dests_)) {}
    ~Destinations() { cupsFreeDests(count_, dests_); }
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int count() const { return count_; }
    cups_dest_t* begin() const { return dests_; }
    cups_dest_t* end() const { return dests_ + count_; }
    // "lab/duplex" looks up destination lab with instance duplex; a name without a slash searches
    // for the plain destination.
    cups_dest_t* find(const std::string& name) const {
        size_t slash = name.find('/');
        std::string dest = name.substr(0, slash);
        std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
        return cupsGetDest(dest.c_str(), instance.empty() ? nullptr : instance.c_str(), count_,
                           dests_);
    }

  private:
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

// The inverse of find: an instance is appended after a slash only when it is non-empty.
std::string FullName(const cups_dest_t& dest) {
    std::string name = dest.name ? dest.name : "";
    if (dest.instance && *dest.instance) name += std::string("/") + dest.instance;
    return name;
}

} // namespace

PrinterChange SetDefaultPrinter(const std::string& name) {
    if (name.empty()) return Refused("No printer name was given.");
    Destinations dests;
    cups_dest_t* chosen = dests.find(name);
    if (!chosen) return Refused(Unknown(name));
    // Exactly one destination is marked default before the whole list is written back.
    for (cups_dest_t& dest : dests)
        dest.is_default = 0;
    chosen->is_default = 1;
    // errno is cleared so that the reported code comes from this call alone.
    errno = 0;
    if (cupsSetDests2(CUPS_HTTP_DEFAULT, dests.count(), dests.begin()) != 0)
        return Refused(SetPrinterFailed(static_cast<unsigned long>(errno)), true);
    return {true, "", false};
}

std::string DefaultPrinterName() {
    Destinations dests;
    for (const cups_dest_t& dest : dests)
        if (dest.is_default) return FullName(dest);
    return "";
}

std::vector<std::string> PrinterNames() {
    Destinations dests;
    std::vector<std::string> names;
    for (const cups_dest_t& dest : dests)
        names.push_back(FullName(dest));
    return names;
}

#else

// Even here an empty name gets its own message before the general refusal.
PrinterChange SetDefaultPrinter(const std::string& name) {
    if (name.empty()) return Refused("No printer name was given.");
    return Refused("This build has no access to the system's printers.");
}

std::string DefaultPrinterName() {
    return "";
}

std::vector<std::string> PrinterNames() {
    return {};
}

#endif

} // namespace korvane
