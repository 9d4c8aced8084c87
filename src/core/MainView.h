#pragma once

#include "core/AdjProgressView.h"

#include <memory>
#include <optional>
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

// What the "Create a Logfile" dialog gives back: an empty name when it was cancelled. A name
// beginning with "+" marks that the identifier is an ID rather than a serial number.
struct LogFileForm {
    std::string name;
    std::string identifier;
    std::string operatorName;
    std::string comments;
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
    // The open log file's name beside "Log File:" ("N/A" when none).
    virtual void SetLogLabel(const std::string& text) { (void)text; }
    // The modal log dialogs: the create dialog with its own checks of the name, and the list
    // of the *.log files of a folder (the name chosen, without ".log"; nothing on Cancel).
    // A window-less front end that offers no dialog cancels.
    virtual LogFileForm CreateLogFileForm() { return {}; }
    virtual std::optional<std::string> OpenLogFileForm(const std::string& folder) {
        (void)folder;
        return std::nullopt;
    }
    // The adjustment's progress window with its bar's maximum, not yet shown.
    virtual std::unique_ptr<AdjProgressView> CreateAdjProgress(int maximum) {
        (void)maximum;
        return std::make_unique<NoAdjProgress>();
    }
};

} // namespace korvane
