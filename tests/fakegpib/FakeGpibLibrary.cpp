// A stand-in for a GPIB driver library, built in several flavours that export what the real
// libraries export (gpib-32.dll, NI's ni4882 interface, linux-gpib, a library with status
// variables alone, one that lacks a function). Each driver call goes on to the GpibDriver the
// test attaches, usually a simulated bench, and its status comes back the way the flavour's
// library reports it. The binding loads it by path like any driver library.
//
// Flavour switches: FAKE_REGISTRATION (RegisterGpibGlobalsForThread and its partner),
// FAKE_GLOBALS (ibsta, iberr, ibcnt, ibcntl), FAKE_THREAD_STATUS (ThreadIbsta() ...),
// FAKE_STATUS_FUNCTIONS (Ibsta() ...), FAKE_NI4882_NAMES (ibpad, ibtmo and ibsre only through
// ibconfig, ibrdfA and ibwrtfA), FAKE_WITHOUT_IBWAIT.
#include "bus/GpibDriver.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using korvane::GpibDriver;
using korvane::GpibStatus;
namespace gpib = korvane::gpib;
using Addr4882_t = unsigned short;

#ifdef FAKE_NI4882_NAMES
using Count = size_t;
#else
using Count = long;
#endif

namespace {

// The library's own state, as a driver library keeps it: per process and per thread.
GpibDriver* bench = nullptr;
long calls = 0;
std::deque<int> registrationScript;
std::string journal;

struct Registered {
    int* sta = nullptr;
    int* err = nullptr;
    int* cnt = nullptr;
    long* cntl = nullptr;
};
thread_local Registered registered;
thread_local GpibStatus threadStatus;

[[maybe_unused]] void Note(const std::string& event) {
    journal += (journal.empty() ? "" : " ") + event;
}

} // namespace

#ifdef FAKE_GLOBALS
extern "C" {
__attribute__((visibility("default"))) int ibsta = 0;
__attribute__((visibility("default"))) int iberr = 0;
__attribute__((visibility("default"))) int ibcnt = 0;
__attribute__((visibility("default"))) long ibcntl = 0;
}
#endif

namespace {

int Publish(const GpibStatus& s) {
    threadStatus = s;
#ifdef FAKE_GLOBALS
    ibsta = s.sta;
    iberr = s.err;
    ibcnt = static_cast<int>(s.cntl);
    ibcntl = s.cntl;
#endif
    if (registered.sta) {
        *registered.sta = s.sta;
        *registered.err = s.err;
        *registered.cnt = static_cast<int>(s.cntl);
        *registered.cntl = s.cntl;
    }
    return s.sta;
}

// Every driver call: counted, and refused as a missing board when no bench is attached.
template <class Call> int Forward(Call&& call) {
    ++calls;
    if (!bench) return Publish({gpib::ERR, static_cast<int16_t>(gpib::ENEB), 0});
    call(*bench);
    return Publish(bench->status());
}

} // namespace

// The test's controls.

FAKE_EXPORT void FakeGpibAttach(GpibDriver* driver) {
    bench = driver;
    calls = 0;
    registrationScript.clear();
    journal.clear();
}

FAKE_EXPORT void FakeGpibScriptRegistration(const int* results, int count) {
    registrationScript.assign(results, results + count);
}

FAKE_EXPORT const char* FakeGpibJournal() {
    return journal.c_str();
}

FAKE_EXPORT long FakeGpibCalls() {
    return calls;
}

// The driver.

#ifdef FAKE_REGISTRATION
FAKE_EXPORT int RegisterGpibGlobalsForThread(int* sta, int* err, int* cnt, long* cntl) {
    int result = registered.sta ? 1 : 0; // what a real driver answers
    if (!registrationScript.empty()) {
        result = registrationScript.front();
        registrationScript.pop_front();
    }
    Note("register=" + std::to_string(result));
    if (result == 0) registered = {sta, err, cnt, cntl};
    return result;
}

FAKE_EXPORT int UnregisterGpibGlobalsForThread() {
    Note("unregister");
    registered = {};
    return 0;
}
#endif

#ifdef FAKE_THREAD_STATUS
FAKE_EXPORT int ThreadIbsta() {
    return threadStatus.sta;
}
FAKE_EXPORT int ThreadIberr() {
    return threadStatus.err;
}
FAKE_EXPORT int ThreadIbcnt() {
    return static_cast<int>(threadStatus.cntl);
}
FAKE_EXPORT long ThreadIbcntl() {
    return threadStatus.cntl;
}
#endif

#ifdef FAKE_STATUS_FUNCTIONS
FAKE_EXPORT unsigned long Ibsta() {
    return threadStatus.sta;
}
FAKE_EXPORT unsigned long Iberr() {
    return static_cast<unsigned long>(threadStatus.err);
}
FAKE_EXPORT unsigned long Ibcnt() {
    return static_cast<unsigned long>(threadStatus.cntl);
}
#endif

FAKE_EXPORT int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    int ud = -1;
    Forward([&](GpibDriver& d) { ud = d.ibdev(board, pad, sad, tmo, eot, eos); });
    return ud;
}

FAKE_EXPORT int ibclr(int ud) {
    return Forward([&](GpibDriver& d) { d.ibclr(ud); });
}

FAKE_EXPORT int ibrsp(int ud, char* spr) {
    return Forward([&](GpibDriver& d) {
        uint8_t byte = 0;
        d.ibrsp(ud, byte);
        *spr = static_cast<char>(byte);
    });
}

FAKE_EXPORT int ibwrt(int ud, const void* buf, Count cnt) {
    return Forward([&](GpibDriver& d) {
        d.ibwrt(ud, std::string(static_cast<const char*>(buf), static_cast<size_t>(cnt)));
    });
}

FAKE_EXPORT int ibrd(int ud, void* buf, Count cnt) {
    return Forward([&](GpibDriver& d) {
        std::string buffer(static_cast<const char*>(buf), static_cast<size_t>(cnt));
        d.ibrd(ud, buffer, static_cast<long>(cnt));
        std::memcpy(buf, buffer.data(), std::min(buffer.size(), static_cast<size_t>(cnt)));
    });
}

#ifdef FAKE_NI4882_NAMES
FAKE_EXPORT int ibrdfA(int ud, const char* file) {
#else
FAKE_EXPORT int ibrdf(int ud, const char* file) {
#endif
    return Forward([&](GpibDriver& d) { d.ibrdf(ud, file); });
}

#ifdef FAKE_NI4882_NAMES
FAKE_EXPORT int ibwrtfA(int ud, const char* file) {
#else
FAKE_EXPORT int ibwrtf(int ud, const char* file) {
#endif
    return Forward([&](GpibDriver& d) { d.ibwrtf(ud, file); });
}

FAKE_EXPORT int ibask(int ud, int option, int* value) {
    return Forward([&](GpibDriver& d) { d.ibask(ud, option, *value); });
}

#ifndef FAKE_WITHOUT_IBWAIT
FAKE_EXPORT int ibwait(int ud, int mask) {
    return Forward([&](GpibDriver& d) { d.ibwait(ud, mask); });
}
#endif

FAKE_EXPORT int ibloc(int ud) {
    return Forward([&](GpibDriver& d) { d.ibloc(ud); });
}

FAKE_EXPORT void SendIFC(int board) {
    Forward([&](GpibDriver& d) { d.SendIFC(board); });
}

FAKE_EXPORT void FindLstn(int board, const Addr4882_t* padlist, Addr4882_t* resultlist, int limit) {
    Forward([&](GpibDriver& d) {
        // Read as a driver reads it: up to NOADDR, however long the list.
        std::vector<uint16_t> addresses;
        for (const Addr4882_t* a = padlist; *a != gpib::NOADDR; ++a)
            addresses.push_back(*a);
        addresses.push_back(gpib::NOADDR);
        const size_t n = static_cast<size_t>(std::max(limit, 0));
        std::vector<int16_t> result(resultlist, resultlist + n);
        d.FindLstn(board, addresses, result, limit);
        for (size_t i = 0; i < n; ++i)
            resultlist[i] = static_cast<Addr4882_t>(result[i]);
    });
}

FAKE_EXPORT void DevClear(int board, Addr4882_t address) {
    Forward([&](GpibDriver& d) { d.DevClear(board, address); });
}

FAKE_EXPORT int ibconfig(int ud, int option, int value) {
    return Forward([&](GpibDriver& d) {
        switch (option) {
        case 0x1:
            d.ibpad(ud, value);
            break;
        case 0x3:
            d.ibtmo(ud, value);
            break;
        case 0xB:
            d.ibsre(ud, value);
            break;
        default:
            d.ibask(ud, -1, value); // an option the simulated bench refuses: EARG
        }
    });
}

#ifndef FAKE_NI4882_NAMES
FAKE_EXPORT int ibpad(int ud, int pad) {
    return Forward([&](GpibDriver& d) { d.ibpad(ud, pad); });
}
FAKE_EXPORT int ibtmo(int ud, int code) {
    return Forward([&](GpibDriver& d) { d.ibtmo(ud, code); });
}
FAKE_EXPORT int ibsre(int board, int value) {
    return Forward([&](GpibDriver& d) { d.ibsre(board, value); });
}
#endif
