#include "sim/SignalPath.h"

#include "core/FileRead.h"

#include "sim/CommandSet.h"
#include "sim/SimBus.h"
#include "sim/SimCalibrator.h"
#include "sim/SimScope.h"
#include "sim/SimSwitchUnit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane::sim {

namespace {

constexpr const char* SwitchConfigFile = "SI5020.cfg";

// The connection names of the sources the switch can route.
const std::vector<std::pair<std::string, SignalSource>>& RoutedSources() {
    static const std::vector<std::pair<std::string, SignalSource>> sources = {
        {"CALIB", SignalSource::Calibrator},
    };
    return sources;
}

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
    std::replace(joined.begin(), joined.end(), '\n', ';');
    std::replace(joined.begin(), joined.end(), '\r', ';');
    for (const std::string& entry : SplitOutsideQuotes(joined, ';')) {
        size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        // The program looks a name up as written and takes its first entry; a faulty first
        // entry makes no route, whatever follows.
        std::string name = Trim(entry.substr(0, colon));
        std::optional<std::vector<RelayRef>> relays = RelaysOf(entry.substr(colon + 1));
        if (!name.empty()) routes.emplace(name, relays.value_or(std::vector<RelayRef>{}));
    }
    return routes;
}

SignalPath::SignalPath(const SimBus& bus, int calibrator, int switchUnit1, int switchUnit2,
                       RouteTable routes)
    : bus_(bus), calibrator_(calibrator), switchUnits_{switchUnit1, switchUnit2},
      routes_(std::move(routes)) {}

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
    case SignalSource::Calibrator: {
        const auto* cal = calibrator_
                              ? dynamic_cast<const SimCalibrator*>(bus_.instrumentAt(calibrator_))
                              : nullptr;
        // In standby the output terminals are open: the input sees nothing.
        if (!cal || !cal->operate() || cal->function() != 'V' || cal->frequencyHz() != 0)
            return 0.0;
        return cal->value();
    }
    case SignalSource::ManualCalibrator:
        if (manual_.function != 'V' || manual_.frequencyHz != 0) return 0.0;
        return manual_.value;
    case SignalSource::None:
        break;
    }
    return 0.0;
}

InputSignal SignalPath::at(int input) const {
    InputSignal signal;
    if (input < 1 || input > 4) return signal;
    // The switch outputs are cabled to the inputs for good; a route through it wins over a
    // cable the technician may have left on the same input.
    if (routed("CH" + std::to_string(input)))
        for (const auto& [name, source] : RoutedSources())
            if (routed(name)) {
                signal.source = source;
                break;
            }
    if (signal.source == SignalSource::None) signal.source = cabledTo(input);
    signal.dcVolts = levelOf(signal.source);
    return signal;
}

void SignalPath::connect(SignalSource source, int input) {
    if (input < 1 || input > 4) return;
    if (source == SignalSource::None)
        cables_.erase(input);
    else
        cables_[input] = source;
}

void SignalPath::moveTo(int input) {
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
    int calibrator = 0;
    std::vector<int> switches;
    for (const InstrumentSpec& spec : bench.instruments) {
        if (spec.kind == "calibrator" && calibrator == 0) calibrator = spec.address;
        if (spec.kind == "switch" && spec.option("model", "SI5020") == "SI5020")
            switches.push_back(spec.address);
    }
    // The program takes the first unit that answers the bus search, the lower address, as
    // unit 1.
    std::sort(switches.begin(), switches.end());
    RouteTable routes;
    if (switches.size() >= 2 && !bench.benchFolder.empty()) {
        // A relay map that is not a plain readable file maps nothing, as a missing one does.
        std::string text;
        ReadWholeFile((std::filesystem::path(bench.benchFolder) / SwitchConfigFile).string(), text);
        routes = ParseRouteTable(text);
    }
    auto path =
        std::make_shared<SignalPath>(bus, calibrator, switches.size() >= 2 ? switches[0] : 0,
                                     switches.size() >= 2 ? switches[1] : 0, std::move(routes));
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<SimScope*>(bus.instrumentAt(address)))
            scope->setSignalPath(path);
}

std::shared_ptr<SignalPath> SignalPathOf(const SimBus& bus) {
    for (int address = 0; address <= 30; ++address)
        if (auto* scope = dynamic_cast<const SimScope*>(bus.instrumentAt(address)))
            return scope->signalPath();
    return nullptr;
}

} // namespace korvane::sim
