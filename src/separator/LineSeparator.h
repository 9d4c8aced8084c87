#pragma once

#include "separator/RuleworkApi.h"
#include "separator/SeparatorModel.h"

#include <QWidget>

namespace rulework {

// The etched separator line of the Windows dialogs: two parallel lines of different system
// colours, horizontal or vertical. Sizes are kept in twips, as the control's design has them;
// fifteen make a pixel.
class LineSeparator : public QWidget, public SeparatorControl {
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColorProperty)
    Q_PROPERTY(int Direction READ Direction WRITE SetDirection)

  public:
    explicit LineSeparator(QWidget* parent = nullptr);
    ~LineSeparator() override;

    QWidget* Widget() override { return this; }
    std::uint32_t BackColor() const override { return model_.BackColor(); }
    std::int32_t SetBackColor(std::uint32_t color) override;
    std::int32_t Direction() const override { return model_.Direction(); }
    void SetDirection(std::int32_t direction) override;
    std::int32_t ReadProperties(PropertyBag& bag) override;
    std::int32_t WriteProperties(PropertyBag& bag) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setBackColorProperty(uint color) { SetBackColor(color); }
    // Takes the model's size in whole pixels, as the window system can show it.
    void followModelSize();

    SeparatorModel model_;
};

// The colour an OLE colour stands for: a system colour from the palette, else its RGB value.
QColor ColorOf(std::uint32_t oleColor, const QPalette& palette);

// Live instances and server locks, for DllCanUnloadNow.
bool LibraryInUse();
void LockLibrary(bool lock);

} // namespace rulework
