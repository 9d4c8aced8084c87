#pragma once

#include "separator/PropertyBag.h"
#include "separator/RuleworkApi.h"

#include <cstdint>

namespace rulework {

// System colours as OLE colours carry them: the high bit set, the index in the low byte.
inline constexpr std::uint32_t SystemColorFlag = 0x80000000u;
inline constexpr std::uint32_t InactiveTitleBarColor = 0x80000003u;
inline constexpr std::uint32_t WindowBackgroundColor = 0x80000005u;
inline constexpr std::uint32_t ButtonFaceColor = 0x8000000Fu;
inline constexpr std::uint32_t LastSystemColor = 0x80000018u;

inline constexpr std::uint32_t DefaultBackColor = ButtonFaceColor;
inline constexpr std::int32_t DefaultBackStyle = Opaque;
inline constexpr std::int32_t DefaultDirection = Horizontal;

// The standard size a direction gives the control, in twips.
inline constexpr float LongSide = 2000, ShortSide = 255;
// The second line runs this many twips beside the first.
inline constexpr float LineGap = 20;

// One of the two line shapes: border colour and end points in twips.
struct LineShape {
    std::uint32_t BorderColor = 0;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// True for an RGB colour (with or without the palette flags) and for the system colours.
bool IsOleColor(std::int64_t value);

// A separator instance without its surface: size, direction, colours and the two lines, and
// the reading and writing of its design-time properties.
class SeparatorModel {
  public:
    SeparatorModel() { Resize(); }

    std::uint32_t BackColor() const { return backColor_; }
    // InvalidPropertyValue for a value that is no colour; the colour stays as it was.
    std::int32_t SetBackColor(std::int64_t color);
    std::int32_t BackStyle() const { return backStyle_; }
    std::int32_t SetBackStyle(std::int64_t style);

    // The stored direction, whatever was written.
    DirectionEnum Direction() const { return direction_; }
    // Stores the value first; a known direction then takes its standard size.
    void SetDirection(std::int32_t direction);

    float Width() const { return width_; }
    float Height() const { return height_; }
    // A new size (twips) from the container or from the direction; the lines follow it.
    void SetSize(float width, float height);

    const LineShape& Line1() const { return line1_; }
    const LineShape& Line2() const { return line2_; }

    // The property events. The result is 0, or the failure code handed back to the container;
    // a failure leaves the properties read before it in place.
    std::int32_t ReadProperties(PropertyBag& bag);
    std::int32_t WriteProperties(PropertyBag& bag) const;

  private:
    void Resize();

    std::uint32_t backColor_ = DefaultBackColor;
    std::int32_t backStyle_ = DefaultBackStyle;
    DirectionEnum direction_ = Horizontal;
    float width_ = LongSide, height_ = ShortSide;
    LineShape line1_{InactiveTitleBarColor};
    LineShape line2_{WindowBackgroundColor};
};

} // namespace rulework
