#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Status bits of ibsta.
namespace gpib {
inline constexpr uint16_t ERR = 0x8000, TIMO = 0x4000, END = 0x2000, SRQI = 0x1000, RQS = 0x0800,
                          CMPL = 0x0100, LOK = 0x0080, REM = 0x0040;
// iberr values.
inline constexpr int EDVR = 0, ECIC = 1, ENOL = 2, EADR = 3, EARG = 4, ESAC = 5, EABO = 6, ENEB = 7,
                     EOIP = 10, ECAP = 11, EFSO = 12, EBUS = 14, ESTB = 15, ESRQ = 16, ETAB = 20;
inline constexpr uint16_t NOADDR = 0xFFFF;
inline constexpr int IbaTMO = 3; // ibask option: the timeout code
// Seconds of each NI timeout code, 0 (none) to 17 (1000 s).
double TimeoutSeconds(int code);
} // namespace gpib

// Status after a driver call: ibsta, iberr and the byte count.
struct GpibStatus {
    uint16_t sta = 0;
    int16_t err = 0;
    int32_t cntl = 0;
};

// What a bus has to say about a call beyond its status: the simulated bench's instruments tell
// the commands they refused this way. The bus trace writes each note as a line of its own
// after the call's line: call, address and text.
struct BusNote {
    std::string call;
    int address = 0;
    std::string text;
};

// The driver calls the program uses, as the NI-488.2 library offers them. Implementations:
// the driver library loaded at run time, the simulated bench, and the bus trace that wraps
// either. Every call returns ibsta; status() gives the whole status of the last call.
class GpibDriver {
  public:
    virtual ~GpibDriver() = default;

    // Returns the new unit descriptor, or -1 with ERR.
    virtual int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) = 0;
    virtual int ibpad(int ud, int pad) = 0;
    virtual int ibclr(int ud) = 0;
    virtual int ibrsp(int ud, uint8_t& statusByte) = 0;
    virtual int ibwrt(int ud, const std::string& data) = 0;
    // Reads up to count bytes into buffer[0..); bytes beyond those read keep their content.
    virtual int ibrd(int ud, std::string& buffer, long count) = 0;
    virtual int ibrdf(int ud, const std::string& file) = 0;
    virtual int ibwrtf(int ud, const std::string& file) = 0;
    virtual int ibtmo(int ud, int code) = 0;
    virtual int ibask(int ud, int option, int& value) = 0;
    virtual int ibwait(int ud, int mask) = 0;
    virtual int ibsre(int board, int value) = 0;
    virtual int ibloc(int ud) = 0;
    virtual int SendIFC(int board) = 0;
    // Fills result with the listeners among addresses (closed by NOADDR), at most limit.
    virtual int FindLstn(int board, const std::vector<uint16_t>& addresses,
                         std::vector<int16_t>& result, int limit) = 0;
    virtual int DevClear(int board, uint16_t address) = 0;

    virtual GpibStatus status() const = 0;
    // The notes gathered since the last time they were taken; a real driver has none.
    virtual std::vector<BusNote> TakeNotes() { return {}; }
};

} // namespace korvane
