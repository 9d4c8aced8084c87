/*
 * Finds the instruments on the GPIB bus and matches them to the devices the program needs. InitBus
 * must run first: it resets the bus, stores the listeners in the state's tables with the count in
 * element 0, and copies that list into Unclaimed. FindDevice then reuses one probe handle, points
 * it at each unclaimed address in turn and sends an ID query. It hands the handle to the first
 * device whose answer matches and marks that address as taken. Marker characters in the query and
 * expected texts change clearing, timing, matching and what happens on a miss.
 */
#include "bus/DeviceSearch.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "core/ProgramEnd.h"
#include "core/Text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace korvane {

namespace {

// Fourteen listener slots plus element 0, which holds the count.
constexpr int TableSize = 15;
constexpr int ProbeTimeoutCode = 11; // 1 s: a silent candidate only costs this much

bool HasError(const Bench& bench) {
    // The cast keeps the ERR test on the low 16 bits of the copied status.
    return static_cast<uint16_t>(bench.state.ibsta) & gpib::ERR;
}

// Strips blanks at both ends, then one line feed and one carriage return, then trailing blanks
// again. A blank-padded "ID,1\r\n" becomes "ID,1", and an all-blank answer gives an empty string.
std::string TrimIdAnswer(const std::string& raw) {
    size_t first = raw.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string text = raw.substr(first, raw.find_last_not_of(' ') - first + 1);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Blanks before the terminator ("0.  " and a line feed from the calibrator's display) are
    // no part of the answer either.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The search's markers, removed from the texts as they are read.
struct SearchMarkers {
    bool noClear = false;
    bool nonFatal = false;
    bool optional = false;
    bool slow = false;
    bool exact = false;
};

// A leading '!' on the query skips the device clear, and a trailing one makes a miss non-fatal. On
// expected, a leading '!' makes the device optional, a '?' after it adds a 0.1 s wait, and a
// trailing '!' asks for an exact match. The order matters: "!?ID!" is optional, slow and exact,
// while "?!ID" is only slow and keeps "!ID" as the text to match.
SearchMarkers TakeMarkers(std::string& query, std::string& expected) {
    SearchMarkers m;
    if (!query.empty() && query.front() == '!') {
        m.noClear = true;
        query.erase(0, 1);
    }
    if (!query.empty() && query.back() == '!') {
        m.nonFatal = true;
        query.pop_back();
    }
    if (!expected.empty() && expected.front() == '!') {
        m.optional = true;
        expected.erase(0, 1);
    }
    if (!expected.empty() && expected.front() == '?') {
        m.slow = true;
        expected.erase(0, 1);
    }
    if (!expected.empty() && expected.back() == '!') {
        m.exact = true;
        expected.pop_back();
    }
    return m;
}

// Without the exact marker, the expected text need only occur somewhere in the answer, ignoring
// case, so an empty expected text matches any answer.
bool Matches(const std::string& answer, const std::string& expected, bool exact) {
    if (exact) return answer == expected;
    return UpperCase(answer).find(UpperCase(expected)) != std::string::npos;
}

// Hands the probe to the listener slot and sets the normal timeout in place of the probe's 1 s
// one.
int16_t ClaimProbe(Bench& bench, int index) {
    auto& s = bench.state;
    int16_t handle = s.ProbeDevice[1];
    s.ListenerDevice[index] = handle;
    bench.driver.ibtmo(handle, s.DefaultTimeout);
    CopyStatus(bench);
    return handle;
}

} // namespace

void InitBus(Bench& bench, int16_t& mode) {
    auto& s = bench.state;
    s.Listeners.fill(0);
    s.ListenerAnswer.fill({});
    s.Unclaimed.fill(0);

    std::vector<uint16_t> addresses;
    // Primary addresses 0 to 30 are searched, and NOADDR ends the list for FindLstn.
    for (uint16_t a = 0; a <= 30; ++a)
        addresses.push_back(a);
    addresses.push_back(gpib::NOADDR);

    // IFC resets the bus interfaces before the search.
    bench.driver.SendIFC(0);
    CopyStatus(bench);
    bench.driver.ibsre(0, 1);
    CopyStatus(bench);
    std::vector<int16_t> found(TableSize, 0);
    bench.driver.FindLstn(0, addresses, found, TableSize);
    CopyStatus(bench);

    if (!HasError(bench)) {
        for (int i = 0; i < TableSize; ++i)
            s.Listeners[i] = i < (int)found.size() ? found[i] : 0;
        // The count is the number of nonzero entries in slots 1 to 14 before the first 0. found
        // {0, 3, 5, 0, ...} gives count 2; with all 14 slots filled the count stays 14.
        int count = TableSize - 1;
        for (int i = 1; i < TableSize; ++i) {
            s.Unclaimed[i] = s.Listeners[i];
            if (s.Listeners[i] == 0) {
                count = i - 1;
                break;
            }
        }
        s.Listeners[0] = static_cast<int16_t>(count);
        s.Unclaimed[0] = static_cast<int16_t>(count);
        return;
    }

    // On EBUS, where nobody answered, mode -1 returns without a message; ETAB means the table
    // overflowed. Any other error shows only the restart line. Mode 1 ends the program after the
    // message in every case.
    const int err = s.iberr;
    std::string message;
    if (err == gpib::EBUS) {
        if (mode == -1) return;
        message = "No listeners found.";
    } else if (err == gpib::ETAB) {
        message = "Too many listeners found.\nMax 14 listeners allowed.";
    }
    if (mode == 1 || err != gpib::EBUS) message += "\n\nCorrect problem and restart.";
    if (!message.empty())
        bench.op.ShowMessage(message, mb::OK + mb::Critical, "Initialization Error" + Str(err));
    if (mode == 1) throw ProgramEnd("Initialization Error" + Str(err));
}

int16_t FindDevice(Bench& bench, std::string& query, std::string& expected) {
    auto& s = bench.state;
    // A new probe is opened at address 1 only when ProbeDevice[0] is 0, that is, after an earlier
    // search gave the probe away. After a failed search ([0] is -1) the same probe is reused.
    if (s.ProbeDevice[0] == 0) {
        s.ProbeDevice[1] =
            static_cast<int16_t>(bench.driver.ibdev(0, 1, 0, ProbeTimeoutCode, 1, 0));
        CopyStatus(bench);
    }
    const int16_t probe = s.ProbeDevice[1];
    const int count = std::clamp<int>(s.Listeners[0], 0, TableSize - 1);

    // With an empty query, every listener is serial-polled and the probe goes to the first
    // listener without an ID check. Unclaimed is left unchanged.
    if (query.empty()) {
        uint8_t poll = 0;
        for (int i = 1; i <= count; ++i) {
            bench.driver.ibpad(probe, s.Listeners[i]);
            bench.driver.ibrsp(probe, poll);
        }
        bench.driver.ibpad(probe, s.Listeners[1]);
        CopyStatus(bench);
        int16_t handle = ClaimProbe(bench, 1);
        CheckGpibError(bench);
        return handle;
    }

    const SearchMarkers m = TakeMarkers(query, expected);

    // Unclaimed[0] counts the addresses still free. When none are left, a required device ends the
    // program.
    if (s.Unclaimed[0] == 0) {
        if (m.optional) return 0;
        bench.op.ShowMessage("Can't find more than" + Str(count) +
                                 " device(s).\n\nCorrect problem and restart.",
                             mb::OK + mb::Critical, "Not enough devices on the bus");
        throw ProgramEnd("Not enough devices on the bus");
    }

    std::string received;
    for (int i = 1; i <= count; ++i) {
        // Claimed slots hold 0 and are skipped, so each address goes to one device only.
        if (s.Unclaimed[i] <= 0) continue;
        bench.driver.ibpad(probe, s.Unclaimed[i]);
        CopyStatus(bench);
        if (!m.noClear) {
            bench.driver.ibclr(probe);
            CopyStatus(bench);
        }
        uint8_t poll = 0;
        bench.driver.ibrsp(probe, poll);
        CopyStatus(bench);
        if (m.slow) WaitSeconds(bench, 0.1f);
        bench.driver.ibwrt(probe, query);
        CopyStatus(bench);
        // The buffer is filled with blanks beforehand, so whatever the read did not overwrite is
        // removed by TrimIdAnswer.
        std::string raw(256, ' ');
        bench.driver.ibrd(probe, raw, 256);
        CopyStatus(bench);
        std::string answer = TrimIdAnswer(raw);

        if (Matches(answer, expected, m.exact)) {
            s.Unclaimed[i] = 0;
            --s.Unclaimed[0];
            int16_t handle = ClaimProbe(bench, i);
            s.ListenerAnswer[static_cast<size_t>(i)] = answer;
            // Setting 0 makes the next search open a new probe, since this handle now belongs to
            // the device.
            s.ProbeDevice[0] = 0;
            return handle;
        }
        // After a failed read or write, the candidate gets a device clear before the next one is
        // probed.
        if (HasError(bench)) {
            bench.driver.ibclr(probe);
            CopyStatus(bench);
        }
        // Answers are collected newest first for the message shown on a miss.
        received = answer + "\n" + received;
    }

    s.ProbeDevice[0] = -1;
    if (m.optional) return 0;

    std::string prompt = "ID Query: " + query + "\n\nExpected Response: " + expected +
                         "\n\nReceived Response(s):\n" + received + "\n" +
                         "Correct the problem and re" +
                         (m.nonFatal ? "try. Program will continue." : "start. Program will end.");
    bench.op.ShowMessage(prompt, mb::OK + mb::Critical,
                         "Expected Id-response from device not found" + std::string(40, ' '));
    // With the non-fatal marker, the caller gets 0 after the message instead of the program
    // ending.
    if (!m.nonFatal) throw ProgramEnd("Expected Id-response from device not found");
    return 0;
}

} // namespace korvane
