#pragma once

#include "core/MainView.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace korvane {

class MainForm;

// The main window as the bench thread sees it: every call is carried to the GUI thread in the
// order it was made (the splash waits until it has closed).
class QtMainView : public MainView {
  public:
    QtMainView(MainForm& form, std::function<void(int seconds)> splash);

    void SetCaption(const std::string& caption) override;
    void SetMenusEnabled(bool enabled) override;
    void SetMenuEnabled(const std::string& name, bool enabled) override;
    void SetExitTestEnabled(bool enabled) override;
    void SetModelLabel(const std::string& text) override;
    void ShowTestStatus(const StatusPanel& panel) override;
    void ShowSplash(int seconds) override;
    void ClearDisplay() override;
    void SetLogLabel(const std::string& text) override;
    LogFileForm CreateLogFileForm() override;
    std::optional<std::string> OpenLogFileForm(const std::string& folder) override;
    std::unique_ptr<AdjProgressView> CreateAdjProgress(int maximum) override;

  private:
    void onGui(std::function<void(MainForm&)> call, bool wait = false);

    QPointer<MainForm> form_;
    std::function<void(int)> splash_;
};

} // namespace korvane
