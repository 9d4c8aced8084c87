#include "records/DefaultPrinter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvane {
namespace {

// Only what holds on any machine, with or without a print server or printers: asking for a
// printer that is not there fails plainly and changes nothing.

TEST(DefaultPrinter, UnknownOrMissingNameFailsWithAReasonAndChangesNothing) {
    const std::string before = DefaultPrinterName();
    const std::string names[] = {"", "Korvane-no-such-printer-41d7", "Korvane-no-such/instance",
                                 "/", "a,b,c"};
    for (const std::string& name : names) {
        PrinterChange change = SetDefaultPrinter(name);
        EXPECT_FALSE(change.ok) << name;
        EXPECT_FALSE(change.reason.empty()) << name;
        EXPECT_FALSE(change.tellOperator) << "an unknown printer is not the operator's business";
        if (!name.empty()) {
            EXPECT_NE(change.reason.find(name), std::string::npos) << change.reason;
        }
    }
    EXPECT_EQ(DefaultPrinterName(), before);
}

TEST(DefaultPrinter, TheDefaultIsOneOfTheKnownPrintersOrNone) {
    std::string name = DefaultPrinterName();
    std::vector<std::string> known = PrinterNames();
    EXPECT_TRUE(name.empty() || std::find(known.begin(), known.end(), name) != known.end()) << name;
}

} // namespace
} // namespace korvane
