#pragma once

#include "core/MainView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvane::testing {

// The main window as a test sees it: the last caption, the menus' states, the status panel.
class RecordingView : public MainView {
  public:
    void SetCaption(const std::string& c) override { captions.push_back(c); }
    void SetMenusEnabled(bool enabled) override { menusEnabled = enabled; }
    void SetMenuEnabled(const std::string& name, bool enabled) override { items[name] = enabled; }
    void SetExitTestEnabled(bool enabled) override { exitTestEnabled = enabled; }
    void SetModelLabel(const std::string& text) override { modelLabel = text; }
    void ShowTestStatus(const StatusPanel& p) override { panel = p; }
    void ShowSplash(int seconds) override { splashes.push_back(seconds); }
    void ClearDisplay() override { ++clears; }

    // The adjustment's progress window: what it was created with, shown and told, and whether
    // it was unloaded again.
    struct Progress {
        int maximum = 0;
        bool shown = false;
        bool unloaded = false;
        std::vector<std::pair<int, std::string>> steps;
    };
    std::unique_ptr<AdjProgressView> CreateAdjProgress(int maximum) override {
        progress.push_back(std::make_shared<Progress>());
        progress.back()->maximum = maximum;
        return std::make_unique<RecordingProgress>(progress.back());
    }

    std::string caption() const { return captions.empty() ? "" : captions.back(); }
    // An item never touched counts as enabled, as the window builds most of them.
    bool enabled(const std::string& name) const {
        auto it = items.find(name);
        return it == items.end() || it->second;
    }

    std::vector<std::string> captions;
    bool menusEnabled = true;
    std::map<std::string, bool> items;
    bool exitTestEnabled = false;
    std::string modelLabel;
    StatusPanel panel;
    std::vector<int> splashes;
    int clears = 0;
    std::vector<std::shared_ptr<Progress>> progress;

  private:
    class RecordingProgress : public AdjProgressView {
      public:
        explicit RecordingProgress(std::shared_ptr<Progress> p) : p_(std::move(p)) {}
        ~RecordingProgress() override { p_->unloaded = true; }
        void Show() override { p_->shown = true; }
        void SetStep(int step, const std::string& text) override {
            p_->steps.emplace_back(step, text);
        }

      private:
        std::shared_ptr<Progress> p_;
    };
};

} // namespace korvane::testing
