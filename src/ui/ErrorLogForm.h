#pragma once

#include "bus/Bench.h"
#include "ui/PrintDocument.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;

namespace korvane {

class BenchThread;
class ErrorLogView;

// The viewer of the oscilloscope's internal error log, opened modally from the main window.
// Its bus work runs on the bench thread, so the window stays live while a long log is read;
// closing it ends a reading after the query under way. Questions and bus errors of its readings
// open over it.
class ErrorLogForm : public QDialog {
    Q_OBJECT
  public:
    // `bench` is the workbench whose oscilloscope is read; `password` the scope's service password.
    ErrorLogForm(QWidget* parent, Bench& bench, BenchThread& thread, std::string password);
    ~ErrorLogForm() override;

    // Where Copy to File writes: the save dialog unless a caller brings its own choice (an
    // empty name is Cancel).
    using FileChoice =
        std::function<QString(QWidget* parent, const QString& folder, const QString& name)>;
    FileChoice chooseFile;
    // The printer and copies for Print: the print dialog unless a caller brings its own choice.
    PrinterChoice choosePrinter;
    // The current date as the heading of a printout or a copy shows it.
    std::function<std::string()> dateText;

    QListWidget* list() const { return list_; }
    QLabel* countLine() const { return label1_; }
    QPushButton* button(const QString& name) const;
    QAction* item(const QString& name) const;
    // The listed entries, as the scope gave them.
    std::vector<std::string> entries() const;
    // A reading or clearing is queued or under way on the bench thread.
    bool busy() const;

    // The commands of the buttons and the menu.
    void Refresh();
    void Clear();
    void Print();
    void CopyToFile();

  public slots:
    void done(int result) override;

  signals:
    // A reading, refresh or clear has ended (its results are shown).
    void benchWorkFinished();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Link;
    class FormView;

    void build();
    void firstActivation();
    void run(std::function<void(Bench&, ErrorLogView&)> work);
    void workFinished();
    void setCommandsEnabled(bool refresh, bool others);
    void addEntry(const QByteArray& entry);
    void showCount(const QString& line, bool found);
    void waitForBenchWork();

    Bench& bench_;
    BenchThread& thread_;
    std::string password_;
    std::unique_ptr<Link> link_;
    QListWidget* list_ = nullptr;
    QLabel* label1_ = nullptr;
    bool activated_ = false;
    bool entriesFound_ = false;
    bool closing_ = false;
};

} // namespace korvane
