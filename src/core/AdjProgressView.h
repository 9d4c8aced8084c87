#pragma once

#include <string>

namespace korvane {

// The adjustment's progress window as the procedure sees it: a bar that counts the steps up to
// the maximum it was created with, and the text of the running step. The window front end shows
// it modeless beside the main window; the batch front end writes each step's text to its
// transcript. Destroying it unloads the window.
class AdjProgressView {
  public:
    virtual ~AdjProgressView() = default;
    // From the first step on, until it is destroyed.
    virtual void Show() = 0;
    // The bar's value and the step's text (several lines joined with line feeds).
    virtual void SetStep(int step, const std::string& text) = 0;
};

// For front ends that have nowhere to show it.
class NoAdjProgress : public AdjProgressView {
  public:
    void Show() override {}
    void SetStep(int, const std::string&) override {}
};

} // namespace korvane
