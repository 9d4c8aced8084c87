/*
 * Runs PrologixDriver against ScriptedLink, an AdapterLink that cuts what the driver writes into
 * command lines. It checks each line against the next expected prefix and queues the scripted
 * reply for the following read. Rig loads the startup exchange that start() must go through,
 * followed by the test's own steps, so each test also checks the order of adapter commands. Lines
 * that match nothing land in unexpected rather than failing at once. The tests cover escaping,
 * status and byte counts, timeouts longer than the adapter's own, stray bytes, serial polls, a
 * lost link, listener search and binary capture to a file.
 */
#include "bus/PrologixDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

using namespace korvane;

// The driver against a scripted adapter: what it writes, and what it makes of the bytes that
// come back (including those a real adapter gets wrong).

namespace {

// An adapter that answers each command line from a script of (expected prefix, reply).
class ScriptedLink : public AdapterLink {
  public:
    struct Step {
        std::string expect; // the start of the line the driver must send
        std::string reply;  // what the adapter sends back after it
    };
    std::deque<Step> steps;
    std::string written;
    std::string pendingReply;
    // When set, a line written after the script is used up makes write return false, and read
    // returns false once nothing is pending.
    bool brokenAfterScript = false;
    std::vector<std::string> unexpected;

    bool write(const std::string& bytes) override {
        written += bytes;
        line_ += bytes;
        // Lines are taken out as soon as their end arrives, so one write may carry several
        // commands and a command may span writes. Each line uses up one step even when its prefix
        // does not match, and that step's reply is appended to pendingReply.
        for (size_t end; (end = FindLineEnd(line_)) != std::string::npos;) {
            std::string line = line_.substr(0, end);
            line_.erase(0, end + 1);
            if (steps.empty()) {
                if (brokenAfterScript) return false;
                unexpected.push_back(line);
                continue;
            }
            // rfind at position 0 tests for a prefix: the line must start with expect.
            if (line.rfind(steps.front().expect, 0) != 0) unexpected.push_back(line);
            pendingReply += steps.front().reply;
            steps.pop_front();
        }
        return true;
    }
    bool read(std::string& into, double) override {
        // The timeout argument is ignored and all pending bytes come at once. With nothing pending
        // the read succeeds and adds nothing, unless the link is broken and the script is used up.
        if (pendingReply.empty()) return !(brokenAfterScript && steps.empty());
        into += pendingReply;
        pendingReply.clear();
        return true;
    }
    std::string name() const override { return "scripted"; }

  private:
    // An unescaped CR or LF ends a line.
    static size_t FindLineEnd(const std::string& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            // ESC escapes the byte after it, so an escaped CR or LF inside a payload is data and
            // does not end the line.
            if (s[i] == '\x1b') {
                ++i;
                continue;
            }
            if (s[i] == '\r' || s[i] == '\n') return i;
        }
        return std::string::npos;
    }
    std::string line_;
};

struct Rig {
    VirtualClock clock;
    ScriptedLink* link;
    std::unique_ptr<PrologixDriver> driver;
    explicit Rig(std::initializer_list<ScriptedLink::Step> steps,
                 std::string version = "Prologix GPIB-ETHERNET Version 1.6.6.0") {
        auto l = std::make_unique<ScriptedLink>();
        link = l.get();
        // The reply to ++ver is the version text. Only a version naming Prologix adds ++savecfg 0,
        // so the AR488 rig goes straight to the mode settings.
        l->steps.push_back({"++ver", version + "\r\n"});
        if (version.find("Prologix") != std::string::npos) l->steps.push_back({"++savecfg 0", ""});
        for (const char* c :
             {"++mode 1", "++auto 0", "++eoi 1", "++eos 3", "++eot_enable 1", "++eot_char 4"})
            l->steps.push_back({c, ""});
        for (auto& s : steps)
            l->steps.push_back(s);
        // The link pointer is kept before ownership moves into the driver.
        driver = std::make_unique<PrologixDriver>(std::move(l), clock);
        std::string error;
        EXPECT_TRUE(driver->start(error)) << error;
    }
};

} // namespace

TEST(PrologixDriver, EscapesTheBytesTheAdapterWouldTakeForItself) {
    // ESC goes before each '+', CR, LF and ESC in the payload, and one CR ends it. Escaping '+'
    // keeps a payload such as "++read" from reaching the adapter as a command.
    EXPECT_EQ(PrologixDriver::EscapePayload("ID?"), "ID?\r");
    EXPECT_EQ(PrologixDriver::EscapePayload("A+B\r\n\x1b"), "A\x1b+B\x1b\r\x1b\n\x1b\x1b\r");
    EXPECT_EQ(PrologixDriver::EscapePayload("++read"), "\x1b+\x1b+read\r");
}

TEST(PrologixDriver, QueryRoundTripSetsTheStatusAnNiBoardWould) {
    // ++addr is sent at the first write and the read timeout at the first read. The EOT byte 4
    // that ends the adapter's reply is not handed to the caller.
    Rig rig({{"++addr 1", ""},
             {"ID?", ""},
             {"++read_tmo_ms 3000", ""},
             {"++read eoi", "ID TEK/TDS 3054B\n\x04"}});
    int ud = rig.driver->ibdev(0, 1, 0, 12, 1, 0);
    ASSERT_GT(ud, 0);
    EXPECT_EQ(rig.driver->ibwrt(ud, "ID?"), gpib::CMPL);
    // cntl is the byte count of the last transfer: 3 for "ID?", then 7 for " 3054B\n", the 17-byte
    // answer less the 10 bytes already read.
    EXPECT_EQ(rig.driver->status().cntl, 3);
    // Read in two pieces, as ReadResponse does with its 512-byte chunks: END only on the last.
    std::string buf(10, ' ');
    EXPECT_EQ(rig.driver->ibrd(ud, buf, 10), gpib::CMPL);
    EXPECT_EQ(buf, "ID TEK/TDS");
    std::string rest(512, ' ');
    EXPECT_EQ(rig.driver->ibrd(ud, rest, 512), gpib::CMPL | gpib::END);
    EXPECT_EQ(rig.driver->status().cntl, 7);
    EXPECT_EQ(rest.substr(0, 7), " 3054B\n");
    // gtest builds the streamed message only on failure, so front() is not reached while
    // unexpected is empty.
    EXPECT_TRUE(rig.link->unexpected.empty()) << rig.link->unexpected.front();
}

TEST(PrologixDriver, SilentDeviceTimesOutAfterTheNiLimitWithRepeatedAdapterReads) {
    // 10 s (code 13) is longer than the adapter's 3 s: the read is asked for again until the
    // whole limit has passed.
    Rig rig({{"++addr 5", ""},
             {"++read_tmo_ms 3000", ""},
             {"++read eoi", ""},
             {"++read eoi", ""},
             {"++read eoi", ""},
             {"++read_tmo_ms", ""},
             {"++read eoi", ""}});
    // Three adapter reads of 3 s make 9 s. The timeout is then sent again, its value left open by
    // the prefix, for a fourth read that reaches the limit. An empty steps afterwards shows that
    // all four reads were made.
    int ud = rig.driver->ibdev(0, 5, 0, 13, 1, 0);
    double start = rig.clock.now();
    std::string buf(512, ' ');
    int sta = rig.driver->ibrd(ud, buf, 512);
    EXPECT_EQ(sta, gpib::ERR | gpib::TIMO);
    EXPECT_EQ(rig.driver->status().err, gpib::EABO);
    EXPECT_GE(rig.clock.now() - start, 10.0);
    EXPECT_LT(rig.clock.now() - start, 12.0);
    EXPECT_TRUE(rig.link->steps.empty());
}

TEST(PrologixDriver, StrayBytesBeforeAReplyAreNotPartOfIt) {
    // The second *OPC? gets a single NUL as its scripted reply, so that byte is waiting before the
    // next answer; the expected "1\n" both times means it is dropped.
    Rig rig({{"++addr 1", ""},
             {"*OPC?", ""},
             {"++read_tmo_ms", ""},
             {"++read eoi", "1\n\x04"},
             {"*OPC?", std::string("\0", 1)}, // a late NUL after the previous reply
             {"++read eoi", "1\n\x04"}});
    int ud = rig.driver->ibdev(0, 1, 0, 12, 1, 0);
    for (int i = 0; i < 2; ++i) {
        rig.driver->ibwrt(ud, "*OPC?");
        std::string buf(512, ' ');
        EXPECT_EQ(rig.driver->ibrd(ud, buf, 512), gpib::CMPL | gpib::END);
        EXPECT_EQ(buf.substr(0, 2), "1\n") << i;
    }
}

TEST(PrologixDriver, SerialPollAndGarbageAnswers) {
    struct Case {
        const char* answer;
        int sta;
        int byte;
    } cases[] = {{"64\r\n", gpib::CMPL, 64},
                 {"abc\r\n", gpib::ERR | gpib::TIMO, -1},
                 {"999\r\n", gpib::ERR | gpib::TIMO, -1},
                 {"", gpib::ERR | gpib::TIMO, -1}};
    for (const Case& c : cases) {
        // Only a number that fits a byte passes: "64" gives CMPL and the byte, while text, 999
        // (above 255) and no answer all give ERR with TIMO.
        Rig rig({{"++addr 3", ""}, {"++read_tmo_ms", ""}, {"++spoll", c.answer}});
        int ud = rig.driver->ibdev(0, 3, 0, 12, 1, 0);
        uint8_t sb = 0;
        EXPECT_EQ(rig.driver->ibrsp(ud, sb), c.sta) << c.answer;
        if (c.byte >= 0) {
            EXPECT_EQ(sb, c.byte);
        }
    }
}

TEST(PrologixDriver, LostConnectionIsAnErrorOfEveryLaterCallNeverAHang) {
    Rig rig({{"++addr 1", ""}});
    // The script ends after ++addr 1, so the first later write fails. Every call after that
    // returns ERR at once, and the write sets EDVR.
    rig.link->brokenAfterScript = true;
    int ud = rig.driver->ibdev(0, 1, 0, 12, 1, 0);
    EXPECT_EQ(rig.driver->ibwrt(ud, "*RST"), gpib::ERR);
    EXPECT_EQ(rig.driver->status().err, gpib::EDVR);
    std::string buf(512, ' ');
    EXPECT_EQ(rig.driver->ibrd(ud, buf, 512), gpib::ERR);
    uint8_t sb;
    EXPECT_EQ(rig.driver->ibrsp(ud, sb), gpib::ERR);
    EXPECT_EQ(rig.driver->ibclr(ud), gpib::ERR);
}

TEST(PrologixDriver, ListenerSearchByAr488FindListenersOrBySerialPolls) {
    // NOADDR ends the address list, so addresses 0 to 3 are searched.
    std::vector<uint16_t> addresses{0, 1, 2, 3, gpib::NOADDR};
    {
        // An AR488 answers a single ++fndl with the listening addresses, here 1 and 3.
        Rig rig({{"++fndl", "1 3\r\n"}},
                "AR488 GPIB controller, ver. 0.51.29");
        // In both searches found starts with 0, followed by the addresses that answered.
        std::vector<int16_t> found(15, 0);
        EXPECT_EQ(rig.driver->FindLstn(0, addresses, found, 15), gpib::CMPL);
        EXPECT_EQ((std::vector<int16_t>(found.begin(), found.begin() + 3)),
                  (std::vector<int16_t>{0, 1, 3}));
    }
    {
        // Without ++fndl, each address is polled in turn under a 100 ms timeout. Any number counts
        // as a listener, even 0, and no answer at address 2 leaves it out. cntl 3 matches the
        // three entries in found.
        Rig rig({{"++addr 1", ""},
                 {"++read_tmo_ms 100", ""},
                 {"++spoll", "0\r\n"},
                 {"++addr 2", ""},
                 {"++spoll", ""},
                 {"++addr 3", ""},
                 {"++spoll", "16\r\n"}});
        std::vector<int16_t> found(15, 0);
        EXPECT_EQ(rig.driver->FindLstn(0, addresses, found, 15), gpib::CMPL);
        EXPECT_EQ(rig.driver->status().cntl, 3);
        EXPECT_EQ((std::vector<int16_t>(found.begin(), found.begin() + 3)),
                  (std::vector<int16_t>{0, 1, 3}));
        EXPECT_TRUE(rig.link->unexpected.empty()) << rig.link->unexpected.front();
    }
}

TEST(PrologixDriver, BinaryCaptureKeepsEndCharactersThatAreData) {
    // "#15" is a definite-length block header for the five bytes after it, which hold the EOT byte
    // 4 and a NUL as data.
    std::string data = std::string("#15") + '\x04' + "AB\x00" + "C";
    Rig rig(
        {{"++addr 2", ""}, {"CURV?", ""}, {"++read_tmo_ms", ""}, {"++read eoi", data + "\n\x04"}});
    int ud = rig.driver->ibdev(0, 2, 0, 12, 1, 0);
    rig.driver->ibwrt(ud, "CURV?");
    auto file = std::filesystem::temp_directory_path() / "korvane-prologix-capture.bin";
    EXPECT_EQ(rig.driver->ibrdf(ud, file.string()), gpib::CMPL | gpib::END);
    std::ifstream in(file, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the final EOT after the line feed is taken off. The inner byte 4 and the NUL reach the
    // file, so the capture reads as data plus "\n".
    EXPECT_EQ(got, data + "\n");
    std::filesystem::remove(file);
}
