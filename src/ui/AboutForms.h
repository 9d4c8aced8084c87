#pragma once

class QWidget;

namespace korvane {

// The error log viewer's about window, modal over `parent`.
void ShowErrAbout(QWidget* parent);

} // namespace korvane
