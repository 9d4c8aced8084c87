#pragma once

#include "bus/Bench.h"
#include "core/MainView.h"
#include "framework/FullSequence.h"

#include <functional>
#include <string>
#include <vector>

namespace korvane {

// One procedure the operator can start: its batch name, the menu item that starts it, the
// tests whose status tells its outcome, and the procedure itself (empty while it is not
// available in this version).
struct ProcedureEntry {
    std::string batchName;
    std::string command;
    std::vector<int> tests;
    std::function<void(Bench&, MainView&)> run;
};

// The one table of procedures, shared by the window's menus and the batch front end.
const std::vector<ProcedureEntry>& Procedures();
const ProcedureEntry* ProcedureByBatchName(const std::string& name);
const ProcedureEntry* ProcedureByCommand(const std::string& command);

// The handlers of tests 1 to 5 in a table (the entries whose tests are just that one), as the
// full sequence runs them; a test the table does not have stays empty.
SequenceTests SequenceTestsOf(const std::vector<ProcedureEntry>& table);

} // namespace korvane
