/*
 * Converts between Windows-1252 bytes and UTF-8. Decoding maps each byte to a code point, through
 * the table only for 0x80 to 0x9F and unchanged otherwise, and writes it as one to three UTF-8
 * bytes. Encoding decodes UTF-8 sequences by hand and maps each code point back through the same
 * table. Anything the code page cannot hold, and any broken sequence, becomes '?'.
 */
#include "messaging/Cp1252.h"

#include <array>

namespace korvane {

namespace {

// The code points of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePoint(unsigned char byte) {
    // For example, byte 0x85 reads High[5], while 0x41 and 0xE9 come back unchanged.
    return byte >= 0x80 && byte <= 0x9F ? High[byte - 0x80] : byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Three bytes suffice because every result of CodePoint, whether a byte or a table value, is
    // below 0x10000.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, 0xE9 gives 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char ByteOf(char32_t c) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte; others are searched in the
    // table, whose undefined slots map to themselves so those bytes round-trip.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    // Only a lower bound: each byte at or above 0x80 takes two or three bytes in the output.
    out.reserve(bytes.size());
    for (unsigned char b : bytes)
        AppendUtf8(out, CodePoint(b));
    return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 1111xxxx three; a 10xxxxxx byte cannot start a character.
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0) { // a stray continuation byte
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits (0x1F, 0x0F or 0x07). For example, C3 A9
        // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        size_t j = i + 1;
        for (int k = 0; k < extra; ++k, ++j) {
            // A truncated or broken sequence yields U+FFFD, which ByteOf turns into '?'. j then
            // still points at the offending byte, so that byte is read again as the start of the
            // next character.
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        out += ByteOf(code);
        // Moves past the lead byte and every continuation byte consumed.
        i = j;
    }
    return out;
}

} // namespace korvane
