#include "messaging/ManualBus.h"
#include "sim/SimScope.h"
#include "support/ToolBench.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace {

sim::SimScope& Scope(ToolBench& t) {
    return *dynamic_cast<sim::SimScope*>(t.sim.bus->instrumentAt(1));
}

TEST(FileTransfer, CaptureWarnsOnceAndWritesTheWholeRecordToTheFile) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.send("HEAD OFF");
    t.tool->SetOption(Option::AddCR, true);
    t.tool->ToggleCaptureOnce();
    EXPECT_FALSE(t.tool->controls().autoClearEnabled);

    // No to the warning: nothing sent, and the warning comes again.
    t.sim.op.script({mb::IdNo});
    t.send("CURVE?");
    EXPECT_EQ(t.titles(), std::vector<std::string>{"Warning"});
    EXPECT_EQ(t.sim.written(1).size(), 1u);

    // The folder's name holds the file's name: the data folder is still the file's own.
    const std::string folder = t.path("Data.dat captures");
    QDir().mkpath(QString::fromStdString(folder));
    const std::string file = folder + "/Data.dat";
    t.files.answers = {file};
    t.send("CURVE?");
    EXPECT_EQ(t.titles(), (std::vector<std::string>{"Warning", "Warning"}));
    ASSERT_EQ(t.files.dialogs.size(), 1u);
    EXPECT_EQ(t.files.dialogs[0].title, "Save Incoming Message to File");
    EXPECT_EQ(t.files.dialogs[0].name, "Data");
    EXPECT_EQ(t.files.dialogs[0].filter, "Data Files (*.dat)|*.dat");
    EXPECT_EQ(t.files.dialogs[0].folder, t.tool->toolFolder());
    EXPECT_EQ(t.sim.written(1).back(), "CURVE?"); // without the carriage return
    const std::string data = ToolBench::ReadFile(file);
    EXPECT_EQ(std::count(data.begin(), data.end(), ','), 9999);
    EXPECT_EQ(t.tool->controls().byteCount, " " + std::to_string(data.size()) + " ");
    EXPECT_EQ(t.tool->incoming(), "");
    EXPECT_TRUE(t.tool->controls().clearIncomingEnabled);
    EXPECT_EQ(t.tool->dataFolder(), folder);
    // The send picked "CURVE?" from the list: capture once is over, Auto Clear back.
    EXPECT_FALSE(t.tool->captureOnce());
    EXPECT_TRUE(t.tool->controls().autoClearEnabled);

    // The transfer ran under 100 s and the handle's own limit came back.
    std::vector<std::string> limits;
    for (const auto& f : t.sim.traceLines())
        if (f.size() >= 5 && f[1] == "ibtmo") limits.push_back(f[4]);
    ASSERT_GE(limits.size(), 2u);
    EXPECT_EQ(limits[limits.size() - 2], "15");
    EXPECT_EQ(limits.back(), "12");

    // Accepted once, the warning stays away for this program run, also in a new window.
    t.reopen();
    t.tool->ToggleCaptureAll();
    t.files.answers = {folder + "/Again.dat"};
    t.send("*IDN?");
    EXPECT_EQ(t.titles().size(), 2u);
    EXPECT_EQ(t.files.dialogs.back().folder, folder);
    EXPECT_TRUE(t.tool->options()[Option::SendToFile]); // all the time stays on

    // "??" alone sends nothing and captures what the device still holds.
    t.sim.bench->driver.ibwrt(t.memory.device, "*OPC?");
    const size_t writes = t.sim.written(1).size();
    t.files.answers = {folder + "/Left.dat"};
    t.send("??");
    EXPECT_EQ(t.sim.written(1).size(), writes);
    // The capture keeps the bytes as the device sent them, its line feed included.
    EXPECT_EQ(ToolBench::ReadFile(folder + "/Left.dat"), "1\n");
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(FileTransfer, ADeviceThatStopsMidTransferLeavesWhatArrived) {
    ToolBench t("scope address=1 model=3054B firmware=3.41\nnoeoi address=7 answer=PARTIAL\n");
    t.open();
    t.tool->SelectDevice(1);
    t.tool->ToggleCaptureAll();
    const std::string file = t.path("partial.dat");
    t.files.answers = {file};
    t.send("DATA?");
    EXPECT_EQ(t.titles(), (std::vector<std::string>{"Warning", TimeoutTitle}));
    EXPECT_EQ(t.sim.op.boxes.back().prompt, CaptureTimeoutText());
    EXPECT_EQ(ToolBench::ReadFile(file), "PARTIAL\n");
    EXPECT_EQ(t.tool->controls().byteCount, " 8 ");
    // Cancel in the dialog ends the command quietly.
    t.send("DATA?");
    EXPECT_EQ(t.titles().size(), 2u);
}

TEST(FileTransfer, SendingAFileAsksUntilConfirmed) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    const std::string first = t.path("first.dat"), second = t.path("curve.dat");
    ToolBench::WriteFile(first, "*CLS");
    ToolBench::WriteFile(second, "CURVE 1,2,3,-4");
    t.files.answers = {first, second};
    t.sim.op.script({mb::IdYes, mb::IdNo, mb::IdYes});
    t.tool->SendToDevice();
    ASSERT_EQ(t.files.dialogs.size(), 2u);
    EXPECT_EQ(t.files.dialogs[0].title, "Send Data from File to the Device at Address 1");
    EXPECT_EQ(t.files.dialogs[0].filter, "Data Files (*.dat)|*.dat|All Files (*.*)|*.*");
    EXPECT_EQ(t.titles(), (std::vector<std::string>{"Warning", "Send Datafile to Device",
                                                    "Send Datafile to Device"}));
    EXPECT_EQ(t.sim.op.boxes[1].prompt,
              "Are you sure you want to send the content of the file: first.dat\n"
              "to the device at address 1.");
    EXPECT_EQ(Scope(t).waveform().received, (std::vector<int>{1, 2, 3, -4}));
    auto fileWrites = [&t] {
        std::vector<std::string> files;
        for (const auto& f : t.sim.traceLines())
            if (f.size() >= 5 && f[1] == "ibwrtf" && f[2] == "1") files.push_back(f[4]);
        return files;
    };
    EXPECT_EQ(fileWrites(), std::vector<std::string>{second});

    // Cancel in the dialog sends nothing; the warning does not come again.
    t.tool->SendToDevice();
    EXPECT_EQ(t.titles().size(), 3u);
    EXPECT_EQ(fileWrites().size(), 1u);
    EXPECT_NO_SIM_ERRORS(t.sim);
}

TEST(FileTransfer, ShowDataFileOpensItThroughTheShell) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    const std::string file = t.path("sub/x.dat");
    t.files.answers = {file};
    t.tool->DisplayFile();
    EXPECT_EQ(t.files.opened, std::vector<std::string>{file});
    EXPECT_EQ(t.files.dialogs[0].title, "Show Data File");
    EXPECT_EQ(t.tool->dataFolder(), t.path("sub"));
}

TEST(Options, DefaultsAndWhatTheWindowKeeps) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    for (int i = 0; i < OptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        EXPECT_EQ(t.tool->options()[option], OptionDefault(option)) << OptionKey(option);
    }
    EXPECT_EQ(t.tool->dataFolder(), t.tool->toolFolder());

    t.tool->ToggleCaptureAll();
    t.tool->SetOption(Option::Caps, false);
    t.tool->Unload();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Buswright");
    EXPECT_EQ(store.value("Settings/Send To File").toString(), "1");
    EXPECT_EQ(store.value("Settings/Caps Only").toString(), "0");
    EXPECT_FALSE(store.contains("Settings/Add CR")); // only what changed is written
    EXPECT_FALSE(store.contains("Settings/SelectedDataFolder"));

    t.reopen();
    EXPECT_TRUE(t.tool->options()[Option::SendToFile]);
    EXPECT_FALSE(t.tool->controls().autoClearEnabled);
    EXPECT_FALSE(t.tool->options()[Option::Caps]);

    // Unreadable values fall back to their defaults; any number but 0 is on.
    store.setValue("Settings/ID", "junk");
    store.setValue("Settings/Add LF", "2");
    store.sync();
    t.reopen();
    EXPECT_TRUE(t.tool->options()[Option::Id]);
    EXPECT_TRUE(t.tool->options()[Option::AddLF]);
}

TEST(Options, CaptureItemsExcludeEachOther) {
    ToolBench t(ScopeOnlyBench());
    t.open();
    t.tool->ToggleCaptureAll();
    t.tool->ToggleCaptureOnce();
    EXPECT_TRUE(t.tool->captureOnce());
    EXPECT_FALSE(t.tool->options()[Option::SendToFile]);
    EXPECT_FALSE(t.tool->controls().autoClearEnabled);
    t.tool->ToggleCaptureOnce();
    EXPECT_TRUE(t.tool->controls().autoClearEnabled);
    // The setting follows: all the time was taken away by the other item.
    t.tool->Unload();
    t.reopen();
    EXPECT_FALSE(t.tool->options()[Option::SendToFile]);
}

} // namespace
