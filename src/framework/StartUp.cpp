/*
 * Brings the workbench up and takes it down. LoadMainForm runs first: it locks the menus, starts
 * the bus, searches for the sources, identifies the scope and reads its firmware, then names the
 * tests again once the model is known. FirstActivation does its work once per program: it checks
 * the signal generator, offers auto mode, and resets the sources and scope before the menus open;
 * a Cancel in either dialog returns Shutdown. Shutdown closes an open log, resets the scope if one
 * was found and puts the sources back into their initial state, all through the shared
 * bench.state.
 */
#include "framework/StartUp.h"

#include "bus/DeviceSearch.h"
#include "core/NumberText.h"
#include "framework/AppInfo.h"
#include "framework/Prompts.h"
#include "framework/Settings.h"
#include "framework/TestLifecycle.h"
#include "scope/ScopeRoutines.h"
#include "sources/CompensationData.h"
#include "sources/SourceDetection.h"

#include <filesystem>

namespace korvane {

namespace {

// Up to 200 MHz of scope bandwidth one generator is suggested; above that, two generators split at
// 250 MHz.
std::string GeneratorRequirement(const WorkbenchState& s) {
    std::string text = "To test " + s.ScopeModel + " a levelled Signal Generator of 50 kHz to" +
                       Str(s.ScopeBandwidth) + " MHz is required ";
    if (s.ScopeBandwidth <= 200)
        text += "e.g Tek SG 503.";
    else
        text += "\nor two generators e.g Tek SG 503 (50 kHz to 250 MHz) and SG 504 (250 MHz to "
                "1050 MHz).";
    return text;
}

std::string SlowGeneratorQuestion(const WorkbenchState& s) {
    return "An SG 5030 has been found to be used for SG.\nTo test " + s.ScopeModel +
           " a levelled signal generator of 50 kHz to 600 MHz or more is required.\n"
           "(For adjustment 80 MHz is sufficient).\n\nSelect:\n"
           "Yes to continue with SG 5030 (for adjust only),\n"
           "No to continue with manual SG(s), e.g. SG 503 and SG 504,\n"
           "Cancel to terminate this application and start over with another SG.";
}

} // namespace

// The timeout is set before InitBus so that the device search already runs with it; ScopeDev keeps
// whatever FindDevice returns for the "ID?" query and the expected "TDS 30" answer.
void StartBus(Bench& bench) {
    bench.state.DefaultTimeout = 12;
    int16_t mode = 1;
    InitBus(bench, mode);
    std::string query = "ID?", expected = "TDS 30";
    bench.state.ScopeDev = FindDevice(bench, query, expected);
}

void LoadMainForm(Bench& bench, MainView& view) {
    WorkbenchState& s = bench.state;
    s.MainCaption = MainCaptionText();
    view.SetCaption(s.MainCaption);
    if (s.DataFolder.empty()) s.DataFolder = PrepareDataFolder();
    view.SetMenusEnabled(false);
    s.NumTests = 5;
    NameTests(s);
    TestStatusUpdate(bench, view);

    StartBus(bench);
    FindAllSources(bench);
    IdentifyScope(bench);
    s.ScopeFirmware = ReadScopeFirmware(bench);
    NameTests(s); // the adjustment's title carries the model
    view.SetModelLabel(s.ScopeModel + ", F/W: " +
                       (s.ScopeFirmware.empty() ? std::string("unknown") : "v" + s.ScopeFirmware));
}

Activation FirstActivation(Bench& bench, MainView& view, bool skipSplash) {
    WorkbenchState& s = bench.state;
    // Later activations return at once, so the dialogs and resets below happen only on the first
    // one.
    if (s.Activated) return Activation::Ready;
    s.Activated = true;
    if (!skipSplash && LeadingNumber(ReadSkipSplash()) == 0) view.ShowSplash(3);

    if (s.SGModel == 0) {
        bench.op.ShowMessage(GeneratorRequirement(s), mb::OK + mb::Exclamation, "Signal Generator");
    } else if (s.SGModel == 5030 && s.ScopeBandwidth == 600) {
        int answer = bench.op.ShowMessage(SlowGeneratorQuestion(s), mb::YesNoCancel + mb::Critical,
                                          "Signal Generator");
        if (answer == mb::IdYes) {
            view.SetMenuEnabled("FSeq", false);
            view.SetMenuEnabled("BandWidth", false);
            view.SetMenuEnabled("Trigger", false);
        } else if (answer == mb::IdNo) {
            s.SGDev = 0;
            s.SGModel = 0;
            s.SGName = "Signal Generator";
        } else {
            return Activation::Shutdown;
        }
    }

    if (AutoModePossible(s)) {
        int answer = bench.op.ShowMessage("Do you wish to continue in Auto mode ?\n" + s.SGName +
                                              " will be used for SG.\n\nCancel terminates this "
                                              "application.",
                                          mb::YesNoCancel + mb::Question, "Auto mode possible");
        if (answer == mb::IdYes) {
            // From here AutoMode is nonzero, and the compensation data is loaded only on this
            // path.
            s.AutoMode = -1;
            LoadCompData(bench);
            s.MainCaption += "  (Auto)";
            view.SetCaption(s.MainCaption);
            view.SetMenuEnabled("DisableAuto", true);
        } else if (answer != mb::IdNo) {
            return Activation::Shutdown;
        }
    }

    ResetAll(bench);
    InitScope(bench);

    if (s.AutoMode != 0) {
        // An odd ModelCode gets the two-channel wording, an even one the four-channel wording.
        std::string cables =
            s.ModelCode % 2 != 0
                ? "Connect the System Channel cables (1 & 2) to CH 1 and CH 2."
                : "Connect the System Channel cables (1 thru 4) to CH 1 thru CH 4.";
        bench.op.ShowMessage(cables + " - Don't use terminators.\n\n", mb::OK + mb::Information,
                             "Setup");
    }

    view.SetMenusEnabled(true);
    // The error_code overload keeps a missing or unreadable log folder from throwing; either case
    // disables AppendLogFile.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(s.DataFolder) / s.LogFolderName, ec))
        view.SetMenuEnabled("AppendLogFile", false);
    return Activation::Ready;
}

void Shutdown(Bench& bench) {
    WorkbenchState& s = bench.state;
    // The log is closed before the notice and the resets, and Logging is cleared along with it.
    if (s.Logging) {
        s.LogFile.reset();
        s.Logging = false;
    }
    ShowInfo(bench, ShutdownNotice);
    // The scope is reset only when a device was found for it; the sources are reset in either
    // case.
    if (s.ScopeDev != 0) ResetScope(bench);
    ResetAll(bench);
}

} // namespace korvane
