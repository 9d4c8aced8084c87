#pragma once

// The about windows of the embedded tools. The error log viewer's menu "&About" and the
// messaging tool's menu "A&bout" each open theirs with one call:
//
//     #include "ui/EmbeddedAboutForm.h"
//     korvane::ShowErrAbout(this);   // error log viewer
//     korvane::ShowBwAbout(this);    // Buswright
//
// Both are modal over the given window and offer no update check; Close or Escape ends them.

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvane {

// The reduced about window the embedded tools share: a credit line, the maker's address (a
// click explains that mail goes through the main about window) and Close.
class EmbeddedAboutForm : public QDialog {
    Q_OBJECT
  public:
    EmbeddedAboutForm(const char* name, const char* caption, const char* credit, QWidget* parent);

    void Label_eMail_Click();
    void Command_OK_Click() { accept(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* eMail_ = nullptr;
};

// The error log viewer's about window.
class errAboutForm : public EmbeddedAboutForm {
    Q_OBJECT
  public:
    explicit errAboutForm(QWidget* parent = nullptr);
};

// The messaging tool's about window.
class bwAboutForm : public EmbeddedAboutForm {
    Q_OBJECT
  public:
    explicit bwAboutForm(QWidget* parent = nullptr);
};

void ShowErrAbout(QWidget* parent);
void ShowBwAbout(QWidget* parent);

} // namespace korvane
