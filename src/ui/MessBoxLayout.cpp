/*
 * Computes the message box geometry in twips from measured text sizes and a packed code, with no
 * window system involved. SplitCode unpacks the code into button set, icon and focus through a
 * binary round trip: DecToBin, then BinToDec on each four-bit group. LayoutMessBox takes captions
 * and minimum widths from ButtonSets, grows the box to fit the prompt and the caption line, and
 * builds both captions with IconMarker, MessWindowCaption and Latin1Upper. ResultForCaption maps a
 * pressed caption back to its result value by its place in ResultCaptions.
 */
#include "ui/MessBoxLayout.h"

#include "core/Text.h"
#include <algorithm>

namespace korvane {

namespace {

struct ButtonSet {
    std::array<const char*, 3> captions; // Button(0..2); nullptr: hidden
    // Below this label width the box keeps the set's design width, which is minLabelWidth plus
    // SideMargins: 1115 + 310 = 1425.
    int minLabelWidth;
    int width;
};

// Indexed by button set 0 to 5.
constexpr std::array<ButtonSet, 6> ButtonSets{{
    {{"OK", nullptr, nullptr}, 1115, 1425},
    {{"Cancel", "OK", nullptr}, 2315, 2625},
    {{"Ignore", "Retry", "Abort"}, 3515, 3825},
    {{"Cancel", "No", "Yes"}, 3515, 3825},
    {{"No", "Yes", nullptr}, 2315, 2625},
    {{"Cancel", "Retry", nullptr}, 2315, 2625},
}};

// The index is the result value; index 0 is never matched because the search starts at 1.
constexpr std::array<const char*, 8> ResultCaptions{"",      "OK",     "Cancel", "Abort",
                                                    "Retry", "Ignore", "Yes",    "No"};

// Takes digits only, with no sign; BinToDec gives it nothing else.
int ToInt(const std::string& decimal) {
    int value = 0;
    for (char c : decimal)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::string DecToBin(int value, int& digits) {
    unsigned long long v =
        value < 0 ? static_cast<unsigned>(value) & 0xFFFFu : static_cast<unsigned long long>(value);
    if (digits < 0) digits = 0;
    // For example, value 291 with digits 12 keeps 12 digits because 4095 already covers it, while
    // 5000 raises digits to 13.
    while (digits < 63 && ((1ull << digits) - 1) < v)
        ++digits;
    std::string bits;
    for (int i = digits - 1; i >= 0; --i)
        bits += ((v >> i) & 1u) ? '1' : '0';
    return bits;
}

std::string BinToDec(const std::string& text) {
    unsigned long long value = 0;
    for (char c : text)
        if (c == '0' || c == '1') value = value * 2 + (c == '1');
    return std::to_string(value);
}

MessCode SplitCode(int code) {
    if (code < 16) return {code, 0, 0};
    int digits = 12;
    std::string bits = DecToBin(code, digits);
    // Only the last twelve digits count. For example, 291 gives 000100100011, so the button set is
    // 0011 = 3, the icon is 0010 = 2 and the focus is 0001 = 1.
    bits = bits.substr(bits.size() - 12);
    return {ToInt(BinToDec(bits.substr(8, 4))), ToInt(BinToDec(bits.substr(4, 4))),
            ToInt(BinToDec(bits.substr(0, 4)))};
}

std::string IconMarker(int icon) {
    switch (icon) {
    case 1:
        return "  <Critical>";
    case 2:
        return "  < ? >";
    case 3:
        return "  < ! >";
    case 4:
        return "  <Info>";
    default:
        return "";
    }
}

std::string MessWindowCaption(int code, const std::string& title) {
    return " " + TrimBlanks(title) + IconMarker(SplitCode(code).icon);
}

std::string Latin1Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        auto u = static_cast<unsigned char>(c);
        // ß (0xDF), ÷ (0xF7) and ÿ (0xFF) have no capital inside Latin-1.
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = static_cast<char>(u - 0x20);
    }
    return upper;
}

int ResultForCaption(const std::string& caption) {
    for (size_t i = 1; i < ResultCaptions.size(); ++i)
        if (caption == ResultCaptions[i]) return static_cast<int>(i);
    return 0;
}

MessBoxLayout LayoutMessBox(const MessBoxInput& input) {
    using namespace messbox;
    MessBoxLayout box;
    MessCode code = SplitCode(input.code);

    box.labelHeight = input.labelHeight;
    // A taller prompt pushes everything down by its height: a height of 400 twips gives a button
    // top of 745, a box height of 1330 and a frame height of 640.
    if (input.labelHeight > DesignLabelHeight) {
        box.buttonTop = input.labelHeight + 345;
        box.height = input.labelHeight + 930;
        box.frameHeight = input.labelHeight + 240;
    } else {
        box.buttonTop = DesignButtonTop;
        box.height = DesignHeight;
        box.frameHeight = DesignFrameHeight;
    }

    // Negative codes reach here as a negative button set from SplitCode and fall back to 0, as
    // sets 6 to 15 do.
    box.buttonSet = code.buttonSet >= 0 && code.buttonSet <= 5 ? code.buttonSet : 0;
    const ButtonSet& set = ButtonSets[box.buttonSet];
    for (int i = 0; i < 3; ++i) {
        box.visible[i] = set.captions[i] != nullptr;
        box.captions[i] = box.visible[i] ? set.captions[i] : "";
    }
    if (input.labelWidth > set.minLabelWidth) {
        box.labelWidth = input.labelWidth;
        box.width = input.labelWidth + SideMargins;
    } else {
        box.labelWidth = set.minLabelWidth;
        box.width = set.width;
    }

    box.marker = IconMarker(code.icon);
    box.windowCaption = MessWindowCaption(input.code, input.title);
    box.labelCaption = Latin1Upper(box.windowCaption);
    // A wider caption line widens the box but leaves labelWidth unchanged.
    if (input.captionWidth > box.width - SideMargins) box.width = input.captionWidth + SideMargins;

    box.frameWidth = box.width;
    // Buttons are placed from the right edge, 1200 twips apart: a 1095-twip button plus a 105-twip
    // gap. With a width of 1425, button 0 starts at 120.
    box.buttonLeft = {box.width - 1305, box.width - 2505, box.width - 3705};
    box.focus = code.focus >= 0 && code.focus <= 2 && box.visible[code.focus] ? code.focus : 0;
    return box;
}

} // namespace korvane
