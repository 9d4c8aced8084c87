#include "sim/SimulatedTechnician.h"

#include "sim/CommandSet.h"
#include "sim/SourceValues.h"

#include <cmath>
#include <regex>

namespace korvane::sim {

namespace {

// The display names the prompts give the sources that can be cabled to an input.
struct NamedSource {
    const char* name;
    SignalSource source;
};
constexpr NamedSource CabledSources[] = {
    {"Calibrator", SignalSource::ManualCalibrator},
    {"Fluke 5100A/B", SignalSource::Calibrator},
};

const char* NameOf(SignalSource source) {
    for (const NamedSource& s : CabledSources)
        if (s.source == source) return s.name;
    return "nothing";
}

// The factor of an SI prefix as EngFormat writes it; 0 for a character that is none.
double PrefixFactor(char c) {
    switch (c) {
    case 'p':
        return 1e-12;
    case 'n':
        return 1e-9;
    case '\xB5':
        return 1e-6;
    case 'u':
        return 1e-6;
    case 'm':
        return 1e-3;
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    case 'T':
        return 1e12;
    default:
        return 0;
    }
}

// "100 mV" into 0.1 with unit "V"; empty when the text is no number with a unit.
std::optional<double> Quantity(const std::string& text, std::string& unit) {
    size_t used = 0;
    std::optional<double> value = LeadingNumber(text, used);
    if (!value) return std::nullopt;
    std::string rest = Trim(text.substr(used));
    double factor = 1;
    if (rest.size() > 1 && PrefixFactor(rest[0]) != 0 && rest != "Ohm") {
        factor = PrefixFactor(rest[0]);
        rest.erase(0, 1);
    }
    unit = rest;
    return *value * factor;
}

int ChannelNumber(const std::string& digit) {
    return digit.empty() ? 0 : digit[0] - '0';
}

} // namespace

std::optional<ManualCalibrator> ParseCalibratorPrompt(const std::string& prompt) {
    const std::string text = Trim(prompt);
    const size_t comma = text.find(',');
    std::string unit;
    std::optional<double> value = Quantity(text.substr(0, comma), unit);
    if (!value) return std::nullopt;
    ManualCalibrator setting;
    setting.value = *value;
    if (unit == "V" || unit == "A")
        setting.function = unit[0];
    else if (unit == "Ohm")
        setting.function = 'Z';
    else
        return std::nullopt;
    if (comma != std::string::npos) {
        const std::string qualifier = Trim(text.substr(comma + 1));
        if (qualifier != "DC") {
            std::string hz;
            std::optional<double> frequency = Quantity(qualifier, hz);
            if (!frequency || hz != "Hz" || !(*frequency > 0)) return std::nullopt;
            setting.frequencyHz = *frequency;
        }
    }
    return setting;
}

SimulatedTechnician::SimulatedTechnician(Operator& person, std::shared_ptr<SignalPath> bench)
    : person_(person), bench_(std::move(bench)) {}

int SimulatedTechnician::ShowMessage(const std::string& prompt, int code,
                                     const std::string& title) {
    const int answer = person_.ShowMessage(prompt, code, title);
    if (answer == mb::IdOK || answer == mb::IdYes) follow(prompt, title);
    return answer;
}

bool SimulatedTechnician::follow(const std::string& prompt, const std::string& title) {
    if (!bench_) return false;
    static const std::regex connect(R"(Connect the (.+?) to CH ([1-4])\.)");
    static const std::regex move(R"(Move the signal to CH ([1-4])\.)");
    std::smatch m;

    if (title == "Set the Calibrator") {
        std::optional<ManualCalibrator> setting = ParseCalibratorPrompt(prompt);
        if (!setting) return false;
        bench_->manualCalibrator() = *setting;
        actions_.push_back("Calibrator = " + Trim(prompt));
        return true;
    }
    if (std::regex_search(prompt, m, connect)) {
        for (const NamedSource& s : CabledSources)
            if (m[1] == s.name) {
                bench_->connect(s.source, ChannelNumber(m[2]));
                actions_.push_back("CH " + m[2].str() + " <- " + s.name);
                return true;
            }
        return false;
    }
    if (std::regex_search(prompt, m, move)) {
        const int input = ChannelNumber(m[1]);
        SignalSource moved = SignalSource::None;
        for (int n = 1; n <= 4 && moved == SignalSource::None; ++n)
            moved = bench_->cabledTo(n);
        bench_->moveTo(input);
        actions_.push_back("CH " + m[1].str() + " <- " + NameOf(moved));
        return true;
    }
    if (prompt.find("Disconnect all input signals.") != std::string::npos ||
        prompt.find("Remove all input signals.") != std::string::npos) {
        bench_->disconnectAll();
        actions_.push_back("all inputs open");
        return true;
    }
    return false;
}

} // namespace korvane::sim
