/*
 * Trims spaces only, so tabs stay. Upper-cases ASCII letters and leaves bytes from 0x80 up as they
 * are.
 */
#include "core/Text.h"

#include <algorithm>
#include <cctype>

namespace korvane {

std::string TrimBlanks(const std::string& text) {
    return TrimLeft(TrimRight(text));
}

std::string TrimLeft(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(const std::string& text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string UpperCase(std::string text) {
    // The unsigned char parameter keeps toupper away from negative values, and bytes from 0x80 up
    // bypass it so the locale never remaps Windows-1252 letters.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    });
    return text;
}

} // namespace korvane
