/*
 * Stands in for the technician at the bench. It wraps an Operator and forwards each message box to
 * it. When the answer is OK or Yes, it reads the prompt and title for the cabling or settings they
 * ask for, applies them to the shared SignalPath, and tells the path to notice the changes. follow
 * tries the prompt forms in a fixed order, and each applied action is logged as text in actions_.
 */
#include "sim/SimulatedTechnician.h"

#include "sim/CommandSet.h"
#include "sim/GeneratorPrompts.h"
#include "sim/SourceValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

namespace korvane::sim {

namespace {

// The display names the prompts give the sources that can be cabled to an input.
struct NamedSource {
    const char* name;
    SignalSource source;
};
// NameOf returns the first entry for a source, so ManualGenerator is always shown as "SG 503",
// whichever name cabled it.
constexpr NamedSource CabledSources[] = {
    {"Calibrator", SignalSource::ManualCalibrator},
    {"Fluke 5100A/B", SignalSource::Calibrator},
    {"SG 503", SignalSource::ManualGenerator},
    {"SG 504", SignalSource::ManualGenerator},
    {"Signal Generator", SignalSource::ManualGenerator},
    {"a Time Mark Generator", SignalSource::ManualTimeMark},
    {"PG506", SignalSource::ManualFastRise},
};
// The generators on the bus, by the beginning of their display names.
constexpr const char* ProgrammableGenerators[] = {"R&S SME", "Fluke 606", "SG 5030"};

std::string InputLabel(int input) {
    return input == ExtTrigInput ? "EXT TRIG" : "CH " + std::to_string(input);
}

const char* NameOf(SignalSource source) {
    for (const NamedSource& s : CabledSources)
        if (s.source == source) return s.name;
    if (source == SignalSource::Generator) return "generator";
    return "nothing";
}

// Exact names come first, then the "PG506," form that carries a setting, then the bus generators
// by prefix. Anything else is None, and the prompt is then not followed.
SignalSource SourceNamed(const std::string& name) {
    for (const NamedSource& s : CabledSources)
        if (name == s.name) return s.source;
    // The pulse generator is named with the output and setting it is to give.
    if (name.rfind("PG506,", 0) == 0) return SignalSource::ManualFastRise;
    for (const char* prefix : ProgrammableGenerators)
        if (name.rfind(prefix, 0) == 0) return SignalSource::Generator;
    return SignalSource::None;
}

// Only the first character counts, and a non-digit gives an arbitrary number, so callers check the
// range.
int ChannelNumber(const std::string& digit) {
    return digit.empty() ? 0 : digit[0] - '0';
}

// The inputs a prompt names: "CH 2", "EXT TRIG", or every channel ("both channels", "all four
// channnels" as the adjustment writes it). Empty for none of them.
std::vector<int> InputsNamed(const std::string& where) {
    static const std::regex every(R"((both|all four) chann+els)");
    if (where == "EXT TRIG") return {ExtTrigInput};
    if (std::regex_match(where, every)) return {1, 2, 3, 4};
    // "CH 2" and "CH2" both give {2}. The rest after "CH" must trim to a single digit from 1 to 4,
    // so "CH 12" gives nothing.
    if (where.size() >= 3 && where.compare(0, 2, "CH") == 0) {
        const int n = ChannelNumber(Trim(where.substr(2)));
        if (n >= 1 && n <= 4 && Trim(where.substr(2)).size() == 1) return {n};
    }
    return {};
}

// The fast-rise output as the prompt asks for it: "PG506, -FAST RISE, Full Amplitude and
// 1 kHz". Full amplitude is a volt into 50 ohms; the minus sign is the falling output.
std::optional<ManualFastRise> ParseFastRise(const std::string& name) {
    static const std::regex pattern(
        R"(PG506, (-|\+)?FAST RISE, Full Amplitude and ([0-9.]+) ?(k?Hz))");
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) return std::nullopt;
    ManualFastRise setting;
    // Only an explicit minus picks the falling output; a plus or no sign gives +1 V.
    setting.volts = m[1] == "-" ? -1.0 : 1.0;
    // "1 kHz" gives 1 × 1e3 = 1000 Hz. atof reads a bare "." as 0, which the next test refuses.
    setting.frequencyHz = std::atof(m[2].str().c_str()) * (m[3] == "kHz" ? 1e3 : 1.0);
    if (!(setting.frequencyHz > 0)) return std::nullopt;
    return setting;
}

} // namespace

// The text before the first comma is the quantity, and its unit must come out as V, A or Ohm,
// giving function 'V', 'A' or 'Z'. After the comma, "DC" keeps the setting's default frequency;
// anything else must be a positive frequency in Hz. Without a comma, the whole text is the
// quantity.
std::optional<ManualCalibrator> ParseCalibratorPrompt(const std::string& prompt) {
    const std::string text = Trim(prompt);
    const size_t comma = text.find(',');
    std::string unit;
    std::optional<double> value = PrefixedQuantity(text.substr(0, comma), unit);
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
            std::optional<double> frequency = PrefixedQuantity(qualifier, hz);
            if (!frequency || hz != "Hz" || !(*frequency > 0)) return std::nullopt;
            setting.frequencyHz = *frequency;
        }
    }
    return setting;
}

SimulatedTechnician::SimulatedTechnician(Operator& person, std::shared_ptr<SignalPath> bench)
    : person_(person), bench_(std::move(bench)) {}

// The person's answer is returned unchanged. The bench is told of changes only when the person
// confirmed and follow understood the prompt.
int SimulatedTechnician::ShowMessage(const std::string& prompt, int code,
                                     const std::string& title) {
    const int answer = person_.ShowMessage(prompt, code, title);
    if ((answer == mb::IdOK || answer == mb::IdYes) && follow(prompt, title))
        bench_->noticeChanges();
    return answer;
}

bool SimulatedTechnician::follow(const std::string& prompt, const std::string& title) {
    // Without a bench nothing is followed, and the prompt counts as not understood.
    if (!bench_) return false;
    static const std::regex connect(R"(\b[Cc]onnect the (.+?) to CH ?([1-4])\.)");
    // The adjustment's connections: to one channel alone, to every channel, to EXT TRIG, the
    // generator always without its 50 ohm terminator.
    static const std::regex connectTo(
        R"(\b[Cc]onnect the (.+?) to (CH ?[1-4]|both chann+els|all four chann+els|EXT TRIG)( only)?( \(no 50 Ohm terminator\))?\.)");
    static const std::regex shortTo(
        R"(\b[Cc]onnect an? (?:BNC )?short ?circuit adapter to (both chann+els|all four chann+els|EXT TRIG)\.)");
    static const std::regex move(R"(Move the (.+?) to CH ?([1-4])\.)");
    static const std::regex markers(R"(Set it to ?([0-9.]+) ms\.)");
    std::smatch m;

    // The title is checked first. A calibrator or manual generator setting is taken from the
    // prompt alone, and no connection pattern is tried for it.
    if (title == "Set the Calibrator") {
        std::optional<ManualCalibrator> setting = ParseCalibratorPrompt(prompt);
        if (!setting) return false;
        bench_->manualCalibrator() = *setting;
        actions_.push_back("Calibrator = " + Trim(prompt));
        return true;
    }
    if (title.rfind("Set the ", 0) == 0 &&
        SourceNamed(title.substr(8)) == SignalSource::ManualGenerator)
        return setGenerator(prompt);
    if (std::optional<Correction> correction = ParseCorrectionPrompt(prompt))
        return correct(*correction);
    // The short is placed on every input named; cables on other inputs stay where they are.
    if (std::regex_search(prompt, m, shortTo)) {
        for (int input : InputsNamed(m[1])) {
            bench_->connect(SignalSource::Short, input);
            actions_.push_back(InputLabel(input) + " <- short");
        }
        return true;
    }
    // A plain "to CH n." is the verification tests' connection, handled below.
    if (std::regex_search(prompt, m, connectTo) &&
        (m[2].str().rfind("CH", 0) != 0 || m[3].matched || m[4].matched))
        return connectAll(m[1], InputsNamed(m[2]), m[3].matched);
    // This only logs the joining; no cable changes here, since the prompts that follow name every
    // channel.
    if (prompt.find("channels together using short BNC cables and BNC-T's") != std::string::npos) {
        // What comes to one input now reaches every channel: the next prompts name them all.
        actions_.push_back("channels joined by BNC-T's");
        return true;
    }
    if (std::regex_search(prompt, m, connect)) {
        const SignalSource source = SourceNamed(m[1]);
        if (source == SignalSource::None) return false;
        const int input = ChannelNumber(m[2]);
        // One cable per source: connecting it elsewhere takes it off where it was.
        for (int n = 1; n <= ExtTrigInput; ++n)
            if (n != input && bench_->cabledTo(n) == source) bench_->connect(SignalSource::None, n);
        bench_->connect(source, input);
        actions_.push_back("CH " + m[2].str() + " <- " + m[1].str());
        // m is reused for the marker search after the connection has been logged; "Set it to 5
        // ms." gives a period of 0.005 s.
        if (source == SignalSource::ManualTimeMark && std::regex_search(prompt, m, markers)) {
            bench_->manualTimeMark().periodSeconds = std::atof(m[1].str().c_str()) / 1000;
            actions_.push_back("Time marks every " + m[1].str() + " ms");
        }
        return true;
    }
    if (std::regex_search(prompt, m, move)) {
        const int input = ChannelNumber(m[2]);
        SignalSource moved = SignalSource::None;
        // The cable taken to be moved is the first source found on channels 1 to 4. With none
        // found, the log says "nothing".
        for (int n = 1; n <= 4 && moved == SignalSource::None; ++n)
            moved = bench_->cabledTo(n);
        bench_->moveTo(input);
        actions_.push_back("CH " + m[2].str() + " <- " + NameOf(moved));
        return true;
    }
    // Any of these three phrasings opens every input.
    if (prompt.find("Disconnect all input signals.") != std::string::npos ||
        prompt.find("Remove all input signals.") != std::string::npos ||
        prompt.find("Remove signals to all channels") != std::string::npos) {
        bench_->disconnectAll();
        actions_.push_back("all inputs open");
        return true;
    }
    return false;
}

// Connects the named source as one teed cable to each listed input. Inputs not listed lose this
// source, and with only, every unlisted channel except EXT TRIG is opened. A fast-rise name also
// sets the pulse generator from its own text. A name that gives no source or no inputs refuses the
// prompt.
bool SimulatedTechnician::connectAll(const std::string& name, const std::vector<int>& inputs,
                                     bool only) {
    const SignalSource source = SourceNamed(name);
    if (source == SignalSource::None || inputs.empty()) return false;
    if (source == SignalSource::ManualFastRise) {
        std::optional<ManualFastRise> setting = ParseFastRise(name);
        if (!setting) return false;
        bench_->manualFastRise() = *setting;
        actions_.push_back("PG506 = " + FormatValue(setting->volts) + " V, " +
                           FormatValue(setting->frequencyHz) + " Hz");
    }
    // One cable per source, teed to the inputs it is to reach; "only" takes the others off.
    for (int n = 1; n <= ExtTrigInput; ++n) {
        const bool named = std::find(inputs.begin(), inputs.end(), n) != inputs.end();
        if (!named && (bench_->cabledTo(n) == source || (only && n != ExtTrigInput)))
            bench_->connect(SignalSource::None, n);
    }
    for (int input : inputs) {
        bench_->connect(source, input);
        actions_.push_back(InputLabel(input) + " <- " + name);
    }
    return true;
}

// Returns the lowest channel from 1 to 4 that carries the source, or 0 if none does; EXT TRIG is
// not searched.
int SimulatedTechnician::cabledInput(SignalSource source) const {
    for (int n = 1; n <= 4; ++n)
        if (bench_->cabledTo(n) == source) return n;
    return 0;
}

bool SimulatedTechnician::setGenerator(const std::string& prompt) {
    std::optional<GeneratorSetting> setting = ParseGeneratorPrompt(prompt);
    if (!setting) return false;
    ManualGenerator& generator = bench_->manualGenerator();
    // Only values the prompt gives are changed; the rest of the manual generator stays as it was.
    if (setting->frequencyHz) generator.frequencyHz = *setting->frequencyHz;
    if (setting->vpp) {
        generator.vpp = *setting->vpp;
        // Looking at the scope, the level is turned until the trace has the asked height.
        if (setting->asSeen) {
            const int input = cabledInput(SignalSource::ManualGenerator);
            const double gain = input ? bench_->seenGain(input, generator.frequencyHz) : 1.0;
            // Divides by the gain seen at the cabled channel: asked for 1 V pp with a gain of 0.5,
            // the generator is set to 2 V pp. With no channel cabled the gain is 1, and a gain of
            // zero or below leaves the asked level.
            if (gain > 0) generator.vpp /= gain;
        }
    }
    actions_.push_back("Generator = " + FormatValue(generator.frequencyHz) + " Hz, " +
                       FormatValue(generator.vpp) + " V pp");
    return true;
}

bool SimulatedTechnician::correct(const Correction& correction) {
    // The scope's readout shows the quantity; the knob is turned until it reads the target.
    const std::optional<double> shown = bench_->readout();
    const bool marks = cabledInput(SignalSource::ManualTimeMark) != 0;
    if (correction.frequency) {
        if (marks) {
            double& period = bench_->manualTimeMark().periodSeconds;
            // The mark period scales with the readout: 1 ms marks reading 1.02 against a target of
            // 1 become 1.02 ms. Without a positive readout, the period is simply the inverse of
            // the target.
            period =
                shown && *shown > 0 ? period * *shown / correction.target : 1.0 / correction.target;
            actions_.push_back("Time marks every " + FormatValue(period) + " s");
            return true;
        }
        double& frequency = bench_->manualGenerator().frequencyHz;
        // The frequency scales by target over shown: 50 kHz reading 49 against a target of 50
        // becomes about 51.02 kHz. Without a positive readout, the target itself is set.
        frequency =
            shown && *shown > 0 ? frequency * correction.target / *shown : correction.target;
        actions_.push_back("Generator frequency " + FormatValue(frequency) + " Hz");
        return true;
    }
    double& vpp = bench_->manualGenerator().vpp;
    // The level scales the same way, so a trace reading half its target doubles the generator's
    // peak-to-peak voltage.
    vpp = shown && *shown > 0 ? vpp * correction.target / *shown : correction.target;
    actions_.push_back("Generator level " + FormatValue(vpp) + " V pp");
    return true;
}

} // namespace korvane::sim
