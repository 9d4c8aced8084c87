/*
 * Wraps a GPIB driver so that every call is passed on unchanged and then written as one
 * tab-separated line to the stream. Each wrapper calls the inner driver first, so the status and
 * count it logs belong to that call. ibdev and ibpad keep a map from handle to primary address, so
 * later lines show the address instead of the handle. After each line, the notes the inner driver
 * has queued are drained and written with the same status.
 */
#include "bus/BusTrace.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

// Printable ASCII passes through. Other control bytes and bytes 0x7F and above become \xNN; byte
// 0x1B, for example, becomes \x1B. The backslash itself is doubled, so an escape can be told apart
// from literal text.
std::string EscapeBytes(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

BusTrace::BusTrace(GpibDriver& inner, Clock& clock, std::ostream& out)
    : inner_(inner), clock_(clock), out_(out) {}

std::string BusTrace::addressOf(int ud) const {
    auto it = pads_.find(ud);
    // Handles that neither ibdev nor a successful ibpad has recorded show as "?".
    return it == pads_.end() ? "?" : std::to_string(it->second);
}

void BusTrace::line(const char* call, const std::string& address, const std::string& data) {
    // The lock keeps lines from different threads whole. The stream writes and the note drain both
    // happen under it.
    std::lock_guard lock(mutex_);
    char head[64];
    std::snprintf(head, sizeof head, "%.3f\t%s\t", clock_.now(), call);
    char sta[8];
    // The status is read after the wrapped call, so it reflects that call, and the notes reuse the
    // same value.
    std::snprintf(sta, sizeof sta, "%04X", inner_.status().sta);
    out_ << head << address << '\t' << sta << '\t' << data << '\n';
    for (const BusNote& note : inner_.TakeNotes()) {
        std::snprintf(head, sizeof head, "%.3f\t%s\t", clock_.now(), note.call.c_str());
        out_ << head << note.address << '\t' << sta << '\t' << EscapeBytes(note.text) << '\n';
    }
    // Flushing each line keeps the trace complete up to the last call if the program stops.
    out_.flush();
}

int BusTrace::ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    int ud = inner_.ibdev(board, pad, sad, tmo, eot, eos);
    // A negative handle means ibdev failed, so nothing is stored, but the line still shows ud.
    if (ud >= 0) pads_[ud] = pad;
    line("ibdev", std::to_string(pad),
         "tmo=" + std::to_string(tmo) + " eot=" + std::to_string(eot) +
             " eos=" + std::to_string(eos) + " ud=" + std::to_string(ud));
    return ud;
}

int BusTrace::ibpad(int ud, int pad) {
    int sta = inner_.ibpad(ud, pad);
    // The map changes only when the driver accepted the address, so after a failed ibpad the line
    // shows the old address.
    if (!(sta & gpib::ERR)) pads_[ud] = pad;
    line("ibpad", addressOf(ud), std::to_string(pad));
    return sta;
}

int BusTrace::ibclr(int ud) {
    int sta = inner_.ibclr(ud);
    line("ibclr", addressOf(ud), "");
    return sta;
}

int BusTrace::ibrsp(int ud, uint8_t& statusByte) {
    int sta = inner_.ibrsp(ud, statusByte);
    line("ibrsp", addressOf(ud), std::to_string(statusByte));
    return sta;
}

int BusTrace::ibwrt(int ud, const std::string& data) {
    int sta = inner_.ibwrt(ud, data);
    line("ibwrt", addressOf(ud), EscapeBytes(data));
    return sta;
}

int BusTrace::ibrd(int ud, std::string& buffer, long count) {
    int sta = inner_.ibrd(ud, buffer, count);
    // ibrd can leave the buffer longer than what arrived. The count cntl, clamped at 0 and at the
    // buffer size, decides how many bytes are logged: a 256-byte buffer with cntl 12 logs 12
    // bytes.
    size_t got = static_cast<size_t>(std::max<int32_t>(inner_.status().cntl, 0));
    line("ibrd", addressOf(ud), EscapeBytes(buffer.substr(0, std::min(got, buffer.size()))));
    return sta;
}

int BusTrace::ibrdf(int ud, const std::string& file) {
    int sta = inner_.ibrdf(ud, file);
    line("ibrdf", addressOf(ud), EscapeBytes(file));
    return sta;
}

int BusTrace::ibwrtf(int ud, const std::string& file) {
    int sta = inner_.ibwrtf(ud, file);
    line("ibwrtf", addressOf(ud), EscapeBytes(file));
    return sta;
}

int BusTrace::ibtmo(int ud, int code) {
    int sta = inner_.ibtmo(ud, code);
    line("ibtmo", addressOf(ud), std::to_string(code));
    return sta;
}

int BusTrace::ibask(int ud, int option, int& value) {
    int sta = inner_.ibask(ud, option, value);
    // value is logged after the call, so the line shows the driver's answer.
    line("ibask", addressOf(ud), std::to_string(option) + "=" + std::to_string(value));
    return sta;
}

int BusTrace::ibwait(int ud, int mask) {
    int sta = inner_.ibwait(ud, mask);
    char hex[8];
    // Only the low 16 bits of the mask are shown, in the same four-digit hex used for ibsta.
    std::snprintf(hex, sizeof hex, "%04X", mask & 0xFFFF);
    line("ibwait", addressOf(ud), hex);
    return sta;
}

int BusTrace::ibsre(int board, int value) {
    int sta = inner_.ibsre(board, value);
    line("ibsre", "-", std::to_string(value));
    return sta;
}

int BusTrace::ibloc(int ud) {
    int sta = inner_.ibloc(ud);
    line("ibloc", addressOf(ud), "");
    return sta;
}

int BusTrace::SendIFC(int board) {
    int sta = inner_.SendIFC(board);
    line("SendIFC", "-", "");
    return sta;
}

int BusTrace::FindLstn(int board, const std::vector<uint16_t>& addresses,
                       std::vector<int16_t>& result, int limit) {
    int sta = inner_.FindLstn(board, addresses, result, limit);
    std::string found;
    // cntl gives how many listeners were found, and only those entries of result are listed,
    // separated by spaces.
    int n = std::max<int32_t>(inner_.status().cntl, 0);
    for (int i = 0; i < n && i < static_cast<int>(result.size()); ++i)
        found += (i ? " " : "") + std::to_string(result[i]);
    line("FindLstn", "-", "limit=" + std::to_string(limit) + " found=" + found);
    return sta;
}

int BusTrace::DevClear(int board, uint16_t address) {
    int sta = inner_.DevClear(board, address);
    line("DevClear", std::to_string(address), "");
    return sta;
}

} // namespace korvane
