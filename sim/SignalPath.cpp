/*
 * Works out what signal reaches each input of the simulated oscilloscope. WireSignalPath finds the
 * bench's calibrator, generator, attenuator, time-mark generator and SI5020 switch pair, reads the
 * relay map, and gives one shared SignalPath to every scope on the bus. For each input, at() first
 * checks whether the switch relays connect a bus source to that input and falls back to the
 * technician's cable. It then asks the bus instruments or the manual panels for a DC level and any
 * sine, edge or marker train. Instruments are found by address through dynamic_cast at each call,
 * so a missing or differently typed instrument reads as an open source.
 */
#include "sim/SignalPath.h"

#include "core/FileRead.h"

#include "sim/CommandSet.h"
#include "sim/ScopeArguments.h"
#include "sim/SimAttenuator.h"
#include "sim/SimBus.h"
#include "sim/SimCalibrator.h"
#include "sim/SimGenerator.h"
#include "sim/SimScope.h"
#include "sim/SimSwitchUnit.h"
#include "sim/SimTimeMark.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane::sim {

namespace {

// The relay map in the bench folder, naming each connection and the relays that close it.
constexpr const char* SwitchConfigFile = "SI5020.cfg";

// The connection names of the sources the switch can route.
const std::vector<std::pair<std::string, SignalSource>>& RoutedSources() {
    // Order matters: at() takes the first name whose route is closed, so with CALIB and SG both
    // routed the calibrator wins. CGTR and CG both lead to the time-mark generator.
    static const std::vector<std::pair<std::string, SignalSource>> sources = {
        {"CALIB", SignalSource::Calibrator}, {"SG", SignalSource::Generator},
        {"CGTR", SignalSource::TimeMark},    {"CG", SignalSource::TimeMark},
        {"SHORT", SignalSource::Short},
    };
    return sources;
}

// Turns a relay list into references, two characters per relay: a bank letter, then the relay.
// Blanks are dropped and letters raised first, so "a1 c3" becomes "A1C3" and gives unit 1 relay
// "A1" and unit 2 relay "A3". An empty list, an odd length such as "A12", or a bank other than A
// to D gives nullopt.
std::optional<std::vector<RelayRef>> RelaysOf(const std::string& text) {
    std::string codes;
    for (char c : text)
        if (c != ' ' && c != '\t')
            codes += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (codes.empty() || codes.size() % 2 != 0) return std::nullopt;
    std::vector<RelayRef> relays;
    for (size_t i = 0; i < codes.size(); i += 2) {
        const char relay = codes[i + 1];
        switch (codes[i]) {
        case 'A':
        case 'B':
            relays.push_back({1, std::string{codes[i], relay}});
            break;
        case 'C':
            relays.push_back({2, std::string{'A', relay}});
            break;
        case 'D':
            relays.push_back({2, std::string{'B', relay}});
            break;
        default:
            return std::nullopt;
        }
    }
    return relays;
}

} // namespace

RouteTable ParseRouteTable(const std::string& text) {
    RouteTable routes;
    std::string joined = text;
    // Line ends become separators so both layouts split the same way; a CRLF leaves an empty
    // entry, which has no colon and is skipped.
    std::replace(joined.begin(), joined.end(), '\n', ';');
    std::replace(joined.begin(), joined.end(), '\r', ';');
    for (const std::string& entry : SplitOutsideQuotes(joined, ';')) {
        size_t colon = entry.find(':');
        // An entry without a colon is ignored outright and does not claim a name.
        if (colon == std::string::npos) continue;
        // The program looks a name up as written and takes its first entry; a faulty first
        // entry makes no route, whatever follows.
        std::string name = Trim(entry.substr(0, colon));
        std::optional<std::vector<RelayRef>> relays = RelaysOf(entry.substr(colon + 1));
        // emplace keeps an existing key, which makes the first entry win; an unreadable list is
        // stored as an empty vector, which routed() treats as not routed.
        if (!name.empty()) routes.emplace(name, relays.value_or(std::vector<RelayRef>{}));
    }
    return routes;
}

SignalPath::SignalPath(const SimBus& bus, int calibrator, int switchUnit1, int switchUnit2,
                       RouteTable routes)
    : bus_(bus), calibrator_(calibrator), switchUnits_{switchUnit1, switchUnit2},
      routes_(std::move(routes)) {}

// A connection is made only when its route is non-empty and every one of its relays is closed on
// its unit. Unit 1 uses the first switch address and any other unit number uses the second; a zero
// address or an instrument that is not a SimSwitchUnit fails the whole route.
bool SignalPath::routed(const std::string& connection) const {
    auto it = routes_.find(connection);
    if (it == routes_.end() || it->second.empty()) return false;
    for (const RelayRef& relay : it->second) {
        const int address = switchUnits_[relay.unit == 1 ? 0 : 1];
        const auto* unit =
            address ? dynamic_cast<const SimSwitchUnit*>(bus_.instrumentAt(address)) : nullptr;
        if (!unit || !unit->isClosed(relay.code)) return false;
    }
    return true;
}

double SignalPath::levelOf(SignalSource source) const {
    switch (source) {
    // Only a DC voltage output counts: a non-zero frequency or any function other than 'V' leaves
    // 0 V at the input.
    case SignalSource::Calibrator: {
        const auto* cal = calibrator_
                              ? dynamic_cast<const SimCalibrator*>(bus_.instrumentAt(calibrator_))
                              : nullptr;
        // In standby the output terminals are open: the input sees nothing.
        if (!cal || !cal->operate() || cal->function() != 'V' || cal->frequencyHz() != 0)
            return 0.0;
        return cal->value();
    }
    // The manual calibrator has no standby state; its value reaches the input whenever it is set
    // to 'V' at DC.
    case SignalSource::ManualCalibrator:
        if (manual_.function != 'V' || manual_.frequencyHz != 0) return 0.0;
        return manual_.value;
    // Every other source, the Short included, has no DC level; addAc adds whatever AC it carries.
    default:
        break;
    }
    return 0.0;
}

// Converts a loss in dB to a gain. At 100 MHz, sqrt(100) = 10 gives 0.1 dB, so the gain is
// 10^(-0.1/20) ≈ 0.9886. Negative frequencies count as DC and give exactly 1.
double CableGain(double frequencyHz) {
    const double mhz = std::max(frequencyHz, 0.0) / 1e6;
    return std::pow(10.0, -0.01 * std::sqrt(mhz) / 20.0);
}

void SignalPath::setAcSources(int generator, int attenuator, int timeMark) {
    generator_ = generator;
    attenuator_ = attenuator;
    timeMark_ = timeMark;
}

// Fills the AC part of a signal whose source at() has already chosen; a source that is off or
// absent leaves the AC fields at zero.
void SignalPath::addAc(InputSignal& signal) const {
    switch (signal.source) {
    case SignalSource::Generator: {
        const auto* sg =
            generator_ ? dynamic_cast<const SimGenerator*>(bus_.instrumentAt(generator_)) : nullptr;
        if (!sg || !sg->outputOn()) return;
        const auto* att = attenuator_
                              ? dynamic_cast<const SimAttenuator*>(bus_.instrumentAt(attenuator_))
                              : nullptr;
        // Without an attenuator on the bus the generator's level passes at ratio 1. Example: 2 Vpp
        // through ratio 10 at 100 MHz gives 0.2 × 0.9886 ≈ 0.198 Vpp.
        const double ratio = att ? att->ratio() : 1.0;
        signal.frequencyHz = sg->frequencyHz();
        signal.sineVpp = sg->amplitudeVpp() / ratio * CableGain(signal.frequencyHz);
        signal.fiftyOhmSource = true;
        return;
    }
    case SignalSource::ManualGenerator:
        signal.frequencyHz = manualGenerator_.frequencyHz;
        signal.sineVpp = manualGenerator_.vpp * CableGain(signal.frequencyHz);
        signal.fiftyOhmSource = true;
        return;
    case SignalSource::TimeMark: {
        const auto* cg =
            timeMark_ ? dynamic_cast<const SimTimeMark*>(bus_.instrumentAt(timeMark_)) : nullptr;
        // Edge mode is tried first and needs the output on. Otherwise only marker mode with a
        // positive period gives a signal; a NaN period also fails the > 0 test.
        if (cg && cg->mode() == "EDGE" && cg->outputOn()) {
            signal.edgeHz = EdgeHz;
            signal.edgeVolts = EdgeVolts * (cg->variable() ? 1 + cg->percent() / 100 : 1.0);
            signal.fiftyOhmSource = true;
            return;
        }
        if (!cg || cg->mode() != "MKRS" || !(cg->markerSeconds() > 0)) return;
        signal.markerPeriod = cg->markerSeconds();
        signal.markerVolts = MarkerVolts;
        signal.fiftyOhmSource = true;
        return;
    }
    case SignalSource::ManualFastRise:
        // A zero frequency means the pulse generator is not running, so the input gets no edges.
        if (!(manualFastRise_.frequencyHz > 0)) return;
        signal.edgeHz = manualFastRise_.frequencyHz;
        signal.edgeVolts = manualFastRise_.volts;
        signal.fiftyOhmSource = true;
        return;
    case SignalSource::ManualTimeMark:
        if (!(manualTimeMark_.periodSeconds > 0)) return;
        signal.markerPeriod = manualTimeMark_.periodSeconds;
        signal.markerVolts = MarkerVolts;
        signal.fiftyOhmSource = true;
        return;
    default:
        return;
    }
}

// Only the scope at the lowest address is consulted. Its measurement 1 equal to NoMeasurement
// gives an empty result, as does a bus with no scope.
std::optional<double> SignalPath::readout() const {
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<SimScope*>(bus_.instrumentAt(address))) {
            const double value = scope->measuredValue(1);
            if (value == NoMeasurement) return std::nullopt;
            return value;
        }
    return std::nullopt;
}

// Unlike readout(), this reaches every scope on the bus, not just the first.
void SignalPath::noticeChanges() const {
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<SimScope*>(bus_.instrumentAt(address)))
            scope->noticeInputs();
}

// Multiplies the cable loss by the first scope's channel response; with no scope on the bus only
// the cable loss remains.
double SignalPath::seenGain(int input, double frequencyHz) const {
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<const SimScope*>(bus_.instrumentAt(address)))
            return CableGain(frequencyHz) * scope->inputGain(input, frequencyHz, true);
    return CableGain(frequencyHz);
}

InputSignal SignalPath::at(int input) const {
    InputSignal signal;
    // An input of 0, or 6 and beyond, returns the default: source None and all levels 0.
    if (input < 1 || input > ExtTrigInput) return signal;
    // The switch outputs are cabled to the inputs for good (the Aux Trig cable to EXT TRIG); a
    // route through it wins over a cable the technician may have left on the same input.
    if (routed(input == ExtTrigInput ? "AUXTR" : "CH" + std::to_string(input)))
        for (const auto& [name, source] : RoutedSources())
            if (routed(name)) {
                signal.source = source;
                break;
            }
    // Also reached when the input's own connection is closed but no source route is, so the cable
    // then decides.
    if (signal.source == SignalSource::None) signal.source = cabledTo(input);
    // The DC level is set first because addAc only fills the AC fields and never touches dcVolts.
    signal.dcVolts = levelOf(signal.source);
    addAc(signal);
    return signal;
}

void SignalPath::connect(SignalSource source, int input) {
    // None removes the input's cable; any other source replaces whatever cable was there.
    if (input < 1 || input > ExtTrigInput) return;
    if (source == SignalSource::None)
        cables_.erase(input);
    else
        cables_[input] = source;
}

void SignalPath::moveTo(int input) {
    // Only channels 1 to 4 are accepted, not EXT TRIG. The map is ordered by input, so begin() is
    // the lowest input; all cables are then removed so only the moved one remains.
    if (input < 1 || input > 4 || cables_.empty()) return;
    const SignalSource source = cables_.begin()->second;
    cables_.clear();
    cables_[input] = source;
}

SignalSource SignalPath::cabledTo(int input) const {
    auto it = cables_.find(input);
    return it == cables_.end() ? SignalSource::None : it->second;
}

void WireSignalPath(const BenchDescription& bench, SimBus& bus) {
    int calibrator = 0, generator = 0, attenuator = 0, timeMark = 0;
    std::vector<int> switches;
    for (const InstrumentSpec& spec : bench.instruments) {
        // The first calibrator, generator and time-mark generator in the bench list are used. Only
        // switches of model SI5020, the default when the option is absent, join the pair.
        if (spec.kind == "calibrator" && calibrator == 0) calibrator = spec.address;
        if (spec.kind == "generator" && generator == 0) generator = spec.address;
        // The program drives the attenuator that answers its search first, the lower address.
        if (spec.kind == "attenuator" && (attenuator == 0 || spec.address < attenuator))
            attenuator = spec.address;
        if (spec.kind == "timemark" && timeMark == 0) timeMark = spec.address;
        if (spec.kind == "switch" && spec.option("model", "SI5020") == "SI5020")
            switches.push_back(spec.address);
    }
    // The program takes the first unit that answers the bus search, the lower address, as
    // unit 1.
    std::sort(switches.begin(), switches.end());
    RouteTable routes;
    // A route table is read only when there are at least two switch units and a bench folder.
    // Otherwise routes stays empty and at() relies on cables alone. Switches beyond the second are
    // not used.
    if (switches.size() >= 2 && !bench.benchFolder.empty()) {
        // A relay map that is not a plain readable file maps nothing, as a missing one does.
        std::string text;
        ReadWholeFile((std::filesystem::path(bench.benchFolder) / SwitchConfigFile).string(), text);
        routes = ParseRouteTable(text);
    }
    auto path =
        std::make_shared<SignalPath>(bus, calibrator, switches.size() >= 2 ? switches[0] : 0,
                                     switches.size() >= 2 ? switches[1] : 0, std::move(routes));
    path->setAcSources(generator, attenuator, timeMark);
    // Every scope on the bus shares the same path, so manual settings and cables made through one
    // are seen by all.
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<SimScope*>(bus.instrumentAt(address)))
            scope->setSignalPath(path);
}

// Returns the lowest-address scope's path; WireSignalPath gives every scope the same one.
std::shared_ptr<SignalPath> SignalPathOf(const SimBus& bus) {
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<const SimScope*>(bus.instrumentAt(address)))
            return scope->signalPath();
    return nullptr;
}

} // namespace korvane::sim
