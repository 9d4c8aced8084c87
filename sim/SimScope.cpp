/*
 * Builds a simulated oscilloscope that runs in virtual time. The constructor registers every
 * command group's handlers in commands_. It then routes unknown headers into unknown_ and refused
 * commands to reportCommandError. receive advances virtual time and snapshots the acquisition and
 * trigger settings as strings, then runs the message and compares the snapshots to restart
 * averaging or re-arm the trigger. Handlers share settings_, status_ and busyUntil_: slow
 * operations push busyUntil_ forward through busyFor, and readyAt reports it. onCommandError sets
 * an event status bit and queues the error for EVENT?, EVMSG? and ALLEV? to read.
 */
#include "sim/SimScope.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <random>

namespace korvane::sim {

namespace {

constexpr int QueryErrorBit = 0x04;     // QYE of the standard event status register
constexpr int ExecutionErrorBit = 0x10; // EXE
constexpr int CommandErrorBit = 0x20;   // CME
// The event queue keeps the oldest events when it is full, as the scope does.
constexpr size_t EventQueueSize = 32;
// Code of the placeholder that take returns on an empty queue; EVMsg? compares against it to
// choose its fixed answer.
constexpr int NoEvents = 1; // "No events to report - queue empty"

// Two-channel models end their model number in 2 ("TDS 3012B"), four-channel ones in 4.
int ChannelsOf(const std::string& model) {
    // Takes the first "30" and reads the character three places on, the last digit of the model
    // number: in "TDS 3012B" "30" starts at index 4 and index 7 is '2', so 2 channels. A name
    // without "30" gets 4.
    size_t p = model.find("30");
    if (p != std::string::npos && p + 3 < model.size() && model[p + 3] == '2') return 2;
    return 4;
}

std::string EventText(const CommandError& e) {
    std::string text = e.message();
    // The answer is a quoted string: its own quotes are doubled.
    std::string quoted;
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    // For code 100 and message `bad "x"` this gives `100,"bad ""x"""`.
    return std::to_string(e.code) + ",\"" + quoted + "\"";
}

} // namespace

SimScope::SimScope(std::string model, std::string firmware)
    : model_(std::move(model)), firmware_(std::move(firmware)), channelCount_(ChannelsOf(model_)) {
    addCommonCommands();
    addChannelCommands();
    addSettingCommands();
    addMeasurementCommands();
    addAcCommands();
    addTimeBaseCommands();
    addErrorLogCommands();
    addSelfCalCommands();
    addFactoryCommands();
    addWaveformCommands();
    addEventCommands();
    addAcquisitionCommands();
    commands_.onUnknown([this](const std::string& header) { unknown_.push_back(header); });
    commands_.onError([this](const CommandError& error) { reportCommandError(error); });
}

void SimScope::addCommonCommands() {
    CommandSet& c = commands_;
    c.add("ID?", [this](const Command&) { reply(identification()); });
    c.add("*IDN?", [this](const Command&) {
        reply("TEKTRONIX," + model_ + ",0,CF:91.1CT FV:v" + firmware_);
    });
    // The answer waits in the bus until pending operations are complete (readyAt), and a
    // bench may make it later still.
    c.add("*OPC?", [this](const Command&) {
        // A factory step is an operation of its own: the answer waits for its end.
        if (factory_.step > 0) busyUntil_ = std::max(busyUntil_, factory_.stepEnds);
        // The reply is queued at once; only busyUntil_, which readyAt reports, holds it back.
        if (opcDelaySeconds > 0) busyFor(opcDelaySeconds);
        reply("1");
    });
    // The operation-complete bit of the event status register, set once all that came before
    // is done.
    c.add("*OPC", {}, [this](const Command&) {
        opcPending_ = true;
        // The bit is due once the later of now, pending operations and a running factory step has
        // passed; catchUp sets it at once when nothing is pending.
        opcAt_ = std::max({now_, busyUntil_, factory_.step > 0 ? factory_.stepEnds : 0.0});
        catchUp(now_);
    });
    c.add("*RST", {}, [this](const Command& cmd) {
        if (refusedInFactoryMode(cmd)) return;
        // Only settings and record length return to defaults; status_ keeps its enables and header
        // mode.
        settings_ = ScopeSettings{};
        recordLength_ = DefaultRecordLength;
        ++resets_;
        busyFor(ResetSeconds);
        setAcquiring(true);
    });
    c.add("FACtory", {}, [this](const Command& cmd) {
        if (refusedInFactoryMode(cmd)) return;
        settings_ = ScopeSettings{};
        int events = status_.eventRegister;
        // Resets enables, header mode and the event queue, but the event register survives the
        // reset.
        status_ = ScopeStatus{};
        status_.eventRegister = events;
        recordLength_ = DefaultRecordLength;
        ++factoryResets_;
        busyFor(FactorySeconds);
        setAcquiring(true);
    });
    c.add("*CLS", {}, [this](const Command&) {
        status_.eventRegister = 0;
        status_.events.clear();
        statusByte_ = 0;
    });
    c.add("CLEARMenu", {}, [this](const Command&) { settings_.menuShown = false; });

    // field is a pointer to an int member of ScopeStatus, so one lambda serves *ESE, *SRE and DESE
    // alike; each gets a setter taking 0..255 and a query.
    auto enable = [this](const char* pattern, const char* header, int ScopeStatus::*field) {
        commands_.add(pattern, {Arg::Integer(0, 255)}, [this, field](const Command& cmd) {
            status_.*field = static_cast<int>(cmd.number());
        });
        commands_.add(std::string(pattern) + "?", [this, header, field](const Command&) {
            answer(header, std::to_string(status_.*field));
        });
    };
    enable("*ESE", "*ESE", &ScopeStatus::eventEnable);
    enable("*SRE", "*SRE", &ScopeStatus::serviceEnable);
    enable("DESE", "DESE", &ScopeStatus::deviceEventEnable);
    c.add("*ESR?", [this](const Command&) {
        int events = status_.eventRegister;
        // Reading the register clears it, so a second *ESR? returns 0 unless new events arrived.
        status_.eventRegister = 0;
        answer("*ESR", std::to_string(events));
    });

    c.add("HEADer", {Arg::Switch()}, [this](const Command& cmd) { status_.headers = cmd.on(); });
    c.add("HEADer?", [this](const Command&) { answer(":HEADER", status_.headers ? "1" : "0"); });
}

void SimScope::addChannelCommands() {
    commands_.add("CH<n>:COUPling", {Arg::Keyword({"AC", "DC", "GND", "GROund"})},
                  [this](const Command& cmd) {
                      ScopeChannel* ch = channelOf(cmd);
                      if (!ch) return;
                      // Stores the long keyword "GROUND" as "GND", so coupling holds only "AC",
                      // "DC" or "GND".
                      ch->coupling = cmd.word() == "GROUND" ? "GND" : cmd.word();
                  });
    commands_.add("CH<n>:COUPling?", [this](const Command& cmd) {
        if (ScopeChannel* ch = channelOf(cmd))
            answer(":CH" + std::to_string(cmd.suffixes[0]) + ":COUPLING", ch->coupling);
    });
}

void SimScope::addEventCommands() {
    CommandSet& c = commands_;
    // Pops the oldest queued error, or yields the NoEvents placeholder when the queue is empty;
    // the placeholder is not queued.
    auto take = [this]() {
        CommandError e{NoEvents, "No events to report - queue empty", ""};
        if (!status_.events.empty()) {
            e = status_.events.front();
            status_.events.pop_front();
        }
        return e;
    };
    c.add("EVENT?",
          [this, take](const Command&) { answer(":EVENT", std::to_string(take().code)); });
    c.add("EVMsg?", [this, take](const Command&) {
        CommandError e = take();
        answer(":EVMSG",
               e.code == NoEvents ? "1,\"No events to report - queue empty\"" : EventText(e));
    });
    c.add("ALLEv?", [this](const Command&) {
        std::string all;
        // Joins every queued event, oldest first, then empties the queue.
        for (const CommandError& e : status_.events)
            all += (all.empty() ? "" : ",") + EventText(e);
        status_.events.clear();
        answer(":ALLEV", all.empty() ? "1,\"No events to report - queue empty\"" : all);
    });
}

ScopeChannel* SimScope::channelOf(const Command& command) {
    // A CH3 command on a two-channel model gets nullptr here and is refused with SuffixOutOfRange.
    ScopeChannel* ch = command.suffixes.empty() ? nullptr : channel(command.suffixes[0]);
    if (!ch)
        command.fail(event::SuffixOutOfRange,
                     "the model has " + std::to_string(channelCount_) + " channels");
    return ch;
}

ScopeChannel* SimScope::channel(int number) {
    if (number < 1 || number > channelCount_) return nullptr;
    // channelCount_ is 2 or 4, so number - 1 stays inside the four-element array.
    return &settings_.channels[static_cast<size_t>(number - 1)];
}

void SimScope::commandError() {
    commands_.failRunning(event::CommandError);
}

void SimScope::onCommandError(const CommandError& error) {
    // Codes from 400 set the query bit, 200 to 399 the execution bit, lower codes the command bit:
    // code 222 sets ExecutionErrorBit.
    status_.eventRegister |= error.code >= 400   ? QueryErrorBit
                             : error.code >= 200 ? ExecutionErrorBit
                                                 : CommandErrorBit;
    // When the queue is full the newest error is dropped, but its bit and the service summary are
    // still raised.
    if (status_.events.size() < EventQueueSize) status_.events.push_back(error);
    raiseService(EventSummaryBit);
}

void SimScope::busyFor(double seconds) {
    // Starts after whatever is pending: with now 10 and busyUntil_ 8, a 1.5 s reset ends at 11.5;
    // with busyUntil_ 12 it ends at 13.5.
    busyUntil_ = std::max(busyUntil_, now_) + seconds;
}

void SimScope::answer(const std::string& header, const std::string& value) {
    reply(status_.headers ? header + " " + value : value);
}

void SimScope::scramble(unsigned seed) {
    // The same seed always yields the same displayed, inverted and scale choices.
    std::mt19937 engine(seed);
    const double scales[] = {0.002, 0.01, 0.05, 0.2, 1.0, 5.0};
    for (int n = 1; n <= channelCount_; ++n) {
        ScopeChannel& ch = settings_.channels[static_cast<size_t>(n - 1)];
        ch.displayed = engine() % 2 == 0;
        ch.inverted = engine() % 2 == 0;
        ch.scale = scales[engine() % std::size(scales)];
    }
    // At least one of them is inverted, so that a forgotten reset cannot pass unseen.
    settings_.channels[engine() % static_cast<unsigned>(channelCount_)].inverted = true;
}

std::string SimScope::identification() const {
    // An override is returned verbatim in place of the built answer.
    if (!idOverride_.empty()) return idOverride_;
    return "ID TEK/" + model_ + ",CF:91.1CT FV:v" + firmware_ + " TDS3FFT:v1.00 TDS3TRG:v1.00";
}

namespace {
// What restarts the acquisition when it changes: the acquisition mode and count and every
// channel's vertical settings.
std::string AcquisitionState(const ScopeSettings& s, int recordLength) {
    // Serialises every field that restarts acquisition; any difference between two snapshots
    // counts as a restart.
    std::string state = s.acquireMode + "/" + std::to_string(s.averages) + "/" +
                        std::to_string(s.horizontalScale) + "/" + std::to_string(recordLength) +
                        "/" + (s.ac.delayOn ? std::to_string(s.ac.delaySeconds) : "-");
    for (const ScopeChannel& ch : s.channels)
        state += "/" + ch.coupling + std::to_string(ch.scale) + std::to_string(ch.offset) +
                 std::to_string(ch.position) + ch.bandwidth + (ch.inverted ? "I" : "") +
                 ch.impedance + (ch.displayed ? "D" : "");
    return state;
}
// What re-arms the trigger when it changes: its source, level, slope and mode.
std::string TriggerSetting(const ScopeSettings& s) {
    return s.triggerSource + "/" + std::to_string(s.triggerLevel) + "/" + s.ac.triggerSlope + "/" +
           s.ac.triggerMode;
}
} // namespace

void SimScope::receive(const std::string& message, double now) {
    now_ = now;
    catchUp(now);
    const std::string before = AcquisitionState(settings_, recordLength_);
    const std::string trigger = TriggerSetting(settings_);
    // Records whether output was already waiting, so MAV is raised only when this message produced
    // the first answer.
    const bool answered = hasOutput();
    commands_.execute(message);
    if (AcquisitionState(settings_, recordLength_) != before)
        averageStart_ = std::max(now_, busyUntil_);
    // The trigger takes a new setting once it has filled its record anew.
    if (TriggerSetting(settings_) != trigger)
        armedAt_ = std::max(now_, busyUntil_) + acquisitionSeconds();
    if (!answered && hasOutput()) raiseService(MessageAvailableBit);
}

bool SimScope::averageSettled() {
    // Outside AVERAGE mode this is false, so readings keep the single-acquisition noise.
    return settings_.acquireMode == "AVERAGE" && acquisitionsDone() >= settings_.averages;
}

} // namespace korvane::sim
