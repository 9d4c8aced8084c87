/*
 * Maps each instrument kind a bench line may name to a pair of functions: one checks the line's
 * options and one builds the simulated instrument. CheckInstrumentSpec first rejects unknown kinds
 * and malformed wire options that any kind may carry, then leaves the rest to the kind's own
 * check. MakeInstrument looks up the same table, builds the instrument and marks the older models
 * as reporting errors through serial poll. ApplyWireOptions and the builders read option values
 * without testing them, so they expect a spec that CheckInstrumentSpec has passed.
 */
#include "sim/InstrumentRegistry.h"

#include "sim/SimAttenuator.h"
#include "sim/SimCalibrator.h"
#include "sim/SimFluke606x.h"
#include "sim/SimScope.h"
#include "sim/SimSg5030.h"
#include "sim/SimSme.h"
#include "sim/SimSwitchUnit.h"
#include "sim/SimTimeMark.h"
#include "sim/WireFaults.h"

#include "sim/ScopeArguments.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace korvane::sim {

namespace {

// A kind's check and builder; check returns empty text when the options are acceptable.
struct Kind {
    std::function<std::string(const InstrumentSpec&)> check;
    std::function<std::unique_ptr<SimInstrument>(const InstrumentSpec&, const BenchDescription&)>
        make;
};

std::string NoCheck(const InstrumentSpec&) {
    return {};
}

// The calibration sources: model names as the instruments give them.
const std::set<std::string> GeneratorModels = {"SME02", "SME03", "SME06", "6060",
                                               "6061",  "6062",  "SG5030"};

// Only the exact model names in GeneratorModels pass; std::set lookup is case-sensitive.
std::string CheckGenerator(const InstrumentSpec& s) {
    return GeneratorModels.count(s.option("model"))
               ? std::string()
               : "generator needs model=SME02|SME03|SME06|6060|6061|6062|SG5030";
}

// Relies on CheckGenerator having passed. SG5030 and the SME names get their own classes, so the
// only names left for SimFluke606x are 6060, 6061 and 6062.
std::unique_ptr<SimInstrument> MakeGenerator(const InstrumentSpec& s, const BenchDescription&) {
    const std::string model = s.option("model");
    const std::string id = s.option("id");
    if (model == "SG5030") return std::make_unique<SimSg5030>(id);
    if (model.rfind("SME", 0) == 0) return std::make_unique<SimSme>(model, id);
    return std::make_unique<SimFluke606x>(model, id);
}

std::string CheckTimeMark(const InstrumentSpec& s) {
    // Without a model option the CG5011 default is checked. The model must be exactly six
    // characters, "CG50" followed by two digits, so CG5011 passes and CG501 or CG50AB fails.
    const std::string model = s.option("model", "CG5011");
    bool ok = model.size() == 6 && model.rfind("CG50", 0) == 0 &&
              std::isdigit(static_cast<unsigned char>(model[4])) &&
              std::isdigit(static_cast<unsigned char>(model[5]));
    return ok ? std::string() : "timemark needs model=CG50nn";
}

std::unique_ptr<SimInstrument> MakeAttenuator(const InstrumentSpec& s, const BenchDescription&) {
    return std::make_unique<SimAttenuator>(s.option("id"));
}

std::unique_ptr<SimInstrument> MakeTimeMark(const InstrumentSpec& s, const BenchDescription&) {
    return std::make_unique<SimTimeMark>(s.option("model", "CG5011"), s.option("id"));
}

// The calibrator answers "0." to "ID?"; id= gives it another answer.
std::unique_ptr<SimInstrument> MakeCalibrator(const InstrumentSpec& s, const BenchDescription&) {
    return std::make_unique<SimCalibrator>(s.option("id", "0."));
}

std::unique_ptr<SimInstrument> MakeSwitch(const InstrumentSpec& s, const BenchDescription&) {
    return std::make_unique<SimSwitchUnit>(s.option("model", "SI5020"), s.option("id"));
}

std::string CheckSwitch(const InstrumentSpec& s) {
    // The default here is the same SI5020 that MakeSwitch builds, so leaving out model= always
    // passes.
    const std::string model = s.option("model", "SI5020");
    return model == "SI5020" || model == "SI5010" ? std::string()
                                                  : "switch needs model=SI5020|SI5010";
}

const std::map<std::string, Kind>& Kinds() {
    // A function-local static, built on first use and shared by every caller afterwards.
    static const std::map<std::string, Kind> kinds = {
        {"scope",
         {[](const InstrumentSpec& s) {
              // A scope needs a model or an id, and either one alone is enough. numacq and
              // acquisitions each accept only the single value that the scope builder below tests
              // for.
              if (s.option("model").empty() && s.option("id").empty())
                  return std::string("scope needs model=");
              if (s.options.count("numacq") && s.option("numacq") != "none")
                  return std::string("numacq takes none");
              if (s.options.count("acquisitions") && s.option("acquisitions") != "never")
                  return std::string("acquisitions takes never");
              return std::string();
          },
          [](const InstrumentSpec& s,
             const BenchDescription& bench) -> std::unique_ptr<SimInstrument> {
              // The model option is prefixed with "TDS ", and firmware defaults to 3.41. The bench
              // then supplies the error log entries, bench-seeded noise, channel and time-base
              // faults from the fault lines, and the self-cal and factory data.
              auto scope = std::make_unique<SimScope>("TDS " + s.option("model"),
                                                      s.option("firmware", "3.41"));
              if (!s.option("id").empty()) scope->overrideIdentification(s.option("id"));
              scope->errorLog().entries = bench.errorLog;
              if (!s.option("password").empty()) scope->errorLog().password = s.option("password");
              scope->setNoise(NoiseSource(bench.noise, bench.seed));
              scope->setChannelFaults(ChannelFaultsOf(bench.faults));
              scope->setTimeBaseError(TimeBaseErrorOf(bench.faults));
              scope->setSelfCal(bench.selfCal);
              scope->setFactory(bench.factory);
              scope->setLacksAcquisitionCount(s.option("numacq") == "none");
              scope->setAcquisitionsNeverComplete(s.option("acquisitions") == "never");
              return scope;
          }}},
        {"silent",
         {NoCheck,
          [](const InstrumentSpec&, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              return std::make_unique<SilentDevice>();
          }}},
        {"noeoi",
         {NoCheck,
          [](const InstrumentSpec& s, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              // The noeoi kind is separate from the noeoi option. It and echo both build an
              // EchoDevice with a configurable answer and differ only in the second argument.
              return std::make_unique<EchoDevice>(s.option("answer", "NO EOI DEVICE"), false);
          }}},
        {"generator", {CheckGenerator, MakeGenerator}},
        {"attenuator", {NoCheck, MakeAttenuator}},
        {"timemark", {CheckTimeMark, MakeTimeMark}},
        {"calibrator", {NoCheck, MakeCalibrator}},
        {"switch", {CheckSwitch, MakeSwitch}},
        {"echo",
         {NoCheck,
          [](const InstrumentSpec& s, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              return std::make_unique<EchoDevice>(s.option("answer", "ECHO"), true);
          }}},
    };
    return kinds;
}

} // namespace

bool IsInstrumentKind(const std::string& kind) {
    return Kinds().count(kind) != 0;
}

std::string CheckInstrumentSpec(const InstrumentSpec& spec) {
    auto it = Kinds().find(spec.kind);
    if (it == Kinds().end()) return "unknown instrument kind '" + spec.kind + "'";
    // An empty nolisten is allowed, and ApplyWireOptions turns it into 0 seconds. A value must lie
    // between 0 and 1e9; the !(x >= 0) form also rejects NaN.
    if (auto n = spec.options.find("nolisten"); n != spec.options.end() && !n->second.empty()) {
        std::optional<double> seconds = NumberArgument(n->second);
        if (!seconds || !(*seconds >= 0) || *seconds > 1e9)
            return "nolisten takes the seconds after which the device stops listening";
    }
    // noeoi is a bare flag, so any value given with it is refused.
    if (auto e = spec.options.find("noeoi"); e != spec.options.end() && !e->second.empty())
        return "noeoi takes no value";
    // opcdelay is accepted only for a scope, with a value from 0 to 1e6 seconds; NaN fails the
    // same way as for nolisten.
    if (auto d = spec.options.find("opcdelay"); d != spec.options.end()) {
        if (spec.kind != "scope") return "opcdelay= is for the scope";
        std::optional<double> seconds = NumberArgument(d->second);
        if (!seconds || !(*seconds >= 0) || *seconds > 1e6) return "opcdelay is seconds";
    }
    return it->second.check(spec);
}

void ApplyWireOptions(const InstrumentSpec& spec, SimInstrument& instrument) {
    // Each option is applied only when present, so otherwise the instrument keeps whatever its
    // builder set.
    if (spec.options.count("noeoi")) instrument.assertsEoi = false;
    if (auto n = spec.options.find("nolisten"); n != spec.options.end())
        instrument.deafFrom = n->second.empty() ? 0 : *NumberArgument(n->second);
    if (auto d = spec.options.find("opcdelay"); d != spec.options.end())
        instrument.opcDelaySeconds = *NumberArgument(d->second);
}

std::unique_ptr<SimInstrument> MakeInstrument(const InstrumentSpec& spec,
                                              const BenchDescription& bench) {
    auto it = Kinds().find(spec.kind);
    if (it == Kinds().end()) return nullptr;
    auto instrument = it->second.make(spec, bench);
    // The TM 5000 family and the 5100 calibrator predate IEEE 488.2 status reporting.
    const bool older = spec.kind == "attenuator" || spec.kind == "timemark" ||
                       spec.kind == "switch" || spec.kind == "calibrator" ||
                       (spec.kind == "generator" && spec.option("model") == "SG5030");
    // Only the attenuator, time mark, switch and calibrator kinds and the SG5030 generator are
    // marked; the null test covers a builder that returned nothing.
    if (instrument && older) instrument->serialPollErrors = true;
    return instrument;
}

} // namespace korvane::sim
