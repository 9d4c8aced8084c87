#pragma once

#include "core/Latin1.h"

#include <string>

namespace korvane::testing {

// A result line written as the documentation writes it: UTF-8, with "·" for each blank.
inline std::string Dotted(const std::string& utf8) {
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8.compare(i, 2, "\xC2\xB7") == 0) {
            text += ' ';
            ++i;
        } else {
            text += utf8[i];
        }
    }
    return Utf8ToLatin1(text);
}

} // namespace korvane::testing
