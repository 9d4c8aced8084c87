/*
 * Polls every 5 ms for the active modal MessBox, records its title and message label, and clicks
 * the highest-numbered visible OK, Yes or Retry button, or button 0 if none is found. The timer
 * only fires while an event loop runs, such as the box's own modal loop.
 */
#pragma once

#include "ui/MessBox.h"

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <vector>

namespace korvane::testing {

// Answers every message box that opens with its affirmative button, and remembers the titles
// and prompts.
class BoxAnswerer : public QObject {
  public:
    BoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    std::vector<QString> titles;
    std::vector<QString> prompts;

  private:
    void answer() {
        auto* box = qobject_cast<MessBox*>(QApplication::activeModalWidget());
        // The box may still be active just after it was clicked, so an invisible one is skipped to
        // avoid recording it twice.
        if (!box || !box->isVisible()) return;
        titles.push_back(box->windowTitle());
        auto* text = box->findChild<QLabel*>("Label_Msg");
        prompts.push_back(text ? text->text() : QString());
        for (int i = 2; i >= 0; --i) {
            QPushButton* b = box->Button(i);
            if (b->isVisible() &&
                (b->text() == "OK" || b->text() == "Yes" || b->text() == "Retry")) {
                b->click();
                return;
            }
        }
        box->Button(0)->click();
    }
    QTimer timer_;
};

} // namespace korvane::testing
