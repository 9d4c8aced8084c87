#pragma once

#include "core/MainView.h"

#include <QDialog>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korvane {

// "Create a Logfile": the identifier of the instrument (a serial number, in capitals, or an
// ID), the file name that follows it until edited, the operator and a comment. Enter moves on
// from box to box; OK checks the name and stays open on a refused one.
class CreateLogFileForm : public QDialog {
    Q_OBJECT
  public:
    explicit CreateLogFileForm(QWidget* parent = nullptr);

    // What the dialog gave, in the code page of the log files; an empty name after Cancel,
    // a "+" before the name in ID mode.
    LogFileForm result() const { return result_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void idClicked(bool ticked);
    void serialChanged(const QString& text);
    void okClicked();
    void cancelClicked();

    QLabel* label1_;
    QLineEdit* textSN_;
    QCheckBox* checkID_;
    QLineEdit* textLogFileName_;
    QLineEdit* textOperatorName_;
    QLineEdit* textComments_;
    QPushButton* buttonOK_;
    QPushButton* buttonCancel_;
    LogFileForm result_;
};

// "Open Log File": the *.log files of the records folder; a click chooses, a double click or
// Open File takes the file.
class OpenLogFileForm : public QDialog {
    Q_OBJECT
  public:
    OpenLogFileForm(const std::string& folder, QWidget* parent = nullptr);

    // The chosen name without ".log"; nothing after Cancel.
    std::optional<std::string> result() const { return result_; }

  private:
    void take(QListWidgetItem* item);

    QListWidget* list_;
    QPushButton* open_;
    std::optional<std::string> result_;
};

} // namespace korvane
