#pragma once

#include "ui/MessBoxLayout.h"

#include <QDialog>
#include <array>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace korvane {

// The program's own modal message box. One box lives with each window that asks (a workbench
// keeps one for its whole life), laid out anew for every question. Closed through the window
// system (the title bar's close button) it answers as Escape does in a standard box: Cancel or
// No where it offers one, otherwise its single button (Abort for Abort, Retry, Ignore).
class MessBox : public QDialog {
    Q_OBJECT

  public:
    explicit MessBox(QWidget* parent = nullptr);

    // The window's own box (a child named "MessBox"), created on first use.
    static MessBox& ForWindow(QWidget& window);

    // Shows the box modally and returns the result value of the button pressed (1 to 7).
    // Texts are Latin-1.
    int Ask(const std::string& prompt, int code, const std::string& title);

    int LastResult() const { return result_; }
    // While the box is open: the index of the button that takes the focus (d) and the layout.
    int FocusIndex() const { return layout_.focus; }
    const MessBoxLayout& Layout() const { return layout_; }
    QPushButton* Button(int index) const { return buttons_.at(index); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build(const std::string& prompt, int code, const std::string& title);
    void Press(QPushButton* button);
    // The button that closing the box stands for.
    QPushButton* CloseButton() const;

    QFrame* frame_;
    QLabel* label_;
    QFrame* line_;
    QLabel* caption_;
    std::array<QPushButton*, 3> buttons_;
    MessBoxLayout layout_;
    int result_ = 0;
};

// Asks through the parent's box (see MessBox::ForWindow), or through a box of its own when
// there is no parent (which then remembers no earlier result); texts are Latin-1.
int ShowMessage(QWidget* parent, const std::string& prompt, int code, const std::string& title);

} // namespace korvane
