/*
 * Converts between one-byte Latin-1 text and UTF-8.
 */
#include "core/Latin1.h"

#include <algorithm>

namespace korvane {

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte from 0x80 to 0xFF becomes two bytes: 0xB5 gives 0xC2 0xB5, and 0xE9 gives
            // 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A stray continuation byte (0x80 to 0xBF) gets no extra bytes and the value 0xFFFD, which
        // comes out as '?'.
        int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
        unsigned code = extra == 0 ? 0xFFFD : (c & (0x3F >> extra));
        size_t j = i + 1;
        for (int k = 0; k < extra && j < utf8.size(); ++k, ++j) {
            unsigned char d = static_cast<unsigned char>(utf8[j]);
            // A sequence cut short stops here, and decoding resumes at the byte that broke it.
            if ((d & 0xC0) != 0x80) break;
            code = (code << 6) | (d & 0x3F);
        }
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        // Always advances at least one byte, so malformed input can not stall the loop.
        i = std::max(j, i + 1);
    }
    return out;
}

} // namespace korvane
