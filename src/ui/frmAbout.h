#pragma once

#include "separator/RuleworkApi.h"
#include "ui/CheckForUpdate.h"
#include "ui/FormPropertyBag.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace korvane {

// What the about window reaches outside itself: where the separator library lies when nothing
// is registered (the executable's folder), the update check's addresses and the shell.
struct AboutSetup {
    QString componentFolder;
    UpdateCheckSetup update;
};
AboutSetup DefaultAboutSetup();

// The main program's about window: version and date, the description, the maker's credit and
// mail link, the separator control of rulework (created by its programmatic identifier) and the
// update check. Modal; Close or Escape ends it.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr, AboutSetup setup = DefaultAboutSetup());

    // The rulework control, or nullptr when no library could give it (the window then shows a
    // plain etched line in its place).
    rulework::SeparatorControl* LineSeparator1() const { return lineSeparator1_; }
    const FormPropertyBag& LineSeparator1Design() const { return lineSeparator1Design_; }

    void Command_CheckUpdate_en_Click();
    void lblEmail_Click();
    void Command_Close_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeSeparator();

    AboutSetup setup_;
    FormPropertyBag lineSeparator1Design_;
    rulework::SeparatorControl* lineSeparator1_ = nullptr;
    QLabel* lblEmail_ = nullptr;
    QPushButton* checkUpdate_ = nullptr;
};

// The main about window, modal over parent (the About menu and the "?" switch).
void ShowMainAbout(QWidget* parent);

} // namespace korvane
