#pragma once

#include "bus/AdapterLink.h"
#include "bus/GpibDriver.h"
#include "core/Clock.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace korvane {

// Which adapter answered "++ver": the two speak the same "++" protocol but differ in a few
// commands (REN, the listener search, saving the configuration).
enum class AdapterKind { Prologix, Ar488, Unknown };

// The driver calls over a GPIB adapter driven by "++" commands (Prologix GPIB-ETHERNET and
// GPIB-USB, AR488). The adapter is put into controller mode with EOI on the last byte and no
// terminator added, so a message ends exactly as with an NI board; the status words are
// derived so that the routines above behave as they do with a board.
//
// The adapter appends an end character to what it reads when it sees EOI; that is how END is
// told from a read that ran out of time. Time limits are measured on the bench's clock.
class PrologixDriver : public GpibDriver {
  public:
    struct Options {
        // The pause, in real seconds whatever the bench's clock, between a write or a reply
        // and the next read: some adapters answer a read that follows either too closely
        // with nothing.
        double writeGap = 0.002;
        // How often a read that the adapter answered with an empty reply is asked again.
        int emptyRetries = 5;
        // The adapter's longest read time limit ("++read_tmo_ms" takes 1 to 3000).
        double maxAdapterRead = 3.0;
        // How long the adapter may take beyond its own time limit before we give up on it.
        double adapterMargin = 0.25;
        // How long to wait for a "++" command's answer (version, serial poll, SRQ line).
        double answerSeconds = 1.0;
        // The time limit of the serial polls that stand in for a listener search.
        double pollSeconds = 0.1;
        // The end character the adapter appends on EOI.
        char eotChar = '\x04';
    };

    PrologixDriver(std::unique_ptr<AdapterLink> link, Clock& clock);
    PrologixDriver(std::unique_ptr<AdapterLink> link, Clock& clock, Options options);

    // Identifies the adapter and sets controller mode; false with error when it does not
    // answer like one.
    bool start(std::string& error);
    AdapterKind kind() const { return kind_; }
    const std::string& version() const { return version_; }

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

    // The payload of a write as the adapter must receive it: ESC before CR, LF, ESC and "+",
    // ended by an unescaped CR.
    static std::string EscapePayload(const std::string& data);

  private:
    struct Handle {
        int pad = 0;
        int tmo = 0;
    };
    // A reply read by "++read eoi" and not yet handed out, per address.
    struct Pending {
        std::string bytes;
        bool end = false;
    };
    enum class ReadEnd { Eoi, Timeout, Broken };

    int done(uint16_t sta, int32_t count = 0);
    int fail(int err, uint16_t extra = 0, int32_t count = 0);
    int broken();
    Handle* handle(int ud);
    bool command(const std::string& text);
    bool address(int pad);
    // Reads one reply to "++read eoi" within the given seconds (repeating the read when the
    // adapter's own limit is shorter); bytes read so far are kept even on a timeout.
    ReadEnd readReply(int pad, double seconds, std::string& into, bool binary);
    // One line answered by a "++" query, without its line end; false when none came in time.
    bool answerLine(double seconds, std::string& line);
    // Waits for more bytes from the adapter, passing time on the clock when it does not
    // pass by itself (a virtual clock); false when the link broke.
    bool receive(double seconds);
    void drain();
    void pace();
    int readTimeoutMs(double seconds) const;
    bool pollStatus(int pad, double seconds, uint8_t& statusByte);

    std::unique_ptr<AdapterLink> link_;
    Clock& clock_;
    Options options_;
    AdapterKind kind_ = AdapterKind::Unknown;
    std::string version_;
    std::string input_; // bytes received and not consumed yet
    std::map<int, Handle> handles_;
    std::map<int, Pending> pending_;
    std::map<int, uint8_t> polled_; // status bytes taken by an SRQ wait, per address
    int nextUd_ = 1;
    int addressed_ = -1;
    int readTmoMs_ = -1;
    std::chrono::steady_clock::time_point lastTraffic_{};
    bool broken_ = false;
    GpibStatus status_;
};

} // namespace korvane
