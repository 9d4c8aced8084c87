/*
 * Converts between Windows code page 1252 bytes and UTF-8. Decoding maps bytes 0x80 to 0x9F
 * through the High table and every other byte to the same code point; encoding reverses that, with
 * '?' for what has no byte.
 */
#include "core/Cp1252.h"

#include <array>

namespace korvane {

namespace {

// The code points of bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined
// (such a byte is kept as the control character of the same value).
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && High[byte - 0x80] != 0) return High[byte - 0x80];
    return byte;
}

int ByteOf(char32_t code) {
    // ASCII and 0xA0..0xFF are their own bytes; a code point in 0x80..0x9F whose byte is defined
    // in High gets no byte here and ends as -1.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == code) return static_cast<int>(0x80 + i);
    if (code >= 0x80 && code <= 0x9F && High[code - 0x80] == 0) return static_cast<int>(code);
    return -1;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void AppendCp1252AsUtf8(std::string& out, unsigned char byte) {
    AppendUtf8(out, CodePoint(byte));
}

std::string Cp1252ToUtf8(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (unsigned char c : cp1252)
        AppendUtf8(out, CodePoint(c));
    return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes: 0xC3 gives 1, 0xE2 gives 2, a byte
        // from 0x80 to 0xBF gives -1.
        int extra = c < 0x80 ? 0 : (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
        if (extra < 0) { // a stray continuation byte
            out += '?';
            ++i;
            continue;
        }
        // Example: C3 A9 starts with code 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, which ByteOf
        // returns as the byte 0xE9.
        char32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        size_t j = i + 1;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                // A cut-short sequence becomes U+FFFD, which ByteOf turns into '?'; j stays on the
                // byte that broke it, so that byte is decoded next.
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        const int byte = ByteOf(code);
        // Code points with no byte, including any four-byte sequence, become '?'.
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i = j;
    }
    return out;
}

} // namespace korvane
