/*
 * Drives start-up of a simulated bench. LoadMainForm finds the instruments and fills the shared
 * state and the recording view. FirstActivation then runs the one-time dialogs that settle the
 * generator, auto mode and setup. Shutdown resets the instruments. The Started fixture always runs
 * LoadMainForm before any test calls FirstActivation. Outcomes are read from the scripted operator
 * boxes, the view's recorded captions, menus and splashes, and the commands written to each
 * address.
 */
#include "framework/StartUp.h"
#include "core/ProgramEnd.h"
#include "support/RecordingView.h"
#include "support/SimFixture.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::testing::RecordingView;
using korvane::testing::SimBenchFixture;

namespace {

// A bench brought up as the main window loads it, with its data folder in a temporary place.
struct Started : SimBenchFixture {
    // Both folders are set before LoadMainForm runs, because LoadMainForm is called inside the
    // constructor. Every bench description also gets a "noise off" line appended.
    explicit Started(const std::string& bench) : SimBenchFixture(bench + "\nnoise off\n") {
        state.DataFolder = data.path().toStdString();
        state.BenchFolder = std::string(KORVANE_SOURCE_DIR) + "/data/bench";
        LoadMainForm(*this->bench, view);
    }
    // Members are built before the constructor body runs, so the temporary directory and the view
    // already exist when the body uses them. The directory lasts as long as the fixture.
    QTemporaryDir data;
    RecordingView view;
};

// Seven instruments, including two switches at addresses 12 and 13 and a generator with its model
// at address 10. One test below edits that model text.
const char* AutoBench = R"(scope address=1 model=3064B
calibrator address=4
attenuator address=9
generator address=10 model=SG5030
timemark address=11
switch address=12
switch address=13
)";

} // namespace

TEST(LoadMainForm, FindsEverythingInOrderAndShowsTheModel) {
    Started t(AutoBench);
    EXPECT_EQ(t.state.ScopeModel, "TDS 3064B");
    EXPECT_EQ(t.state.ModelCode, 20);
    EXPECT_EQ(t.view.modelLabel, "TDS 3064B, F/W: v3.41");
    EXPECT_EQ(t.state.TestTitle[0], "Adjust TDS 3064B");
    EXPECT_FALSE(t.view.menusEnabled);
    EXPECT_EQ(t.state.DefaultTimeout, 12);
    EXPECT_EQ(t.view.captions.front(), t.state.MainCaption);
    EXPECT_NE(t.state.SGDev, 0);
    EXPECT_NE(t.state.SwitchDev2, 0);
}

TEST(LoadMainForm, AnUnknownFirmwareIsNamedSo) {
    // This id string yields no known firmware, so ScopeFirmware stays empty and the label falls
    // back to "unknown".
    Started t("scope address=1 model=3054B id=\"ID TEK/TDS 3054B,CF:91.1CT\"");
    EXPECT_EQ(t.state.ScopeFirmware, "");
    EXPECT_EQ(t.view.modelLabel, "TDS 3054B, F/W: unknown");
}

TEST(FirstActivation, GeneratorRequirementByBandwidth) {
    struct Case {
        const char* model;
        const char* prompt;
    } cases[] = {
        {"3012", "To test TDS 3012 a levelled Signal Generator of 50 kHz to 100 MHz is required "
                 "e.g Tek SG 503."},
        {"3024B", "To test TDS 3024B a levelled Signal Generator of 50 kHz to 200 MHz is required "
                  "e.g Tek SG 503."},
        {"3054",
         "To test TDS 3054 a levelled Signal Generator of 50 kHz to 500 MHz is required \n"
         "or two generators e.g Tek SG 503 (50 kHz to 250 MHz) and SG 504 (250 MHz to 1050 MHz)."},
    };
    for (const Case& c : cases) {
        // Only a scope is on the bench. FirstActivation therefore shows a warning naming the
        // generator range the model needs. The widest model asks for two generators instead of
        // one.
        Started t(std::string("scope address=1 model=") + c.model);
        // With the last argument true, no splash is recorded, as the check at the end of the loop
        // expects.
        EXPECT_EQ(FirstActivation(*t.bench, t.view, true), Activation::Ready);
        ASSERT_FALSE(t.op.boxes.empty());
        EXPECT_EQ(t.op.boxes[0].prompt, c.prompt);
        EXPECT_EQ(t.op.boxes[0].title, "Signal Generator");
        EXPECT_EQ(t.op.boxes[0].code, 48);
        EXPECT_TRUE(t.view.menusEnabled); // usable afterwards, with manual prompts
        EXPECT_EQ(t.state.AutoMode, 0);
        EXPECT_FALSE(t.view.enabled("AppendLogFile")); // no record folder yet
        EXPECT_TRUE(t.view.splashes.empty());
    }
}

TEST(FirstActivation, SlowGeneratorOnTheSixHundredMegahertzModel) {
    {
        Started yes(AutoBench);
        // Yes keeps the generator found on the bench. The following No answers the second box,
        // which offers auto mode.
        yes.op.script({mb::IdYes, mb::IdNo});
        EXPECT_EQ(FirstActivation(*yes.bench, yes.view, true), Activation::Ready);
        EXPECT_EQ(yes.op.boxes[0].code, 19);
        EXPECT_EQ(yes.op.boxes[0].prompt.substr(0, 44),
                  "An SG 5030 has been found to be used for SG.");
        // Keeping this generator leaves the full sequence, bandwidth and trigger items disabled.
        EXPECT_FALSE(yes.view.enabled("FSeq"));
        EXPECT_FALSE(yes.view.enabled("BandWidth"));
        EXPECT_FALSE(yes.view.enabled("Trigger"));
        EXPECT_EQ(yes.op.boxes[1].title, "Auto mode possible");
    }
    {
        Started no(AutoBench);
        // No drops the generator, so its handle, model and name fall back to the generic values.
        no.op.script({mb::IdNo});
        EXPECT_EQ(FirstActivation(*no.bench, no.view, true), Activation::Ready);
        EXPECT_EQ(no.state.SGDev, 0);
        EXPECT_EQ(no.state.SGModel, 0);
        EXPECT_EQ(no.state.SGName, "Signal Generator");
        // Without a generator auto mode is not offered.
        for (const auto& box : no.op.boxes)
            EXPECT_NE(box.title, "Auto mode possible");
    }
    {
        Started cancel(AutoBench);
        // Cancel on the generator question ends start-up: Shutdown is returned and the menus stay
        // locked.
        cancel.op.script({mb::IdCancel});
        EXPECT_EQ(FirstActivation(*cancel.bench, cancel.view, true), Activation::Shutdown);
        EXPECT_FALSE(cancel.view.menusEnabled);
    }
}

TEST(FirstActivation, AutoModeYesMarksTheCaptionAndAsksForTheCables) {
    QStandardPaths::setTestModeEnabled(true);
    // Replaces the six characters of the generator model with the other model. With that generator
    // no generator question comes first, so box 0 is the auto-mode offer.
    Started t(std::string(AutoBench).replace(std::string(AutoBench).find("SG5030"), 6, "SME03"));
    EXPECT_EQ(FirstActivation(*t.bench, t.view, false), Activation::Ready);
    EXPECT_EQ(t.view.splashes.size(), 1u); // SkipSplash is not set
    ASSERT_EQ(t.op.boxes.size(), 2u);
    EXPECT_EQ(t.op.boxes[0].prompt,
              "Do you wish to continue in Auto mode ?\nR&S SME03 will be used for SG.\n\n"
              "Cancel terminates this application.");
    EXPECT_EQ(t.op.boxes[0].code, 35);
    // -1 marks auto mode as on; 0 is the manual value seen in the bandwidth cases.
    EXPECT_EQ(t.state.AutoMode, -1);
    EXPECT_TRUE(t.view.caption().ends_with("  (Auto)"));
    EXPECT_TRUE(t.view.enabled("DisableAuto"));
    EXPECT_EQ(t.op.boxes[1].prompt, "Connect the System Channel cables (1 thru 4) to CH 1 thru CH "
                                    "4. - Don't use terminators.\n\n");
    EXPECT_EQ(t.op.boxes[1].title, "Setup");
    EXPECT_EQ(t.op.boxes[1].code, 64);
    // The scope was initialised: factory settings, then headers off.
    auto scope = t.written(1);
    EXPECT_NE(std::find(scope.begin(), scope.end(), "FAC"), scope.end());
    EXPECT_NE(std::find(scope.begin(), scope.end(), "HEAD 0"), scope.end());
    // A second activation does nothing.
    EXPECT_EQ(FirstActivation(*t.bench, t.view, false), Activation::Ready);
    EXPECT_EQ(t.op.boxes.size(), 2u);
}

TEST(FirstActivation, SkipSplashFromTheSettingsStore) {
    QStandardPaths::setTestModeEnabled(true); // the settings of this test stay its own
    struct Case {
        const char* value;
        bool splash;
    } cases[] = {{"1", false}, {"0", true}, {"no", true}, {"2x", false}};
    for (const Case& c : cases) {
        {
            // The settings object is scoped so it is written out and destroyed before the fixture
            // starts up.
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Korvane PV Adj");
            settings.setValue("Settings/SkipSplash", c.value);
        }
        Started t("scope address=1 model=3012");
        FirstActivation(*t.bench, t.view, false);
        EXPECT_EQ(t.view.splashes.size(), c.splash ? 1u : 0u) << c.value;
    }
    // Clears the stored value and leaves test mode, so later tests see neither the value nor the
    // test paths.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Korvane PV Adj").clear();
    QStandardPaths::setTestModeEnabled(false);
}

TEST(Shutdown, ResetsTheScopeAndTheSources) {
    Started t(AutoBench);
    // Emptying the trace first leaves written(1) with only what Shutdown sends, and the reset must
    // come first.
    t.traceText.str("");
    Shutdown(*t.bench);
    EXPECT_EQ(t.op.infos.back(), "Please wait while the program shuts down.");
    auto scope = t.written(1);
    ASSERT_FALSE(scope.empty());
    EXPECT_EQ(scope.front(), "*RST");
}
