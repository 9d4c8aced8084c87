/*
 * Drives the modal message box through ShowMessage and checks what it shows and what it returns.
 * Each test installs a BoxDriver whose callback receives the box that opens, inspects it and
 * answers it with a key, a click or a close; ShowMessage then returns that answer, and
 * driver.opened counts the boxes. The tests cover the answer for each code and key, the named
 * child widgets and their sizes in twips turned into pixels, closing through the title bar, a box
 * opened from inside another box's callback, and Latin-1 text. A window keeps one box, reached
 * through MessBox::ForWindow, which the tests compare with the box they were handed.
 */
#include "ui/MessBox.h"
#include "core/Operator.h"

#include "core/NumberText.h"
#include "support/BoxDriver.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::BoxDriver;
using testing::Click;
using testing::PressKey;

// Members are built in declaration order, so the application exists before the parent window that
// ShowMessage is given.
class MessBoxWindow : public ::testing::Test {
  protected:
    QApplication& app = testing::GuiApp();
    QWidget window;
};

// A null or non-button focus widget gives a placeholder, because qobject_cast of either yields
// null, so the comparison fails instead of dereferencing null.
std::string Caption(QWidget* w) {
    auto* button = qobject_cast<QPushButton*>(w);
    return button ? button->text().toStdString() : "<not a button>";
}

enum class Action { Enter, Escape, Space, TabThenEscape, ClickButton1, ClickButton2 };

// One parameterised case: the style code passed to ShowMessage, what the callback does to the open
// box, the caption focused when it opens, and the number ShowMessage must return.
struct AnswerCase {
    const char* name;
    int code;
    Action action;
    const char* focusCaption; // where the focus is when the box opens
    int result;
};

// gtest calls this when it prints a case, so failure messages show only the case name.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// Adding 256 or 512 to a code moves the opening focus one or two buttons left of the rightmost, as
// the focus captions show. The key cases expect the focused button's answer: with 36 No is focused
// and Escape gives 7, the same 7 as Space on No under 256 + 35. With 35, Tab moves the focus from
// Cancel one button left before Escape. With 512 + 36 the named hidden button is passed over and
// focus stays on No.
const AnswerCase AnswerCases[] = {
    {"GpibErrorEnterCancels", 49, Action::Enter, "Cancel", 2},
    {"GpibErrorClickOnOk", 49, Action::ClickButton1, "Cancel", 1},
    {"QuestionEscapeAnswersNo", 36, Action::Escape, "No", 7},
    {"InformationEnterIsOk", 64, Action::Enter, "OK", 1},
    {"FocusSecondFromRightSpaceAnswersNo", 256 + 35, Action::Space, "No", 7},
    {"FocusThirdFromRightEscapeAborts", 512 + 18, Action::Escape, "Abort", 3},
    {"FocusOnHiddenButtonStaysRightmost", 512 + 36, Action::Enter, "No", 7},
    {"TabMovesFocusLeftAndEscapeFollowsIt", 35, Action::TabThenEscape, "Cancel", 7},
    {"ClickOnLeftmostOfThree", 2, Action::ClickButton2, "Ignore", 3},
    {"UnusedButtonSetIsOkAlone", 9, Action::Enter, "OK", 1},
};

class MessBoxAnswers : public ::testing::TestWithParam<AnswerCase> {
  protected:
    QApplication& app = testing::GuiApp();
    QWidget window;
};

TEST_P(MessBoxAnswers, PressesTheRightButton) {
    const AnswerCase& c = GetParam();
    std::string focusAtOpen;
    // The focus is read before any key is pressed, because Tab in one case moves it.
    BoxDriver driver([&](MessBox& box) {
        focusAtOpen = Caption(QApplication::focusWidget());
        switch (c.action) {
        case Action::Enter:
            PressKey(box, Qt::Key_Return);
            break;
        case Action::Escape:
            PressKey(box, Qt::Key_Escape);
            break;
        case Action::Space:
            PressKey(box, Qt::Key_Space);
            break;
        case Action::TabThenEscape:
            PressKey(box, Qt::Key_Tab);
            PressKey(box, Qt::Key_Escape);
            break;
        case Action::ClickButton1:
            Click(box.Button(1));
            break;
        case Action::ClickButton2:
            Click(box.Button(2));
            break;
        }
    });
    int result = ShowMessage(&window, "Something happened.", c.code, "GPIB ERROR #" + Str(6));
    EXPECT_EQ(driver.opened, 1);
    EXPECT_EQ(focusAtOpen, c.focusCaption);
    EXPECT_EQ(result, c.result);
}

// The fourth argument names each instance after its case, e.g.
// Keys/MessBoxAnswers.PressesTheRightButton/GpibErrorEnterCancels.
INSTANTIATE_TEST_SUITE_P(Keys, MessBoxAnswers, ::testing::ValuesIn(AnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessBoxWindow, DrawsTheNamedControlsFromTheLayout) {
    MessBox* seen = nullptr;
    BoxDriver driver([&](MessBox& box) {
        seen = &box;
        const MessBoxLayout& layout = box.Layout();
        // The title passed below starts with two blanks, yet the caption starts with exactly one,
        // and code 49 appends "  < ! >".
        EXPECT_EQ(box.windowTitle().toStdString(), " GPIB ERROR # 6  < ! >");
        auto* caption = box.findChild<QLabel*>("Label_Caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text().toStdString(), " GPIB ERROR # 6  < ! >");
        ASSERT_NE(box.findChild<QFrame*>("Frame_Msg"), nullptr);
        ASSERT_NE(box.findChild<QFrame*>("Line_Msg"), nullptr);
        auto* label = box.findChild<QLabel*>("Label_Msg");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), "Device not found <&1>");
        // Layout sizes are in twips and the box in pixels, at 15 twips per pixel; the + 7 rounds
        // to nearest: a layout width of 4808 gives 4815 / 15 = 321.
        EXPECT_EQ(box.width(), (layout.width + 7) / 15);
        EXPECT_EQ(box.height(), (layout.height + 7) / 15);
        auto* ok = box.findChild<QPushButton*>("Button1");
        auto* cancel = box.findChild<QPushButton*>("Button0");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(cancel->text(), "Cancel");
        // Button1, OK, lies left of Button0, Cancel, and Button(2) stays hidden under this
        // two-button code.
        EXPECT_LT(ok->x(), cancel->x());
        EXPECT_TRUE(ok->isVisible() && cancel->isVisible());
        EXPECT_FALSE(box.Button(2)->isVisible());
        EXPECT_LE(cancel->geometry().right(), box.width());
        Click(ok);
    });
    EXPECT_EQ(ShowMessage(&window, "Device not found <&1>", 49, "  GPIB ERROR #" + Str(6)), 1);
    // The box handed to the callback is the one the window keeps, so later calls on this window
    // reuse it.
    EXPECT_EQ(seen, &MessBox::ForWindow(window)) << "the window keeps its one box";
}

TEST_F(MessBoxWindow, ManyLinesMakeTheBoxTallerWithButtons345TwipsBelowTheLabel) {
    int oneLineHeight = 0;
    BoxDriver driver([&](MessBox& box) {
        auto* label = box.findChild<QLabel*>("Label_Msg");
        // The first, one-line call's height is kept; the second call, with eight lines, must give
        // a taller box.
        if (oneLineHeight == 0) {
            oneLineHeight = box.height();
        } else {
            EXPECT_GT(box.height(), oneLineHeight);
            // 345 twips is 23 px and 930 twips is 62 px: a label 120 px high puts the buttons at y
            // 143 and makes the box 182 px high.
            EXPECT_EQ(box.Button(0)->y(), label->height() + 345 / 15);
            EXPECT_EQ(box.height(), label->height() + 930 / 15);
        }
        PressKey(box, Qt::Key_Return);
    });
    ShowMessage(&window, "One line.", 0, "t");
    ShowMessage(&window, "1\n2\n3\n4\n5\n6\n7\n8", 0, "t");
    EXPECT_EQ(driver.opened, 2);
}

TEST_F(MessBoxWindow, LongTitleWidensTheBoxToTheCaptionLine) {
    const std::string title(120, 'W');
    BoxDriver driver([&](MessBox& box) {
        auto* caption = box.findChild<QLabel*>("Label_Caption");
        int captionPx = caption->fontMetrics().horizontalAdvance(caption->text());
        EXPECT_GT(box.width(), captionPx);
        // The box is wider than the caption text by 1 to 21 pixels.
        EXPECT_LE(box.width(), captionPx + 21);
        // QRect::right() is one less than left + width, hence the + 1: the rightmost button ends
        // 14 px, 210 twips, short of the box's right edge.
        EXPECT_EQ(box.Button(0)->geometry().right() + 1, box.width() - 210 / 15);
        PressKey(box, Qt::Key_Return);
    });
    EXPECT_EQ(ShowMessage(&window, "Short.", 64, title), 1);
}

TEST_F(MessBoxWindow, ClosedThroughTheTitleBarAnswersAsEscapeInAStandardBox) {
    // The previous box's answer once stood, so a closed connection prompt carried on as OK.
    struct Case {
        int code;
        int answer;
    } cases[] = {
        {0, mb::IdOK},        {64, mb::IdOK},    {1, mb::IdCancel},
        {49, mb::IdCancel},   {3, mb::IdCancel}, {4, mb::IdNo},
        {36 + 256, mb::IdNo}, {5, mb::IdCancel}, {2, mb::IdAbort},
    };
    // Each round answers one box with Yes, then closes the next one unanswered. The close must
    // give that code's own answer, both with a parent window and without one.
    for (const Case& c : cases) {
        {
            // Yes first, so that a kept previous answer would show.
            BoxDriver yes([](MessBox& box) { box.Button(1)->click(); });
            ASSERT_EQ(ShowMessage(&window, "q", 4, "t"), mb::IdYes);
        }
        BoxDriver driver([](MessBox& box) { box.close(); });
        EXPECT_EQ(ShowMessage(&window, "q", c.code, "t"), c.answer) << c.code;
        EXPECT_EQ(ShowMessage(nullptr, "q", c.code, "t"), c.answer) << c.code;
    }
    // Escape on a button still presses that button.
    BoxDriver escape([](MessBox& box) { PressKey(box, Qt::Key_Escape); });
    EXPECT_EQ(ShowMessage(&window, "q", 3 + 256, "t"), mb::IdNo);
}

TEST_F(MessBoxWindow, QuestionAskedWhileTheBoxIsOpenGetsItsOwnBox) {
    int innerResult = -1;
    BoxDriver driver([&](MessBox& box) {
        if (box.windowTitle() == " outer") {
            // The inner call runs inside the outer box's callback, before the outer ShowMessage
            // has returned, so the driver's callback is entered again for the inner box.
            innerResult = ShowMessage(&window, "inner", 4, "inner");
            EXPECT_TRUE(box.isVisible()) << "the outer box stays open under the inner one";
            EXPECT_EQ(box.windowTitle().toStdString(), " outer");
            // The outer box is not active again yet: straight to its focused button.
            PressKey(box.focusWidget(), Qt::Key_Return);
        } else {
            Click(box.Button(1)); // Yes
        }
    });
    // Return on the outer box's focused button gives 2 under code 1; the inner click on Yes gives
    // 6.
    EXPECT_EQ(ShowMessage(&window, "outer", 1, "outer"), 2);
    EXPECT_EQ(innerResult, 6);
    EXPECT_EQ(driver.opened, 2);
    // The window's box holds the outer answer, so the inner question did not overwrite it.
    EXPECT_EQ(MessBox::ForWindow(window).LastResult(), 2);
}

TEST_F(MessBoxWindow, Latin1TextsReachTheScreen) {
    BoxDriver driver([](MessBox& box) {
        EXPECT_EQ(box.findChild<QLabel*>("Label_Msg")->text(), QString::fromUtf8("Set 2 µs/div"));
        EXPECT_EQ(box.findChild<QLabel*>("Label_Caption")->text(), QString::fromUtf8(" ÄRGER"));
        PressKey(box, Qt::Key_Return);
    });
    // Message and title are passed as Latin-1 bytes, not UTF-8, and must show as µ and Ä. The
    // caption label shows the title in capitals, while the window title above kept " outer" in
    // lower case.
    ShowMessage(&window, "Set 2 \xB5s/div", 0, "\xE4rger");
}

} // namespace
} // namespace korvane
