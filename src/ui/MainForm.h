#pragma once

#include "core/MainView.h"

#include <QMainWindow>

#include <functional>
#include <map>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace korvane {

// The main window: menus, the result display, the status panel, Exit Test and the model label.
// It runs nothing itself: every command goes to onCommand with the object name of its menu
// item, and the bench thread does the work.
class MainForm : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainForm(QWidget* parent = nullptr);

    std::function<void(const QString& command)> onCommand;
    std::function<void()> onExitTest;

    // MainView, on the GUI thread.
    void setCaptionText(const QString& caption);
    void setMenusEnabled(bool enabled);
    void setItemEnabled(const QString& name, bool enabled);
    void setExitTestEnabled(bool enabled);
    void setModelLabel(const QString& text);
    void showTestStatus(const StatusPanel& panel);
    void appendLine(const QString& line);
    void clearDisplay();
    void setLogLabel(const QString& text);
    // A remark on how the run went, kept at the foot of the window until the next one; the
    // foot appears with the first remark, so a run without any keeps the window as designed.
    void showNote(const QString& text);
    bool statusShown() const;
    void toggleStatus();
    // The program is shutting down: every menu, Clear Display and Exit Test are disabled for
    // good, whatever the bench still asks for.
    void beginShutdown();
    bool shuttingDown() const { return shuttingDown_; }

    QPlainTextEdit* display() const { return display_; }
    QAction* item(const QString& name) const;
    // Shown after every caption while the bench is simulated.
    void setCaptionSuffix(const QString& suffix) { captionSuffix_ = suffix; }
    const QString& captionSuffix() const { return captionSuffix_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void buildMenus();
    void buildControls();
    // Places the controls in the central area: the display takes what the status panel and
    // the bottom row leave, so it grows with the window.
    void layoutControls();

    QPlainTextEdit* display_ = nullptr;
    QFrame* testFrame_ = nullptr;
    QListWidget* statusList_ = nullptr;
    QLabel* passCount_ = nullptr;
    QLabel* failCount_ = nullptr;
    QLabel* naCount_ = nullptr;
    QLabel* logLabel_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* exitTest_ = nullptr;
    QPushButton* clearTests2_ = nullptr;
    std::map<QString, QAction*> items_;
    std::vector<QAction*> topMenus_;
    QString captionSuffix_;
    QWidget* central_ = nullptr;
    bool closing_ = false;
    bool statusShown_ = false;
    bool menusEnabled_ = false;
    bool clearTests2Wanted_ = false;
    bool shuttingDown_ = false;
};

} // namespace korvane
