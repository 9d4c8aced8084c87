#pragma once

#include "bus/SharedLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

// The GPIB libraries use the Windows API convention on Windows and plain C elsewhere.
#ifdef _WIN32
#define KORVANE_GPIB_CALL __stdcall
#else
#define KORVANE_GPIB_CALL
#endif

namespace korvane::driver_api {

// The C functions of the GPIB driver libraries that the program calls, as NI-488.2
// (gpib-32.dll, ni4882.dll, its Linux library) and linux-gpib (libgpib.so.0) export them.
//
// Byte counts and the FindLstn limit go pointer-wide: the libraries declare them as int, long
// (32 bits on Windows, 64 on Linux) or size_t, and a pointer-wide value arrives intact
// whichever of them the library reads.
using Count = std::intptr_t;
using Addr4882 = unsigned short;

using Ibdev = int(KORVANE_GPIB_CALL*)(int board, int pad, int sad, int tmo, int eot, int eos);
using UdCall = int(KORVANE_GPIB_CALL*)(int ud);                 // ibclr, ibloc
using UdValueCall = int(KORVANE_GPIB_CALL*)(int ud, int value); // ibpad, ibtmo, ibwait, ibsre
using Ibrsp = int(KORVANE_GPIB_CALL*)(int ud, char* statusByte);
using Ibwrt = int(KORVANE_GPIB_CALL*)(int ud, const void* data, Count count);
using Ibrd = int(KORVANE_GPIB_CALL*)(int ud, void* buffer, Count count);
using FileCall = int(KORVANE_GPIB_CALL*)(int ud, const char* file); // ibrdf, ibwrtf
using Ibask = int(KORVANE_GPIB_CALL*)(int ud, int option, int* value);
using Ibconfig = int(KORVANE_GPIB_CALL*)(int ud, int option, int value);
using SendIfcCall = void(KORVANE_GPIB_CALL*)(int board);
using FindLstnCall = void(KORVANE_GPIB_CALL*)(int board, const Addr4882* addresses,
                                              Addr4882* result, Count limit);
using DevClearCall = void(KORVANE_GPIB_CALL*)(int board, Addr4882 address);
using RegisterGlobals = int(KORVANE_GPIB_CALL*)(int* ibsta, int* iberr, int* ibcnt, long* ibcntl);
using UnregisterGlobals = int(KORVANE_GPIB_CALL*)();
// ThreadIbsta(), Ibsta() and their kin return int, unsigned long or size_t depending on the
// library; read as 32 bits, the low 32 bits arrive intact in the same register on every ABI
// korvane is built for, and nothing above them is used.
using StatusCall = unsigned int(KORVANE_GPIB_CALL*)();

// ibconfig options that stand in for ibpad, ibtmo and ibsre where the library declares those
// as macros over ibconfig (NI's ni4882 interface).
inline constexpr int IbcPAD = 0x1, IbcTMO = 0x3, IbcSRE = 0xB;

// Where the status of a call is read after it.
enum class StatusSource {
    Registration,    // the program's own variables, registered for the calling thread
    ThreadFunctions, // ThreadIbsta(), ThreadIberr(), ThreadIbcntl() or ThreadIbcnt()
    StatusFunctions, // Ibsta(), Iberr(), Ibcnt()
    Globals,         // the exported variables ibsta, iberr, ibcntl or ibcnt
};

struct EntryPoints {
    Ibdev ibdev = nullptr;
    UdValueCall ibpad = nullptr; // nullptr: ibconfig with IbcPAD
    UdCall ibclr = nullptr;
    Ibrsp ibrsp = nullptr;
    Ibwrt ibwrt = nullptr;
    Ibrd ibrd = nullptr;
    FileCall ibrdf = nullptr;    // ibrdf, or ibrdfA
    FileCall ibwrtf = nullptr;   // ibwrtf, or ibwrtfA
    UdValueCall ibtmo = nullptr; // nullptr: ibconfig with IbcTMO
    Ibask ibask = nullptr;
    UdValueCall ibwait = nullptr;
    UdValueCall ibsre = nullptr; // nullptr: ibconfig with IbcSRE
    UdCall ibloc = nullptr;
    SendIfcCall SendIFC = nullptr;
    FindLstnCall FindLstn = nullptr;
    DevClearCall DevClear = nullptr;
    Ibconfig ibconfig = nullptr;

    StatusSource status = StatusSource::Globals;
    RegisterGlobals RegisterGpibGlobalsForThread = nullptr;
    UnregisterGlobals UnregisterGpibGlobalsForThread = nullptr;
    StatusCall sta = nullptr, err = nullptr, cnt = nullptr;
    // The exported variables are read as 32 bits: ibcntl is a long, 64 bits wide on Linux, and
    // its low half (first, on the little-endian machines the drivers run on) holds any count
    // the program meets.
    const std::int32_t *staVar = nullptr, *errVar = nullptr, *cntVar = nullptr;
};

// Finds everything the program calls, with the fallbacks of each library kind. Returns false
// with the names of what is missing, as the operator should read them, in missing.
bool ResolveEntryPoints(const SharedLibrary& library, EntryPoints& out,
                        std::vector<std::string>& missing);

} // namespace korvane::driver_api
