#include "core/Cp1252.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(Cp1252, OneByteACharacterBothWays) {
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"µV ±2", "\xB5V \xB1"
                  "2"},
        {"Müller", "M\xFCller"},
        {"€ 5 – “ok”", "\x80 5 \x96 \x93ok\x94"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp1252, WhatTheCodePageLacksBecomesAQuestionMark) {
    EXPECT_EQ(Utf8ToCp1252("Ω ok"), "? ok");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");           // cut short
    EXPECT_EQ(Utf8ToCp1252("\x80x"), "?x");           // a stray continuation byte
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), "?"); // beyond the basic plane
    // The five bytes the code page leaves undefined come back as what they were.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D")), "\x81\x8D\x8F\x90\x9D");
}
