#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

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

// The small window that tells the operator what the bench is doing ("Initializing TDS 3054B",
// "Please wait while the program shuts down."). It has no title bar and does not block the main
// window; an empty text closes it.
class InfoForm : public QFrame {
    Q_OBJECT
  public:
    // The window is centred on mainWindow each time its text changes (on the screen without).
    explicit InfoForm(QWidget* mainWindow);

    QString text() const;

  public slots:
    void ShowText(const QString& text);

  private:
    QPointer<QWidget> mainWindow_;
    QLabel* label_;
};

} // namespace korvane
