/*
 * Tests the info window's text rule and placement as plain functions, then an InfoForm shown over
 * a main window. NextInfoText decides what the window shows next. PlaceInfoWindow turns a label
 * size and the main window's frame into label and window rectangles. The widget test shows that
 * InfoForm applies both and hides itself on empty text.
 */
#include "ui/InfoForm.h"
#include "support/GuiApp.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace korvane;

// Text starting with + appends the rest as a new line, even when the rest is empty or the current
// text is empty. Any other text replaces, and a + elsewhere is literal.
TEST(InfoText, PlusAddsALineOtherTextsReplace) {
    struct Case {
        const char* current;
        const char* text;
        const char* result;
    } cases[] = {
        {"Initializing TDS 3054B", "+Please Wait ...", "Initializing TDS 3054B\nPlease Wait ..."},
        {"a\nb", "+c", "a\nb\nc"},
        {"a", "+", "a\n"},
        {"a", "Please wait while the program shuts down.",
         "Please wait while the program shuts down."},
        {"", "+x", "\nx"},
        {"a", "x+y", "x+y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextInfoText(c.current, c.text), QString(c.result))
            << c.current << " / " << c.text;
}

TEST(InfoText, PlacementInTwips) {
    // A label of 200 x 30 px over a main window at (100, 50), 800 x 600 px.
    InfoPlacement p = PlaceInfoWindow(QSize(200, 30), QRect(100, 50, 800, 600));
    // Margins follow from 15 twips per pixel: 300/15 is 20 and 120/15 is 8. The window adds 675/15
    // = 45 and 315/15 = 21, giving 245 by 51.
    EXPECT_EQ(p.label, QRect(20, 8, 200, 30));  // 300 and 120 twips
    EXPECT_EQ(p.window.size(), QSize(245, 51)); // 675 and 315 twips more
    // The window is centred over the main window with integer division: 100 + 555/2 = 377, and 50
    // + 549/2 = 324.
    EXPECT_EQ(p.window.topLeft(), QPoint(100 + (800 - 245) / 2, 50 + (600 - 51) / 2));
}

TEST(InfoForm, ShowsAddsAndCloses) {
    korvane::testing::GuiApp();
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();
    InfoForm info(&main);

    info.ShowText("Initializing TDS 3054B");
    EXPECT_TRUE(info.isVisible());
    EXPECT_FALSE(info.isModal());
    info.ShowText("+Please Wait ...");
    EXPECT_EQ(info.text(), "Initializing TDS 3054B\nPlease Wait ...");

    auto* label = info.findChild<QLabel*>("Label_Info");
    ASSERT_NE(label, nullptr);
    // The expected placement is computed from the label's size after it grew to two lines and from
    // the main window's frame geometry.
    InfoPlacement expected = PlaceInfoWindow(label->size(), main.frameGeometry());
    EXPECT_EQ(label->geometry(), expected.label);
    EXPECT_EQ(info.geometry(), expected.window);
    EXPECT_GT(label->height(), label->fontMetrics().height()); // two lines

    // Empty text hides the window and clears its text, so the next + text starts from empty and
    // gets a leading newline.
    info.ShowText("");
    EXPECT_FALSE(info.isVisible());
    info.ShowText("+Please wait");
    EXPECT_TRUE(info.isVisible());
    EXPECT_EQ(info.text(), "\nPlease wait");
}
