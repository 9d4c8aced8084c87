#pragma once

#include "core/Operator.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

class QWidget;

namespace korvane {

class MessBox;

// The person at the bench as the windows see them. Create it on the GUI thread; the
// procedures may call it from the bench thread. A question from the bench thread waits until
// the GUI thread's message box is answered; display lines, information texts and the busy
// pointer travel to the GUI thread as signals, in the order they were given, so connect them
// to receivers that live there.
//
// Shutting down while a procedure may still ask: call Close() on the GUI thread, then keep the
// GUI thread's events running (or destroy this object) until the bench thread has ended. A
// question that can no longer be shown ends the procedure with ProgramEnd.
class QtOperator : public QObject, public Operator {
    Q_OBJECT

  public:
    // The boxes open over `window` (and are its MessBox); without a window the operator keeps
    // a box of its own.
    explicit QtOperator(QWidget* window = nullptr, QObject* parent = nullptr);
    ~QtOperator() override;

    int ShowMessage(const std::string& prompt, int code, const std::string& title) override;
    void ShowInfo(const std::string& text) override;
    void SetBusy(bool busy) override;
    void Display(const std::string& line) override;
    void ShowElapsed(double since) override;
    void Note(const std::string& text) override;

    // No more boxes: an open one is closed unanswered, later questions end the procedure.
    void Close();

  signals:
    void displayLine(const QString& line);
    // An empty text closes the information window.
    void infoText(const QString& text);
    void busyChanged(bool busy);
    // The information window counts the time since `since` (bench clock); negative stops it.
    void elapsedSince(double since);
    // A remark on how the run went, for the window to keep in sight (it asks nothing).
    void noteText(const QString& text);

  private:
    int AskOnGuiThread(const std::string& prompt, int code, const std::string& title);
    template <typename Emit> void OnGuiThread(Emit emitSignal);

    QPointer<QWidget> window_;
    std::unique_ptr<MessBox> ownBox_;
    std::atomic<bool> closed_{false};
};

} // namespace korvane
