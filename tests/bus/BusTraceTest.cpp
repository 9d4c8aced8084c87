/*
 * MaskSecrets replaces the argument of each PASSWORD command with eight asterisks, whether the
 * command is written in full or abbreviated and in any case, within a semicolon-separated line. It
 * leaves queries, bare keywords and other PASS words unchanged.
 */
#include "bus/BusTrace.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST(BusTrace, PasswordsAreMaskedInTheTraceOnly) {
    struct Case {
        const char* sent;
        const char* traced;
    } cases[] = {
        {"PASSWORD SERVICE", "PASSWORD ********"},
        {":passw abc", ":passw ********"},
        {"HEAD 0;PASSWord \"x y\";ERRLOG?", "HEAD 0;PASSWord ********;ERRLOG?"},
        {"PASSWORD", "PASSWORD"},
        {"PASSWORD?", "PASSWORD?"},
        {"PASSING 1", "PASSING 1"},
        {"ERRLOG?", "ERRLOG?"},
        {"", ""},
        {";;", ";;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(c.sent), c.traced) << c.sent;
}
