#pragma once

#include "support/GuiApp.h"
#include "ui/MessBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace korvane::testing {

// Acts on every message box that opens while it lives, from inside the box's modal loop, as a
// person at the keyboard would. Should a box stay open for good (a fault under test), the
// watchdog closes it unanswered after `giveUpMs` and fails the test instead of hanging.
class BoxDriver : public QObject {
  public:
    explicit BoxDriver(std::function<void(MessBox&)> act, int giveUpMs = 20000)
        : act_(std::move(act)) {
        GuiApp().installEventFilter(this);
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a message box was left open";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<MessBox*>(w); box && box->isVisible()) box->reject();
        });
        watchdog_.start(giveUpMs);
    }
    ~BoxDriver() override { GuiApp().removeEventFilter(this); }

    int opened = 0;

    // A box is acted on once it is shown and has become the active window, as the keyboard
    // reaches it only then; a box that is active again after an inner box closed is not new.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<MessBox*>(watched);
        if (!box) return false;
        if (event->type() == QEvent::Show) {
            ++opened;
            shown_.insert(box);
        } else if (event->type() == QEvent::WindowActivate && shown_.remove(box)) {
            QTimer::singleShot(0, box, [this, box] { act_(*box); });
        }
        return false;
    }

  private:
    std::function<void(MessBox&)> act_;
    QSet<MessBox*> shown_;
    QTimer watchdog_;
};

inline void PressKey(QWidget* target, int key) {
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// A key on whatever has the keyboard focus, which must be inside the box.
inline void PressKey(MessBox& box, int key) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && box.isAncestorOf(focused))
        << "the keyboard focus is not in the box: "
        << (focused ? focused->objectName().toStdString() : "none") << " active "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                         : "none")
        << " boxfocus "
        << (box.focusWidget() ? box.focusWidget()->objectName().toStdString() : "none");
    PressKey(focused, key);
}

inline void Click(QWidget* button) {
    QPointF centre = QRectF(button->rect()).center();
    QPointF global = button->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

} // namespace korvane::testing
