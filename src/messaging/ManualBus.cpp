/*
 * Runs the manual tool's bus work on one device handle, which SelectAddress re-points at whichever
 * address is in use. After each driver call, CopyStatus copies the driver's status into
 * bench.state, and Has tests bits of that copy. File transfers run inside a LongTimeout scope
 * whose destructor restores the handle's own timeout. It then writes the transfer's status back
 * into the state, so callers reading the state afterwards see the transfer and not the restore.
 * IdentifyAll shortens the timeout for each listener and restores DefaultTimeout after it.
 */
#include "messaging/ManualBus.h"

#include "bus/DeviceSearch.h"
#include "bus/GpibSupport.h"
#include "messaging/IncomingText.h"
#include "messaging/OutgoingMessage.h"
#include "messaging/SyntaxCheck.h"

#include <QFile>

namespace korvane {

namespace {
// Driver timeout codes passed to ibtmo: the short one for Id All, the long one for file transfers.
constexpr int Code300ms = 10;
constexpr int Code100s = 15;

// Reads the copied status, so it reflects only the driver calls already followed by CopyStatus.
bool Has(Bench& bench, uint16_t bit) {
    return (static_cast<uint16_t>(bench.state.ibsta) & bit) != 0;
}

// The transfers run under a 100 s limit; the handle's own limit is restored after them.
class LongTimeout {
  public:
    // Saves the handle's current timeout through ibask, then sets the long code; both calls copy
    // their status.
    LongTimeout(Bench& bench, int16_t device) : bench_(bench), device_(device) {
        bench.driver.ibask(device, gpib::IbaTMO, saved_);
        CopyStatus(bench);
        bench.driver.ibtmo(device, Code100s);
        CopyStatus(bench);
    }
    ~LongTimeout() {
        // Read before the restoring ibtmo, which would otherwise replace the driver's status;
        // ibcnt gets the low 16 bits of ibcntl.
        const GpibStatus transfer = bench_.driver.status();
        bench_.driver.ibtmo(device_, saved_);
        // What the caller reads afterwards is the transfer's status, not the restore's.
        bench_.state.ibsta = static_cast<int16_t>(transfer.sta);
        bench_.state.iberr = transfer.err;
        bench_.state.ibcntl = transfer.cntl;
        bench_.state.ibcnt = static_cast<int16_t>(transfer.cntl & 0xFFFF);
    }

  private:
    Bench& bench_;
    int16_t device_;
    // Filled by ibask in the constructor and given back to ibtmo in the destructor.
    int saved_ = 0;
};

} // namespace

int16_t ObtainToolDevice(Bench& bench) {
    std::string query, expected;
    // The query and expected texts are passed empty, and whatever the search leaves in them is
    // discarded.
    return FindDevice(bench, query, expected);
}

void SelectAddress(Bench& bench, int16_t device, int16_t address) {
    // The address is recorded before ibpad, so the state follows the selection whatever ibpad
    // returns.
    bench.state.CurrentDeviceAddress = address;
    bench.driver.ibpad(device, address);
    CopyStatus(bench);
}

SendOutcome SendMessage(Bench& bench, int16_t device, const SendRequest& request) {
    SendOutcome out;
    PrepareSend(bench, device, request.method);
    if (request.write) {
        SendCommand(bench, device, request.message);
        if (request.method != syntax::None)
            out.syntaxError = CheckSyntax(bench, device, request.method);
    }
    // The reply is read only when GpibError is clear after the send and check; replyRead tells the
    // caller a read happened even when the reply is empty.
    if (request.query && !bench.state.GpibError) {
        out.reply = ReadResponse(bench, device);
        out.replyRead = true;
    }
    return out;
}

std::vector<std::pair<int16_t, std::string>> IdentifyAll(Bench& bench, int16_t device,
                                                         const IdQuery& query) {
    std::vector<std::pair<int16_t, std::string>> replies;
    const int16_t remembered = bench.state.CurrentDeviceAddress;
    // Listeners[0] holds the count and entries 1 to count hold addresses; at most 14 are asked,
    // from the last to the first.
    const int count = std::min<int>(bench.state.Listeners[0], 14);
    for (int i = count; i >= 1; --i) {
        const int16_t address = bench.state.Listeners[static_cast<size_t>(i)];
        SelectAddress(bench, device, address);
        bench.driver.ibtmo(device, Code300ms);
        CopyStatus(bench);
        std::string reply;
        bool answered = false;
        // ID? is tried before *IDN?, and each is skipped when its option is off. The first that
        // completes without TIMO or ERR wins, so *IDN? goes out only when ID? is off or failed.
        // With both off, the answer is "No response".
        for (const char* ask : {"ID?", "*IDN?"}) {
            const bool wanted = std::string(ask) == "ID?" ? query.id : query.idn;
            if (!wanted) continue;
            SendCommand(bench, device, WithLineEnds(ask, query.addCR, query.addLF));
            bench.driver.ibwait(device, gpib::TIMO | gpib::CMPL);
            CopyStatus(bench);
            // Pre-filled with 512 blanks so that the part the read leaves untouched is blanks,
            // which CleanIdReply trims away.
            std::string buffer(512, ' ');
            bench.driver.ibrd(device, buffer, 512);
            CopyStatus(bench);
            if (!Has(bench, gpib::TIMO) && !Has(bench, gpib::ERR)) {
                reply = buffer;
                answered = true;
                break;
            }
        }
        replies.emplace_back(address, answered ? CleanIdReply(reply) : "No response");
        // Restores the default timeout after each listener, whatever its answer.
        bench.driver.ibtmo(device, bench.state.DefaultTimeout);
        CopyStatus(bench);
    }
    // Re-points the handle and restores CurrentDeviceAddress, which each SelectAddress in the loop
    // changed.
    SelectAddress(bench, device, remembered);
    return replies;
}

TransferOutcome CaptureToFile(Bench& bench, int16_t device, const std::string& message, int method,
                              const std::string& file) {
    TransferOutcome out;
    PrepareSend(bench, device, method);
    // "??" alone sends nothing and takes what the device still holds, as without a capture.
    if (!message.empty()) {
        SendCommand(bench, device, message);
        if (method != syntax::None) out.syntaxError = CheckSyntax(bench, device, method);
    }
    // On a bus error nothing is captured, and transferred stays false.
    if (bench.state.GpibError) return out;
    {
        // Scoped so the destructor restores the timeout and copies the transfer's status before it
        // is read below.
        LongTimeout limit(bench, device);
        bench.driver.ibwait(device, gpib::TIMO | gpib::CMPL);
        // The path is converted with QFile::encodeName into the local 8-bit form the driver call
        // takes.
        bench.driver.ibrdf(device, QFile::encodeName(QString::fromStdString(file)).toStdString());
    }
    out.transferred = true;
    out.timedOut = Has(bench, gpib::TIMO);
    // ibcntl here is the transfer's count, written back by the LongTimeout destructor.
    out.bytes = bench.state.ibcntl;
    return out;
}

// Unlike CaptureToFile, this runs with no PrepareSend and no GpibError check before the transfer.
TransferOutcome SendFileToDevice(Bench& bench, int16_t device, const std::string& file) {
    TransferOutcome out;
    {
        LongTimeout limit(bench, device);
        bench.driver.ibwait(device, gpib::TIMO | gpib::CMPL);
        bench.driver.ibwrtf(device, QFile::encodeName(QString::fromStdString(file)).toStdString());
    }
    out.transferred = true;
    out.timedOut = Has(bench, gpib::TIMO);
    out.bytes = bench.state.ibcntl;
    return out;
}

// Shown under TimeoutTitle after a capture times out.
std::string CaptureTimeoutText() {
    return "This may be due to either a syntax error or a transfer longer than 100 secs. In the "
           "latter case the\ndata transfer may be incomplete and there is probably remaining "
           "data in the device's output buffer.\nTo clear, uncheck \"Send Received Data to "
           "File\" and send a single questionmark (?).";
}

std::string SendFileTimeoutText() {
    return "This may be due to either the device doesn't accept the data or a transfer longer "
           "than 100 secs.\nIn the latter case the data transfer may be incomplete. Try to "
           "split the datafile into two.";
}

} // namespace korvane
