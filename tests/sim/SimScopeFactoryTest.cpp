/*
 * Drives the simulated scope's factory adjustment command by command, the way the adjustment
 * procedure does. The bench either puts every source on the bus and routes through switch units,
 * or has the scope alone with a simulated technician who acts on prompts. RightSignals lists the
 * signal each step needs. FactoryRun applies that signal, sends CONTINUE, waits for operation
 * complete and reads "CAL:FAC:STEP?". The tests check that every step passes for each model, and
 * that a wrong signal fails only its own step. They also check timing in virtual time, failures
 * and hangs forced by the bench file, commands refused in each state, and the validation of
 * factory lines.
 */
#include "bus/GpibSupport.h"
#include "scope/ScopeRoutines.h"
#include "sim/FactorySteps.h"
#include "sim/SignalPath.h"
#include "sim/SimScope.h"
#include "sim/SimulatedTechnician.h"
#include "sources/Calibrator.h"
#include "sources/CompensationData.h"
#include "sources/SignalGenerator.h"
#include "sources/SwitchUnit.h"
#include "support/SourceBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace korvane;
using namespace korvane::sim;
using korvane::testing::SimBenchFixture;

namespace {

constexpr int OpcLimit = 17; // 1000 s, as the adjustment waits for a step

// What a step needs, as the adjustment applies it: written here from the adjustment's step
// list, independently of the scope's own table.
struct Signal {
    // Keep leaves the cabling and the sources as they are. It is used for every step that
    // RightSignals omits.
    enum Kind { Keep, Short, Level, Sine, Edge, ExtLevel, ExtShort } kind = Keep;
    double value = 0; // volts, or V pp for a sine
    double mhz = 0;
    int channel = 0; // a sine's channel, 0 for every one
};

// Steps 3 to 42 take the 40 levels in order, and a 0 there means a short. Steps 2, 43 and 44 are
// absent and keep the previous signal. For 2 channels, step 45 is a sine on CH1 and step 46 a sine
// on CH2. Step 47 is a short and step 48 a 55 kHz sine on every channel. Steps 49 to 53 are EXT
// TRIG levels and step 54 is the edge, which gives 54 steps. A first-series 4-channel model skips
// the EXT TRIG levels, so its edge lands at step 51.
std::map<int, Signal> RightSignals(int channels, bool firstSeries) {
    std::map<int, Signal> s;
    s[1] = {Signal::Short};
    const double levels[] = {-14.85,  -12.15,  -9.45,   -6.75,  -4.05,   -1.35,   1.35,    4.05,
                             6.75,    9.45,    12.15,   14.85,  -1.485,  1.485,   0,       -1.5,
                             -1.4612, -1.2525, -1.0438, -0.835, -0.6262, -0.4175, -0.2088, 0,
                             0.2088,  0.4175,  0.6262,  0.835,  1.0438,  1.2525,  1.4612,  1.5,
                             0,       -0.7,    0.7,     -7,     7,       -70,     70,      0};
    int step = 3;
    for (double v : levels)
        s[step++] = v == 0 ? Signal{Signal::Short} : Signal{Signal::Level, v};
    for (int ch = 1; ch <= channels; ++ch)
        s[44 + ch] = {Signal::Sine, 0.4, 80, ch};
    step = 45 + channels;
    s[step++] = {Signal::Short};
    // A mhz value of 0.055 is 55 kHz. Four-channel models take this sine on CH1 alone.
    s[step++] = {Signal::Sine, 0.2, 0.055, channels == 4 ? 1 : 0};
    if (!(channels == 4 && firstSeries))
        for (double v : {-5.0, -0.5, 0.0, 0.5, 5.0})
            s[step++] = v == 0 ? Signal{Signal::ExtShort} : Signal{Signal::ExtLevel, v};
    s[step] = {Signal::Edge};
    return s;
}

// A bench with every source on the bus, or with the scope alone and the simulated technician
// at the manual sources; the factory run is driven command by command, as a procedure would.
class FactoryRun {
  public:
    // The members are built in their declaration order: f, then hands (which needs f's signal
    // path), then bench (which needs f and hands).
    FactoryRun(const std::string& model, bool automatic, const std::string& extra = {})
        : f(Bench(model, automatic) + extra),
          hands(f.op, SignalPathOf(*f.bus)), bench{f.state, *f.trace, f.clock, hands},
          automatic_(automatic) {
        korvane::testing::StartSources(f);
        f.state.AutoMode = automatic ? -1 : 0;
        // Compensation data is loaded only when a generator descriptor was found.
        if (f.state.SGDev) LoadCompData(bench);
        scope = dynamic_cast<SimScope*>(f.bus->instrumentAt(1));
        send("HEAD 0"); // as the program's initialisation leaves the scope
        // The device search's identification queries are refused by some sources, as the
        // real ones refuse them; what counts is what follows.
        startMark = korvane::testing::TraceMark(f);
        // The channel count comes from the model's fourth character for the 301, 303 and 305
        // families. "3012B" gives 2 channels and "3054" gives 4, and any other family, such as
        // "3064B", gives 4.
        channels = model.find("301") == 0 || model.find("303") == 0 || model.find("305") == 0
                       ? (model[3] == '2' ? 2 : 4)
                       : 4;
        suffix = channels == 4 ? ",CH3,CH4" : "";
        every = channels == 4 ? "all four" : "both";
    }

    static std::string Bench(const std::string& model, bool automatic) {
        std::string text = "scope address=1 model=" + model + "\nnoise off\n";
        if (automatic)
            text += "calibrator address=4\nattenuator address=9\ngenerator address=10 "
                    "model=SME03\ntimemark address=11 model=CG5011\nswitch address=12\n"
                    "switch address=13\nfolder \"" KORVANE_SOURCE_DIR "/data/bench\"\n";
        return text;
    }

    std::vector<std::string> simErrors() const { return f.simErrors(startMark); }

    void send(const std::string& command) { SendCommand(bench, f.state.ScopeDev, command); }
    std::string query(const std::string& command) {
        return QueryDevice(bench, f.state.ScopeDev, command);
    }
    // In a manual run, the simulated technician acts on this text. The cabling changes only where
    // a prompt is shown.
    void prompt(const std::string& text) { hands.ShowMessage(text, mb::OKCancel, "Adjust"); }

    void enter() {
        send("CAL:FAC");
        // Waits for entry into the mode with timeout code 14, which is shorter than a step's
        // OpcLimit.
        WaitOpc(bench, 14);
    }
    // Runs the next step and answers what STEP? says once it is over.
    std::string runStep() {
        send("CAL:FAC:CONTINUE");
        WaitOpc(bench, OpcLimit);
        return query("CAL:FAC:STEP?");
    }

    void apply(const Signal& s) {
        // A Level or ExtLevel that follows the same kind only sets the calibrator again. The
        // cable, or the technician's prompt, is repeated only when the kind or the sine channel
        // changes.
        const bool sameKind = s.kind == last_.kind && s.channel == last_.channel;
        switch (s.kind) {
        case Signal::Keep:
            return;
        case Signal::Short:
            // The source used last is reset before the short is cabled: the generator after a
            // sine, and otherwise the calibrator.
            if (last_.kind == Signal::Sine)
                ResetSG(bench);
            else
                ResetCalibrator(bench);
            connect("CH1,CH2" + suffix + ",SHORT",
                    "Connect a BNC short circuit adapter to " + every + " channels.");
            break;
        case Signal::Level:
            if (!sameKind)
                connect("CH1,CH2" + suffix + ",CALIB",
                        "Connect the " + f.state.CalName + " to " + every + " channnels.");
            SetCalibrator(bench, static_cast<float>(s.value), "V", 0);
            break;
        case Signal::Sine:
            if (s.channel)
                connect("CH" + std::to_string(s.channel) + ",SG",
                        "Connect the " + f.state.SGName + " to CH" + std::to_string(s.channel) +
                            " only (no 50 Ohm terminator).");
            else
                connect("CH1,CH2" + suffix + ",SG", "Connect the " + f.state.SGName + " to " +
                                                        every +
                                                        " channels (no 50 Ohm terminator).");
            SetSG(bench, static_cast<float>(s.mhz), static_cast<float>(s.value));
            break;
        case Signal::ExtLevel:
            if (!sameKind)
                connect("AUXTR,CALIB", "Connect the " + f.state.CalName + " to EXT TRIG.");
            SetCalibrator(bench, static_cast<float>(s.value), "V", 0);
            break;
        case Signal::ExtShort:
            ResetCalibrator(bench);
            connect("AUXTR,SHORT", "Connect a shortcircuit adapter to EXT TRIG.");
            break;
        case Signal::Edge:
            // All three settings are needed for the edge. A generator left after INIT, with its
            // output off, or in marker mode fails the edge step, as the cases below show. A manual
            // run depends on the prompt alone.
            if (automatic_) {
                SendCommand(bench, f.state.CGDev, "INIT");
                WaitSeconds(bench, 2);
                SendCommand(bench, f.state.CGDev, "MODE EDGE;VAR;PCT -9.9;OUT ON");
            }
            connect("CH1,CH2" + suffix + ",CG", "Connect the PG506, -FAST RISE, Full Amplitude "
                                                "and 1 kHz to " +
                                                    every + " channels.");
            break;
        }
        // Keep returns before this line, so a Keep step leaves the previous signal as the one that
        // sameKind compares against.
        last_ = s;
    }

    // The route names the inputs and then the source, such as "CH1,CH2,CALIB", for the switch
    // units. In manual mode, the matching sentence is shown instead.
    void connect(const std::string& route, const std::string& manualPrompt) {
        if (automatic_)
            SetSwitch(bench, route);
        else
            prompt(manualPrompt);
    }

    // Runs steps from..to with the right signals; true when every one passed.
    bool runRight(int from, int to) {
        // Steps that are not in the map apply Keep. The loop stops at the first answer that is not
        // PASS, after the EXPECT has logged the scope's failure reason.
        const std::map<int, Signal> right = RightSignals(channels, firstSeries());
        for (int step = from; step <= to; ++step) {
            auto it = right.find(step);
            apply(it == right.end() ? Signal{} : it->second);
            const std::string answer = runStep();
            EXPECT_EQ(answer, std::to_string(step) + ",\"PASS\"") << scope->factoryFailure();
            if (answer.find("PASS") == std::string::npos) return false;
        }
        return true;
    }
    // A model name that ends in a digit, such as "3054", counts as first series, and one that ends
    // in a letter, such as "3054B", does not.
    bool firstSeries() const { return std::isdigit(static_cast<unsigned char>(model().back())); }
    std::string model() const { return scope->model(); }

    SimBenchFixture f;
    SimulatedTechnician hands;
    korvane::Bench bench;
    SimScope* scope = nullptr;
    int channels = 4;
    std::string suffix, every;
    size_t startMark = 0;

  private:
    bool automatic_;
    Signal last_;
};

} // namespace

TEST(SimScopeFactory, EveryStepPassesWithTheRightSignals) {
    struct Case {
        const char* model;
        bool automatic;
        int steps;
    } cases[] = {
        {"3012B", true, 54}, {"3054", true, 51},  {"3054B", true, 56},
        {"3032", false, 54}, {"3014", false, 51}, {"3064B", false, 56},
    };
    for (const Case& c : cases) {
        // The step counts follow RightSignals: 54 for 2 channels, 51 for a first-series 4-channel
        // model, and 56 for a later 4-channel model.
        SCOPED_TRACE(std::string(c.model) + (c.automatic ? " automatic" : " manual"));
        FactoryRun run(c.model, c.automatic);
        ASSERT_NE(run.scope, nullptr);
        run.apply({Signal::Short});
        run.enter();
        EXPECT_TRUE(run.scope->inFactoryMode());
        EXPECT_EQ(run.scope->factoryStepCount(), c.steps);
        const double start = run.f.clock.now();
        EXPECT_TRUE(run.runRight(1, c.steps));
        // The run keeps its constants and leaves the mode; the last state stays readable.
        EXPECT_FALSE(run.scope->inFactoryMode());
        // The final step's state can still be read after the mode is left.
        EXPECT_EQ(run.query("CAL:FAC:STEP?"), std::to_string(c.steps) + ",\"PASS\"");
        // Steps take minutes, not seconds: the long offset trim alone is five.
        EXPECT_GT(run.f.clock.now() - start, 15 * 60);
        EXPECT_LT(run.f.clock.now() - start, 60 * 60);
        EXPECT_NO_SIM_ERRORS(run);
    }
}

// A wrong or missing source fails the step that needs it, and only that one: the steps
// before it pass with the right signals.
TEST(SimScopeFactory, AWrongOrMissingSignalFailsItsStep) {
    using Wrong = std::function<void(FactoryRun&)>;
    struct Case {
        const char* fault;
        int step;
        Wrong wrong;
        const char* why; // part of the scope's reason
    } cases[] = {
        {"the next step's level", 3,
         [](FactoryRun& r) {
             r.apply({Signal::Level, -12.15});
         },
         "CH1 has -1.21500E+01 V"},
        {"the level without its sign", 18,
         [](FactoryRun& r) {
             r.apply({Signal::Level, 1.5});
         },
         "not -1.50000E+00 V"},
        {"a calibrator at 0 V for the short", 17, [](FactoryRun& r) { ResetCalibrator(r.bench); },
         "CH1 is not shorted"},
        {"the generator on the wrong channel", 46,
         [](FactoryRun& r) {
             r.apply({Signal::Sine, 0.4, 80, 1});
         },
         "CH2 has no"},
        {"the generator at half the level", 45,
         [](FactoryRun& r) {
             r.apply({Signal::Sine, 0.2, 80, 1});
         },
         "CH1 has no"},
        {"the generator at 50 kHz", 48,
         [](FactoryRun& r) {
             r.apply({Signal::Sine, 0.2, 0.05, 0});
         },
         "5.50000E+04 Hz"},
        {"the level on the channels, not at EXT TRIG", 49,
         [](FactoryRun& r) {
             r.apply({Signal::Level, -5});
         },
         "EXT TRIG has"},
        {"the wrong EXT TRIG level", 49,
         [](FactoryRun& r) {
             r.apply({Signal::ExtLevel, 5});
         },
         "not -5.00000E+00 V"},
        {"no short at EXT TRIG", 51, [](FactoryRun& r) { ResetCalibrator(r.bench); },
         "EXT TRIG is not shorted"},
        {"the generator in its reset state for the edge", 54,
         [](FactoryRun& r) {
             SendCommand(r.bench, r.f.state.CGDev, "INIT");
             SetSwitch(r.bench, "CH1,CH2,CG");
         },
         "no fast edge"},
        {"the edge with the output off", 54,
         [](FactoryRun& r) {
             SendCommand(r.bench, r.f.state.CGDev, "MODE EDGE;VAR;PCT -9.9");
             SetSwitch(r.bench, "CH1,CH2,CG");
         },
         "no fast edge"},
        {"time marks for the edge", 54,
         [](FactoryRun& r) {
             SendCommand(r.bench, r.f.state.CGDev, "MODE MKRS;U/D 1E-3;OUT ON");
             SetSwitch(r.bench, "CH1,CH2,CG");
         },
         "no fast edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        FactoryRun run("3012B", true);
        run.apply({Signal::Short});
        run.enter();
        ASSERT_TRUE(run.runRight(1, c.step - 1));
        // The wrong signal is applied after the earlier steps have passed with the right ones, so
        // only this step can fail.
        c.wrong(run);
        EXPECT_EQ(run.runStep(), std::to_string(c.step) + ",\"FAIL\"");
        EXPECT_NE(run.scope->factoryFailure().find(c.why), std::string::npos)
            << run.scope->factoryFailure();
        // The scope stays in its mode until the run is aborted.
        EXPECT_TRUE(run.scope->inFactoryMode());
        // ABORT is the only way out of the mode after a failure.
        run.send("CAL:FAC:ABORT");
        EXPECT_FALSE(run.scope->inFactoryMode());
        EXPECT_NO_SIM_ERRORS(run);
    }
}

TEST(SimScopeFactory, AManualRunFailsWithoutTheShortTheTechnicianWasNotAskedFor) {
    FactoryRun run("3032", false);
    // This manual run uses a 2-channel first-series model, so step 17 is the level table's 0,
    // which is a short.
    run.apply({Signal::Short});
    run.enter();
    ASSERT_TRUE(run.runRight(1, 16));
    ResetCalibrator(run.bench); // the calibrator at 0 V, still cabled
    // No prompt asked for a short, so the technician never cabled one. The calibrator's 0 V output
    // is not accepted as a short.
    EXPECT_EQ(run.runStep(), "17,\"FAIL\"");
    EXPECT_EQ(run.scope->factoryFailure(), "CH1 is not shorted");
    run.send("CAL:FAC:ABORT");
    EXPECT_NO_SIM_ERRORS(run);
}

// While a step runs its state says so; "*OPC?" and "*OPC" report it complete only at its end.
TEST(SimScopeFactory, AStepRunsInVirtualTimeAndReportsItsState) {
    FactoryRun run("3012B", true);
    run.apply({Signal::Short});
    const double before = run.f.clock.now();
    run.enter();
    EXPECT_NEAR(run.f.clock.now() - before, 3, 0.5) << "entering the mode takes seconds";
    EXPECT_EQ(run.query("CAL:FAC:STEP?"), "0,\"IDLE\"");

    run.send("CAL:FAC:CONTINUE");
    // "*OPC" sets the operation-complete bit only when the step ends. Reading "*ESR?" while the
    // step is still running therefore gives 0.
    run.send("*OPC");
    EXPECT_EQ(run.query("CAL:FAC:STEP?"), "1,\"RUNNING\"");
    EXPECT_EQ(run.query("*ESR?"), "0");
    double start = run.f.clock.now();
    WaitOpc(run.bench, OpcLimit);
    const double first = run.f.clock.now() - start;
    EXPECT_GT(first, 2);
    EXPECT_LT(first, 30);
    // "*ESR?" clears the register when it reads it, so this value of 1 comes from the one step
    // that has completed.
    EXPECT_EQ(run.query("*ESR?"), "1"); // the operation-complete bit
    EXPECT_EQ(run.query("CAL:FAC:STEP?"), "1,\"PASS\"");

    // The offset trim of every channel at every scale takes its minutes, within the time
    // limit the adjustment waits for one step.
    ASSERT_TRUE(run.runRight(2, 41));
    // Step 42 is the level table's last 0, which is a short. It is applied by hand here so the
    // RUNNING state can be queried before the wait.
    run.apply({Signal::Short});
    run.send("CAL:FAC:CONTINUE");
    EXPECT_EQ(run.query("CAL:FAC:STEP?"), "42,\"RUNNING\"");
    start = run.f.clock.now();
    WaitOpc(run.bench, OpcLimit);
    EXPECT_GT(run.f.clock.now() - start, 4 * 60);
    EXPECT_LT(run.f.clock.now() - start, 1000);
    EXPECT_EQ(run.query("CAL:FAC:STEP?"), "42,\"PASS\"");
    EXPECT_NO_SIM_ERRORS(run);
}

// The bench file forces a failure whatever is connected, or a step whose state never leaves
// RUNNING although "*OPC?" completes.
TEST(SimScopeFactory, TheBenchFileFailsOrHangsAStep) {
    FactoryRun failing("3054B", true, "factory fail=10\n");
    failing.apply({Signal::Short});
    failing.enter();
    ASSERT_TRUE(failing.runRight(1, 9));
    failing.apply({Signal::Level, 4.05});
    EXPECT_EQ(failing.runStep(), "10,\"FAIL\"");
    EXPECT_EQ(failing.scope->factoryFailure(), "forced by the bench");
    failing.send("CAL:FAC:ABORT");
    EXPECT_NO_SIM_ERRORS(failing);

    FactoryRun stuck("3012B", true, "factory stuck=3\n");
    stuck.apply({Signal::Short});
    stuck.enter();
    ASSERT_TRUE(stuck.runRight(1, 2));
    stuck.apply({Signal::Level, -14.85});
    // runStep's WaitOpc returns, but the state stays RUNNING even after another virtual hour.
    EXPECT_EQ(stuck.runStep(), "3,\"RUNNING\"");
    stuck.f.clock.advance(3600);
    EXPECT_EQ(stuck.query("CAL:FAC:STEP?"), "3,\"RUNNING\"");
    stuck.send("CAL:FAC:ABORT");
    EXPECT_FALSE(stuck.scope->inFactoryMode());
    EXPECT_NO_SIM_ERRORS(stuck);
}

// What the mode does not allow is refused with an execution error (and the trace's sim-error
// line), and changes nothing.
TEST(SimScopeFactory, RefusesWhatItsStateDoesNotAllow) {
    struct Case {
        const char* state;
        const char* command;
    } cases[] = {
        {"idle", "CAL:FAC:CONTINUE"},
        {"idle", "CAL:FAC:ABORT"},
        {"idle", "CAL:FAC:STEP?"},
        {"self calibration", "CAL:FAC"},
        {"factory", "CAL:FAC"},
        {"factory", "*RST"},
        {"factory", "FAC"},
        {"factory", "*CAL?"},
        {"running", "CAL:FAC:CONTINUE"},
        {"failed", "CAL:FAC:CONTINUE"},
        {"aborted", "CAL:FAC:STEP?"},
        {"aborted", "CAL:FAC:CONTINUE"},
        {"done", "CAL:FAC:CONTINUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + ": " + c.command);
        // Only the "failed" case adds a bench line, fail=1, so that its first step fails whatever
        // is connected.
        FactoryRun run("3054", true, std::string(c.state) == "failed" ? "factory fail=1\n" : "");
        const std::string state = c.state;
        run.apply({Signal::Short});
        if (state == "self calibration") {
            run.scope->receive("*CAL?", run.f.clock.now());
            run.scope->popOutput(); // its answer is not what this looks at
        }
        // Every state except idle and self calibration enters the mode first. "running" then sends
        // CONTINUE without waiting, and "done" runs all 51 steps of the 3054.
        if (state != "idle" && state != "self calibration") run.enter();
        if (state == "running") run.send("CAL:FAC:CONTINUE");
        if (state == "failed") {
            EXPECT_EQ(run.runStep(), "1,\"FAIL\"");
        }
        if (state == "aborted") run.send("CAL:FAC:ABORT");
        if (state == "done") {
            ASSERT_TRUE(run.runRight(1, 51));
        }
        // The state is captured before the command. The command then has to add exactly one
        // execution error, queue no answer, and leave the mode and the step unchanged.
        const bool wasInMode = run.scope->inFactoryMode();
        const int step = run.scope->factoryStep();
        const size_t before = run.scope->commandErrors().size();
        run.scope->receive(c.command, run.f.clock.now());
        ASSERT_EQ(run.scope->commandErrors().size(), before + 1);
        EXPECT_EQ(run.scope->commandErrors().back().code, event::ExecutionError);
        EXPECT_FALSE(run.scope->hasOutput());
        EXPECT_EQ(run.scope->inFactoryMode(), wasInMode);
        EXPECT_EQ(run.scope->factoryStep(), step);
    }
}

// A factory line is checked while the bench is read. The step range is 1 to 56, and a step number
// must be a whole number.
TEST(SimScopeFactory, BenchFileLinesAreChecked) {
    struct Case {
        const char* line;
        const char* error; // empty: taken
    } cases[] = {
        {"factory fail=10", ""},
        {"factory stuck=3 fail=56", ""},
        {"factory", "factory needs fail=STEP or stuck=STEP"},
        {"factory fail=0", "step number from 1 to 56"},
        {"factory fail=57", "step number from 1 to 56"},
        {"factory stuck=2.5", "step number from 1 to 56"},
        {"factory fail=ten", "step number from 1 to 56"},
        {"factory fail", "expected key=value"},
        {"factory wobble=3", "unknown factory setting 'wobble'"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bench = ParseBenchDescription(c.line, error);
        if (!*c.error) {
            EXPECT_TRUE(bench) << c.line << ": " << error;
            continue;
        }
        EXPECT_FALSE(bench) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
    std::string error;
    // Factory lines accumulate: fail steps from both lines are merged into one set, and stuck
    // steps go into their own set.
    auto twoLines = ParseBenchDescription("factory fail=10\nfactory fail=20 stuck=30\n", error);
    ASSERT_TRUE(twoLines) << error;
    EXPECT_EQ(twoLines->factory.failSteps, (std::set<int>{10, 20}));
    EXPECT_EQ(twoLines->factory.stuckSteps, (std::set<int>{30}));
}
