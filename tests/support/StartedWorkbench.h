#pragma once

#include "support/GuiApp.h"
#include "ui/GuiWorkbench.h"

namespace korvane::testing {

// Starts an opened workbench as the main window's first activation does (the boxes of the
// start-up are for the caller's answerer) and serves the GUI thread until the start-up has
// ended; false when it does not end in time.
inline bool StartAndWait(GuiWorkbench& workbench) {
    bool ready = false;
    QObject::connect(&workbench, &GuiWorkbench::ready, [&ready] { ready = true; });
    workbench.start(true);
    return PumpUntil([&ready] { return ready; });
}

} // namespace korvane::testing
