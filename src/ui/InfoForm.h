#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;

namespace korvane {

// The rule of the information window's text: a text beginning with "+" adds its remainder as a
// new line under the current text; any other text replaces it.
QString NextInfoText(const QString& current, const QString& text);

// Where the window and its label go, in pixels: the label 300 twips from the left and 120 from
// the top, the window 675 twips wider and 315 higher than the label, centred on the main window
// (15 twips make a pixel at 96 dpi).
struct InfoPlacement {
    QRect label;  // within the window
    QRect window; // on the screen
};
InfoPlacement PlaceInfoWindow(QSize labelSize, QRect mainWindow);

// The count of a long operation under the window's text: "Elapsed time: 2:05" (minutes and
// seconds; hours in front past the hour).
QString ElapsedText(double seconds);

// The small window that tells the operator what the bench is doing ("Initializing TDS 3054B",
// "Please wait while the program shuts down."). It has no title bar and does not block the main
// window; an empty text closes it.
class InfoForm : public QFrame {
    Q_OBJECT
  public:
    // The window is centred on mainWindow each time its text changes (on the screen without).
    explicit InfoForm(QWidget* mainWindow);

    // The text shown, without the elapsed-time line.
    QString text() const;
    // The elapsed-time line as it reads now; empty while nothing is counted.
    QString elapsedLine() const;

  public slots:
    void ShowText(const QString& text);
    // Counts the time from `since` on the given clock (seconds) in a line under the text,
    // refreshed every second; a negative `since` removes the line.
    void ShowElapsed(std::function<double()> now, double since);

    // Shows the text and the count as they are now (the window does so every second).
    void Refresh();

  private:
    QPointer<QWidget> mainWindow_;
    QLabel* label_;
    QString text_;
    std::function<double()> now_;
    double since_ = -1;
    QTimer tick_;
};

} // namespace korvane
