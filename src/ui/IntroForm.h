#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace korvane {

// The splash: the program title for a few seconds; a click on it closes it early.
class IntroForm : public QDialog {
    Q_OBJECT
  public:
    IntroForm(const QString& text, int seconds, QWidget* parent = nullptr);
    QTimer& timer() { return timer_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void finish();
    QTimer timer_;
    QLabel* label_;
};

// The splash text: the title with every "&" doubled so that it shows literally.
QString SplashText(const QString& title, const QString& version, const QString& date);

// Shows the splash modally for the given seconds (nothing below 1; at most 32).
void Intro(QWidget* parent, int seconds, const QString& text);

} // namespace korvane
