/*
 * Implements the GPIB driver calls by sending "++" text commands over an AdapterLink and parsing
 * what comes back. Each device call looks up its handle, selects the device with "++addr" (skipped
 * when that address is already selected), and ends in done or fail, which set the status that
 * status() returns. Incoming bytes collect in input_: answerLine cuts one text line from it, and
 * readReply waits for the end character the adapter appends on EOI. Replies not yet handed out
 * wait in pending_ per address, and status bytes taken by ibwait wait in polled_. Once a link
 * write or read fails, broken_ stays set and every later call that needs the link fails with EDVR.
 * The reads rely on the modes that start sets, so start runs first.
 */
#include "bus/PrologixDriver.h"

#include "core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvane {

namespace {
// The longest wait an NI time limit of "none" gets: nothing on a network hangs for ever.
constexpr double NeverSeconds = 1000.0;
// Virtual time passed per quiet look at the link when the clock does not move by itself.
constexpr double QuietStep = 0.25;
// The longest single read of the link in receive, so a deadline is looked at again at least this
// often; half of it is also the test for a read that returned without waiting.
constexpr double PollSlice = 0.01;

// A tmo code of 0 gets NeverSeconds (1000 s); any other code is turned into seconds by
// gpib::TimeoutSeconds.
double LimitOf(int tmo) {
    return tmo == 0 ? NeverSeconds : gpib::TimeoutSeconds(tmo);
}

// Drops line ends at the back, then NULs and spaces at the front, so "\0 1.02\r" gives "1.02";
// trailing spaces stay. The two-byte string constructor is needed because a plain literal would
// end at its NUL.
std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    size_t first = line.find_first_not_of(std::string("\0 ", 2));
    return first == std::string::npos ? std::string() : line.substr(first);
}
} // namespace

PrologixDriver::PrologixDriver(std::unique_ptr<AdapterLink> link, Clock& clock)
    : PrologixDriver(std::move(link), clock, Options{}) {}

PrologixDriver::PrologixDriver(std::unique_ptr<AdapterLink> link, Clock& clock, Options options)
    : link_(std::move(link)), clock_(clock), options_(options) {}

// Example: "A+B\n" becomes "A", ESC, "+B", ESC, LF, then CR.
std::string PrologixDriver::EscapePayload(const std::string& data) {
    std::string out;
    out.reserve(data.size() + 8);
    for (char c : data) {
        if (c == '\r' || c == '\n' || c == '\x1b' || c == '+') out += '\x1b';
        out += c;
    }
    out += '\r';
    return out;
}

bool PrologixDriver::start(std::string& error) {
    // Bytes left over from before the connection would otherwise be taken as the answer to
    // "++ver".
    drain();
    std::string line;
    // An empty line counts as no answer; broken_ is what tells a lost connection from silence in
    // the message.
    if (!command("++ver") || !answerLine(options_.answerSeconds, line) || line.empty()) {
        error = broken_ ? "the connection to the adapter " + link_->name() + " was lost"
                        : "the adapter " + link_->name() + " does not answer \"++ver\"";
        return false;
    }
    version_ = line;
    std::string upper = line;
    // Upper case makes the name match in any case; an answer naming neither adapter leaves kind_
    // as it was.
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    if (upper.find("AR488") != std::string::npos)
        kind_ = AdapterKind::Ar488;
    else if (upper.find("PROLOGIX") != std::string::npos)
        kind_ = AdapterKind::Prologix;
    // A Prologix adapter writes its settings to flash on every change unless told not to.
    if (kind_ == AdapterKind::Prologix) command("++savecfg 0");
    // The end character is sent as its decimal value: the default '\x04' gives "++eot_char 4".
    const std::string eot = std::to_string(static_cast<unsigned char>(options_.eotChar));
    // readReply issues "++read eoi" itself, so automatic reading after a write is switched off
    // here.
    for (const std::string& c :
         {std::string("++mode 1"), std::string("++auto 0"), std::string("++eoi 1"),
          std::string("++eos 3"), std::string("++eot_enable 1"), "++eot_char " + eot})
        if (!command(c)) {
            error = "the connection to the adapter " + link_->name() + " was lost";
            return false;
        }
    return true;
}

// CMPL is always added and iberr cleared; the returned value is the new status word.
int PrologixDriver::done(uint16_t sta, int32_t count) {
    status_.sta = sta | gpib::CMPL;
    status_.err = 0;
    status_.cntl = count;
    return status_.sta;
}

// CMPL is not set. For example fail(EABO, TIMO) gives ERR|TIMO with iberr EABO.
int PrologixDriver::fail(int err, uint16_t extra, int32_t count) {
    status_.sta = gpib::ERR | extra;
    status_.err = static_cast<int16_t>(err);
    status_.cntl = count;
    return status_.sta;
}

// A lost connection is the operating system's error to the program, as a board that
// vanished would be.
int PrologixDriver::broken() {
    return fail(gpib::EDVR);
}

// nullptr for a ud that ibdev never returned; callers report it as EDVR.
PrologixDriver::Handle* PrologixDriver::handle(int ud) {
    auto it = handles_.find(ud);
    return it == handles_.end() ? nullptr : &it->second;
}

// The adapter needs the time on the wire, not on the bench's clock: the pause is real.
void PrologixDriver::pace() {
    // Only the rest of the gap is slept: with a writeGap of 0.002 s and 0.0005 s since the last
    // traffic, the sleep is 0.0015 s.
    const auto gap = std::chrono::duration<double>(options_.writeGap);
    const auto since = std::chrono::steady_clock::now() - lastTraffic_;
    if (since < gap) std::this_thread::sleep_for(gap - since);
}

bool PrologixDriver::command(const std::string& text) {
    // Once the link has failed nothing more is written, so every later command fails at once.
    if (broken_) return false;
    // The newline ends a "++" command line for the adapter.
    if (!link_->write(text + "\n")) {
        broken_ = true;
        return false;
    }
    return true;
}

bool PrologixDriver::address(int pad) {
    // The cached address saves an "++addr"; it still fails on a broken link, and the cache changes
    // only after the command was sent.
    if (pad == addressed_) return !broken_;
    if (!command("++addr " + std::to_string(pad))) return false;
    addressed_ = pad;
    return true;
}

bool PrologixDriver::receive(double seconds) {
    if (broken_) return false;
    double before = clock_.now();
    size_t had = input_.size();
    // At most PollSlice is spent in one link read, even for long waits.
    if (!link_->read(input_, std::min(seconds, PollSlice))) {
        broken_ = true;
        return false;
    }
    // Nothing arrived and the clock barely moved: the link returned at once or the clock is
    // virtual. Passing up to QuietStep then makes time advance; with a VirtualClock and a deadline
    // 1 s away, four quiet looks reach it.
    if (input_.size() == had && clock_.now() - before < PollSlice / 2)
        clock_.sleepFor(std::min(seconds, QuietStep));
    return true;
}

// Bytes that arrive while nothing was asked belong to no reply (a late answer, a stray NUL).
void PrologixDriver::drain() {
    if (broken_) return;
    // A read with no wait pulls in what is already queued, and the clear then discards it together
    // with anything unconsumed in input_.
    if (!link_->read(input_, 0)) broken_ = true;
    input_.clear();
}

int PrologixDriver::readTimeoutMs(double seconds) const {
    // Capped at maxAdapterRead and kept in 1..3000 ms: 0.0004 s gives 1 ms and 10 s gives 3000 ms.
    double ms = std::ceil(std::min(seconds, options_.maxAdapterRead) * 1000.0);
    return static_cast<int>(std::clamp(ms, 1.0, 3000.0));
}

bool PrologixDriver::answerLine(double seconds, std::string& line) {
    double deadline = clock_.now() + seconds;
    for (;;) {
        // Only the first complete line is taken; later lines stay in input_ for the next call.
        size_t end = input_.find('\n');
        if (end != std::string::npos) {
            line = Trimmed(input_.substr(0, end));
            input_.erase(0, end + 1);
            return true;
        }
        if (clock_.now() >= deadline) return false;
        // receive passes time even when nothing arrives, so the deadline is reached on a virtual
        // clock too.
        if (!receive(deadline - clock_.now())) return false;
    }
}

PrologixDriver::ReadEnd PrologixDriver::readReply(int pad, double seconds, std::string& into,
                                                  bool binary) {
    const double total = clock_.now() + seconds;
    int emptyReplies = 0;
    if (!address(pad)) return ReadEnd::Broken;
    for (;;) {
        double remaining = total - clock_.now();
        // Even when no time remains the adapter gets 1 ms, so a last read is still asked for.
        int ms = readTimeoutMs(std::max(remaining, 0.001));
        // readTmoMs_ holds the limit last sent, so "++read_tmo_ms" is sent only when it changes.
        if (ms != readTmoMs_) {
            if (!command("++read_tmo_ms " + std::to_string(ms))) return ReadEnd::Broken;
            readTmoMs_ = ms;
        }
        drain();
        pace();
        if (!command("++read eoi")) return ReadEnd::Broken;
        // The adapter's limit runs from the last byte it received, so a slow transfer that
        // keeps coming is waited for.
        double quietUntil = clock_.now() + ms / 1000.0 + options_.adapterMargin;
        for (;;) {
            size_t eot = input_.find(options_.eotChar);
            // In binary data the end character may be a data byte: it ends the reply only
            // when nothing but stray NULs follows it.
            while (eot != std::string::npos &&
                   input_.find_first_not_of('\0', eot + 1) != std::string::npos && binary)
                eot = input_.find(options_.eotChar, eot + 1);
            // An end character with nothing before it is no reply (EOI comes with a byte):
            // the adapter was asked too soon and is asked again.
            if (eot == 0 && emptyReplies < options_.emptyRetries) {
                // Retries are counted per call; once emptyRetries is used up, an end character at
                // position 0 falls through and ends the reply as empty with EOI.
                ++emptyReplies;
                input_.clear();
                // Setting the time of traffic makes pace hold the next "++read eoi" back by the
                // write gap.
                lastTraffic_ = std::chrono::steady_clock::now();
                break;
            }
            if (eot != std::string::npos) {
                // The end character is the last byte so far, which in binary data can still be a
                // data byte.
                if (binary && input_.size() == eot + 1) {
                    // Give a following data byte a moment to show that this was one.
                    size_t had = input_.size();
                    // Waits one PollSlice for more bytes; a non-NUL byte arriving means the end
                    // character was data, and the search starts again.
                    if (!link_->read(input_, PollSlice)) return ReadEnd::Broken;
                    if (input_.size() != had &&
                        input_.find_first_not_of('\0', eot + 1) != std::string::npos)
                        continue;
                }
                // Only bytes before the end character are kept; what follows it (stray NULs) is
                // cleared with input_.
                into.append(input_, 0, eot);
                input_.clear();
                // A text answer never starts with NUL: those are strays of the adapter's that
                // came in after the last drain.
                if (!binary) into.erase(0, into.find_first_not_of('\0'));
                lastTraffic_ = std::chrono::steady_clock::now();
                return ReadEnd::Eoi;
            }
            double now = clock_.now();
            if (now >= quietUntil) break;
            size_t had = input_.size();
            if (!receive(quietUntil - now)) return ReadEnd::Broken;
            if (input_.size() != had)
                quietUntil = clock_.now() + ms / 1000.0 + options_.adapterMargin;
        }
        // What came while the adapter was not answering this read is a reply only if it holds
        // more than stray NULs.
        if (input_.find_first_not_of('\0') != std::string::npos) into += input_;
        input_.clear();
        // Timeout is returned only when the caller's whole limit has passed; before that the read
        // is issued again.
        if (clock_.now() >= total) return ReadEnd::Timeout;
    }
}

int PrologixDriver::ibdev(int board, int pad, int, int tmo, int, int) {
    // sad, eot and eos are taken but not used. The tmo range 0..17 is the same one ibtmo checks.
    if (board != 0 || pad < 0 || pad > 30 || tmo < 0 || tmo > 17) {
        fail(gpib::EARG);
        return -1;
    }
    // Handles count up from 1 and are never given out twice.
    int ud = nextUd_++;
    handles_[ud] = Handle{pad, tmo};
    done(0);
    return ud;
}

int PrologixDriver::ibpad(int ud, int pad) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    if (pad < 0 || pad > 30) return fail(gpib::EARG);
    h->pad = pad;
    return done(0);
}

int PrologixDriver::ibclr(int ud) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // A cleared device starts with no reply left to read.
    pending_.erase(h->pad);
    // A failed "++addr" or "++clr" is always reported as a lost connection (EDVR).
    if (!address(h->pad) || !command("++clr")) return broken();
    return done(0);
}

bool PrologixDriver::pollStatus(int pad, double seconds, uint8_t& statusByte) {
    if (!address(pad)) return false;
    int ms = readTimeoutMs(seconds);
    if (ms != readTmoMs_) {
        if (!command("++read_tmo_ms " + std::to_string(ms))) return false;
        readTmoMs_ = ms;
    }
    drain();
    std::string line;
    // The answer must be one to three digits and at most 255: "64" gives 0x40, "300" or "4a"
    // fails. The wait is the adapter's own limit plus the margin.
    if (!command("++spoll") || !answerLine(ms / 1000.0 + options_.adapterMargin, line) ||
        line.empty() || line.find_first_not_of("0123456789") != std::string::npos ||
        line.size() > 3)
        return false;
    int value = std::stoi(line);
    if (value > 255) return false;
    statusByte = static_cast<uint8_t>(value);
    return true;
}

int PrologixDriver::ibrsp(int ud, uint8_t& statusByte) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // A status byte stored by ibwait is handed out once without a new poll, then forgotten.
    if (auto it = polled_.find(h->pad); it != polled_.end()) {
        statusByte = it->second;
        polled_.erase(it);
        return done(0, 1);
    }
    if (pollStatus(h->pad, LimitOf(h->tmo), statusByte)) return done(0, 1);
    if (broken_) return broken();
    // A poll that failed on a working link is reported like a timed-out board call, ERR|TIMO with
    // EABO.
    return fail(gpib::EABO, gpib::TIMO);
}

int PrologixDriver::ibwrt(int ud, const std::string& data) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // A new message to the device discards the rest of its previous answer, as the
    // instrument itself does.
    pending_.erase(h->pad);
    if (!address(h->pad)) return broken();
    if (!link_->write(EscapePayload(data))) {
        broken_ = true;
        return broken();
    }
    lastTraffic_ = std::chrono::steady_clock::now();
    // The count is the caller's bytes, before EscapePayload adds escapes and the CR.
    return done(0, static_cast<int32_t>(data.size()));
}

int PrologixDriver::ibrd(int ud, std::string& buffer, long count) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // A reply is read from the device once and then handed out in slices of count: 10 bytes read
    // with count 4 come as 4, 4 and 2, and END is set only on the call that empties it.
    auto it = pending_.find(h->pad);
    if (it == pending_.end()) {
        Pending p;
        ReadEnd end = readReply(h->pad, LimitOf(h->tmo), p.bytes, false);
        if (end == ReadEnd::Broken) return broken();
        if (end == ReadEnd::Timeout) {
            // A negative count is taken as 0. On a timeout the first n bytes are returned with
            // ERR|TIMO and nothing is kept in pending_.
            size_t n = std::min<size_t>(p.bytes.size(), static_cast<size_t>(std::max(count, 0L)));
            // The buffer only grows; bytes past n from an earlier use stay in it.
            if (buffer.size() < n) buffer.resize(n);
            std::copy_n(p.bytes.begin(), n, buffer.begin());
            return fail(gpib::EABO, gpib::TIMO, static_cast<int32_t>(n));
        }
        // A reply read here ended with EOI, so END is due once it is used up; an empty reply gets
        // END on the first call.
        p.end = true;
        it = pending_.emplace(h->pad, std::move(p)).first;
    }
    Pending& p = it->second;
    size_t n = std::min<size_t>(p.bytes.size(), static_cast<size_t>(std::max(count, 0L)));
    if (buffer.size() < n) buffer.resize(n);
    std::copy_n(p.bytes.begin(), n, buffer.begin());
    p.bytes.erase(0, n);
    uint16_t end = 0;
    if (p.bytes.empty()) {
        end = p.end ? gpib::END : 0;
        pending_.erase(it);
    }
    return done(end, static_cast<int32_t>(n));
}

int PrologixDriver::ibrdf(int ud, const std::string& file) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    std::string data;
    auto it = pending_.find(h->pad);
    ReadEnd end = ReadEnd::Eoi;
    // A reply partly handed out by ibrd is written instead of reading a new one.
    if (it != pending_.end()) {
        data = std::move(it->second.bytes);
        pending_.erase(it);
    } else {
        // Read as binary, so end characters inside the data are kept as data.
        end = readReply(h->pad, LimitOf(h->tmo), data, true);
    }
    if (end == ReadEnd::Broken) return broken();
    // The file is written even on a timeout, so the bytes that did arrive are saved before the
    // TIMO is reported.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size())))
        return fail(gpib::EFSO);
    if (end == ReadEnd::Timeout)
        return fail(gpib::EABO, gpib::TIMO, static_cast<int32_t>(data.size()));
    return done(gpib::END, static_cast<int32_t>(data.size()));
}

int PrologixDriver::ibwrtf(int ud, const std::string& file) {
    std::string data;
    // Any failure to read the file, including one over TransferFileLimit, is EFSO, and nothing is
    // sent.
    if (ReadWholeFile(file, data, TransferFileLimit) != FileRead::Ok) return fail(gpib::EFSO);
    return ibwrt(ud, data);
}

int PrologixDriver::ibtmo(int ud, int code) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    if (code < 0 || code > 17) return fail(gpib::EARG);
    h->tmo = code;
    return done(0);
}

int PrologixDriver::ibask(int ud, int option, int& value) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // IbaTMO is the only option answered; any other is EARG.
    if (option != gpib::IbaTMO) return fail(gpib::EARG);
    value = h->tmo;
    return done(0);
}

int PrologixDriver::ibwait(int ud, int mask) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    // Without the request bits there is nothing to wait for: every call here completes
    // before it returns.
    if ((mask & (gpib::RQS | gpib::SRQI)) == 0) return done(0);
    const double deadline = clock_.now() + LimitOf(h->tmo);
    for (;;) {
        // A status byte from an earlier wait that ibrsp has not taken yet ends the wait at once.
        if (polled_.count(h->pad)) return done(gpib::RQS);
        std::string line;
        drain();
        // A missing "++srq" answer on a working link is not an error; the loop asks again.
        if (!command("++srq") || !answerLine(options_.answerSeconds, line)) {
            if (broken_) return broken();
        } else if (line == "1") {
            if (mask & gpib::SRQI) return done(gpib::SRQI);
            uint8_t sb = 0;
            if (pollStatus(h->pad, options_.answerSeconds, sb) && (sb & 0x40)) {
                polled_[h->pad] = sb;
                return done(gpib::RQS);
            }
            if (broken_) return broken();
        }
        if (clock_.now() >= deadline) return fail(gpib::EABO, gpib::TIMO);
        // The SRQ line is asked about every 0.05 s on the bench's clock; the last pause is
        // shortened so the deadline is not passed.
        clock_.sleepFor(std::min(0.05, std::max(deadline - clock_.now(), 0.0)));
    }
}

int PrologixDriver::ibsre(int board, int value) {
    if (board != 0) return fail(gpib::ENEB);
    // A Prologix controller holds REN asserted by itself; AR488 switches it on request.
    if (kind_ == AdapterKind::Ar488 && !command(std::string("++ren ") + (value ? "1" : "0")))
        return broken();
    return done(0);
}

int PrologixDriver::ibloc(int ud) {
    Handle* h = handle(ud);
    if (!h) return fail(gpib::EDVR);
    if (!address(h->pad) || !command("++loc")) return broken();
    return done(0);
}

int PrologixDriver::SendIFC(int board) {
    if (board != 0) return fail(gpib::ENEB);
    // Replies and stored status bytes of every address are dropped.
    pending_.clear();
    polled_.clear();
    if (!command("++ifc")) return broken();
    return done(0);
}

int PrologixDriver::FindLstn(int board, const std::vector<uint16_t>& addresses,
                             std::vector<int16_t>& result, int limit) {
    if (board != 0) return fail(gpib::ENEB);
    std::vector<int> wanted;
    // The list ends at the first NOADDR.
    for (uint16_t a : addresses) {
        if (a == gpib::NOADDR) break;
        wanted.push_back(a);
    }
    std::vector<int16_t> found;
    // The controller itself listens at its own address, as a board does.
    if (std::find(wanted.begin(), wanted.end(), 0) != wanted.end()) found.push_back(0);
    if (kind_ == AdapterKind::Ar488) {
        std::string line;
        drain();
        // The listener search gets five times the usual answer time.
        if (!command("++fndl") || !answerLine(options_.answerSeconds * 5, line))
            return broken_ ? broken() : fail(gpib::EABO, gpib::TIMO);
        std::istringstream in(line);
        std::string word;
        while (in >> word) {
            // Commas are stripped, so "5, 12" and "5 12" give the same words; words of more than
            // two digits or any other characters are skipped.
            word.erase(std::remove(word.begin(), word.end(), ','), word.end());
            if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos ||
                word.size() > 2)
                continue;
            int a = std::stoi(word);
            // Address 0 and addresses not asked for are left out.
            if (a != 0 && std::find(wanted.begin(), wanted.end(), a) != wanted.end())
                found.push_back(static_cast<int16_t>(a));
        }
    } else {
        // Without a listener search of its own, a device that answers a serial poll is on
        // the bus.
        for (int a : wanted) {
            if (a == 0) continue;
            uint8_t sb = 0;
            // A device that does not answer a poll within pollSeconds is taken to be absent.
            if (pollStatus(a, options_.pollSeconds, sb)) found.push_back(static_cast<int16_t>(a));
            if (broken_) return broken();
        }
    }
    std::sort(found.begin(), found.end());
    // result grows to limit but never shrinks.
    if (result.size() < static_cast<size_t>(std::max(limit, 0))) result.resize(limit);
    for (int i = 0; i < limit && i < static_cast<int>(found.size()); ++i)
        result[i] = found[i];
    if (found.empty()) return fail(gpib::EBUS);
    // Example: wanted 0, 5 and 12, all found, limit 2: result gets 0 and 5 and the call fails with
    // ETAB.
    if (static_cast<int>(found.size()) > limit) return fail(gpib::ETAB);
    return done(0, static_cast<int32_t>(found.size()));
}

// The parameter is named address_ because address would hide the member function address() used
// below.
int PrologixDriver::DevClear(int board, uint16_t address_) {
    if (board != 0) return fail(gpib::ENEB);
    if (address_ > 30) return fail(gpib::EARG);
    pending_.erase(address_);
    if (!address(address_) || !command("++clr")) return broken();
    return done(0);
}

} // namespace korvane
