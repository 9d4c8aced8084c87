#pragma once

#include "bus/GpibDriver.h"
#include "core/Clock.h"
#include "sim/SimInstrument.h"

#include <map>
#include <memory>

namespace korvane::sim {

// The GPIB bus of the simulated bench: board 0 at its own address, instruments at primary
// addresses, EOI, time limits that pass on the bench's clock, device clear, serial poll,
// remote enable and local.
class SimBus : public GpibDriver {
  public:
    explicit SimBus(Clock& clock);

    void attach(int address, std::unique_ptr<SimInstrument> instrument);
    SimInstrument* instrumentAt(int address) const;
    // The board answers FindLstn at its own address, as an ordinary board does.
    bool boardListens = true;
    int boardAddress = 0;
    // A board-level fault for FindLstn (for example ENEB, no board): -1 for none.
    int findLstnError = -1;
    bool remoteEnable() const { return ren_; }
    // A strict bench reports every command an instrument refused as a "sim-error" note for
    // the trace; with strict off the instruments still refuse them, but quietly.
    bool strict = true;

    int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
    int ibpad(int ud, int pad) override;
    int ibclr(int ud) override;
    int ibrsp(int ud, uint8_t& statusByte) override;
    int ibwrt(int ud, const std::string& data) override;
    int ibrd(int ud, std::string& buffer, long count) override;
    int ibrdf(int ud, const std::string& file) override;
    int ibwrtf(int ud, const std::string& file) override;
    int ibtmo(int ud, int code) override;
    int ibask(int ud, int option, int& value) override;
    int ibwait(int ud, int mask) override;
    int ibsre(int board, int value) override;
    int ibloc(int ud) override;
    int SendIFC(int board) override;
    int FindLstn(int board, const std::vector<uint16_t>& addresses, std::vector<int16_t>& result,
                 int limit) override;
    int DevClear(int board, uint16_t address) override;
    GpibStatus status() const override { return status_; }
    std::vector<BusNote> TakeNotes() override;

  private:
    struct Handle {
        int pad = 0;
        int tmo = 0;
        bool eot = true;
    };
    int done(uint16_t sta, int32_t count = 0);
    int fail(int err, uint16_t extra = 0);
    Handle* handle(int ud);
    SimInstrument* addressed(int ud);
    // Every instrument hears that one of them took a message or a clear (a source may have
    // changed with it).
    void tellActivity();
    // Waits the handle's time limit on the clock, then reports a timeout.
    int timeout(const Handle& h);

    Clock& clock_;
    std::map<int, std::unique_ptr<SimInstrument>> instruments_;
    std::map<int, std::string> partial_; // bytes written without EOI, per address
    std::map<int, Handle> handles_;
    std::vector<BusNote> notes_;
    int nextUd_ = 32;
    bool ren_ = false;
    GpibStatus status_;
};

} // namespace korvane::sim
