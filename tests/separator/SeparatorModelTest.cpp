/*
 * Tests SeparatorModel, the state behind the separator control. Direction sets the standard size
 * in twips and places two lines, one at half the cross size and one 20 twips further. A size from
 * the container then moves the lines until the direction is set again. Persistence goes through a
 * PropertyBag: only values that differ from the defaults are written, and reading maps bag faults
 * and bad values to hr codes. TestBag keeps values in a map and fails on one chosen name, and
 * IsOleColor decides which colour values count as valid.
 */
#include "separator/SeparatorModel.h"
#include "separator/RuleworkApi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace rulework {
namespace {

// A bag that can be told to fail, and that keeps what was written, in order.
class TestBag final : public PropertyBag {
  public:
    std::map<std::string, std::int64_t> values;
    // The one property name for which both Read and Write fail; an empty name matches nothing that
    // is asked for.
    std::string failOn;
    // Counts only successful writes, so a model left at its defaults leaves it at 0.
    int writes = 0;

    Status Read(const char* name, std::int64_t& value) override {
        if (failOn == name) return Status::Failed;
        auto it = values.find(name);
        // Missing is kept apart from Failed, so that a property absent from the bag can fall back
        // to its default rather than raise an error.
        if (it == values.end()) return Status::Missing;
        value = it->second;
        return Status::Stored;
    }
    bool Write(const char* name, std::int64_t value) override {
        if (failOn == name) return false;
        ++writes;
        values[name] = value;
        return true;
    }
};

void ExpectLine(const LineShape& line, float x1, float y1, float x2, float y2) {
    EXPECT_FLOAT_EQ(line.X1, x1);
    EXPECT_FLOAT_EQ(line.Y1, y1);
    EXPECT_FLOAT_EQ(line.X2, x2);
    EXPECT_FLOAT_EQ(line.Y2, y2);
}

TEST(SeparatorModel, DirectionGivesTheStandardSizeAndTheLinesFollow) {
    SeparatorModel m;
    EXPECT_EQ(m.Direction(), Horizontal);
    ExpectLine(m.Line1(), 0, 127.5f, 2000, 127.5f);
    ExpectLine(m.Line2(), 0, 147.5f, 2000, 147.5f);
    EXPECT_EQ(m.Line1().BorderColor, 0x80000003u);
    EXPECT_EQ(m.Line2().BorderColor, 0x80000005u);

    m.SetDirection(1);
    EXPECT_FLOAT_EQ(m.Width(), 255);
    EXPECT_FLOAT_EQ(m.Height(), 2000);
    ExpectLine(m.Line1(), 127.5f, 0, 127.5f, 2000);
    ExpectLine(m.Line2(), 147.5f, 0, 147.5f, 2000);

    // The container's size wins until the direction is written again.
    m.SetSize(300, 900);
    ExpectLine(m.Line1(), 150, 0, 150, 900);
    ExpectLine(m.Line2(), 170, 0, 170, 900);
    m.SetDirection(Horizontal);
    EXPECT_FLOAT_EQ(m.Width(), 2000);
    EXPECT_FLOAT_EQ(m.Height(), 255);
}

TEST(SeparatorModel, AnUnknownDirectionIsStoredButMovesNothing) {
    SeparatorModel m;
    m.SetDirection(Vertical);
    const LineShape before1 = m.Line1(), before2 = m.Line2();
    // Direction 5 keeps the vertical size of 255 by 2000, and even a new container size leaves
    // both lines where they were.
    m.SetDirection(5);
    EXPECT_EQ(m.Direction(), 5);
    EXPECT_FLOAT_EQ(m.Width(), 255);
    EXPECT_FLOAT_EQ(m.Height(), 2000);
    m.SetSize(4000, 4000);
    ExpectLine(m.Line1(), before1.X1, before1.Y1, before1.X2, before1.Y2);
    ExpectLine(m.Line2(), before2.X1, before2.Y1, before2.X2, before2.Y2);
}

TEST(SeparatorModel, AllDefaultsWriteNothingAndReadBackAsDefaults) {
    SeparatorModel saved;
    TestBag bag;
    EXPECT_EQ(saved.WriteProperties(bag), hr::S_Ok);
    EXPECT_EQ(bag.writes, 0);

    SeparatorModel loaded;
    loaded.SetDirection(Vertical);
    loaded.SetBackStyle(Transparent);
    // Reading a bag with nothing in it puts back every default, undoing the vertical direction and
    // transparent style set just before.
    EXPECT_EQ(loaded.ReadProperties(bag), hr::S_Ok);
    EXPECT_EQ(loaded.Direction(), Horizontal);
    EXPECT_EQ(loaded.BackStyle(), Opaque);
    EXPECT_EQ(loaded.BackColor(), 0x8000000Fu);
    EXPECT_FLOAT_EQ(loaded.Width(), 2000);
    EXPECT_FLOAT_EQ(loaded.Height(), 255);
}

TEST(SeparatorModel, ChangedPropertiesRoundTripThroughTheBag) {
    SeparatorModel saved;
    ASSERT_EQ(saved.SetBackColor(0x00336699), hr::S_Ok);
    ASSERT_EQ(saved.SetBackStyle(Transparent), hr::S_Ok);
    saved.SetDirection(5);
    TestBag bag;
    EXPECT_EQ(saved.WriteProperties(bag), hr::S_Ok);
    EXPECT_EQ(bag.values, (std::map<std::string, std::int64_t>{
                              {"BackColor", 0x00336699}, {"BackStyle", 0}, {"Direction", 5}}));
    SeparatorModel loaded;
    EXPECT_EQ(loaded.ReadProperties(bag), hr::S_Ok);
    EXPECT_EQ(loaded.BackColor(), 0x00336699u);
    EXPECT_EQ(loaded.BackStyle(), Transparent);
    EXPECT_EQ(loaded.Direction(), 5);
    // Design data of older containers keeps a system colour as a negative 32-bit number.
    TestBag old;
    // This is 0x80000005 read as a signed 32-bit number, and the model reads it back as the
    // unsigned colour.
    old.values["BackColor"] = -2147483643; // 0x80000005
    EXPECT_EQ(loaded.ReadProperties(old), hr::S_Ok);
    EXPECT_EQ(loaded.BackColor(), 0x80000005u);
}

TEST(SeparatorModel, BagFaultsAndBadValuesGoBackAsTheEventsFailureCode) {
    struct Case {
        const char* name;
        std::map<std::string, std::int64_t> values;
        std::string failOn;
        std::int32_t rc;
    };
    const Case cases[] = {
        {"store fault", {}, "BackStyle", hr::E_Fail},
        {"no colour", {{"BackColor", 0x80000040}}, "", hr::InvalidPropertyValue},
        {"colour beyond 32 bits", {{"BackColor", 0x1FFFFFFFFLL}}, "", hr::InvalidPropertyValue},
        {"back style 2", {{"BackStyle", 2}}, "", hr::InvalidPropertyValue},
        {"direction beyond 32 bits", {{"Direction", 1LL << 40}}, "", hr::Overflow},
    };
    for (const Case& c : cases) {
        TestBag bag;
        bag.values = c.values;
        bag.failOn = c.failOn;
        SeparatorModel m;
        EXPECT_EQ(m.ReadProperties(bag), c.rc) << c.name;
        // Every failure case leaves the direction at the default, Horizontal.
        EXPECT_EQ(m.Direction(), Horizontal) << c.name;
    }
    SeparatorModel changed;
    changed.SetDirection(Vertical);
    TestBag refusing;
    refusing.failOn = "Direction";
    // A bag that refuses a write makes WriteProperties return E_Fail.
    EXPECT_EQ(changed.WriteProperties(refusing), hr::E_Fail);
}

TEST(IsOleColor, RgbAndSystemColoursOnly) {
    EXPECT_TRUE(IsOleColor(0));
    EXPECT_TRUE(IsOleColor(0x00FFFFFF));
    // The shown cases accept a high byte of 0 or 2 and reject 3. Among system colours, indexes up
    // to 0x18 pass and 0x19 fails. -1 fails.
    EXPECT_TRUE(IsOleColor(0x02FFFFFF)); // palette-relative RGB
    EXPECT_FALSE(IsOleColor(0x03000000));
    EXPECT_TRUE(IsOleColor(0x80000000));
    EXPECT_TRUE(IsOleColor(0x80000018));
    EXPECT_FALSE(IsOleColor(0x80000019));
    EXPECT_FALSE(IsOleColor(-1));
}

} // namespace
} // namespace rulework
