#pragma once

#include "core/Clock.h"
#include "sim/SimBus.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::sim {

// The faults real "++" adapters are known for, to be survived by the driver.
struct AdapterQuirks {
    // A read that follows the last write sooner than this (real seconds: the adapter's own
    // processing) is answered with an empty reply, the end character alone.
    double emptyReadWithin = 0;
    // A NUL byte is sent a moment after every reply, so it arrives before the next one.
    bool strayNul = false;
    // A "++read" sooner than this (real seconds) after the previous reply is ignored.
    double ignoreReadWithin = 0;
    // The connection is dropped after this many commands (0: never).
    int dropAfter = 0;
    // Every "++spoll" and "++srq" answer is replaced by this text ("" for the real answer).
    std::string garbage;
};

// A GPIB adapter that speaks the "++" protocol (Prologix GPIB-ETHERNET, AR488) on a loopback
// TCP port, in front of the simulated bus: the program reaches the simulated bench through
// the same bytes a real adapter would carry. One client at a time; it runs on a thread of its
// own and is the only user of the bus while it runs.
class SimAdapterServer {
  public:
    enum class Model { Prologix, Ar488 };

    // bus carries the adapter's GPIB traffic (the simulated bus, or a trace around it); lines
    // is the simulated bus itself, whose SRQ line the adapter reports.
    SimAdapterServer(GpibDriver& bus, const SimBus& lines, Clock& clock,
                     Model model = Model::Prologix, AdapterQuirks quirks = {});
    ~SimAdapterServer();
    SimAdapterServer(const SimAdapterServer&) = delete;
    SimAdapterServer& operator=(const SimAdapterServer&) = delete;

    // Listens on 127.0.0.1 at the port (0: any free port); false with error when it cannot.
    bool listen(int port, std::string& error);
    int port() const { return port_; }
    // Serves clients on a thread until stop().
    void start();
    // Serves clients on the calling thread until stop() or the first client leaves.
    void serveOnce();
    void stop();

    // The adapter commands it did not understand or refused, for tests.
    std::vector<std::string> errors() const;
    int commands() const { return commands_; }

  private:
    void serve(int client);
    void handleLine(int client, const std::string& line, bool escaped);
    void command(int client, const std::string& text);
    void readEoi(int client);
    int handleFor(int pad);
    void send(int client, const std::string& bytes);
    void error(const std::string& what);
    std::string version() const;

    GpibDriver& bus_;
    const SimBus& lines_;
    Clock& clock_;
    Model model_;
    AdapterQuirks quirks_;
    int listenFd_ = -1;
    std::atomic<int> clientFd_{-1};
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    // Adapter state.
    int pad_ = 0;
    int readTmoMs_ = 500;
    bool eotEnable_ = false;
    int eotChar_ = 10;
    std::vector<std::pair<int, int>> handles_; // address, unit descriptor
    std::chrono::steady_clock::time_point lastWrite_{};
    std::chrono::steady_clock::time_point lastReply_{};
    std::atomic<int> commands_{0};
    mutable std::mutex errorsMutex_;
    std::vector<std::string> errors_;
};

} // namespace korvane::sim
