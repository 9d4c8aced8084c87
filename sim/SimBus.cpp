/*
 * Simulates the GPIB driver calls over the attached instruments. Most calls look up the handle
 * made by ibdev, find the instrument at the handle's primary address and act on it. Each call
 * records sta, err and cntl in status_ through done() or fail() and returns sta. Bytes written
 * without EOI collect in partial_ per address until an EOI write delivers them. Reads take the
 * front queued answer piece by piece and set END when it is used up. Time limits are waited out on
 * the shared clock, and instrument errors reach notes_ through the listener that attach() sets.
 */
#include "sim/SimBus.h"

#include "core/FileRead.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korvane::sim {

namespace {
// A time limit of "none" must not hang a simulated read for ever.
constexpr double NeverSeconds = 1000.0;
} // namespace

SimBus::SimBus(Clock& clock) : clock_(clock) {}

void SimBus::attach(int address, std::unique_ptr<SimInstrument> instrument) {
    // The listener captures this bus and the address, so each note names the instrument that
    // refused the command.
    instrument->setErrorListener([this, address](const CommandError& error) {
        // Without a trace to take them the notes would pile up; the oldest go first.
        constexpr size_t Kept = 1000;
        // strict is read when each error arrives, so changing it later affects only errors that
        // come after.
        if (!strict) return;
        // Holds at most 1000 notes; the oldest is dropped to make room.
        if (notes_.size() >= Kept) notes_.erase(notes_.begin());
        notes_.push_back(BusNote{"sim-error", address, error.message()});
    });
    // Attaching at an address already in use replaces, and destroys, the earlier instrument.
    instruments_[address] = std::move(instrument);
}

std::vector<BusNote> SimBus::TakeNotes() {
    std::vector<BusNote> out;
    // The swap leaves notes_ empty, so each note is handed out once.
    out.swap(notes_);
    return out;
}

SimInstrument* SimBus::instrumentAt(int address) const {
    auto it = instruments_.find(address);
    return it == instruments_.end() ? nullptr : it->second.get();
}

int SimBus::done(uint16_t sta, int32_t count) {
    // Every successful call sets CMPL on top of the given bits and clears err.
    status_.sta = sta | gpib::CMPL;
    status_.err = 0;
    status_.cntl = count;
    return status_.sta;
}

int SimBus::fail(int err, uint16_t extra) {
    status_.sta = gpib::ERR | extra;
    // A failure sets ERR plus any extra bit and reports zero bytes.
    status_.err = static_cast<int16_t>(err);
    status_.cntl = 0;
    return status_.sta;
}

SimBus::Handle* SimBus::handle(int ud) {
    auto it = handles_.find(ud);
    return it == handles_.end() ? nullptr : &it->second;
}

SimInstrument* SimBus::addressed(int ud) {
    Handle* h = handle(ud);
    return h ? instrumentAt(h->pad) : nullptr;
}

int SimBus::timeout(const Handle& h) {
    // A time limit code of 0 waits NeverSeconds (1000 s) of virtual time.
    double seconds = h.tmo == 0 ? NeverSeconds : gpib::TimeoutSeconds(h.tmo);
    clock_.sleepFor(seconds);
    // A timeout reports as EABO with TIMO set.
    return fail(gpib::EABO, gpib::TIMO);
}

int SimBus::ibdev(int board, int pad, int, int tmo, int eot, int) {
    // Only board 0, pads 0 to 30 and limit codes 0 to 17 are taken. The secondary address and eos
    // are ignored.
    if (board != 0 || pad < 0 || pad > 30 || tmo < 0 || tmo > 17) {
        fail(gpib::EARG);
        // ibdev reports a bad argument as -1 instead of the status word.
        return -1;
    }
    // Descriptors start at 32 and are never reused.
    int ud = nextUd_++;
    handles_[ud] = Handle{pad, tmo, eot != 0};
    done(0);
    return ud;
}

int SimBus::ibpad(int ud, int pad) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    if (pad < 0 || pad > 30) return fail(gpib::EARG);
    h->pad = pad;
    return done(0);
}

void SimBus::tellActivity() {
    for (auto& [address, instrument] : instruments_)
        instrument->busActivity(clock_.now());
}

int SimBus::ibclr(int ud) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    SimInstrument* inst = instrumentAt(h->pad);
    if (!inst) return fail(gpib::ENOL);
    // Drops the bytes written so far without EOI, so the next write starts a fresh message.
    partial_.erase(h->pad);
    inst->deviceClear();
    tellActivity();
    return done(0);
}

int SimBus::ibrsp(int ud, uint8_t& statusByte) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    SimInstrument* inst = instrumentAt(h->pad);
    // A missing or silent instrument makes the poll wait the full time limit.
    if (!inst || inst->silent) return timeout(*h);
    statusByte = inst->serialPoll();
    // The count of 1 is the single status byte.
    return done(0, 1);
}

int SimBus::ibwrt(int ud, const std::string& data) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    SimInstrument* inst = instrumentAt(h->pad);
    // A missing or deaf instrument fails at once, with no wait.
    if (!inst || inst->refusesWrites(clock_.now())) return fail(gpib::ENOL);
    if (ren_) inst->setRemote(true);
    std::string& pending = partial_[h->pad];
    pending += data;
    // partial_ is kept per address, not per handle. A write of "ATT" on a handle without EOT stays
    // pending. A later write of " 10" on an EOT handle to the same pad then delivers "ATT 10".
    if (h->eot) {
        std::string message;
        // The swap empties the pending entry before the instrument sees the message.
        message.swap(pending);
        inst->deliver(message, clock_.now());
        tellActivity();
    }
    // The count is this write's bytes, not the length of the delivered message.
    return done(0, static_cast<int32_t>(data.size()));
}

int SimBus::ibrd(int ud, std::string& buffer, long count) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    SimInstrument* inst = instrumentAt(h->pad);
    if (!inst) return fail(gpib::ENOL);
    if (ren_) inst->setRemote(true);
    double limit = h->tmo == 0 ? NeverSeconds : gpib::TimeoutSeconds(h->tmo);
    // Example: readyAt 5 s ahead with a 3 s limit waits 3 s and times out. With a 10 s limit it
    // sleeps 5 s and then reads.
    double wait = inst->readyAt() - clock_.now();
    if (wait > limit) return timeout(*h);
    if (wait > 0) clock_.sleepFor(wait);
    // When nothing is queued after the wait, or no bytes were asked for, the full limit is waited
    // again.
    if (!inst->hasOutput() || count <= 0) return timeout(*h);

    std::string& answer = inst->frontOutput();
    // Example: answer "1.5\n" read with count 2 copies "1." and leaves "5\n" queued with no END.
    // Read with count 512 it copies all 4 bytes and pops the answer.
    size_t n = std::min<size_t>(static_cast<size_t>(count), answer.size());
    // The buffer only grows. Bytes past n keep their old content, so callers must rely on cntl.
    if (buffer.size() < n) buffer.resize(n);
    std::copy_n(answer.begin(), n, buffer.begin());
    answer.erase(0, n);
    uint16_t end = 0;
    if (answer.empty()) {
        // END comes only with the answer's last byte, and only from a device that asserts EOI.
        // Without EOI the answer still leaves the queue.
        end = inst->assertsEoi ? gpib::END : 0;
        inst->popOutput();
    }
    return done(end, static_cast<int32_t>(n));
}

int SimBus::ibrdf(int ud, const std::string& file) {
    // As the driver does, the file holds what arrived even when the transfer times out.
    std::string all;
    // Holds the failing status, because opening the file may itself overwrite status_.
    GpibStatus ended{};
    for (;;) {
        std::string chunk(512, '\0');
        ibrd(ud, chunk, 512);
        if (status_.sta & gpib::ERR) {
            ended = status_;
            break;
        }
        // Only the cntl bytes of the 512-byte chunk are kept.
        all.append(chunk, 0, static_cast<size_t>(status_.cntl));
        // A device without EOI never sets END. The loop then ends when the next read times out,
        // and the bytes already gathered are still written.
        if (status_.sta & gpib::END) break;
    }
    std::ofstream out(file, std::ios::binary);
    // When the file cannot be opened, the call fails with EFSO and the received bytes are dropped.
    if (!out) return fail(gpib::EFSO);
    out << all;
    if (ended.sta & gpib::ERR) {
        status_ = ended;
        // On a timeout, cntl still reports the total bytes that reached the file.
        status_.cntl = static_cast<int32_t>(all.size());
        return status_.sta;
    }
    return done(gpib::END, static_cast<int32_t>(all.size()));
}

int SimBus::ibwrtf(int ud, const std::string& file) {
    std::string data;
    // Any read result other than Ok fails with EFSO. The whole file goes out as one ibwrt, so the
    // handle's EOT setting decides whether it is delivered.
    if (ReadWholeFile(file, data, TransferFileLimit) != FileRead::Ok) return fail(gpib::EFSO);
    return ibwrt(ud, data);
}

int SimBus::ibtmo(int ud, int code) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    if (code < 0 || code > 17) return fail(gpib::EARG);
    h->tmo = code;
    return done(0);
}

int SimBus::ibask(int ud, int option, int& value) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // Only the time limit option can be queried.
    if (option != gpib::IbaTMO) return fail(gpib::EARG);
    value = h->tmo;
    return done(0);
}

int SimBus::ibwait(int ud, int mask) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    uint16_t sta = 0;
    if (SimInstrument* inst = instrumentAt(h->pad); inst && inst->requestsService())
        sta |= gpib::RQS;
    // Waiting for a service request that does not come lasts the time limit.
    if ((mask & gpib::RQS) && !(sta & gpib::RQS) && (mask & gpib::TIMO)) {
        clock_.sleepFor(h->tmo == 0 ? NeverSeconds : gpib::TimeoutSeconds(h->tmo));
        // Unlike timeout(), this reports TIMO as a completion without ERR.
        status_.sta = gpib::TIMO | gpib::CMPL;
        status_.err = 0;
        status_.cntl = 0;
        return status_.sta;
    }
    return done(sta);
}

int SimBus::ibsre(int board, int value) {
    if (board != 0) return fail(gpib::ENEB);
    ren_ = value != 0;
    // Clearing REN returns every instrument to local. Setting it puts an instrument in remote only
    // at its next read or write.
    if (!ren_)
        for (auto& [address, inst] : instruments_)
            inst->setRemote(false);
    return done(0);
}

int SimBus::ibloc(int ud) {
    SimInstrument* inst = addressed(ud);
    if (!handle(ud)) return fail(gpib::EDVR);
    // A valid handle with no instrument at its pad still succeeds.
    if (inst) inst->setRemote(false);
    return done(0);
}

int SimBus::SendIFC(int board) {
    if (board != 0) return fail(gpib::ENEB);
    // IFC drops every partial message but leaves the queued answers and the handles as they are.
    partial_.clear();
    return done(0);
}

int SimBus::FindLstn(int board, const std::vector<uint16_t>& addresses,
                     std::vector<int16_t>& result, int limit) {
    if (board != 0) return fail(gpib::ENEB);
    // An injected fault returns before any address is checked.
    if (findLstnError >= 0) return fail(findLstnError);
    std::vector<int16_t> found;
    for (uint16_t address : addresses) {
        // NOADDR ends the list early.
        if (address == gpib::NOADDR) break;
        bool listens = (boardListens && address == boardAddress) || instrumentAt(address);
        if (listens) found.push_back(static_cast<int16_t>(address));
    }
    // result grows to limit. A negative limit leaves it unresized.
    if (result.size() < static_cast<size_t>(std::max(limit, 0))) result.resize(limit);
    // Example: with limit 2 and found {1, 5, 9}, result gets 1 and 5 and the call fails with ETAB.
    for (int i = 0; i < limit && i < static_cast<int>(found.size()); ++i)
        result[i] = found[i];
    // With no listener found, result is still resized but left unfilled.
    if (found.empty()) return fail(gpib::EBUS);
    if (static_cast<int>(found.size()) > limit) return fail(gpib::ETAB);
    return done(0, static_cast<int32_t>(found.size()));
}

int SimBus::DevClear(int board, uint16_t address) {
    if (board != 0) return fail(gpib::ENEB);
    SimInstrument* inst = instrumentAt(address);
    if (!inst) return fail(gpib::ENOL);
    // Same as ibclr, but reached by address without a handle.
    partial_.erase(address);
    inst->deviceClear();
    tellActivity();
    return done(0);
}

} // namespace korvane::sim
