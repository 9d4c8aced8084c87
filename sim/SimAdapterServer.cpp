/*
 * Emulates a "++" GPIB adapter over TCP in front of the simulated bus. serveOnce accepts one
 * loopback client, and serve() turns its byte stream into lines, treating ESC as a prefix that
 * makes the next byte literal. handleLine passes lines that start with an unescaped "++" to
 * command() and writes all others to the device at the current address through the GpibDriver.
 * "++read" runs readEoi, which reads until END and appends the configured end character. listen()
 * must succeed before start() or serveOnce(); stop() may run on another thread and reaches the
 * serving thread through the atomic stopping_ flag and client descriptor.
 */
#include "sim/SimAdapterServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::sim {

namespace {
constexpr char Esc = '\x1b';

// Accepts unsigned decimal digits only, at most six, so stoi cannot overflow. "007" reads as 7,
// while "", "-1" or "+1" fail before the range check.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

// The NI code whose limit is at least the adapter's read time limit.
int TimeoutCodeFor(int ms) {
    for (int code = 1; code <= 17; ++code)
        if (gpib::TimeoutSeconds(code) * 1000.0 >= ms - 1e-9) return code;
    return 17;
}
} // namespace

SimAdapterServer::SimAdapterServer(GpibDriver& bus, const SimBus& lines, Clock& clock, Model model,
                                   AdapterQuirks quirks)
    : bus_(bus), lines_(lines), clock_(clock), model_(model), quirks_(std::move(quirks)) {}

// Stopping here joins the serving thread before the members it uses are destroyed; destroying a
// joinable std::thread would end the program.
SimAdapterServer::~SimAdapterServer() {
    stop();
}

std::string SimAdapterServer::version() const {
    return model_ == Model::Ar488 ? "AR488 GPIB controller, ver. 0.51.29, 18/03/2024"
                                  : "Prologix GPIB-ETHERNET Version 1.6.6.0";
}

bool SimAdapterServer::listen(int port, std::string& error) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // SO_REUSEADDR lets a restarted simulator bind the same port while old connections linger.
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Bound to the loopback address only; the listen backlog is one.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listenFd_, 1) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // Reads back the bound port, which differs from the argument when 0 asked for any free port.
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    return true;
}

void SimAdapterServer::start() {
    // Each pass serves one client to its end and then waits for the next, until stop() sets the
    // flag.
    thread_ = std::thread([this] {
        while (!stopping_)
            serveOnce();
    });
}

void SimAdapterServer::serveOnce() {
    // Polls in 50 ms steps rather than blocking in accept, so stopping_ is checked at least that
    // often. A poll error other than EINTR ends this call without a client.
    pollfd p{listenFd_, POLLIN, 0};
    while (!stopping_) {
        int r = ::poll(&p, 1, 50);
        if (r > 0) break;
        if (r < 0 && errno != EINTR) return;
    }
    if (stopping_) return;
    int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // TCP_NODELAY sends short replies, such as a status byte, at once instead of holding them back
    // for coalescing.
    int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Published so that stop() on another thread can shut this socket down.
    clientFd_ = client;
    serve(client);
    clientFd_ = -1;
    ::close(client);
}

void SimAdapterServer::stop() {
    // The flag is set before the shutdown so the serving loop, woken by it, returns. Shutting down
    // the client makes its read return 0. After join, clientFd_ is -1, so a second call, as from
    // the destructor, finds nothing more to close.
    stopping_ = true;
    if (int c = clientFd_.load(); c >= 0) ::shutdown(c, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

std::vector<std::string> SimAdapterServer::errors() const {
    // Copied under the lock because the serving thread may append while a test reads.
    std::lock_guard<std::mutex> lock(errorsMutex_);
    return errors_;
}

void SimAdapterServer::error(const std::string& what) {
    std::lock_guard<std::mutex> lock(errorsMutex_);
    errors_.push_back(what);
}

void SimAdapterServer::send(int client, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A partial send
        // continues from where it stopped, and any error drops the rest of the reply silently.
        ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void SimAdapterServer::serve(int client) {
    std::string line;
    bool escaped = false; // the line so far holds escaped characters
    bool afterEsc = false;
    char buf[4096];
    for (;;) {
        pollfd p{client, POLLIN, 0};
        int r = ::poll(&p, 1, 50);
        if (stopping_) return;
        if (r == 0 || (r < 0 && errno == EINTR)) continue;
        if (r < 0) return;
        ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) return;
        // line and the escape state persist across reads, so an ESC at the end of one read still
        // escapes the first byte of the next.
        for (ssize_t i = 0; i < n; ++i) {
            char c = buf[i];
            // The byte after ESC is taken literally, CR, LF and ESC included, and marks the line
            // as escaped so it can no longer be read as an adapter command.
            if (afterEsc) {
                line += c;
                afterEsc = false;
                escaped = true;
                continue;
            }
            if (c == Esc) {
                afterEsc = true;
                continue;
            }
            // Both CR and LF end a line, and the empty line between them is dropped. So "++addr
            // 5\r\n" gives the single command "addr 5".
            if (c == '\r' || c == '\n') {
                if (!line.empty() || escaped) handleLine(client, line, escaped);
                line.clear();
                escaped = false;
                // The dropAfter quirk is checked at each line end; returning ends the session, and
                // serveOnce closes the socket.
                if (quirks_.dropAfter > 0 && commands_ >= quirks_.dropAfter) return;
                continue;
            }
            line += c;
        }
    }
}

// Keeps one unit descriptor per address, opened on first use on board 0 with the read timeout
// current at that moment. Later timeout changes reach it through ibtmo before each read or poll.
int SimAdapterServer::handleFor(int pad) {
    for (auto& [address, ud] : handles_)
        if (address == pad) return ud;
    int ud = bus_.ibdev(0, pad, 0, TimeoutCodeFor(readTmoMs_), 1, 0);
    handles_.emplace_back(pad, ud);
    return ud;
}

void SimAdapterServer::handleLine(int client, const std::string& line, bool escaped) {
    // Every line counts, data lines included, toward the dropAfter quirk and commands().
    ++commands_;
    // A line is an adapter command only when it starts with an unescaped "++".
    if (!escaped && line.rfind("++", 0) == 0) {
        command(client, line.substr(2));
        return;
    }
    bus_.ibwrt(handleFor(pad_), line);
    // Remembered for the emptyReadWithin quirk in readEoi.
    lastWrite_ = std::chrono::steady_clock::now();
}

void SimAdapterServer::command(int client, const std::string& text) {
    std::string name = text, argument;
    // Name and argument split at the first blank. Trailing blanks of the argument are cut but
    // leading ones are kept, so "++addr  5" fails to parse.
    if (size_t blank = text.find(' '); blank != std::string::npos) {
        name = text.substr(0, blank);
        argument = text.substr(blank + 1);
        while (!argument.empty() && argument.back() == ' ')
            argument.pop_back();
    }
    int value = 0;
    if (name == "ver") {
        send(client, version() + "\r\n");
    } else if (name == "mode" || name == "auto" || name == "eoi" || name == "eot_enable" ||
               name == "ren") {
        // mode, auto and eoi are checked for 0 or 1 but change nothing. ren exists on the AR488
        // only and sets remote enable through ibsre.
        if (name == "ren" && model_ != Model::Ar488) return error("unknown command ++" + text);
        if (!ParseInt(argument, 0, 1, value)) return error("bad argument: ++" + text);
        if (name == "eot_enable") eotEnable_ = value == 1;
        if (name == "ren") bus_.ibsre(0, value);
    } else if (name == "eos") {
        // The end-of-string setting is only validated; lines are written as received.
        if (!ParseInt(argument, 0, 3, value)) return error("bad argument: ++" + text);
    } else if (name == "eot_char") {
        if (!ParseInt(argument, 0, 255, value)) return error("bad argument: ++" + text);
        eotChar_ = value;
    } else if (name == "savecfg") {
        // The Prologix model demands an argument of 0 or 1; the AR488 accepts savecfg with any
        // argument or none.
        if (model_ == Model::Prologix && !ParseInt(argument, 0, 1, value))
            return error("bad argument: ++" + text);
    } else if (name == "read_tmo_ms") {
        if (!ParseInt(argument, 1, 3000, value)) return error("bad argument: ++" + text);
        readTmoMs_ = value;
    } else if (name == "addr") {
        // Without an argument, the current address is reported instead of set.
        if (argument.empty()) return send(client, std::to_string(pad_) + "\r\n");
        if (!ParseInt(argument, 0, 30, value)) return error("bad argument: ++" + text);
        pad_ = value;
    } else if (name == "clr") {
        bus_.ibclr(handleFor(pad_));
    } else if (name == "loc") {
        bus_.ibloc(handleFor(pad_));
    } else if (name == "ifc") {
        bus_.SendIFC(0);
    } else if (name == "spoll") {
        // An optional address polls that device without changing the current one.
        int pad = pad_;
        if (!argument.empty() && !ParseInt(argument, 0, 30, pad))
            return error("bad argument: ++" + text);
        int ud = handleFor(pad);
        bus_.ibtmo(ud, TimeoutCodeFor(readTmoMs_));
        uint8_t sb = 0;
        if (bus_.ibrsp(ud, sb) & gpib::ERR) return; // the adapter gives up silently
        send(client, (quirks_.garbage.empty() ? std::to_string(sb) : quirks_.garbage) + "\r\n");
    } else if (name == "srq") {
        // Reports 1 when any instrument at addresses 1 to 30 is requesting service, read from the
        // simulated bus directly rather than through the driver.
        bool line = false;
        for (int a = 1; a <= 30; ++a)
            if (SimInstrument* inst = lines_.instrumentAt(a); inst && inst->requestsService())
                line = true;
        send(client,
             (quirks_.garbage.empty() ? std::string(line ? "1" : "0") : quirks_.garbage) + "\r\n");
    } else if (name == "fndl" && model_ == Model::Ar488) {
        // On the Prologix model, fndl falls through to an unknown command. The address list ends
        // with NOADDR, and a failed FindLstn gives an empty line.
        std::vector<uint16_t> addresses;
        for (uint16_t a = 1; a <= 30; ++a)
            addresses.push_back(a);
        addresses.push_back(gpib::NOADDR);
        std::vector<int16_t> found(31, 0);
        bus_.FindLstn(0, addresses, found, 31);
        std::string list;
        int count = (bus_.status().sta & gpib::ERR) ? 0 : bus_.status().cntl;
        for (int i = 0; i < count; ++i)
            list += (list.empty() ? "" : " ") + std::to_string(found[i]);
        send(client, list + "\r\n");
    } else if (name == "read") {
        // Only the default end-on-EOI read is supported; "++read 10" and other end characters are
        // refused.
        if (argument != "eoi" && !argument.empty()) return error("unsupported: ++" + text);
        readEoi(client);
    } else {
        error("unknown command ++" + text);
    }
}

void SimAdapterServer::readEoi(int client) {
    using Seconds = std::chrono::duration<double>;
    const auto now = std::chrono::steady_clock::now();
    // Within ignoreReadWithin of the last reply nothing is sent and lastReply_ is left alone, so
    // repeated reads keep measuring from that reply.
    if (quirks_.ignoreReadWithin > 0 &&
        Seconds(now - lastReply_).count() < quirks_.ignoreReadWithin)
        return;
    // The empty reply is the end character alone, or nothing when it is disabled. The device is
    // not read, so its reply waits for the next read.
    if (quirks_.emptyReadWithin > 0 &&
        Seconds(now - lastWrite_).count() < quirks_.emptyReadWithin) {
        if (eotEnable_) send(client, std::string(1, static_cast<char>(eotChar_)));
        lastReply_ = std::chrono::steady_clock::now();
        return;
    }
    int ud = handleFor(pad_);
    bus_.ibtmo(ud, TimeoutCodeFor(readTmoMs_));
    std::string reply;
    bool end = false;
    // Reads in 512-byte chunks and keeps only the cntl bytes each read delivered, until END or an
    // error such as a timeout.
    for (;;) {
        std::string chunk(512, '\0');
        int sta = bus_.ibrd(ud, chunk, 512);
        if (sta & gpib::ERR) break;
        reply.append(chunk, 0, static_cast<size_t>(bus_.status().cntl));
        if (sta & gpib::END) {
            end = true;
            break;
        }
    }
    // The end character follows only a reply that ended with END, so a timed-out partial reply
    // goes out without it.
    if (end && eotEnable_) reply += static_cast<char>(eotChar_);
    if (!reply.empty()) send(client, reply);
    // Sent after every read that gets this far, even one with an empty reply.
    if (quirks_.strayNul) send(client, std::string(1, '\0'));
    lastReply_ = std::chrono::steady_clock::now();
}

} // namespace korvane::sim
