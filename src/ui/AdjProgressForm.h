#pragma once

#include "core/AdjProgressView.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace korvane {

// The adjustment's small modeless window: the progress bar over the steps and the running
// step's text. It belongs to the main window and stays over it without blocking it, so Exit Test
// remains within reach.
class AdjProgressForm : public QWidget {
    Q_OBJECT
  public:
    AdjProgressForm(int maximum, QWidget* mainWindow);

    void setStep(int step, const QString& text);
    // Shown in the upper part of the main window, clear of the boxes that open in its middle.
    void showOverMainWindow();
    QProgressBar* progressBar() const { return bar_; }
    QLabel* testText() const { return text_; }

  private:
    QPointer<QWidget> mainWindow_;
    QProgressBar* bar_;
    QLabel* text_;
};

// The window as the bench thread sees it: created with the bench's call, shown and updated in
// the order of the calls, unloaded when destroyed. Nothing of it waits for the window but its
// creation.
class QtAdjProgress : public AdjProgressView {
  public:
    QtAdjProgress(QWidget* mainWindow, int maximum);
    ~QtAdjProgress() override;

    void Show() override;
    void SetStep(int step, const std::string& text) override;

  private:
    void onGui(std::function<void(AdjProgressForm&)> call);

    QPointer<AdjProgressForm> form_;
};

} // namespace korvane
