#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace korvane {

// The syntax check dialog: the method of detecting command errors for the selected device.
// Close gives the chosen method (-1 serial poll, 0 none, 1 status registers) through method().
class SyntaxCheckForm : public QDialog {
    Q_OBJECT
  public:
    SyntaxCheckForm(const QString& frameCaption, int method, QWidget* parent = nullptr);

    int method() const;
    QRadioButton* option(int method) const;

  private:
    QGroupBox* frame_;
    QRadioButton* serialPoll_;
    QRadioButton* none_;
    QRadioButton* statusRegisters_;
    QPushButton* close_;
};

} // namespace korvane
