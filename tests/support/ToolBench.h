#pragma once

#include "bus/DeviceSearch.h"
#include "messaging/ManualTool.h"
#include "support/SimFixture.h"

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// Bus work at once, on the caller's thread.
class ImmediateRunner : public BusRunner {
  public:
    explicit ImmediateRunner(Bench& bench) : bench_(bench) {}
    void run(std::function<void(Bench&)> job, std::function<void()> then) override {
        job(bench_);
        then();
    }

  private:
    Bench& bench_;
};

// A person at the file dialogs: answers from a script (nullopt is Cancel; an empty script
// cancels) and remembers every dialog.
class ScriptedFiles : public FileChooser {
  public:
    struct Dialog {
        std::string kind; // "open" or "save"
        std::string title;
        std::string folder;
        std::string name;
        std::string filter;
    };
    std::optional<std::string> openFile(const std::string& title, const std::string& folder,
                                        const std::string& filter) override {
        dialogs.push_back({"open", title, folder, "", filter});
        return next();
    }
    std::optional<std::string> saveFile(const std::string& title, const std::string& folder,
                                        const std::string& name,
                                        const std::string& filter) override {
        dialogs.push_back({"save", title, folder, name, filter});
        return next();
    }
    void openWithShell(const std::string& path) override { opened.push_back(path); }

    std::deque<std::optional<std::string>> answers;
    std::vector<Dialog> dialogs;
    std::vector<std::string> opened;

  private:
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// A started simulated bench with Buswright on it: its own AppData and settings store in a
// temporary folder, the bus work done at once, a scripted operator and scripted file dialogs.
class ToolBench {
  public:
    explicit ToolBench(const std::string& benchText = sim::DefaultBenchText())
        : appData_("AppData", (dir.path() + "/appdata").toUtf8()), sim(benchText),
          runner(*sim.bench) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/config");
        int16_t mode = 1;
        InitBus(*sim.bench, mode);
        tool = std::make_unique<ManualTool>(memory, sim.op, runner, files);
    }

    // Opens the window as the main window does: load, then the first activation.
    void open() {
        tool->Load();
        tool->Activate();
    }
    // Closes the window and opens a fresh one (the memory of the program stays).
    void reopen() {
        tool->Unload();
        tool = std::make_unique<ManualTool>(memory, sim.op, runner, files);
        open();
    }
    std::string path(const std::string& name) const {
        return (dir.path() + "/" + QString::fromStdString(name)).toStdString();
    }
    std::string appDataFile(const std::string& name) const {
        return path("appdata/Buswright/" + name);
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Titles of the boxes shown so far.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& box : sim.op.boxes)
            out.push_back(box.title);
        return out;
    }
    // The entries of the outgoing list.
    const std::vector<std::string>& entries() const { return tool->entries(); }
    void type(const std::string& text) { tool->TypeText(text); }
    void send(const std::string& text) {
        tool->TypeText(text);
        tool->Send();
    }

    QTemporaryDir dir;

  private:
    ScopedEnv appData_;

  public:
    SimBenchFixture sim;
    ImmediateRunner runner;
    ScriptedFiles files;
    ToolMemory memory;
    std::unique_ptr<ManualTool> tool;
};

// A bench with only the oscilloscope on it.
inline std::string ScopeOnlyBench() {
    return "scope address=1 model=3054B firmware=3.41\nnoise off\n";
}

} // namespace korvane::testing
