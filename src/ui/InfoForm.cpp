/*
 * Keeps a frameless tool window over the main window that shows a status text and, when a count is
 * running, an elapsed-time line beneath it. ShowText merges each new text by the rule in
 * NextInfoText, and an empty text hides the window and resets the count. ShowElapsed sets the
 * clock and start time that the one-second timer reads. Every change ends in Refresh, which
 * rebuilds the label, centres the window with PlaceInfoWindow and shows it.
 */
#include "ui/InfoForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace korvane {

namespace {

constexpr int TwipsPerPixel = 15;
// Integer division gives pixels: 300/15 = 20, 120/15 = 8, 675/15 = 45 and 315/15 = 21.
constexpr int LabelLeft = 300 / TwipsPerPixel;
constexpr int LabelTop = 120 / TwipsPerPixel;
constexpr int ExtraWidth = 675 / TwipsPerPixel;
constexpr int ExtraHeight = 315 / TwipsPerPixel;

} // namespace

QString NextInfoText(const QString& current, const QString& text) {
    // "+Line two" after "Line one" gives "Line one\nLine two"; a lone "+" adds an empty line.
    if (text.startsWith(QLatin1Char('+'))) return current + QLatin1Char('\n') + text.mid(1);
    return text;
}

InfoPlacement PlaceInfoWindow(QSize labelSize, QRect mainWindow) {
    InfoPlacement p;
    p.label = QRect(QPoint(LabelLeft, LabelTop), labelSize);
    QSize size(labelSize.width() + ExtraWidth, labelSize.height() + ExtraHeight);
    // The halving is integer. A window wider than the main window starts left of it: a width of
    // 100 over 60 starts 20 px to the left.
    QPoint topLeft(mainWindow.x() + (mainWindow.width() - size.width()) / 2,
                   mainWindow.y() + (mainWindow.height() - size.height()) / 2);
    p.window = QRect(topLeft, size);
    return p;
}

QString ElapsedText(double seconds) {
    // Zero or negative seconds count as 0, and fractions are dropped, so 125.9 s reads as 2:05.
    const long total = seconds > 0 ? static_cast<long>(seconds) : 0;
    const long h = total / 3600, m = (total / 60) % 60, sec = total % 60;
    // 3725 s gives h=1, m=2, sec=5, which reads "Elapsed time: 1:02:05". Under an hour the minutes
    // are not padded, so 125 s reads "2:05".
    const QString minutes =
        h > 0 ? QString("%1:%2").arg(h).arg(m, 2, 10, QChar('0')) : QString::number(m);
    return "Elapsed time: " + minutes + QString(":%1").arg(sec, 2, 10, QChar('0'));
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
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, [this] { Refresh(); });
}

QString InfoForm::text() const {
    return text_;
}

QString InfoForm::elapsedLine() const {
    if (since_ < 0 || !now_) return {};
    return ElapsedText(now_() - since_);
}

void InfoForm::ShowElapsed(std::function<double()> now, double since) {
    now_ = std::move(now);
    since_ = since;
    if (since_ < 0)
        tick_.stop();
    else
        tick_.start();
    // Refreshing only when there is text keeps a count from popping up an empty window.
    if (!text_.isEmpty()) Refresh();
}

void InfoForm::ShowText(const QString& text) {
    if (text.isEmpty()) {
        hide();
        label_->clear();
        text_.clear();
        tick_.stop();
        // The next text starts without a count until ShowElapsed is called again.
        since_ = -1;
        return;
    }
    text_ = NextInfoText(text_, text);
    Refresh();
}

void InfoForm::Refresh() {
    // A label that already holds text on a visible window means the window is up, so show() is
    // skipped, but raise() still puts it on top.
    bool held = !label_->text().isEmpty() && isVisible();
    const QString elapsed = elapsedLine();
    label_->setText(elapsed.isEmpty() ? text_ : text_ + '\n' + elapsed);
    label_->adjustSize();

    QRect over;
    // A closed main window clears the QPointer, and the window is then centred on the primary
    // screen's free area.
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
