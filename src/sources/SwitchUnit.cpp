#include "sources/SwitchUnit.h"

#include "bus/GpibSupport.h"
#include "core/Text.h"
#include "sources/SourceSupport.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace korvane {

namespace {

constexpr const char* UnsupportedTitle = "Command Error";

const SwitchConnection* FindConnection(const WorkbenchState& state, const std::string& name) {
    for (const SwitchConnection& entry : state.SwitchConfig)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The relay codes of an entry, as unit 1 or unit 2 sees them: banks A and B are unit 1's;
// bank C is bank A of unit 2 and bank D its bank B. Empty when a code is not a relay of the
// pair, so that a faulty configuration line cannot close the wrong relay.
struct RelayCode {
    int unit;
    std::string code;
};
std::optional<std::vector<RelayCode>> RelaysOf(const std::string& relays) {
    // A connection without relays would silently leave its signal open.
    if (relays.empty() || relays.size() % 2 != 0) return std::nullopt;
    std::vector<RelayCode> codes;
    for (size_t i = 0; i < relays.size(); i += 2) {
        char bank = static_cast<char>(std::toupper(static_cast<unsigned char>(relays[i])));
        char relay = relays[i + 1];
        switch (bank) {
        case 'A':
        case 'B':
            codes.push_back({1, std::string{bank, relay}});
            break;
        case 'C':
            codes.push_back({2, std::string{'A', relay}});
            break;
        case 'D':
            codes.push_back({2, std::string{'B', relay}});
            break;
        default:
            return std::nullopt;
        }
    }
    return codes;
}

void AddOnce(std::string& list, const std::string& code) {
    // Codes are two characters, each followed by a comma: compare whole codes only.
    for (size_t i = 0; i + 2 <= list.size(); i += 3)
        if (list.compare(i, 2, code) == 0) return;
    list += code + ",";
}

} // namespace

void SetSwitch(Bench& bench, const std::string& connections) {
    auto& s = bench.state;
    if (s.SwitchDev1 == 0) return;
    if (connections.empty()) {
        InitSwitch(bench);
        return;
    }
    std::string rest = UpperCase(connections);
    if (rest.back() != ',') rest += ',';
    std::string list1, list2;
    for (;;) {
        const bool single = !rest.empty() && rest.front() == '-';
        if (single) rest.erase(0, 1);
        size_t comma = rest.find(',');
        if (comma == std::string::npos) break;
        const std::string name = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        const SwitchConnection* entry = FindConnection(s, name);
        std::optional<std::vector<RelayCode>> codes;
        if (entry) codes = RelaysOf(entry->relays);
        if (!codes) {
            bench.op.ShowMessage("SI 5020 Unsupported command: " + name, mb::OK + mb::Critical,
                                 UnsupportedTitle);
            return;
        }
        for (const RelayCode& code : *codes) {
            AddOnce(code.unit == 1 ? list1 : list2, code.code);
            if (single) break;
        }
    }
    SendCommand(bench, s.SwitchDev1, "INIT" + (list1.empty() ? "" : ";CLOSE " + list1));
    SendCommand(bench, s.SwitchDev2, "INIT" + (list2.empty() ? "" : ";CLOSE " + list2));
    WaitSeconds(bench, 1.0f);
}

void InitSwitch(Bench& bench) {
    auto& s = bench.state;
    if (s.SwitchDev1 == 0) return;
    SendCommand(bench, s.SwitchDev1, "INIT");
    ReturnToLocal(bench, s.SwitchDev1);
    if (s.SwitchDev2 == 0) return;
    SendCommand(bench, s.SwitchDev2, "INIT");
    ReturnToLocal(bench, s.SwitchDev2);
}

} // namespace korvane
