#pragma once

#include "messaging/ManualTool.h"

#include <QDialog>

#include <array>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace korvane {

// Buswright's window: it shows what its ManualTool holds and hands every click, key and menu
// command to it. Modal over the main window; bus work runs on the bench thread while the
// window stays live and shows that it waits.
class ManualForm : public QDialog {
    Q_OBJECT
  public:
    explicit ManualForm(ToolMemory& memory, QWidget* parent = nullptr);
    ~ManualForm() override;

    // Builds the tool with the window's operator, bench and dialogs, and loads it.
    void start(Operator& op, BusRunner& runner, FileChooser& files);
    // Closes without the list question (the program is ending).
    void forceClose();

    ManualTool& tool() { return *tool_; }
    QAction* item(const QString& name) const;
    QRadioButton* addressButton(int index) const { return addressButtons_.at(index); }
    QComboBox* outgoing() const { return sendMessageList_; }
    QPlainTextEdit* incoming() const { return receivedMessages_; }
    QCheckBox* optionBox(Option option) const;
    // The syntax dialog of the selected device, as a double click opens it (tests may reach it
    // through QApplication::activeModalWidget()).
    void openSyntaxCheck();

    static QString Version();
    // How long bus work runs before the window shows that it waits (tests take 0).
    void setBusyDelay(int ms);

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window's construction (ManualFormBuild.cpp).
    void buildMenus(QMenuBar* bar);
    void buildControls();
    void render();
    void renderList();
    void applyFocus(Focus focus);
    void textEdited(const QString& text);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);

    ToolMemory& memory_;
    std::unique_ptr<ManualTool> tool_;
    std::map<QString, QAction*> items_;
    std::array<QRadioButton*, 14> addressButtons_{};
    std::map<Option, QCheckBox*> optionBoxes_;
    QMenu* historyMenu_ = nullptr;
    QGroupBox* addressFrame_ = nullptr;
    QGroupBox* outgoingFrame_ = nullptr;
    QGroupBox* incomingFrame_ = nullptr;
    QPushButton* idAll_ = nullptr;
    QComboBox* sendMessageList_ = nullptr;
    QPushButton* deleteEntry_ = nullptr;
    QPushButton* clearHistory_ = nullptr;
    QPushButton* sendMessage_ = nullptr;
    QLabel* outgoingFile_ = nullptr;
    QPlainTextEdit* receivedMessages_ = nullptr;
    QPushButton* clearIncoming_ = nullptr;
    QLabel* receivedCharacters_ = nullptr;
    QLabel* syntaxErrorMessage_ = nullptr;
    QLabel* busyLabel_ = nullptr;
    QPushButton* exit_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    QTimer* busyTimer_ = nullptr;
    bool busyShown_ = false;
    std::vector<std::string> shownEntries_;
    std::string shownIncoming_;
    bool closing_ = false;
    bool rendering_ = false;
    bool wasBusy_ = false;
};

} // namespace korvane
