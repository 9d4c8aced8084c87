// Winsock must come before windows.h; the blank lines keep the include sorter from
// reordering them.
#ifdef _WIN32
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>
#endif

#include "bus/AdapterLink.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace korvane {

namespace {

// Converts a time limit to whole milliseconds, rounding half up: 0.0004 s gives 0 and 0.0026 s
// gives 3. A non-positive limit gives 0, which makes a poll return at once. Anything past 2e9 ms
// is capped so the int cannot overflow.
int Milliseconds(double seconds) {
    if (seconds <= 0) return 0;
    double ms = seconds * 1000.0 + 0.5;
    return ms > 2e9 ? 2000000000 : static_cast<int>(ms);
}

// A leading slash, a "COM" prefix or the Win32 device-namespace prefix marks a serial line. Every
// other address is treated as a network host.
bool IsSerialName(const std::string& address) {
    return (!address.empty() && address[0] == '/') || address.rfind("COM", 0) == 0 ||
           address.rfind("\\\\.\\", 0) == 0;
}

#ifdef _WIN32

// Holds one Winsock start-up for as long as a TCP link lives. Cleanup is called only when start-up
// succeeded, so the two calls stay paired.
class WinsockUser {
  public:
    WinsockUser() {
        WSADATA data;
        ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUser() {
        if (ok_) WSACleanup();
    }
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// Owns the socket and the Winsock user. The destructor body closes the socket first, and
// WSACleanup runs afterwards in ws_'s destructor.
class TcpLink : public AdapterLink {
  public:
    TcpLink(SOCKET s, std::string name, std::unique_ptr<WinsockUser> ws)
        : s_(s), name_(std::move(name)), ws_(std::move(ws)) {}
    ~TcpLink() override { closesocket(s_); }
    bool write(const std::string& bytes) override {
        size_t sent = 0;
        // send may take only part of the buffer, so the loop repeats until all bytes are out. A
        // zero or negative count reports the link as broken.
        while (sent < bytes.size()) {
            int n = send(s_, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool read(std::string& into, double seconds) override {
        WSAPOLLFD p{};
        p.fd = s_;
        p.events = POLLRDNORM;
        // A poll error means a broken link. A timeout (r == 0) returns true with nothing appended,
        // which is how callers see that the limit passed.
        int r = WSAPoll(&p, 1, Milliseconds(seconds));
        if (r < 0) return false;
        if (r == 0) return true;
        char buf[4096];
        int n = recv(s_, buf, sizeof buf, 0);
        // recv returning 0 means the peer closed the connection, which reads as broken rather than
        // as an empty read.
        if (n <= 0) return false;
        into.append(buf, static_cast<size_t>(n));
        return true;
    }
    std::string name() const override { return name_; }

  private:
    SOCKET s_;
    std::string name_;
    std::unique_ptr<WinsockUser> ws_;
};

class SerialLink : public AdapterLink {
  public:
    SerialLink(HANDLE h, std::string name) : h_(h), name_(std::move(name)) {}
    ~SerialLink() override { CloseHandle(h_); }
    bool write(const std::string& bytes) override {
        DWORD written = 0;
        return WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    }
    bool read(std::string& into, double seconds) override {
        COMMTIMEOUTS t{};
        // Serial reads use the comm timeouts instead of a poll. The total constant is the caller's
        // limit, and a 10 ms gap between bytes ends the read early once data has started.
        t.ReadIntervalTimeout = 10;
        t.ReadTotalTimeoutConstant = static_cast<DWORD>(Milliseconds(seconds));
        // The timeouts are set on every read because each call can pass a different limit.
        SetCommTimeouts(h_, &t);
        char buf[4096];
        DWORD n = 0;
        // On a timeout ReadFile still succeeds, with n possibly 0, so nothing is appended and true
        // is returned.
        if (!ReadFile(h_, buf, sizeof buf, &n, nullptr)) return false;
        into.append(buf, n);
        return true;
    }
    std::string name() const override { return name_; }

  private:
    HANDLE h_;
    std::string name_;
};

std::unique_ptr<AdapterLink> OpenSerial(const std::string& path, std::string& error) {
    // Names starting with COM get the device-namespace prefix so that ports above COM9 open as
    // well.
    std::string device = path.rfind("COM", 0) == 0 ? "\\\\.\\" + path : path;
    // Share mode 0 opens the port exclusively.
    HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = "cannot open the serial line " + path;
        return nullptr;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first so that fields not set below keep the driver's values.
    GetCommState(h, &dcb);
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    if (!SetCommState(h, &dcb)) {
        CloseHandle(h);
        error = "cannot set 115200 8N1 on the serial line " + path;
        return nullptr;
    }
    return std::make_unique<SerialLink>(h, path);
}

std::unique_ptr<AdapterLink> OpenTcp(const std::string& host, const std::string& port,
                                     double connectSeconds, std::string& error) {
    // Created before any socket call and handed to the link, so Winsock stays started as long as
    // the socket lives. On the failure returns below it is released here.
    auto ws = std::make_unique<WinsockUser>();
    if (!ws->ok()) {
        error = "the network is not available";
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        error = "unknown adapter host " + host;
        return nullptr;
    }
    SOCKET s = INVALID_SOCKET;
    // Each resolved address is tried in turn, and the loop stops once s holds a connected socket.
    for (addrinfo* a = found; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        u_long nonBlocking = 1;
        // Non-blocking mode lets connect return at once, so WSAPoll with connectSeconds bounds the
        // wait instead of the system's connect timeout.
        ioctlsocket(s, FIONBIO, &nonBlocking);
        connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen));
        WSAPOLLFD p{};
        p.fd = s;
        p.events = POLLWRNORM;
        int error_ = 0;
        int len = sizeof error_;
        // Becoming writable within the limit is not enough; SO_ERROR must also be 0. Otherwise the
        // socket is closed and the next address is tried.
        if (WSAPoll(&p, 1, Milliseconds(connectSeconds)) != 1 ||
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error_), &len) != 0 ||
            error_ != 0) {
            closesocket(s);
            s = INVALID_SOCKET;
            continue;
        }
        // Back to blocking mode, which the link's send loop and recv expect.
        nonBlocking = 0;
        ioctlsocket(s, FIONBIO, &nonBlocking);
    }
    freeaddrinfo(found);
    if (s == INVALID_SOCKET) {
        error = "the adapter at " + host + ":" + port + " does not answer";
        return nullptr;
    }
    // Nagle's algorithm is switched off so that short commands go out at once instead of waiting
    // to be merged.
    BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
    return std::make_unique<TcpLink>(s, host + ":" + port, std::move(ws));
}

#else

// Serves both serial lines and sockets on POSIX. For sockets, socket_ selects send with
// MSG_NOSIGNAL, so a closed peer gives an error return instead of SIGPIPE; serial lines use plain
// write.
class FdLink : public AdapterLink {
  public:
    FdLink(int fd, std::string name, bool socket)
        : fd_(fd), name_(std::move(name)), socket_(socket) {}
    ~FdLink() override { ::close(fd_); }
    bool write(const std::string& bytes) override {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = socket_
                            ? ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL)
                            : ::write(fd_, bytes.data() + sent, bytes.size() - sent);
            // A call interrupted by a signal is retried without counting as a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool read(std::string& into, double seconds) override {
        pollfd p{fd_, POLLIN, 0};
        int r;
        // After a signal interruption, poll is started again with the full limit.
        do {
            r = ::poll(&p, 1, Milliseconds(seconds));
        } while (r < 0 && errno == EINTR);
        if (r < 0) return false;
        if (r == 0) return true;
        char buf[4096];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        into.append(buf, static_cast<size_t>(n));
        return true;
    }
    std::string name() const override { return name_; }

  private:
    int fd_;
    std::string name_;
    bool socket_;
};

std::unique_ptr<AdapterLink> OpenSerial(const std::string& path, std::string& error) {
    // O_NOCTTY keeps the line from becoming the controlling terminal, and O_CLOEXEC keeps it out
    // of child processes.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the serial line " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    termios t{};
    // tcgetattr fails on anything that is not a terminal, such as a plain file given as the path.
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        error = path + " is not a serial line";
        return nullptr;
    }
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B115200);
    ::cfsetospeed(&t, B115200);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // No parity and one stop bit, and with CS8 below, eight data bits: 8N1.
    t.c_cflag &= ~(PARENB | CSTOPB | CSIZE);
    t.c_cflag |= CS8;
    // With VMIN and VTIME both 0, read returns whatever is buffered without waiting. The time
    // limit comes from the poll in FdLink::read.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        error = "cannot set 115200 8N1 on " + path;
        return nullptr;
    }
    return std::make_unique<FdLink>(fd, path, false);
}

std::unique_ptr<AdapterLink> OpenTcp(const std::string& host, const std::string& port,
                                     double connectSeconds, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        error = "unknown adapter host " + host;
        return nullptr;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        // SOCK_NONBLOCK makes connect return EINPROGRESS, so the poll below bounds the wait.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        // A connect that the host never answers must give up, not hang the start-up.
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        int soError = 0;
        // An immediate success (r == 0) skips the poll. Any error other than EINPROGRESS leaves r
        // nonzero, and that address is dropped.
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t len = sizeof soError;
            if (::poll(&p, 1, Milliseconds(connectSeconds)) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
                r = 0;
        }
        if (r != 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        error = "the adapter at " + host + ":" + port + " does not answer";
        return nullptr;
    }
    // TCP_NODELAY sends each short command at once.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::make_unique<FdLink>(fd, host + ":" + port, true);
}

#endif

} // namespace

// Splits the address into host and port and picks the transport. "gpib.local:5000" gives host
// gpib.local and port 5000, and "[::1]:1234" gives host ::1. "fe80::1" has several colons and no
// brackets, so it stays whole as the host with the default port.
std::unique_ptr<AdapterLink> OpenAdapterLink(const std::string& address, double connectSeconds,
                                             std::string& error) {
    if (address.empty()) {
        error = "no adapter address given";
        return nullptr;
    }
    // Serial names are tested first, so "COM3" is never parsed as host:port.
    if (IsSerialName(address)) return OpenSerial(address, error);
    std::string host = address;
    std::string port = std::to_string(AdapterDefaultPort);
    // "[::1]:1234" for IPv6, "host:port" otherwise.
    if (host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) {
            error = "malformed adapter address " + address;
            return nullptr;
        }
        // The port is taken only when ':' directly follows ']', so "[::1]" alone keeps the
        // default. "[::1]:" gives an empty port, which the check below rejects.
        if (close + 1 < host.size() && host[close + 1] == ':') port = host.substr(close + 2);
        host = host.substr(1, close - 1);
    } else if (size_t colon = host.rfind(':');
               colon != std::string::npos && host.find(':') == colon) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    // The digit check and the five-digit limit run before stoi, so stoi only ever sees a short run
    // of digits. Port 0 and values above 65535, such as "70000", are rejected.
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
        port.size() > 5 || std::stoi(port) == 0 || std::stoi(port) > 65535) {
        error = "malformed adapter port in " + address;
        return nullptr;
    }
    return OpenTcp(host, port, connectSeconds, error);
}

} // namespace korvane
