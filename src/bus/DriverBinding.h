#pragma once

#include "bus/DriverEntryPoints.h"
#include "bus/GpibDriver.h"
#include "bus/SharedLibrary.h"

#include <atomic>
#include <memory>
#include <thread>

namespace korvane {

// The GPIB driver library as a GpibDriver: every call passes its arguments on as they are and
// copies the status afterwards (ibsta's low 16 bits, iberr, ibcntl).
//
// The binding belongs to the thread of its first call, the bench thread: the drivers keep
// their status per thread, and the registration of the status variables is for that thread.
// A call from any other thread is refused without reaching the driver: it returns ERR, and
// status() read on that thread says ERR with EDVR.
class DriverBinding : public GpibDriver {
  public:
    DriverBinding(std::unique_ptr<SharedLibrary> library, const driver_api::EntryPoints& api);
    ~DriverBinding() override;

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
    GpibStatus status() const override;

    const std::string& libraryPath() const { return library_->path(); }

  private:
    // Refuses a foreign thread, registers when due, runs the call and copies the status.
    template <class Call> int run(Call&& call);
    bool onOwnerThread() const;
    void registerStatusVariables();
    void copyStatus();
    // A configuration call through its own function or, where the library has none, ibconfig.
    int configure(driver_api::UdValueCall own, int option, int ud, int value);

    std::unique_ptr<SharedLibrary> library_;
    driver_api::EntryPoints api_;
    mutable std::atomic<std::thread::id> owner_{};
    GpibStatus status_;

    // The variables the driver writes when they are registered for the owner thread; their
    // types are the ones RegisterGpibGlobalsForThread takes.
    int ibsta_ = 0;
    int iberr_ = 0;
    int ibcnt_ = 0;
    long ibcntl_ = 0;
    bool registered_ = false;
};

} // namespace korvane
