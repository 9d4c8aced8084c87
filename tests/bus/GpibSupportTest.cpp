#include <gtest/gtest.h>
#include "bus/GpibSupport.h"
TEST(TrimResponse, placeholder) { EXPECT_EQ(korvane::TrimResponse("ab\r\n"), "ab"); }
