#pragma once

class QWidget;

namespace korvane {

// Buswright's about window, shown modally over parent.
void ShowBwAbout(QWidget* parent);

} // namespace korvane
