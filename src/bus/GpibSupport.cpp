/*
 * Wraps the bench's driver for instrument exchanges. Each driver call is followed by CopyStatus,
 * which copies the status into bench.state, and CheckGpibError reads that copy to ask the operator
 * whether to go on. SendCommand writes, ReadResponse reads in chunks under a fixed timeout, and
 * QueryDevice joins the two with a short pause, skipping the read when the operator passed over a
 * write error.
 */
#include "bus/GpibSupport.h"

#include "core/NumberText.h"
#include "core/ProgramEnd.h"

namespace korvane {

namespace {
constexpr long ChunkSize = 512;
constexpr int ReadTimeoutCode = 13; // 10 s for every read, whatever the device's own limit

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
} // namespace

void CopyStatus(Bench& bench) {
    GpibStatus s = bench.driver.status();
    bench.state.ibsta = static_cast<int16_t>(s.sta);
    bench.state.iberr = s.err;
    bench.state.ibcntl = s.cntl;
    // ibcnt keeps only the low 16 bits, so a count of 0x12345 becomes 0x2345.
    bench.state.ibcnt = static_cast<int16_t>(s.cntl & 0xFFFF);
}

const char* GpibErrorText(int iberr) {
    switch (iberr) {
    case 0:
        return "Operating system error.";
    case 1:
        return "Function requires GPIB board to be CIC.";
    case 2:
        return "No listener on write function.";
    case 3:
        return "GPIB board not addressed correctly.";
    case 4:
        return "Invalid argument to function call.";
    case 5:
        return "GPIB board not system controller as required.";
    case 6:
        return "I/O operation aborted - timeout.";
    case 7:
        return "Non-existent GPIB board.";
    case 10:
        return "Asynchronous I/O in progress.";
    case 11:
        return "No capability for operation.";
    case 12:
        return "File system error.";
    case 14:
        return "GPIB bus eror.";
    case 15:
        return "Serial poll status queue owerflow.";
    case 16:
        return "SRQ stuck in on position.";
    case 20:
        return "Table problem.";
    default:
        return "Unknown error.";
    }
}

void CheckGpibError(Bench& bench) {
    // ibsta is held signed, so it is made unsigned before the ERR bit 0x8000 is tested.
    if (!(static_cast<uint16_t>(bench.state.ibsta) & gpib::ERR)) return;
    std::string prompt = std::string(GpibErrorText(bench.state.iberr)) + "\n" +
                         "Select OK to continue or Cancel to terminate program.";
    std::string title = "GPIB ERROR #" + Str(static_cast<int>(bench.state.iberr));
    int answer = bench.op.ShowMessage(prompt, mb::OKCancel + mb::Exclamation, title);
    // Cancel ends the program by exception; OK only records the error in GpibError for the caller.
    if (answer == mb::IdCancel) throw ProgramEnd(title);
    bench.state.GpibError = true;
}

void DeviceNotConfigured(Bench& bench) {
    bench.op.ShowMessage("Device not configured.\n\nCorrect problem and restart.",
                         mb::OK + mb::Critical, "Device Error");
    throw ProgramEnd("Device not configured.");
}

void SendCommand(Bench& bench, int16_t device, const std::string& command) {
    // Cleared first so that GpibError reflects this write alone.
    bench.state.GpibError = false;
    // A handle of 0 is what FindDevice returns when no device was found, and the program ends
    // here.
    if (device == 0) DeviceNotConfigured(bench);
    bench.driver.ibwrt(device, command);
    CopyStatus(bench);
    CheckGpibError(bench);
}

std::string TrimResponse(const std::string& raw) {
    // Spaces around the text are cut, including the padding the read buffers leave; a text made
    // only of spaces gives an empty result.
    size_t first = raw.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    size_t last = raw.find_last_not_of(' ');
    std::string text = raw.substr(first, last - first + 1);
    // For "1.5\r\n" this step pops the "\n", and the loop then pops the "\r", leaving "1.5".
    if (text.size() >= 2 && IsLineEnd(text[text.size() - 2])) text.pop_back();
    for (int i = 0; i < 2 && !text.empty() && IsLineEnd(text.back()); ++i)
        text.pop_back();
    return text;
}

std::string ReadResponse(Bench& bench, int16_t device) {
    if (device == 0) DeviceNotConfigured(bench);
    int saved = 0;
    bench.driver.ibask(device, gpib::IbaTMO, saved);
    CopyStatus(bench);
    // The timeout is changed only when it differs from code 13 (10 s), and the saved code is
    // restored after the loop.
    if (saved != ReadTimeoutCode) {
        bench.driver.ibtmo(device, ReadTimeoutCode);
        CopyStatus(bench);
    }

    std::string response;
    int chunks = 0;
    for (;;) {
        // Each chunk starts as 512 spaces; bytes the read does not fill keep them, and
        // TrimResponse strips what trails.
        std::string buffer(ChunkSize, ' ');
        bench.driver.ibwait(device, gpib::TIMO | gpib::CMPL);
        CopyStatus(bench);
        bench.driver.ibrd(device, buffer, ChunkSize);
        CopyStatus(bench);
        uint16_t sta = static_cast<uint16_t>(bench.state.ibsta);
        // Any failed read ends the cycle; a read error that is not a timeout would otherwise
        // repeat for ever, since no END will come.
        if (sta & (gpib::TIMO | gpib::ERR)) {
            // Zeroing chunks also throws away chunks already read, so a failure at any point gives
            // the message and an empty result.
            chunks = 0;
            break;
        }
        response += buffer;
        ++chunks;
        // END marks the device's last byte; until it comes, another chunk is read.
        if (sta & gpib::END) break;
    }

    bench.driver.ibtmo(device, saved);
    CopyStatus(bench);

    if (chunks == 0) {
        bench.op.ShowMessage("Read cycle failed\nOperation aborted.", mb::OK + mb::Exclamation,
                             "I/O Error");
        return {};
    }
    return TrimResponse(response);
}

std::string QueryDevice(Bench& bench, int16_t device, const std::string& command) {
    if (device == 0) DeviceNotConfigured(bench);
    SendCommand(bench, device, command);
    WaitSeconds(bench, 0.1f);
    // An error the operator chose to pass over leaves GpibError set, and then no read is tried.
    if (bench.state.GpibError) return {};
    return ReadResponse(bench, device);
}

void WaitSeconds(Bench& bench, float seconds) {
    // Written as a negation so that a NaN also returns at once.
    if (!(seconds > 0)) return;
    const double end = bench.clock.now() + seconds;
    // The time left is taken from the clock after each sleep, measured against an end fixed once,
    // so a short sleep is topped up and an overlong one ends the loop.
    for (double left = seconds; left > 0; left = end - bench.clock.now())
        bench.clock.sleepFor(left);
}

} // namespace korvane
