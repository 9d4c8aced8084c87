/*
 * Shows the modal splash. Intro builds an IntroForm for the given seconds and blocks in exec until
 * the single-shot timer fires or the operator clicks the dialog or its label. Each of these ends
 * through finish.
 */
#include "ui/IntroForm.h"

#include <QEvent>
#include <QLabel>

namespace korvane {

QString SplashText(const QString& title, const QString& version, const QString& date) {
    QString doubled = title;
    // "R&D" becomes "R&&D"; the constructor undoes this for its plain-text label.
    doubled.replace("&", "&&");
    return doubled + ", v" + version + " - " + date;
}

IntroForm::IntroForm(const QString& text, int seconds, QWidget* parent) : QDialog(parent) {
    setObjectName("IntroForm");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    label_ = new QLabel(this);
    label_->setObjectName("Label1");
    label_->setTextFormat(Qt::PlainText);
    // The label shows "&&" as it is; the doubling matters only where "&" marks a shortcut.
    QString shown = text;
    shown.replace("&&", "&");
    label_->setText(shown);
    QFont font = label_->font();
    font.setPointSize(14);
    font.setBold(true);
    label_->setFont(font);
    label_->adjustSize();
    label_->move(20, 40);
    label_->installEventFilter(this);
    resize(label_->width() + 40, label_->height() + 80); // label width + 600 twips
    timer_.setObjectName("Timer1");
    timer_.setSingleShot(true);
    // The interval is a 16-bit product of milliseconds in the original design: at most 32 s.
    timer_.setInterval(std::min(seconds, 32) * 1000);
    connect(&timer_, &QTimer::timeout, this, [this] { finish(); });
}

void IntroForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Starting the timer on show, not at construction, makes the seconds count from when the
    // splash appears.
    timer_.start();
}

void IntroForm::mousePressEvent(QMouseEvent*) {
    finish();
}

bool IntroForm::eventFilter(QObject* watched, QEvent* event) {
    // A press on the label is consumed here and ends the splash, the same as a press on the
    // dialog.
    if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
        finish();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void IntroForm::finish() {
    timer_.stop();
    accept();
}

void Intro(QWidget* parent, int seconds, const QString& text) {
    // Zero or negative seconds show nothing and return at once.
    if (seconds < 1) return;
    IntroForm splash(text, seconds, parent);
    // The form lives on the stack, so it is gone when exec returns.
    splash.exec();
}

} // namespace korvane
