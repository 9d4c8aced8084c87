/*
 * Looks up, in an opened driver library, each function the program calls and a way to read the
 * status after a call, filling an EntryPoints and naming each absent piece in missing. Require and
 * RequireEither fill one pointer each, and ResolveStatus tries four status sources in turn,
 * keeping the pointers of the first complete one. Nothing here calls into the library;
 * DriverBinding calls through the filled table.
 */
#include "bus/DriverEntryPoints.h"

namespace korvane::driver_api {

namespace {

// The symbol's address is cast to the caller's pointer type; callers treat a null result as
// absent.
template <class Function> Function Find(const SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.Symbol(name));
}

template <class Function>
void Require(const SharedLibrary& library, const char* name, Function& into,
             std::vector<std::string>& missing) {
    into = Find<Function>(library, name);
    // The name recorded is what the operator reads in the list of what the library lacks.
    if (!into) missing.push_back(name);
}

// A function the library has itself, or under its other name.
template <class Function>
void RequireEither(const SharedLibrary& library, const char* name, const char* other,
                   Function& into, std::vector<std::string>& missing) {
    into = Find<Function>(library, name);
    if (!into) into = Find<Function>(library, other);
    if (!into) missing.push_back(std::string(name) + " (or " + other + ")");
}

// Exported status variables are read through 32-bit pointers, whatever width the library gives
// them.
const std::int32_t* Variable(const SharedLibrary& library, const char* name) {
    return static_cast<const std::int32_t*>(library.Symbol(name));
}

// The first way of reading the status that the library offers completely, in the order
// gpib-32.dll, linux-gpib and NI's newer interfaces expect to be used.
void ResolveStatus(const SharedLibrary& library, EntryPoints& out,
                   std::vector<std::string>& missing) {
    out.RegisterGpibGlobalsForThread =
        Find<RegisterGlobals>(library, "RegisterGpibGlobalsForThread");
    if (out.RegisterGpibGlobalsForThread) {
        out.status = StatusSource::Registration;
        // Once registration is found the other sources are not tried, so a library without
        // UnregisterGpibGlobalsForThread is reported as lacking it instead of falling back.
        Require(library, "UnregisterGpibGlobalsForThread", out.UnregisterGpibGlobalsForThread,
                missing);
        return;
    }

    out.sta = Find<StatusCall>(library, "ThreadIbsta");
    out.err = Find<StatusCall>(library, "ThreadIberr");
    out.cnt = Find<StatusCall>(library, "ThreadIbcntl");
    // ThreadIbcntl is preferred, and ThreadIbcnt is taken only when it is absent.
    if (!out.cnt) out.cnt = Find<StatusCall>(library, "ThreadIbcnt");
    if (out.sta && out.err && out.cnt) {
        out.status = StatusSource::ThreadFunctions;
        return;
    }

    out.sta = Find<StatusCall>(library, "Ibsta");
    out.err = Find<StatusCall>(library, "Iberr");
    out.cnt = Find<StatusCall>(library, "Ibcnt");
    if (out.sta && out.err && out.cnt) {
        out.status = StatusSource::StatusFunctions;
        return;
    }
    // Clears the incomplete set, so only the chosen source's pointers stay set.
    out.sta = out.err = out.cnt = nullptr;

    out.staVar = Variable(library, "ibsta");
    out.errVar = Variable(library, "iberr");
    out.cntVar = Variable(library, "ibcntl");
    if (!out.cntVar) out.cntVar = Variable(library, "ibcnt");
    if (out.staVar && out.errVar && out.cntVar) {
        out.status = StatusSource::Globals;
        return;
    }
    // With no complete source, status keeps its default of Globals with null pointers; the entry
    // added to missing makes ResolveEntryPoints return false.
    out.staVar = out.errVar = out.cntVar = nullptr;
    missing.push_back("a status report after each call (RegisterGpibGlobalsForThread, "
                      "ThreadIbsta, Ibsta or the variable ibsta)");
}

} // namespace

bool ResolveEntryPoints(const SharedLibrary& library, EntryPoints& out,
                        std::vector<std::string>& missing) {
    // Starts from an empty table so nothing from an earlier resolve survives; missing is appended
    // to, not cleared, so the result is true only when it was empty on entry and stays so.
    out = EntryPoints{};
    Require(library, "ibdev", out.ibdev, missing);
    Require(library, "ibclr", out.ibclr, missing);
    Require(library, "ibrsp", out.ibrsp, missing);
    Require(library, "ibwrt", out.ibwrt, missing);
    Require(library, "ibrd", out.ibrd, missing);
    RequireEither(library, "ibrdf", "ibrdfA", out.ibrdf, missing);
    RequireEither(library, "ibwrtf", "ibwrtfA", out.ibwrtf, missing);
    Require(library, "ibask", out.ibask, missing);
    Require(library, "ibwait", out.ibwait, missing);
    Require(library, "ibloc", out.ibloc, missing);
    Require(library, "SendIFC", out.SendIFC, missing);
    Require(library, "FindLstn", out.FindLstn, missing);
    Require(library, "DevClear", out.DevClear, missing);

    // NI's ni4882 interface makes these macros over ibconfig; the others export them.
    out.ibconfig = Find<Ibconfig>(library, "ibconfig");
    out.ibpad = Find<UdValueCall>(library, "ibpad");
    out.ibtmo = Find<UdValueCall>(library, "ibtmo");
    out.ibsre = Find<UdValueCall>(library, "ibsre");
    // With ibconfig present these three stay optional: DriverBinding::configure serves a null one
    // through ibconfig with its option.
    if (!out.ibconfig) {
        if (!out.ibpad) missing.push_back("ibpad (or ibconfig)");
        if (!out.ibtmo) missing.push_back("ibtmo (or ibconfig)");
        if (!out.ibsre) missing.push_back("ibsre (or ibconfig)");
    }

    ResolveStatus(library, out, missing);
    return missing.empty();
}

} // namespace korvane::driver_api
