/*
 * Holds a separator's design-time state (back colour, back style, direction and size in twips) and
 * derives from it the two line segments that are drawn. Setters check their input and return
 * result codes. SetDirection and SetSize both end in Resize, so the lines are recomputed after
 * each change for the two known directions. ReadProperties and WriteProperties move the three
 * properties through a PropertyBag, filling in defaults on read and leaving them out on write.
 */
#include "separator/SeparatorModel.h"

#include "separator/RuleworkApi.h"

#include <limits>

namespace rulework {

namespace {

// A property read with its default: Missing gives the default, a store fault gives E_Fail.
std::int32_t ReadWithDefault(PropertyBag& bag, const char* name, std::int64_t fallback,
                             std::int64_t& value) {
    switch (bag.Read(name, value)) {
    case PropertyBag::Status::Stored:
        return hr::S_Ok;
    case PropertyBag::Status::Missing:
        value = fallback;
        return hr::S_Ok;
    case PropertyBag::Status::Failed:
        break;
    }
    return hr::E_Fail;
}

// Only what differs from its default goes into the container's design data.
std::int32_t WriteWithDefault(PropertyBag& bag, const char* name, std::int64_t value,
                              std::int64_t fallback) {
    // A default writes nothing, so reading it back relies on the Missing case of ReadWithDefault
    // giving the same default.
    if (value == fallback) return hr::S_Ok;
    return bag.Write(name, value) ? hr::S_Ok : hr::E_Fail;
}

} // namespace

bool IsOleColor(std::int64_t value) {
    // A stored colour may come as the signed 32-bit number older design data holds.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return false;
    // The cast keeps the low 32 bits, so a stored -2147483633 becomes 0x8000000F and is checked as
    // a system colour.
    auto color = static_cast<std::uint32_t>(value);
    if (color & SystemColorFlag) return color <= LastSystemColor;
    // A plain colour may have 0, 1 or 2 in its high byte; 0x03000000 and above are refused.
    return (color >> 24) <= 2;
}

std::int32_t SeparatorModel::SetBackColor(std::int64_t color) {
    if (!IsOleColor(color)) return hr::InvalidPropertyValue;
    backColor_ = static_cast<std::uint32_t>(color);
    return hr::S_Ok;
}

std::int32_t SeparatorModel::SetBackStyle(std::int64_t style) {
    if (style != Transparent && style != Opaque) return hr::InvalidPropertyValue;
    backStyle_ = static_cast<std::int32_t>(style);
    return hr::S_Ok;
}

void SeparatorModel::SetDirection(std::int32_t direction) {
    // Any value is stored, but only Horizontal and Vertical reset the size; another value leaves
    // the size and the lines as they were.
    direction_ = static_cast<DirectionEnum>(direction);
    if (direction_ == Horizontal)
        SetSize(LongSide, ShortSide);
    else if (direction_ == Vertical)
        SetSize(ShortSide, LongSide);
}

void SeparatorModel::SetSize(float width, float height) {
    width_ = width;
    height_ = height;
    Resize();
}

void SeparatorModel::Resize() {
    const float w = width_, h = height_;
    if (direction_ == Horizontal) {
        line1_.X1 = 0;
        line2_.X1 = 0;
        line1_.X2 = w;
        line2_.X2 = w;
        line1_.Y1 = h / 2;
        line1_.Y2 = h / 2;
        line2_.Y1 = h / 2 + LineGap;
        line2_.Y2 = h / 2 + LineGap;
    } else if (direction_ == Vertical) {
        line1_.X1 = w / 2;
        line1_.X2 = w / 2;
        line2_.X1 = w / 2 + LineGap;
        line2_.X2 = w / 2 + LineGap;
        line1_.Y1 = 0;
        line1_.Y2 = h;
        line2_.Y1 = 0;
        line2_.Y2 = h;
    }
}

std::int32_t SeparatorModel::ReadProperties(PropertyBag& bag) {
    std::int64_t value = 0;
    // The first failure returns at once, leaving the earlier properties set and the later ones
    // unchanged.
    if (std::int32_t rc = ReadWithDefault(bag, "BackColor", DefaultBackColor, value)) return rc;
    if (std::int32_t rc = SetBackColor(value)) return rc;
    if (std::int32_t rc = ReadWithDefault(bag, "BackStyle", DefaultBackStyle, value)) return rc;
    if (std::int32_t rc = SetBackStyle(value)) return rc;
    if (std::int32_t rc = ReadWithDefault(bag, "Direction", DefaultDirection, value)) return rc;
    // Checked here because SetDirection takes an int32 and returns no code.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return hr::Overflow;
    SetDirection(static_cast<std::int32_t>(value));
    return hr::S_Ok;
}

// Writing stops at the first refused property, so the later ones are not written.
std::int32_t SeparatorModel::WriteProperties(PropertyBag& bag) const {
    if (std::int32_t rc = WriteWithDefault(bag, "BackColor", backColor_, DefaultBackColor))
        return rc;
    if (std::int32_t rc = WriteWithDefault(bag, "BackStyle", backStyle_, DefaultBackStyle))
        return rc;
    return WriteWithDefault(bag, "Direction", direction_, DefaultDirection);
}

} // namespace rulework
