#include "ui/InfoForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace korvane {

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int LabelLeft = 300 / TwipsPerPixel;
constexpr int LabelTop = 120 / TwipsPerPixel;
constexpr int ExtraWidth = 675 / TwipsPerPixel;
constexpr int ExtraHeight = 315 / TwipsPerPixel;

} // namespace

QString NextInfoText(const QString& current, const QString& text) {
    if (text.startsWith(QLatin1Char('+'))) return current + QLatin1Char('\n') + text.mid(1);
    return text;
}

InfoPlacement PlaceInfoWindow(QSize labelSize, QRect mainWindow) {
    InfoPlacement p;
    p.label = QRect(QPoint(LabelLeft, LabelTop), labelSize);
    QSize size(labelSize.width() + ExtraWidth, labelSize.height() + ExtraHeight);
    QPoint topLeft(mainWindow.x() + (mainWindow.width() - size.width()) / 2,
                   mainWindow.y() + (mainWindow.height() - size.height()) / 2);
    p.window = QRect(topLeft, size);
    return p;
}

InfoForm::InfoForm(QWidget* mainWindow)
    : QFrame(mainWindow, Qt::Tool | Qt::FramelessWindowHint), mainWindow_(mainWindow),
      label_(new QLabel(this)) {
    setObjectName("InfoForm");
    label_->setObjectName("Label_Info");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // It informs, it does not ask: the main window keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

QString InfoForm::text() const {
    return label_->text();
}

void InfoForm::ShowText(const QString& text) {
    if (text.isEmpty()) {
        hide();
        label_->clear();
        return;
    }
    bool held = !label_->text().isEmpty() && isVisible();
    label_->setText(NextInfoText(label_->text(), text));
    label_->adjustSize();

    QRect over;
    if (mainWindow_)
        over = mainWindow_->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    InfoPlacement place = PlaceInfoWindow(label_->size(), over);
    label_->setGeometry(place.label);
    setGeometry(place.window);

    if (!held) show();
    raise();
    repaint();
}

} // namespace korvane
