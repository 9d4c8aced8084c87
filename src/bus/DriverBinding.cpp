#include "bus/DriverBinding.h"

#include <algorithm>

namespace korvane {

namespace {

// The values the status variables get when the driver refuses to keep them up to date.
constexpr uint32_t UnregisteredCount = 0xDEAD37F0;

// What a call from a thread other than the bench thread sees.
constexpr GpibStatus Refused{gpib::ERR, static_cast<int16_t>(gpib::EDVR), 0};

} // namespace

DriverBinding::DriverBinding(std::unique_ptr<SharedLibrary> library,
                             const driver_api::EntryPoints& api)
    : library_(std::move(library)), api_(api) {}

DriverBinding::~DriverBinding() {
    // The variables die with the binding, so the driver must let go of them; that is only
    // possible on their own thread. A bench thread that ended took its registration with it.
    if (registered_ && owner_.load() == std::this_thread::get_id())
        api_.UnregisterGpibGlobalsForThread();
}

bool DriverBinding::onOwnerThread() const {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id none{};
    if (owner_.compare_exchange_strong(none, self)) return true;
    return none == self;
}

void DriverBinding::registerStatusVariables() {
    if (api_.status != driver_api::StatusSource::Registration || registered_) return;
    int result = api_.RegisterGpibGlobalsForThread(&ibsta_, &iberr_, &ibcnt_, &ibcntl_);
    if (result == 1) {
        // Already registered (for variables of an earlier binding, perhaps): ours replace them.
        api_.UnregisterGpibGlobalsForThread();
        // Its answer counts like the first one's: taken for registered whatever it said, the
        // variables would never be written and a stale status would pass every call as good.
        result = api_.RegisterGpibGlobalsForThread(&ibsta_, &iberr_, &ibcnt_, &ibcntl_);
    }
    if (result == 0) {
        registered_ = true;
        return;
    }
    if (result == 2 || result == 3) api_.UnregisterGpibGlobalsForThread();
    ibsta_ = gpib::ERR;
    iberr_ = 0;
    ibcntl_ = static_cast<long>(static_cast<int32_t>(UnregisteredCount));
}

void DriverBinding::copyStatus() {
    uint32_t sta = 0, err = 0, cntl = 0;
    switch (api_.status) {
    case driver_api::StatusSource::Registration:
        sta = static_cast<uint32_t>(ibsta_);
        err = static_cast<uint32_t>(iberr_);
        cntl = static_cast<uint32_t>(ibcntl_);
        break;
    case driver_api::StatusSource::ThreadFunctions:
    case driver_api::StatusSource::StatusFunctions:
        sta = api_.sta();
        err = api_.err();
        cntl = api_.cnt();
        break;
    case driver_api::StatusSource::Globals:
        sta = static_cast<uint32_t>(*api_.staVar);
        err = static_cast<uint32_t>(*api_.errVar);
        cntl = static_cast<uint32_t>(*api_.cntVar);
        break;
    }
    status_.sta = static_cast<uint16_t>(sta & 0xFFFF);
    status_.err = static_cast<int16_t>(err & 0xFFFF);
    status_.cntl = static_cast<int32_t>(cntl);
}

template <class Call> int DriverBinding::run(Call&& call) {
    if (!onOwnerThread()) return Refused.sta;
    registerStatusVariables();
    call();
    copyStatus();
    return status_.sta;
}

GpibStatus DriverBinding::status() const {
    // Only the owner thread ever touches the status of its calls.
    return onOwnerThread() ? status_ : Refused;
}

int DriverBinding::configure(driver_api::UdValueCall own, int option, int ud, int value) {
    return run([&] {
        if (own)
            own(ud, value);
        else
            api_.ibconfig(ud, option, value);
    });
}

int DriverBinding::ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    if (!onOwnerThread()) return -1;
    int ud = -1;
    run([&] { ud = api_.ibdev(board, pad, sad, tmo, eot, eos); });
    return ud;
}

int DriverBinding::ibpad(int ud, int pad) {
    return configure(api_.ibpad, driver_api::IbcPAD, ud, pad);
}

int DriverBinding::ibclr(int ud) {
    return run([&] { api_.ibclr(ud); });
}

int DriverBinding::ibrsp(int ud, uint8_t& statusByte) {
    return run([&] {
        char byte = 0;
        api_.ibrsp(ud, &byte);
        statusByte = static_cast<uint8_t>(byte);
    });
}

int DriverBinding::ibwrt(int ud, const std::string& data) {
    return run([&] { api_.ibwrt(ud, data.data(), static_cast<driver_api::Count>(data.size())); });
}

int DriverBinding::ibrd(int ud, std::string& buffer, long count) {
    return run([&] {
        // The driver writes up to count bytes: the buffer must hold them.
        const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
        if (buffer.size() < n) buffer.resize(n);
        api_.ibrd(ud, buffer.data(), static_cast<driver_api::Count>(n));
    });
}

int DriverBinding::ibrdf(int ud, const std::string& file) {
    return run([&] { api_.ibrdf(ud, file.c_str()); });
}

int DriverBinding::ibwrtf(int ud, const std::string& file) {
    return run([&] { api_.ibwrtf(ud, file.c_str()); });
}

int DriverBinding::ibtmo(int ud, int code) {
    return configure(api_.ibtmo, driver_api::IbcTMO, ud, code);
}

int DriverBinding::ibask(int ud, int option, int& value) {
    return run([&] {
        int answer = value;
        api_.ibask(ud, option, &answer);
        value = answer;
    });
}

int DriverBinding::ibwait(int ud, int mask) {
    return run([&] { api_.ibwait(ud, mask); });
}

int DriverBinding::ibsre(int board, int value) {
    return configure(api_.ibsre, driver_api::IbcSRE, board, value);
}

int DriverBinding::ibloc(int ud) {
    return run([&] { api_.ibloc(ud); });
}

int DriverBinding::SendIFC(int board) {
    return run([&] { api_.SendIFC(board); });
}

int DriverBinding::FindLstn(int board, const std::vector<uint16_t>& addresses,
                            std::vector<int16_t>& result, int limit) {
    return run([&] {
        // The driver reads the list up to NOADDR: a list without it must not run past its end.
        std::vector<driver_api::Addr4882> list(addresses.begin(), addresses.end());
        if (std::find(list.begin(), list.end(), gpib::NOADDR) == list.end())
            list.push_back(gpib::NOADDR);
        // The driver gets the caller's table, so entries it does not fill keep their content.
        const size_t n = static_cast<size_t>(std::max(limit, 0));
        if (result.size() < n) result.resize(n);
        std::vector<driver_api::Addr4882> table(n + 1, 0);
        std::copy_n(result.begin(), n, table.begin());
        api_.FindLstn(board, list.data(), table.data(), static_cast<driver_api::Count>(n));
        for (size_t i = 0; i < n; ++i)
            result[i] = static_cast<int16_t>(table[i]);
    });
}

int DriverBinding::DevClear(int board, uint16_t address) {
    return run([&] { api_.DevClear(board, address); });
}

} // namespace korvane
