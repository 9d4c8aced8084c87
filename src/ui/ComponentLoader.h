#pragma once

#include "separator/RuleworkApi.h"

#include <QString>

class QWidget;

namespace korvane {

// Creates a control by its programmatic identifier, as a component runtime would: from the
// library the per-user registry names for it, else from the rulework library in
// fallbackFolder (the executable's folder). Nothing of the library is linked into korvane.
// Returns nullptr when no library gives the control; error then tells why.
rulework::SeparatorControl* CreateSeparatorControl(const QString& progId, QWidget* parent,
                                                   const QString& fallbackFolder,
                                                   QString* error = nullptr);

} // namespace korvane
