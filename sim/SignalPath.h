#pragma once

#include "sim/BenchDescription.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::sim {

class SimBus;

// What can drive an oscilloscope input. Sources that the switch routes have a connection
// name in the switch configuration; manual ones only reach an input by cable.
enum class SignalSource {
    None,
    Calibrator,       // the programmable calibrator on the bus
    ManualCalibrator, // the bench calibrator the technician sets by hand
    Generator,        // the levelled generator on the bus, behind its attenuator
    ManualGenerator,  // the generator the technician sets by hand
    TimeMark,         // the time-mark generator on the bus
    ManualTimeMark,   // the time-mark generator the technician sets by hand
    Short,            // a BNC short circuit adapter, or the switch's SHORT connection
    ManualFastRise,   // the pulse generator's fast-rise output, cabled by the technician
};

// The scope's EXT TRIG input, counted after its four channels wherever an input is numbered.
inline constexpr int ExtTrigInput = 5;

// The pulse generator without a bus (PG506): its fast-rise output, a square wave with fast
// edges; level into 50 ohms.
struct ManualFastRise {
    double frequencyHz = 0.0;
    double volts = 0.0;
};

// The sine generator without a bus (SG 503, SG 504): its front panel, level into 50 ohms.
struct ManualGenerator {
    double frequencyHz = 50e3;
    double vpp = 0.0;
};

// The time-mark generator without a bus: one marker every period.
struct ManualTimeMark {
    double periodSeconds = 0.0;
};

// The bench calibrator without a bus: what the technician last set on its front panel.
struct ManualCalibrator {
    double value = 0.0;
    char function = 'V'; // 'V', 'A' or 'Z'
    double frequencyHz = 0.0;
};

// What reaches one input: the source, its DC level, a sine (peak-to-peak into 50 ohms, after
// the attenuator and the cable), a train of time marks (rising edges every period, high for a
// hundredth of it) or a fast-edged square wave (its amplitude into 50 ohms).
struct InputSignal {
    SignalSource source = SignalSource::None;
    double dcVolts = 0.0;
    double sineVpp = 0.0;
    double frequencyHz = 0.0;
    double markerVolts = 0.0;
    double markerPeriod = 0.0;
    double edgeVolts = 0.0;
    double edgeHz = 0.0;
    // A 50 ohm source: an input without its 50 ohm termination sees twice the level.
    bool fiftyOhmSource = false;

    bool operator==(const InputSignal&) const = default;
};

// The loss of the cable from a generator to the input: 0.01 dB times the square root of the
// frequency in MHz, as the generators' compensation data correct it.
double CableGain(double frequencyHz);

// The level of a time mark into 50 ohms.
inline constexpr double MarkerVolts = 1.0;
// The time-mark generator's fast edge: a 1 kHz square wave of 1 V into 50 ohms, which its
// variable control changes by its percentage.
inline constexpr double EdgeVolts = 1.0;
inline constexpr double EdgeHz = 1000.0;

// One relay of the switch pair: unit 1 or 2 and its code there ("A1", "B2").
struct RelayRef {
    int unit = 1;
    std::string code;
};

// The connection names of the switch configuration with the relays that make each.
using RouteTable = std::map<std::string, std::vector<RelayRef>>;

// Reads a switch configuration (NAME:RELAYS entries, one a line or separated by ';'); bank C
// is bank A of unit 2 and bank D its bank B. As the program does, names are taken as written
// and the first entry of a name counts; one that is not a relay list routes nothing.
RouteTable ParseRouteTable(const std::string& text);

// The signal path of the simulated bench: from the sources, through the relays of the switch
// pair or the technician's cables, to the oscilloscope's inputs. The instruments are looked up
// on the bus at each question, so a path never holds on to an instrument that was replaced.
class SignalPath {
  public:
    // calibrator: its address, 0 for none; switchUnits: the addresses of units 1 and 2, 0 for
    // none.
    SignalPath(const SimBus& bus, int calibrator, int switchUnit1, int switchUnit2,
               RouteTable routes);

    // What is at input 1..4, or at ExtTrigInput, now; an open input gives SignalSource::None
    // and 0 V.
    InputSignal at(int input) const;

    // The AC sources on the bus, by address (0 for none); set when the bench is built.
    void setAcSources(int generator, int attenuator, int timeMark);

    // The technician's side of the bench.
    ManualCalibrator& manualCalibrator() { return manual_; }
    const ManualCalibrator& manualCalibrator() const { return manual_; }
    ManualGenerator& manualGenerator() { return manualGenerator_; }
    ManualTimeMark& manualTimeMark() { return manualTimeMark_; }
    ManualFastRise& manualFastRise() { return manualFastRise_; }

    // What the technician sees on the scope: the value of its measurement 1, empty when it
    // shows none.
    std::optional<double> readout() const;
    // Lets the scope look at its inputs after the technician changed something by hand, so
    // that its average starts to follow then.
    void noticeChanges() const;
    // How much of a manual generator's level the scope shows at an input at a frequency
    // (cable, termination and the channel's response).
    double seenGain(int input, double frequencyHz) const;
    bool hasGenerator() const { return generator_ != 0; }
    // Cables a source to an input (1..4 or ExtTrigInput); the input's previous cable comes off.
    void connect(SignalSource source, int input);
    // Moves the cable (the one on the lowest input, should there be several) to the input.
    void moveTo(int input);
    void disconnectAll() { cables_.clear(); }
    SignalSource cabledTo(int input) const;

    bool hasCalibrator() const { return calibrator_ != 0; }

  private:
    bool routed(const std::string& connection) const;
    double levelOf(SignalSource source) const;
    void addAc(InputSignal& signal) const;

    const SimBus& bus_;
    int calibrator_;
    int switchUnits_[2];
    RouteTable routes_;
    ManualCalibrator manual_;
    ManualGenerator manualGenerator_;
    ManualTimeMark manualTimeMark_;
    ManualFastRise manualFastRise_;
    int generator_ = 0, attenuator_ = 0, timeMark_ = 0;
    std::map<int, SignalSource> cables_; // input -> source
};

// Builds the path of a bench and hands it to the bench's oscilloscope. The switch pair's
// relays are read from the switch configuration in the bench folder.
void WireSignalPath(const BenchDescription& bench, SimBus& bus);

// The path of the bench's oscilloscope, nullptr when there is no oscilloscope.
std::shared_ptr<SignalPath> SignalPathOf(const SimBus& bus);

} // namespace korvane::sim
