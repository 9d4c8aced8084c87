#pragma once

#include "messaging/ManualTool.h"

#include <QString>

class QWidget;

namespace korvane {

// The platform's file dialogs and the shell's "open", over a window.
class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(QWidget* parent) : parent_(parent) {}

    std::optional<std::string> openFile(const std::string& title, const std::string& folder,
                                        const std::string& filter) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& folder,
                                        const std::string& name,
                                        const std::string& filter) override;
    void openWithShell(const std::string& path) override;

  private:
    QWidget* parent_;
};

// "Name (*.ext)|*.ext|..." as Qt's dialogs want it: "Name (*.ext);;...".
QString QtFilter(const std::string& filter);

} // namespace korvane
