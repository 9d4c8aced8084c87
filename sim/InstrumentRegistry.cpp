#include "sim/InstrumentRegistry.h"

#include "sim/SimScope.h"
#include "sim/WireFaults.h"

#include <functional>
#include <map>

namespace korvane::sim {

namespace {

struct Kind {
    std::function<std::string(const InstrumentSpec&)> check;
    std::function<std::unique_ptr<SimInstrument>(const InstrumentSpec&, const BenchDescription&)> make;
};

std::string NoCheck(const InstrumentSpec&) { return {}; }

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        {"scope",
         {[](const InstrumentSpec& s) {
              return s.option("model").empty() && s.option("id").empty()
                         ? std::string("scope needs model=")
                         : std::string();
          },
          [](const InstrumentSpec& s, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              auto scope = std::make_unique<SimScope>("TDS " + s.option("model"),
                                                      s.option("firmware", "3.41"));
              if (!s.option("id").empty()) scope->overrideIdentification(s.option("id"));
              return scope;
          }}},
        {"silent",
         {NoCheck, [](const InstrumentSpec&, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              return std::make_unique<SilentDevice>();
          }}},
        {"noeoi",
         {NoCheck, [](const InstrumentSpec& s, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              return std::make_unique<EchoDevice>(s.option("answer", "NO EOI DEVICE"), false);
          }}},
        {"echo",
         {NoCheck, [](const InstrumentSpec& s, const BenchDescription&) -> std::unique_ptr<SimInstrument> {
              return std::make_unique<EchoDevice>(s.option("answer", "ECHO"), true);
          }}},
    };
    return kinds;
}

} // namespace

bool IsInstrumentKind(const std::string& kind) { return Kinds().count(kind) != 0; }

std::string CheckInstrumentSpec(const InstrumentSpec& spec) {
    auto it = Kinds().find(spec.kind);
    return it == Kinds().end() ? "unknown instrument kind '" + spec.kind + "'" : it->second.check(spec);
}

std::unique_ptr<SimInstrument> MakeInstrument(const InstrumentSpec& spec, const BenchDescription& bench) {
    auto it = Kinds().find(spec.kind);
    return it == Kinds().end() ? nullptr : it->second.make(spec, bench);
}

} // namespace korvane::sim
