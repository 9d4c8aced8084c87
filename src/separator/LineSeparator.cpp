#include "separator/LineSeparator.h"

#include <QPainter>
#include <QResizeEvent>

#include <atomic>
#include <cmath>

namespace rulework {

namespace {

constexpr float TwipsPerPixel = 15;

int Pixels(float twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

// Instances and locks of the whole library: the unload question is asked of the library, not
// of one instance, so the count cannot live anywhere narrower.
std::atomic<int>& UseCount() {
    static std::atomic<int> count{0};
    return count;
}

// The nearest palette colour to each system colour index of the Windows dialogs.
QColor SystemColor(unsigned index, const QPalette& p) {
    switch (index) {
    case 0:  // scroll bar
    case 12: // application workspace
        return p.color(QPalette::Mid);
    case 1:  // desktop
    case 3:  // inactive title bar: the shadow half of the etched line
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 2:  // active title bar
    case 13: // highlight
        return p.color(QPalette::Highlight);
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return p.color(QPalette::Window);
    case 5: // window background: the light half of the etched line
        return p.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return p.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return p.color(QPalette::WindowText);
    case 9:  // caption text
    case 14: // highlighted text
        return p.color(QPalette::HighlightedText);
    case 17: // grey text
    case 19: // inactive caption text
        return p.color(QPalette::Disabled, QPalette::WindowText);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 22: // 3D light
        return p.color(QPalette::Midlight);
    case 23: // tooltip text
        return p.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

} // namespace

QColor ColorOf(std::uint32_t oleColor, const QPalette& palette) {
    if (oleColor & SystemColorFlag) return SystemColor(oleColor & 0xFFu, palette);
    return QColor(oleColor & 0xFFu, (oleColor >> 8) & 0xFFu, (oleColor >> 16) & 0xFFu);
}

bool LibraryInUse() {
    return UseCount().load() > 0;
}

void LockLibrary(bool lock) {
    if (lock)
        ++UseCount();
    else if (UseCount().load() > 0)
        --UseCount();
}

LineSeparator::LineSeparator(QWidget* parent) : QWidget(parent) {
    ++UseCount();
    setObjectName("LineSeparator");
    followModelSize();
}

LineSeparator::~LineSeparator() {
    --UseCount();
}

std::int32_t LineSeparator::SetBackColor(std::uint32_t color) {
    std::int32_t rc = model_.SetBackColor(color);
    update();
    return rc;
}

void LineSeparator::SetDirection(std::int32_t direction) {
    model_.SetDirection(direction);
    followModelSize();
}

std::int32_t LineSeparator::ReadProperties(PropertyBag& bag) {
    std::int32_t rc = model_.ReadProperties(bag);
    followModelSize();
    update();
    return rc;
}

std::int32_t LineSeparator::WriteProperties(PropertyBag& bag) {
    return model_.WriteProperties(bag);
}

void LineSeparator::followModelSize() {
    resize(Pixels(model_.Width()), Pixels(model_.Height()));
    update();
}

void LineSeparator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model keeps its exact twips while the pixels are only their rounding (2000 twips
    // show as 133 pixels); a size the container chose becomes the model's own.
    QSize size = event->size();
    if (size.width() != Pixels(model_.Width()) || size.height() != Pixels(model_.Height()))
        model_.SetSize(size.width() * TwipsPerPixel, size.height() * TwipsPerPixel);
    update();
}

void LineSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (model_.BackStyle() == Opaque)
        painter.fillRect(rect(), ColorOf(model_.BackColor(), palette()));
    auto draw = [&](const LineShape& line) {
        painter.setPen(QPen(ColorOf(line.BorderColor, palette()), 0));
        auto px = [](float twips) { return static_cast<int>(std::floor(twips / TwipsPerPixel)); };
        painter.drawLine(px(line.X1), px(line.Y1), px(line.X2), px(line.Y2));
    };
    draw(model_.Line1());
    draw(model_.Line2());
}

} // namespace rulework
