#include "framework/AppInfo.h"
#include "frontend/BatchFrontEnd.h"
#include "frontend/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korvane {
namespace {

TEST(AboutSwitch, BatchPrintsTheAboutTextAndEndsBeforeTheBusIsTouched) {
    CommandLine line;
    std::string error;
    // No --bus: were the bus opened, the missing driver library would end the run with 3.
    ASSERT_TRUE(ParseCommandLine({"--batch", "?"}, line, error)) << error;
    std::ostringstream out, err;
    EXPECT_EQ(RunBatch(line, out, err), 0);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("About Korvane /B/C  Performance Ver & Adj\n\n", 0), 0u);
    EXPECT_NE(text.find("Version: " + AppVersion() + ",   Date: Feb 2025\n"), std::string::npos);
    EXPECT_NE(text.find("Tek SG5030 or R&S SME03\n"), std::string::npos);
    EXPECT_NE(text.find("\nEmail me at "), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace korvane
