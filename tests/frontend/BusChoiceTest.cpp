/*
 * These tests check how a bus choice such as "gpib:PATH", "sim:FILE" or "prologix:ADDRESS" is
 * split into a kind and an argument. They also cover a session that opens on a driver library
 * named by the command line or by the GpibLibrary setting, and the message given for a library
 * that cannot be used, both by Session::Open and by a batch run. The last tests show the Bus and
 * Settle settings choosing for the command line only when it names nothing itself. ScopedSetting
 * writes each setting into a test-mode settings store and removes it when the test ends.
 */
#include "frontend/BusChoice.h"

#include "bus/GpibSupport.h"
#include "framework/AppInfo.h"
#include "framework/StartUp.h"
#include "frontend/BatchFrontEnd.h"
#include "frontend/Session.h"
#include "support/FakeGpib.h"
#include "support/LentClock.h"
#include "support/RecordingView.h"
#include "support/SimFixture.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

using namespace korvane;
using korvane::testing::FakeGpib;
using korvane::testing::FakeGpibPath;
using korvane::testing::RecordingView;
using korvane::testing::ScriptedOperator;
using korvane::testing::SimBenchFixture;

using korvane::testing::LentClock;

namespace {

// The GpibLibrary setting for the life of one test, in a settings store of the tests' own.
// One setting of the settings store for the life of a test, kept apart from the user's own.
class ScopedSetting {
  public:
    // Test mode is switched on before the first write, so the value goes to QStandardPaths' test
    // locations and not to the user's real settings.
    ScopedSetting(const char* key, const std::string& value) : key_(key) {
        QStandardPaths::setTestModeEnabled(true);
        settings().setValue(key_, QString::fromStdString(value));
    }
    ~ScopedSetting() {
        // The key is removed before test mode is switched off, so the removal reaches the same
        // test store that the constructor wrote to.
        settings().remove(key_);
        QStandardPaths::setTestModeEnabled(false);
    }

  private:
    QString key_;
    // Each call builds a new QSettings on the application's settings name, so the constructor and
    // the destructor work on the same store without keeping an object between them.
    static QSettings settings() {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, app_info::SettingsApp);
    }
};

} // namespace

// Each row gives a choice string, the kind it should resolve to (or nullptr when it is refused),
// the argument after the first colon, and whether the kind is the simulated bench.
TEST(BusChoice, NamesAndArgumentsOfEveryKind) {
    struct Case {
        const char* choice;
        const char* kind; // nullptr: refused
        const char* argument;
        bool simulated;
    } cases[] = {
        {"", "gpib", "", false},
        {"gpib", "gpib", "", false},
        {"gpib:/opt/ni/libni4882.so", "gpib", "/opt/ni/libni4882.so", false},
        {"gpib:C:\\Windows\\gpib-32.dll", "gpib", "C:\\Windows\\gpib-32.dll", false},
        {"sim", "sim", "", true},
        {"sim:bench.txt", "sim", "bench.txt", true},
        {"gpib:", nullptr, "", false},
        {"GPIB", nullptr, "", false},
        {"prologix:/dev/ttyUSB0", "prologix", "/dev/ttyUSB0", false},
        {"prologix:192.168.1.20:1234", "prologix", "192.168.1.20:1234", false},
        {"prologix:", nullptr, "", false},
        {"visa:TCPIP0::1.2.3.4", nullptr, "", false},
    };
    // The table shows that an empty choice means gpib, that names are case-sensitive ("GPIB" is
    // refused), and that a colon followed by nothing is refused. A prologix address keeps its own
    // colons, because only the first colon splits the choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        std::string argument, error;
        const BusKind* kind = FindBusKind(c.choice, argument, error);
        // A refused choice must come back with a null kind and some error text; none of its other
        // columns are checked.
        if (!c.kind) {
            EXPECT_EQ(kind, nullptr);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_NE(kind, nullptr) << error;
        EXPECT_STREQ(kind->name, c.kind);
        EXPECT_EQ(argument, c.argument);
        EXPECT_EQ(kind->simulated, c.simulated);
        // CommandLine::simulated() reads the same bus string, so it has to agree with the kind's
        // own simulated flag for every row.
        CommandLine line;
        line.bus = c.choice;
        EXPECT_EQ(line.simulated(), c.simulated);
    }
}

TEST(BusChoice, SessionOnADriverLibraryNamedByPathOrSetting) {
    // The same session is opened twice: once with the library path written into --bus as
    // "gpib:PATH", and once with a bare command line while the GpibLibrary setting names that
    // path.
    for (bool bySetting : {false, true}) {
        SCOPED_TRACE(bySetting ? "setting" : "path");
        // The bench script defines a scope at address 1 whose model and firmware come back in the
        // identity that is checked further down.
        SimBenchFixture sim("scope address=1 model=3012 firmware=3.41\nnoise off\n");
        // The fake library records its calls into the simulator's trace. The fake.calls() count
        // later shows that traffic went through the named library.
        FakeGpib fake("ni4882", *sim.trace);
        std::unique_ptr<ScopedSetting> setting;
        CommandLine line;
        if (bySetting)
            setting = std::make_unique<ScopedSetting>("Settings/GpibLibrary", fake.path());
        else
            line.bus = "gpib:" + fake.path();
        ScriptedOperator op;
        std::string error;
        auto session = Session::Open(line, op, SimTime::Virtual, error,
                                     std::make_unique<LentClock>(sim.clock));
        ASSERT_TRUE(session) << error;
        // A real driver library gives a session that is not simulated and has no technician.
        EXPECT_FALSE(session->simulated());
        EXPECT_EQ(session->technician(), nullptr);

        QTemporaryDir data;
        Bench& bench = session->bench();
        // The data folder is pointed at a temporary directory so that loading the main form writes
        // nothing outside the test.
        bench.state.DataFolder = data.path().toStdString();
        RecordingView view;
        LoadMainForm(bench, view);
        // The label is built from the scope's identity reply, e.g. "model=3012 firmware=3.41"
        // becomes "TDS 3012, F/W: v3.41".
        EXPECT_EQ(view.modelLabel, "TDS 3012, F/W: v3.41");
        EXPECT_EQ(QueryDevice(bench, bench.state.ScopeDev, "ID?").rfind("ID TEK/TDS 3012,", 0), 0u);
        EXPECT_GT(fake.calls(), 0);
        EXPECT_NO_SIM_ERRORS(sim);
    }
}

TEST(BusChoice, AnUnusableLibraryIsExplainedAndTheSimulatedBenchOffered) {
    const std::string incomplete = FakeGpibPath("incomplete");
    {
        // Here the library comes only from the setting, so the error must also say that the
        // setting named it.
        ScopedSetting setting("Settings/GpibLibrary", incomplete);
        ScriptedOperator op;
        std::string error;
        EXPECT_FALSE(Session::Open(CommandLine{}, op, SimTime::Virtual, error));
        // The message names the one entry point that the library lacks, here ibwait.
        EXPECT_NE(error.find(incomplete + " lacks what korvane calls: ibwait."), std::string::npos)
            << error;
        EXPECT_NE(error.find("(The library is named by the setting GpibLibrary.)"),
                  std::string::npos)
            << error;
    }

    // In the batch case the same library is named on the command line instead.
    CommandLine line;
    line.bus = "gpib:" + incomplete;
    line.batch = true;
    line.run = "offset";
    std::ostringstream out, err;
    // A batch run on the unusable library still returns Ended. Its error lines are prefixed
    // "korvane: ", the second one suggests "--bus sim", and nothing at all goes to standard
    // output.
    EXPECT_EQ(RunBatch(line, out, err), batch_exit::Ended);
    EXPECT_NE(err.str().find("korvane: The GPIB driver library " + incomplete +
                             " lacks what korvane calls: ibwait."),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("korvane: add --bus sim to run on the simulated bench\n"),
              std::string::npos);
    EXPECT_TRUE(out.str().empty());
}

// The Bus setting "sim" applies only because CommandLine{} names no bus.
TEST(BusChoice, TheBusSettingChoosesTheBusWhenTheCommandLineNamesNone) {
    // A setting that names the simulated bench; the command line's own choice still wins.
    ScopedSetting setting("Settings/Bus", "sim");
    ScriptedOperator op;
    std::string error;
    auto session = Session::Open(CommandLine{}, op, SimTime::Virtual, error);
    ASSERT_TRUE(session) << error;
    EXPECT_TRUE(session->simulated());

    // A bus named on the command line overrides the setting. The run then fails on the incomplete
    // library instead of falling back to the simulated bench.
    CommandLine named;
    named.bus = "gpib:" + FakeGpibPath("incomplete");
    EXPECT_FALSE(Session::Open(named, op, SimTime::Virtual, error));
    EXPECT_NE(error.find("lacks what korvane calls"), std::string::npos) << error;
}

// The Settle setting is trimmed and read without regard to case (" Scope " gives Scope). An
// unknown word leaves the Clock mode, and a --settle value from the command line overrides the
// setting either way.
TEST(BusChoice, TheSettleSettingChoosesTheModeWhenTheCommandLineNamesNone) {
    struct Case {
        const char* setting;
        const char* option;
        SettleMode mode;
    } cases[] = {
        {"", "", SettleMode::Clock},
        {"scope", "", SettleMode::Scope},
        {" Scope ", "", SettleMode::Scope},
        {"sometimes", "", SettleMode::Clock}, // an unknown word keeps the fixed waits
        {"scope", "clock", SettleMode::Clock},
        {"", "scope", SettleMode::Scope},
    };
    for (const Case& c : cases) {
        // A new ScopedSetting is made for each row, so one row's setting cannot carry over into
        // the next.
        ScopedSetting setting("Settings/Settle", c.setting);
        ScriptedOperator op;
        CommandLine line;
        line.bus = "sim";
        line.settle = c.option;
        std::string error;
        auto session = Session::Open(line, op, SimTime::Virtual, error);
        ASSERT_TRUE(session) << error;
        EXPECT_EQ(session->state().Settle.mode, c.mode) << c.setting << "/" << c.option;
    }
}
