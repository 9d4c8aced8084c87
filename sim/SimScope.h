#pragma once

#include "sim/CommandSet.h"
#include "sim/FactorySteps.h"
#include "sim/InputHistory.h"
#include "sim/NoiseSource.h"
#include "sim/ScopeAcSettings.h"
#include "sim/ScopeErrorLog.h"
#include "sim/ScopeFaults.h"
#include "sim/ScopeWaveform.h"
#include "sim/SelfCalSpec.h"
#include "sim/SimInstrument.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::sim {

class SignalPath;

// The settings of one input channel. Keywords are kept in their long form, upper case.
struct ScopeChannel {
    std::string coupling = "DC";    // "AC", "DC" or "GND"
    double scale = 0.1;             // volts per division
    double offset = 0.0;            // volts
    double position = 0.0;          // divisions
    std::string bandwidth = "FULL"; // "TWENTY", "ONEFIFTY" or "FULL"
    bool inverted = false;
    std::string impedance = "MEG"; // "MEG" or "FIFTY"
    bool displayed = false;        // SELect:CH<n>
};

// One of the four automatic measurements.
struct ScopeMeasurement {
    std::string type = "UNDEFINED"; // "MEAN", "PK2PK", ...
    int source = 1;                 // input channel
    bool on = false;
};

// What the scope's commands set, apart from its identity. Settings go back to their defaults
// with "*RST" and "FAC"; the status enables and the header mode only with "FAC".
struct ScopeSettings {
    ScopeSettings() { channels[0].displayed = true; }

    std::array<ScopeChannel, 4> channels{};
    bool menuShown = false;
    std::string acquireMode = "SAMPLE"; // "SAMPLE", "PEAKDETECT", "AVERAGE", "ENVELOPE"
    int averages = 16;
    std::array<ScopeMeasurement, 4> measurements{};
    std::string measureMethod = "HISTOGRAM"; // or "MINMAX"
    std::string triggerSource = "CH1";       // "CH1".."CH4", "EXT", "EXT10", "LINE", "VERTICAL"
    std::string triggerCoupling = "DC";      // "AC", "DC", "HFREJ", "LFREJ", "NOISEREJ"
    double triggerLevel = 0.0;               // volts
    std::string graticule = "FULL";          // "FULL", "GRID", "CROSSHAIR", "FRAME"
    double horizontalScale = 4e-4;           // seconds per division
    ScopeAcSettings ac;
};

struct ScopeStatus {
    int eventEnable = 0;         // *ESE
    int serviceEnable = 0;       // *SRE
    int deviceEventEnable = 255; // DESE
    int eventRegister = 0;       // *ESR, cleared by *CLS
    bool headers = true;         // HEAD
    // The event queue that EVENT?, EVMSG? and ALLEV? read, oldest first; *CLS empties it.
    std::deque<CommandError> events;
};

// The oscilloscope under test. Its model and firmware come from the bench description; any
// model name is accepted, so that unsupported ones can be stood in for as well. Operations take
// virtual time one after the other: "*OPC?" (and any other answer) can only be read once those
// received before it are complete.
class SimScope : public SimInstrument {
  public:
    // Virtual seconds of the slow operations.
    static constexpr double ResetSeconds = 1.5;
    static constexpr double FactorySeconds = 20.0;
    // One acquisition takes the record's time on the screen (ten divisions, after the delay
    // when one is on) and the time to process its record, point by point, and to re-arm. An
    // average of N has settled after N acquisitions since the last restart: a change of the
    // vertical, horizontal or acquisition settings, or "ACQuire:STATE RUN". A change at an input
    // restarts nothing: each acquisition shows what was at the input when it completed, so an
    // average takes in a new source one N-th at a time.
    static constexpr double SecondsPerRecordPoint = 1e-6;
    static constexpr double RearmSeconds = 5e-3;
    static constexpr int DefaultRecordLength = 10000;
    // The converter: 8 bits, 25 levels per division.
    static constexpr double LevelsPerDivision = 25.0;
    // Bits of the status byte.
    static constexpr uint8_t MessageAvailableBit = 0x10, EventSummaryBit = 0x20,
                             ServiceRequestBit = 0x40;

    SimScope(std::string model, std::string firmware);

    void receive(const std::string& message, double now) override;
    uint8_t serialPoll() override;
    double readyAt() const override { return busyUntil_; }

    const std::string& model() const { return model_; }
    // The identification answer: the model, a comma and "FV:v" with the firmware.
    std::string identification() const;
    // A bench may give the whole identification answer (malformed ones included).
    void overrideIdentification(std::string answer) { idOverride_ = std::move(answer); }
    // Every header the scope did not understand, for tests of the command texts (every refused
    // command, header or argument, is in commandErrors()).
    const std::vector<std::string>& unknownHeaders() const { return unknown_; }

    const ScopeSettings& settings() const { return settings_; }

    // What its inputs are connected to (none: every input open), its channels' faults and the
    // noise of its readings; set when the bench is built.
    void setSignalPath(std::shared_ptr<SignalPath> path) { signals_ = std::move(path); }
    std::shared_ptr<SignalPath> signalPath() const { return signals_; }
    // Looks at its inputs, so that an average notices a new source when it comes rather than
    // when it is next read: the bench calls it after every message on the bus and after each
    // of the technician's actions.
    void noticeInputs();
    void busActivity(double now) override { observeInputs(now); }
    void setChannelFaults(const ChannelFaults& faults) { faults_ = faults; }
    void setNoise(NoiseSource noise) { noise_ = noise; }
    // The error of the time base in parts per million (SimTimeBase.cpp).
    void setTimeBaseError(double ppm) { timeBasePpm_ = ppm; }
    // How much of a sine at an input the channel shows: its termination (a 50 ohm source into
    // the 1 Mohm input reads double) and its response at the frequency.
    double inputGain(int input, double frequencyHz, bool fiftyOhmSource) const;
    // A test may make the measurement answers malformed: the given text replaces every value
    // answer (headers stay as they are); nullopt restores the measured values.
    void overrideMeasurementAnswer(std::optional<std::string> text) {
        measurementAnswer_ = std::move(text);
    }
    // The value measurement n (1..4) gives now, NoMeasurement when it cannot be made.
    double measuredValue(int measurement);
    const ScopeStatus& status() const { return status_; }
    // A scope as the last user left it: channels displayed, inverted and scaled at random.
    void scramble(unsigned seed);
    const ScopeWaveform& waveform() const { return waveform_; }
    // How often each slow operation was received.
    int resets() const { return resets_; }
    int factoryResets() const { return factoryResets_; }
    // Its error log and service password (SimScopeErrorLog.cpp); the bench fills it.
    ScopeErrorLog& errorLog() { return errorLog_; }
    // The self calibration ("*CAL?", SimScopeSelfCal.cpp): its time and answer, and how often
    // it ran.
    void setSelfCal(const SelfCalSpec& spec) { selfCal_ = spec; }
    int selfCals() const { return selfCals_; }
    // The factory calibration (SimScopeFactory.cpp): the steps the bench file makes fail or
    // hang, whether the scope is in its factory mode, the step it last began (0 before the
    // first) and why the last failed step failed.
    void setFactory(const FactorySpec& spec) { factorySpec_ = spec; }
    bool inFactoryMode() const { return factory_.active; }
    int factoryStep() const { return factory_.step; }
    int factoryStepCount() const { return static_cast<int>(factory_.steps.size()); }
    const std::string& factoryFailure() const { return factory_.failure; }
    // The acquisition (SimScopeAcquisition.cpp): the seconds one acquisition takes with the
    // present settings, and how many have completed since the last restart.
    double acquisitionSeconds() const;
    int acquisitionsDone();
    // Firmware without "ACQuire:NUMACq?" (it refuses it as an undefined header), and a scope
    // whose acquisitions never complete (a trigger that never comes, a hung acquisition).
    void setLacksAcquisitionCount(bool lacks) { lacksCount_ = lacks; }
    void setAcquisitionsNeverComplete(bool never) { neverCompletes_ = never; }

  protected:
    CommandSet& commands() { return commands_; }
    ScopeSettings& mutableSettings() { return settings_; }
    ScopeChannel* channel(int number); // 1-based; nullptr outside the model's inputs
    // The channel of a CH<n> command's first suffix; refuses the command when the model lacks
    // it.
    ScopeChannel* channelOf(const Command& command);
    // Queues an operation of the given seconds behind those still pending.
    void busyFor(double seconds);
    double now() const { return now_; }
    // A query answer with the header in front while headers are on.
    void answer(const std::string& header, const std::string& value);
    int channelCount() const { return channelCount_; }

  private:
    void addCommonCommands();
    void addChannelCommands();
    // The vertical, acquisition, trigger, display and horizontal settings (SimScopeSettings.cpp)
    // and the measurement system (SimScopeMeasurement.cpp).
    void addSettingCommands();
    void addMeasurementCommands();
    // Signals that change (SimScopeAc.cpp): the selection, the immediate measurement, saved
    // settings, trigger mode, slope and state; and the time base and cursors (SimTimeBase.cpp).
    void addAcCommands();
    void addTimeBaseCommands();
    // The value of a measurement type on a channel, empty when it cannot be made.
    std::optional<double> acMeasurement(const std::string& type, int channel);
    // The level SETLevel finds on a channel: halfway between its lowest and highest voltage.
    std::optional<double> signalMiddle(int channel);
    // "TRIGGER" when the edge trigger fires on its source, else "READY", "AUTO" or "SAVE".
    std::string triggerState();
    // The waveform under a time (seconds from the trigger) on a channel; empty outside the
    // record.
    std::optional<double> waveformAt(int channel, double seconds);
    // One input signal as the channel's gain and termination show it, at a time in the record,
    // before inversion and offset.
    double inputAt(int channel, const InputSignal& in, double seconds) const;
    void addErrorLogCommands();
    bool serviceUnlocked();
    void errorLogAnswer(const std::string& header, const std::string& value);
    void addSelfCalCommands();
    void addFactoryCommands();
    // Refuses the command when the factory mode forbids it (a reset or a self calibration
    // would lose the run); true when refused.
    bool refusedInFactoryMode(const Command& command);
    // Ends a run whose last step has passed, and sets the operation-complete bit that "*OPC"
    // asked for once everything before it is done.
    void catchUp(double now);
    // The waveform transfer (SimScopeWaveform.cpp).
    void addWaveformCommands();
    // Refuses the command whose handler is running.
    void commandError();
    void onCommandError(const CommandError& error) override;
    // The status byte (SimScopeStatus.cpp): the event summary (ESB) and a waiting answer (MAV),
    // and a service request when an enabled one of them arises.
    uint8_t summaryBits() const;
    void raiseService(uint8_t bit);
    void addEventCommands();
    // The mean level at the channel's screen in volts, noise included; nullopt when the trace
    // is off the screen.
    std::optional<double> channelMean(int number);
    // True once the average of the requested number of acquisitions has settled.
    bool averageSettled();
    // What a reading of a channel is made of: the signals at its input when its acquisitions
    // completed (the last acquisition, or the last N of an average), each with its share.
    // Before the first acquisition, what is at the input now.
    struct AcquiredSignal {
        InputSignal signal;
        double share = 1.0;
    };
    std::vector<AcquiredSignal> acquiredSignals(int number);
    void observeInputs(double now);
    // The bench's time: a reading the technician looks at comes between the scope's messages.
    double timeNow() const { return std::max(now_, clockNow()); }
    void addAcquisitionCommands();
    // ACQuire:STATE: running again restarts the acquisition; a stop freezes its count.
    void setAcquiring(bool on);
    // Whether the edge trigger fires on its source at the present level.
    bool triggerFires();

    std::string model_;
    std::string firmware_;
    std::string idOverride_;
    int channelCount_ = 4;
    CommandSet commands_;
    ScopeSettings settings_;
    ScopeStatus status_;
    double now_ = 0;
    double busyUntil_ = 0;
    double averageStart_ = 0; // when the acquisition last restarted
    double stoppedAt_ = 0;    // when it last stopped, while it is stopped
    double armedAt_ = 0;      // the trigger is armed with its present settings from then on
    int recordLength_ = DefaultRecordLength;
    bool lacksCount_ = false;
    bool neverCompletes_ = false;
    int resets_ = 0;
    int factoryResets_ = 0;
    std::vector<std::string> unknown_;
    std::shared_ptr<SignalPath> signals_;
    std::array<InputHistory, 4> inputs_;
    ChannelFaults faults_{};
    NoiseSource noise_;
    double timeBasePpm_ = 0;
    std::optional<std::string> measurementAnswer_;
    ScopeErrorLog errorLog_;
    SelfCalSpec selfCal_;
    int selfCals_ = 0;
    double selfCalEnds_ = 0;
    struct FactoryRun {
        bool active = false;   // in factory mode
        bool finished = false; // the last run passed its every step
        std::vector<FactoryStep> steps;
        int step = 0;
        double stepEnds = 0;
        bool failed = false, stuck = false;
        std::string failure;
    };
    FactorySpec factorySpec_;
    FactoryRun factory_;
    bool opcPending_ = false;
    double opcAt_ = 0;
    ScopeWaveform waveform_;
};

} // namespace korvane::sim
