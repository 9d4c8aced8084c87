#pragma once

#include <array>
#include <string>

namespace korvane {

// The geometry of the program's message box, in twips (15 twips = 1 pixel at 96 dpi), worked
// out from the measured prompt and caption line alone so that it can be checked without a
// window system.

namespace messbox {
inline constexpr int ButtonWidth = 1095;
inline constexpr int ButtonHeight = 345;
// Everything beside the label or the caption line: the margins on both sides.
inline constexpr int SideMargins = 310;
// A prompt up to this height keeps the design layout.
inline constexpr int DesignLabelHeight = 255;
inline constexpr int DesignButtonTop = 600;
inline constexpr int DesignHeight = 1185;
inline constexpr int DesignFrameHeight = 495;
// Where the caption line, the rule under it and the prompt sit inside the frame.
inline constexpr int TextLeft = 155;
inline constexpr int CaptionTop = 15;
inline constexpr int LineTop = 210;
inline constexpr int LabelTop = 240;
} // namespace messbox

// The three fields of a button code.
struct MessCode {
    int buttonSet = 0;
    int icon = 0;
    int focus = 0; // d: the focus button counted from the right
};

// Codes below 16 are a button set alone; from 16 up the twelve low bits are split into button
// set (bits 0-3), icon (4-7) and focus button (8-11), the bits above are ignored.
MessCode SplitCode(int code);

// The binary digits of value, most significant first, at least `digits` of them; `digits` is
// raised until the value fits. A negative value is taken as its 16-bit pattern.
std::string DecToBin(int value, int& digits);
// The decimal value, as text, of the binary digits in text; blanks (and anything that is not
// a 0 or a 1) are skipped.
std::string BinToDec(const std::string& text);

// "  <Critical>", "  < ? >", "  < ! >", "  <Info>" for icons 1 to 4; empty otherwise.
std::string IconMarker(int icon);
// One blank, the title without its leading and trailing blanks, then the icon's marker.
std::string MessWindowCaption(int code, const std::string& title);
// Latin-1 capitals, as the caption line shows the window caption.
std::string Latin1Upper(const std::string& text);

// The result value of a button caption: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6,
// No 7; 0 for any other caption.
int ResultForCaption(const std::string& caption);

struct MessBoxInput {
    int labelWidth = 0;  // the prompt as measured
    int labelHeight = 0; // the prompt as measured
    int code = 0;
    std::string title;
    int captionWidth = 0; // the caption line (Latin1Upper(MessWindowCaption(...))) as measured
};

struct MessBoxLayout {
    // Button sets 6 to 15 (and negative codes) show a single OK button: a box the program does
    // not expect must still be answerable, and OK is the answer that claims least.
    int buttonSet = 0;
    std::string marker;
    // Index of the button that takes the focus. A focus number that names no visible button
    // falls back to Button(0), the rightmost.
    int focus = 0;
    std::array<std::string, 3> captions; // Button(0..2); index 0 is the rightmost
    std::array<bool, 3> visible{};
    std::array<int, 3> buttonLeft{};
    int buttonTop = 0;
    int width = 0;  // the box's inside
    int height = 0; // the box's inside
    int frameWidth = 0;
    int frameHeight = 0;
    int labelWidth = 0; // raised to the button set's minimum
    int labelHeight = 0;
    std::string windowCaption;
    std::string labelCaption;
};

MessBoxLayout LayoutMessBox(const MessBoxInput& input);

} // namespace korvane
