#pragma once

#include <string>
#include <vector>

namespace korvane {

// The status panel as the window shows it: one line per test and the three counters.
struct StatusPanel {
    std::vector<std::string> lines;
    int passed = 0;
    int failed = 0;
    int notRun = 0;
    bool failRed = false;
};

// The main window as the procedures see it: caption, menus, the Exit Test button, the model
// label, the status panel, the splash and the display. The Qt window implements it for the
// person at the bench; the batch front end keeps only what it prints.
class MainView {
  public:
    virtual ~MainView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // The top menus File, Adjust, P/V, Utilities, View and About together.
    virtual void SetMenusEnabled(bool enabled) = 0;
    // One menu item or control by its object name (FSeq, BandWidth, DisableAuto, PrintStart...).
    virtual void SetMenuEnabled(const std::string& name, bool enabled) = 0;
    virtual void SetExitTestEnabled(bool enabled) = 0;
    virtual void SetModelLabel(const std::string& text) = 0;
    virtual void ShowTestStatus(const StatusPanel& panel) = 0;
    // The splash window for the given seconds; returns when it has closed.
    virtual void ShowSplash(int seconds) = 0;
    virtual void ClearDisplay() = 0;
};

} // namespace korvane
